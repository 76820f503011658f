// Move generation on every built-in variant, proven by perft: start positions
// and positions from deeper in a game against the node counts of an
// independent variant engine (fairy-stockfish), and small hand-checked
// positions for the variants that engine does not play.
//
// Known rule differences from the other engine, none of which these
// positions reach except where noted:
// - Burmese chess: it also lets the non-Rook pieces be dropped on the own
//   first rank, so its figures differ while such pieces are in hand
//   (start position: 88 moves there, 56 here). It also promotes a pawn that
//   stands on a promotion square to a Ferz (in place or with a diagonal step)
//   once the side's Ferz is gone; here Burmese pawns never promote, they only
//   step onto those squares. The last Burmese position below therefore
//   agrees to depth 2 only (depth 3: 1,441 here, 1,536 there).
// - Letters: its Chinese chess horse and elephant are n and b (here h and
//   e), its Knightmate royal knight and plain king are k and m (here n and
//   k), its Shatranj elephant and ferz are b and q (here e and f), its Grand
//   chess marshal and cardinal are c and a (here m and c); the FENs below use
//   this engine's letters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/check.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/perft_walk.h"
#include "support/game_fixture.h"

namespace {

setup_fn setup_named(const std::string &name) {
    static const struct {
        const char *name;
        setup_fn setup;
    } names[] = {
        {"knightmate", setup_knightmate}, {"berolina", setup_berolina},   {"amazon", setup_amazon},
        {"maharaja", setup_maharaja},     {"pocketknight", setup_pocket_knight}, {"spartan", setup_spartan},
        {"shatranj", setup_shatranj},     {"makruk", setup_makruk},       {"burmese", setup_burmese},
        {"courier", setup_courier},       {"xiangqi", setup_xiangqi},     {"capablanca", setup_capablanca},
        {"gothic", setup_gothic},         {"janus", setup_janus},         {"grand", setup_grand},
        {"indiangrand", setup_indian_grand},
    };
    for (const auto &n : names)
        if (name == n.name) return n.setup;
    return nullptr;
}

bool fen_failed = false;
void note_fen_error(const char *, ...) { fen_failed = true; }

// A game of the variant at its start position or at the FEN.
game_ptr start_game(const std::string &variant, const char *fen = nullptr) {
    static bool tables = false;
    if (!tables) {
        build_lookup_tables64();
        init_hash_keys();
        tables = true;
    }
    setup_fn setup = setup_named(variant);
    if (!setup) return nullptr;
    game_ptr g(setup());
    if (!g) return nullptr;
    reset_game(g.get());
    if (fen) {
        fen_failed = false;
        g->error_output = note_fen_error;
        parse_fen(g.get(), fen);
        if (fen_failed) return nullptr;
    }
    return g;
}

struct perft_case {
    const char *variant;
    const char *fen;  // null: the start position
    int depth;
    uint64_t nodes;
};

void expect_perft(const perft_case &c) {
    SCOPED_TRACE(std::string(c.variant) + " " + (c.fen ? c.fen : "start"));
    game_ptr g = start_game(c.variant, c.fen);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(perft_count(g.get(), c.depth), c.nodes) << "depth " << c.depth;
}

TEST(VariantPerft, StartPositionsAgreeWithTheOtherEngine) {
    const perft_case cases[] = {
        {"capablanca", nullptr, 3, 25228}, {"gothic", nullptr, 3, 25283},     {"janus", nullptr, 3, 24747},
        {"grand", nullptr, 3, 259514},     {"shatranj", nullptr, 3, 4176},    {"makruk", nullptr, 3, 12012},
        {"courier", nullptr, 3, 18406},    {"xiangqi", nullptr, 3, 79666},    {"knightmate", nullptr, 3, 6765},
        {"amazon", nullptr, 3, 12483},     {"pocketknight", nullptr, 3, 88617},
    };
    for (const perft_case &c : cases) expect_perft(c);
}

// Counted by hand: at these depths the two armies cannot touch each other, so
// the second figure is the square of the first (Spartan: 20 x 32).
TEST(VariantPerft, HandCheckedStartPositions) {
    const perft_case cases[] = {
        {"berolina", nullptr, 1, 30},   {"berolina", nullptr, 2, 900},     {"spartan", nullptr, 1, 20},
        {"spartan", nullptr, 2, 640},   {"indiangrand", nullptr, 1, 24},   {"indiangrand", nullptr, 2, 576},
        {"burmese", nullptr, 1, 56},    {"burmese", nullptr, 2, 3136},
        // 20 queen moves and 4 knight moves of the royal Maharaja, less e6 and e7, which Black guards.
        {"maharaja", nullptr, 1, 22},
    };
    for (const perft_case &c : cases) expect_perft(c);
}

TEST(VariantPerft, PositionsFromDeeperInAGameAgreeWithTheOtherEngine) {
    const perft_case cases[] = {
    {"capablanca", "r4k3r/10/10/10/10/8b1/10/R4K3R w KQkq - 0 1", 3, 22197},  // castling: i3 bishop guards g1
    {"capablanca", "r4k3r/pppp1ppppp/10/10/10/10/PPPPP1PPPP/R4K3R b KQkq - 0 1", 3, 26824},  // castling both wings
    {"capablanca", "1r2k5/P8p/10/10/10/10/p9/1R2K4R w - - 0 1", 3, 24564},  // promotions with captures
    {"capablanca", "rnabqkbcnr/ppppp1pppp/10/10/4Pp4/10/PPPP1PPPPP/RNABQKBCNR b KQkq e3 0 1", 3, 61092},  // en passant
    {"gothic", "r4k3r/2P7/10/10/10/10/7p2/R4K3R w KQkq - 0 1", 3, 24791},  // castling and promotions
    {"janus", "r3k4r/10/10/10/10/6b3/10/R3K4R w KQkq - 0 1", 3, 4297},  // castling, bishop guards h1/f1
    {"janus", "r3k4r/1P8/10/10/10/10/8p1/R3K4R b KQkq - 0 1", 3, 31263},  // castling and promotions
    {"grand", "k9/2P7/1P8/10/10/10/10/10/10/4K2RR1 w - - 0 1", 3, 1542},  // promotion limits, optional ranks
    {"shatranj", "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1", 3, 222},  // promotions to ferz
    {"makruk", "4k3/8/8/2P5/5p2/8/8/4K3 w - - 0 1", 3, 251},  // promotions on the sixth rank
    {"courier", "5k6/1P10/12/12/12/12/9p2/5K6 w - - 0 1", 3, 276},  // promotions to ferz
    {"xiangqi", "4k4/9/9/9/4c4/9/4H4/9/9/4K4 w - - 0 1", 3, 984},  // cannon check across a screen
    {"xiangqi", "3k5/9/9/9/9/9/9/9/4A4/4K4 w - - 0 1", 3, 22},  // taboo: kings may not face
    {"xiangqi", "4k4/4a4/9/9/9/9/9/9/4R4/3K5 w - - 0 1", 3, 882},  // rook captures a palace piece
    {"knightmate", "4n3/1P6/8/8/8/8/6p1/4N3 w - - 0 1", 3, 499},  // promotions to the plain king
    {"amazon", "4k3/1P6/8/8/8/8/6p1/R3K2R w KQ - 0 1", 3, 6218},  // promotions and castling
    {"pocketknight", "4k3/8/8/8/8/8/8/4R1K1[Nn] b - - 0 1", 3, 20394},  // drops out of check
    {"pocketknight", "r3k3/8/8/8/8/8/8/R3K3[Nn] w Qq - 0 1", 2, 5275},  // drops into check, castling
    {"capablanca", "rn1bqkb1nr/p3pppppp/1c2a5/1ppp6/2P2P4/1B1C3P2/PP1P1KP1PP/RNA2QB1NR w kq - 1 13", 3, 66279},
    {"capablanca", "rn1b1kbQ1r/1p2qp3p/1Bp3p1p1/p2p6/P6pP1/Na3pP2P/1PPPP2PC1/R1ABK3NR w - - 0 26", 3, 103955},
    {"gothic", "rnbq1k1bnr/pp3ppppp/3a5C/2ppp2c2/2P1P5/3P1A2PP/PP2QPPP2/RNB2K1BNR w KQkq - 1 13", 2, 3059},
    {"gothic", "1rb2k1b2/p2n1p1prp/2p2P2pA/4p5/1Pp4N2/3P1KP3/P2P2a1PP/RNBQC3R1 w - - 0 26", 3, 8107},
    {"janus", "r1nbkqb1r1/pppjp1ppp1/3p1pnJ2/3PP5/1Q8/J4B4/PPP2P1PPP/R1N1K1BN1R w KQq - 3 13", 2, 2527},
    {"janus", "2rbq3b1/pp1kpp4/1n4j1pr/2pJ2p1np/3P1jPpPP/PN2B1QP2/1PP1P4R/R2BK5 w Q - 3 26", 3, 118434},
    {"grand", "rm4r3/1nbqk2b2/pp1pp1pp1p/5p2pn/2p2c4/PPP7/6P3/2QPPP1PPP/1NB1KMC1N1/2R3B2R w - - 1 13", 2, 3576},
    {"grand", "2r4r2/1nbqk1c1n1/pp1p2ppb1/4p3p1/2p3Pm1p/P3PpRP1N/2N2P3P/1PPP4P1/2BK6/2Q1RC2B1 w - - 3 26", 2, 3125},
    {"shatranj", "1nek1e1r/rpp1ppp1/2f2n1p/p7/3pP1P1/P2P3E/1PP2P1P/RN1KF1NR w - - 0 13", 3, 8513},
    {"shatranj", "r4en1/1ppPkp1r/p3p1p1/3p4/N3P1Pp/P2PFP1P/R1P4R/2EK1EN1 w - - 0 26", 3, 15867},
    {"makruk", "1n1m2nr/r2ss2k/1pp2p1p/p2pp1P1/2PP4/PP2P1PP/3SK3/RN2MSNR w - - 2 13", 3, 15227},
    {"makruk", "2sm2r1/1r1k4/1pp3np/p1Pps1p1/P2R2P1/N1PP1S1P/3m3R/2KS2N1 w - - 0 26", 3, 4790},
    {"courier", "rnebmkw1b1n1/2p1pp2pppr/1p1p3p3e/p6f3p/P5Pp3P/3P1P1PP3/1PP1P4PPR/RNEBMKW1BEN1 w - - 1 13", 3, 41161},
    {"courier", "2eb1mw5/1ppp1p1p1b2/r1n1p2kfp1r/P5p1p1pp/P5P1PN1P/4PPPE1P2/R1PP3B2P1/1NEBMK2W2R w - - 3 26", 3, 52768},
    {"xiangqi", "1reak1eh1/4a3r/4c4/2p6/p5p2/2H1P3p/P1P2CP2/1c2E4/4K4/R2A1AEHR w - - 2 13", 3, 50611},
    {"xiangqi", "2ea1aeR1/4krr2/2h3h2/4p1p1p/1Pp6/2E1P1P1C/2P5P/C3K3E/9/RH1A1A3 w - - 9 26", 3, 35416},
    {"knightmate", "rkb2k1r/pp1pqppn/2p1p2p/6b1/3PP1PP/P1P2P2/1P1QB3/RKB1N1KR w Q - 1 13", 3, 30980},
    {"knightmate", "1k5r/2rp1qb1/2bn4/ppp1p2p/4PQpP/PP1P2K1/RBP2PP1/1K2R1N1 w - - 3 26", 3, 43767},
    {"amazon", "1rb2br1/pp1pkp1p/1app2p1/P3n3/7P/3PPN1R/RPP1P3/1NB1KB2 w - - 5 13", 3, 26732},
    {"amazon", "rk2nb1r/8/1p1N2p1/nb2pP1p/7P/Pp2R2B/2PKPP2/R1B3N1 w - - 1 26", 3, 29576},
    {"pocketknight", "1nbqkb1r/rppp4/1N2pp1n/P5P1/1Pn4p/2B5/2PPPPP1/R2QKBNR[] w KQk - 0 13", 3, 44288},
    {"pocketknight", "1rb1k3/p2pb3/nq1p4/1p4pr/N2pnpQ1/1P2P2B/PBPK1N1P/1R5R[] w - - 0 26", 3, 8321},
    {"burmese", "4r3/n5ne/fek1pppp/pppp4/4PPPP/PPPP2EN/1FK1E2N/2R5[Rr] w - - 14 8", 4, 40218},  // Rooks still to drop
    {"burmese", "1k2f1nr/3ne2e/5ppp/pp1PpP2/3r2PP/Pp1PE3/2N3FN/1ERK3R[] w - - 0 19", 3, 20782},
    {"burmese", "5ren/f3e1n1/kr2p3/2p2ppp/P2FPPPP/P1EP1R1N/4E3/R1N1K3[] w - - 3 29", 3, 34805},
    {"burmese", "1f5k/1r1e4/1Pe1Pppr/p1PPp3/7K/P2PN3/1n1E3E/R3N3[] w - - 0 36", 2, 56},
    };
    for (const perft_case &c : cases) expect_perft(c);
}

TEST(VariantPerft, HandCheckedSpecialMoves) {
    const perft_case cases[] = {
        // Berolina pawn: d3, f3 and the double steps c4, g4; the King four squares.
        {"berolina", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", 1, 8},
        // Two black kings, only c8 attacked: Black is not in check, every king step counts.
        {"spartan", "2k2k2/8/8/8/8/8/8/2R1K3 b - - 0 1", 1, 10},
        // Both attacked: only the steps that leave one king safe (not c7, not e7).
        {"spartan", "2k2k2/8/8/8/1B6/8/8/2R1K3 b - - 0 1", 1, 8},
        // The Hoplite on c7 steps to b6 (d6 is taken) and jumps to a5 and e5 over d6.
        {"spartan", "k7/2h5/3P4/8/8/8/8/4K3 b - - 0 1", 1, 6},
        // The royal Maharaja on d4: 27 queen and 8 knight moves, less a7 next to the king.
        {"maharaja", "k7/8/8/8/3M4/8/8/8 w - - 0 1", 1, 34},
        // A black pawn promotes to Q, R, B or N; the king has its five steps.
        {"maharaja", "4k3/8/8/8/8/8/1p6/7M b - - 0 1", 1, 9},
    };
    for (const perft_case &c : cases) expect_perft(c);
}

// The move of the generated list from one square to another (first match).
move_t find_move(game_t *g, int from, int to) {
    move_list_t list;
    generate_moves(&list, &g->board, g->board.side_to_move);
    for (int i = 0; i < list.count; i++)
        if (move_pickups(list.moves[i]) > 0 && move_from(list.moves[i]) == from && move_to(list.moves[i]) == to)
            return list.moves[i];
    return 0;
}

TEST(VariantPerft, BerolinaDiagonalDoubleStepSetsTheEnPassantSquare) {
    game_ptr g = start_game("berolina", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(find_move(g.get(), 12, 28), 0u);  // no straight double step
    move_t m = find_move(g.get(), 12, 26);      // e2-c4
    ASSERT_NE(m, 0u);
    EXPECT_TRUE(m & MOVE_SET_EP);
    make_move(g.get(), m);
    EXPECT_EQ(g->board.ep_square, 19);  // d3, the square passed
    EXPECT_EQ(g->board.ep_victim, 26);
    // The black pawn on d4 captures straight ahead onto d3, taking the pawn on c4.
    move_t ep = find_move(g.get(), 27, 19);
    ASSERT_NE(ep, 0u);
    ASSERT_TRUE(is_capture(ep));
    EXPECT_EQ(field_square(move_field(ep, 1)), 26);
    make_move(g.get(), ep);
    EXPECT_FALSE(bb_has(g->board.side_pieces.at<bitboard64_t>(0), 26));
    EXPECT_EQ(perft_count(g.get(), 1), 4u);  // the lone white King, kept off d2
}

TEST(VariantPerft, GrandPromotionsRespectTheCountLimits) {
    // White keeps both Rooks: the pawn on b8 may promote to Q, M, C, B, N or
    // stay a pawn; the pawn on c9 must promote, to one of the same five.
    game_ptr g = start_game("grand", "k9/2P7/1P8/10/10/10/10/10/10/4K2RR1 w - - 0 1");
    ASSERT_NE(g, nullptr);
    move_list_t list;
    generate_moves(&list, &g->board, 0);
    int to_b9 = 0, to_c10 = 0, rook_promotions = 0;
    for (int i = 0; i < list.count; i++) {
        move_t m = list.moves[i];
        if (move_to(m) == 81) to_b9++;
        if (move_to(m) == 92) to_c10++;
        if (is_promotion(m) && field_type(move_field(m, move_pickups(m))) == 2) rook_promotions++;
    }
    EXPECT_EQ(to_b9, 6);
    EXPECT_EQ(to_c10, 5);
    EXPECT_EQ(rook_promotions, 0);
}

TEST(VariantPerft, BurmeseOnlyDropsWhileAHandHoldsPieces) {
    game_ptr g = start_game("burmese");
    ASSERT_NE(g, nullptr);
    move_list_t list;
    generate_moves(&list, &g->board, 0);
    ASSERT_EQ(list.count, 56);
    for (int i = 0; i < list.count; i++) {
        move_t m = list.moves[i];
        ASSERT_TRUE(is_drop(m));
        const int type = field_type(move_field(m, 0)), square = field_square(move_field(m, 0));
        if (type == 3) EXPECT_LT(square, 8);  // Rooks on the back rank
        else EXPECT_TRUE(square >= 8 && square < 24) << square;
    }
    // With the hands empty the pawns move, also onto the promotion squares.
    game_ptr p = start_game("burmese", "4k3/8/8/8/3P4/8/8/4K2R w - - 0 1");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(find_move(p.get(), 27, 35), 0u);  // d4-d5
}

}  // namespace
