/*
 * Builds small positions from FEN strings, runs the move generator on them and compares the result
 * as move text, as packed move words or as node counts. Set-up follows a fixed order: the shared
 * tables are started, a variant is built, and the finished game is loaded with a position. The
 * generator yields moves that may leave the royal in check, so most tests look at raw output and
 * the last one covers the legality filter. Several tests write board or rules fields directly to
 * reach one branch, and expected orders are part of what is checked. The same games are also
 * counted on a 64-bit and a 128-bit board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/castle.h"
#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/pieces.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/game_fixture.h"
#include "support/perft_walk.h"

namespace {

// The tables are started before setup_normal() runs, and the order matters because set-up builds
// on them. Without a FEN the game stands at the variant's start position.
game_ptr orthodox(const char *fen = nullptr) {
    start_tables();
    return ready_game(setup_normal(), fen);
}

// Looks a square up by scanning the global name table, not a game, so the answer follows the board
// geometry set up last. Entries without a name are skipped.
int sq(const char *name) {
    for (int s = 0; s < 128; s++)
        if (square_name[s] && std::strcmp(square_name[s], name) == 0) return s;
    // This failure does not stop the test: the caller carries on with square 0, so later
    // mismatches in the same test may only be consequences.
    ADD_FAILURE() << "no square " << name;
    return 0;
}

// Joins the from and to squares, plus a letter for a promotion. Castling reads as the king's move
// alone, e1g1. A drop has no from square, so this is not for drops.
std::string text(move_t m) {
    std::string t = square_name[move_from(m)];
    t += square_name[move_to(m)];
    // The fields of picked-up pieces come first, so the index equal to their number is the first
    // piece put down. A plain promotion has one pickup and reads field 1; a capturing one has two
    // and reads field 2.
    if (is_promotion(m)) t += piece_letters[field_type(move_field(m, move_pickups(m)))];
    return t;
}

std::vector<std::string> texts(const move_list_t &list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; i++) out.push_back(text(list.moves[i]));
    return out;
}

// Generates for the given side, or for the side to move when side is negative.
move_list_t generated(game_t *g, int side = -1) {
    move_list_t list;
    // A junk count shows that generate_moves starts the list afresh; the width-specific generators
    // called directly below append instead and need a count of 0.
    list.count = 12345;
    generate_moves(&list, &g->board, side < 0 ? g->board.side_to_move : side);
    return list;
}

// Returns the first match as a pointer into the caller's list, which must stay alive and unchanged
// while the pointer is used; null when no move has that text.
const move_t *find_move(const move_list_t &list, const std::string &t) {
    for (int i = 0; i < list.count; i++)
        if (text(list.moves[i]) == t) return &list.moves[i];
    return nullptr;
}

}  // namespace

TEST(MoveGeneration, StartPositionOrderOfPawnMoves) {
    game_ptr g = orthodox();
    ASSERT_TRUE(g);
    move_list_t list = generated(g.get());
    std::vector<std::string> all = texts(list);
    // Four knight moves, eight single steps and eight double steps.
    ASSERT_EQ(all.size(), 20u);
    // a1 is a rook (no move), b1 a knight: the knights come first, then the pawns
    std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3", "d2d3", "e2e3",
                                         "f2f3", "g2g3", "h2h3", "a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4",
                                         "g2g4", "h2h4"};
    EXPECT_EQ(all, expected);
    // Indices 12 to 19 are the double steps, the only moves here that may leave an en-passant
    // square behind.
    for (int i = 12; i < 20; i++) EXPECT_TRUE(list.moves[i] & MOVE_SET_EP) << all[i];
    for (int i = 0; i < 12; i++) EXPECT_FALSE(list.moves[i] & MOVE_SET_EP) << all[i];
    // pawns never return (derived at set-up): their steps are irreversible
    for (int i = 0; i < 20; i++) EXPECT_EQ(bool(list.moves[i] & MOVE_IRREVERSIBLE), i >= 4) << all[i];
}

// The pawn's moves end the list, after the king's. Both knights attack e1, yet the quiet pawn
// moves are still listed, since generation does not test legality.
TEST(MoveGeneration, PawnCapturesFollowDoubleStepsNortheastFirst) {
    game_ptr g = orthodox("4k3/8/8/8/8/3n1n2/4P3/4K3 w - -");
    move_list_t list = generated(g.get());
    std::vector<std::string> all = texts(list);
    std::vector<std::string> pawn(all.end() - 4, all.end());
    EXPECT_EQ(pawn, (std::vector<std::string>{"e2e3", "e2e4", "e2f3", "e2d3"}));
    // The last move is e2d3. Field 0 is the moving pawn and field 1 the captured piece, which for
    // an ordinary capture stands on the destination.
    const move_t m = list.moves[list.count - 1];
    EXPECT_TRUE(is_capture(m));
    EXPECT_EQ(field_square(move_field(m, 1)), sq("d3"));
}

TEST(MoveGeneration, PromotionsInTypeOrderWithCountLimitAndOptionalZone) {
    game_ptr g = orthodox("4k3/P7/8/8/8/8/8/4K3 w - -");
    rules_t &r = g->rules;
    // The type is read from the board because white and black pawns are separate types.
    int pawn = g->board.piece_at[sq("a7")];
    int queen = find_piece_type(&r, 'Q');
    move_list_t list = generated(g.get());
    std::vector<std::string> all = texts(list);
    // knight, bishop, rook, queen were declared in that order
    std::vector<std::string> promos(all.end() - 4, all.end());  // the king (e1) comes first
    EXPECT_EQ(promos, (std::vector<std::string>{"a7a8N", "a7a8B", "a7a8R", "a7a8Q"}));
    EXPECT_EQ(find_move(list, "a7a8"), nullptr);
    // Promotions carry neither flag, although other pawn steps are marked irreversible.
    for (int i = list.count - 4; i < list.count; i++) EXPECT_EQ(list.moves[i] & (MOVE_IRREVERSIBLE | MOVE_SET_EP), 0u);

    // The limit is held per type and side, and index 0 is white. The rules are edited in place
    // without a new set-up; the next generation already follows them.
    r.max_count[queen][0] = 0;  // no queen allowed: that promotion goes
    // With a8 in the optional zone the pawn may also stay a pawn, which adds the plain a7a8 after
    // the promotions.
    r.optional_promotion_zone.at<bitboard64_t>(pawn) = bb_square<bitboard64_t>(sq("a8"));
    list = generated(g.get());
    all = texts(list);
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"a7a8N", "a7a8B", "a7a8R", "a7a8"}));
}

TEST(MoveGeneration, EnPassantNeedsAnEmptySquareAndATakeableVictim) {
    struct ep_case_t {
        const char *fen;
        bool expected;
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", true},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6", false},    // nothing to take
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", false},  // the square is taken
        {"4k3/8/8/3nP3/8/8/8/4K3 w - d6", false},    // a knight cannot be taken en passant
        {"4k3/8/8/3PP3/8/8/8/4K3 w - d6", false},    // own piece as victim
    };
    for (const ep_case_t &c : cases) {
        game_ptr g = orthodox(c.fen);
        move_list_t list = generated(g.get());
        const move_t *m = find_move(list, "e5d6");
        // En passant is recognised by a victim that does not stand on the destination. In the
        // third case e5d6 does exist, but it takes the knight on d6 itself, so it does not count.
        bool is_ep = m && is_capture(*m) && field_square(move_field(*m, 1)) != move_to(*m);
        EXPECT_EQ(is_ep, c.expected) << c.fen;
        if (is_ep) {
            EXPECT_EQ(field_square(move_field(*m, 1)), sq("d5"));
            EXPECT_EQ(field_side(move_field(*m, 1)), 1);
        }
    }
}

TEST(MoveGeneration, CastlingWordsAndSafety) {
    game_ptr g = orthodox("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    move_list_t list = generated(g.get());
    std::vector<move_t> castles;
    for (int i = 0; i < list.count; i++)
        if (is_castling(list.moves[i])) castles.push_back(list.moves[i]);
    ASSERT_EQ(castles.size(), 2u);
    int king = find_piece_type(&g->rules, 'K'), rook = find_piece_type(&g->rules, 'R');
    // Whole words are compared, so types, squares and flags must all agree: king e1 to g1 with
    // rook h1 to f1, then king e1 to c1 with rook a1 to d1. The short side comes first.
    EXPECT_EQ(castles[0], encode_castle_move(king, sq("e1"), sq("g1"), rook, sq("h1"), sq("f1")));
    EXPECT_EQ(castles[1], encode_castle_move(king, sq("e1"), sq("c1"), rook, sq("a1"), sq("d1")));
    EXPECT_TRUE(castles[0] & MOVE_IRREVERSIBLE);
    EXPECT_EQ(castles[0] & 15, 0xAu);

    struct castle_case_t {
        const char *fen;
        int expected;  // castlings generated for white
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 2},
        {"r3k2r/8/8/8/8/8/7b/R3K2R w KQkq -", 1},   // g1 attacked: long only
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -", 1},   // g1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 0},       // no rights
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq -", 0},  // in check
        {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq -", 1},   // no rook on a1
    };
    // Both rights may be named in the FEN while only one castling is possible; the count must
    // follow the pieces and attacks on the board as well as the rights.
    for (const castle_case_t &c : cases) {
        game_ptr h = orthodox(c.fen);
        move_list_t l = generated(h.get());
        int n = 0;
        for (int i = 0; i < l.count; i++) n += is_castling(l.moves[i]);
        EXPECT_EQ(n, c.expected) << c.fen;
    }
}

TEST(MoveGeneration, CastlingNeedsAnOwnPieceOnTheRookSquare) {
    game_ptr g = orthodox("4k3/8/8/8/8/8/8/4K2R w K -");
    ASSERT_EQ(texts(generated(g.get())).size(), 15u);  // 5 king + 9 rook + castling
    // an enemy rook carrying the unmoved mark on h1
    g = orthodox("4k3/8/8/8/8/8/8/4K2r w - -");
    // The FEN grants no rights, so the unmoved marks on e1 and h1 are set by hand. Missing marks
    // therefore cannot explain why no castling appears.
    bb_ref<bitboard64_t>(g->board.unmoved) |= bb_square<bitboard64_t>(sq("e1")) | bb_square<bitboard64_t>(sq("h1"));
    move_list_t list = generated(g.get());
    for (int i = 0; i < list.count; i++) EXPECT_FALSE(is_castling(list.moves[i]));
}

namespace {

// Kings and pawns only: no knight-like leap, so the en-passant square of a
// checking pawn lies outside the king's super-piece mask.
game_t *setup_kings_and_pawns() {
    game_t *game = new_variant_record();
    init_board_geometry(game, 8, 8);
    reset_piece_slots();
    move_desc_t d = parse_leap_move("leap (0,1)|(1,1)");
    add_piece_type(game, d, d, PF_ROYAL, {}, "", "King", "K,k", "K");
    // The first description is the quiet move and the second the capture. A symbol string "P"
    // makes a white-only type, and ",p" below a black-only one.
    add_piece_type(game, parse_step_move("step N"), parse_step_move("step NE, NW"), PF_SET_EP | PF_TAKE_EP, {}, "",
                   "Pawn", "P", " ");
    add_piece_type(game, parse_step_move("step S"), parse_step_move("step SE, SW"), PF_SET_EP | PF_TAKE_EP, {}, "",
                   "Pawn", ",p", " ");
    // On a board eight wide, bits 8 to 15 are rank 2 and bits 48 to 55 are rank 7. From there each
    // pawn gets its double step.
    set_special_by_letter(game, 'P', bitboard128_t(0xff00, 0), parse_step_move("step 2N"));
    set_special_by_letter(game, 'p', bitboard128_t(0xff000000000000ull, 0), parse_step_move("step 2S"));
    finish_variant_setup(game);
    return game;
}

}  // namespace

TEST(MoveGeneration, InCheckTargetsStayInTheMasksButKeepEnPassant) {
    // Black just played d7-d5 with check; taking en passant is an evasion.
    start_tables();
    game_ptr g = ready_game(setup_kings_and_pawns(), "8/8/8/3pP3/4K3/8/8/7k w - d6");
    // Guards the premise: d6 is one file and two ranks from e4, a knight's leap that no piece here
    // has. If the mask held d6, the test would prove nothing.
    ASSERT_FALSE(bb_has(super_piece64[sq("e4")], sq("d6")));
    // This flag makes the generator narrow its targets to squares from which the royal could be
    // attacked.
    g->board.in_check = 1;
    move_list_t list = generated(g.get());
    EXPECT_NE(find_move(list, "e5d6"), nullptr);
    // The other half of the check: apart from the en-passant square, nothing outside the mask may
    // be generated.
    for (int i = 0; i < list.count; i++)
        EXPECT_TRUE(bb_has(super_piece64[sq("e4")], move_to(list.moves[i])) || move_to(list.moves[i]) == sq("d6"))
            << text(list.moves[i]);
}

TEST(MoveGeneration, NoRestrictionAgainstHoppers) {
    // The cannon checks over the c-file screen; moving the screen sideways is
    // an evasion far from the general's lines.
    start_tables();
    game_ptr g = ready_game(setup_xiangqi(), "3k5/9/9/9/9/9/4c4/9/4R4/4K4 w - -");
    g->board.in_check = 1;
    // Confirms that the check is real: the cannon on e4 hits e1 over the rook on e2, the only
    // piece between them.
    ASSERT_TRUE(is_in_check(&g->board, 0));
    move_list_t list = generated(g.get());
    // a2 shares no line with e1, so a generator that kept to the general's lines would lose this
    // move.
    EXPECT_NE(find_move(list, "e2a2"), nullptr);
}

TEST(MoveGeneration, CountAppendsAndFromSet) {
    game_ptr g = orthodox();
    move_list_t list;
    // generate_moves64 adds to the list it is given, so the count must be set before the first
    // call.
    list.count = 0;
    generate_moves64(&list, &g->board, all_squares64, all_squares64, 0);
    ASSERT_EQ(list.count, 20);
    // Only the b1 knight is in the from-set, so b1a3 and b1c3 are added again and 20 becomes 22.
    // Duplicates are not filtered out.
    generate_moves64(&list, &g->board, bb_square<bitboard64_t>(sq("b1")), all_squares64, 0);
    EXPECT_EQ(list.count, 22);
    EXPECT_EQ(text(list.moves[21]), "b1c3");
    // An empty to-set adds nothing and leaves the earlier entries alone.
    generate_moves64(&list, &g->board, all_squares64, no_squares64, 0);
    EXPECT_EQ(list.count, 22);
}

TEST(MoveGeneration, XiangqiCannonSlidesQuietlyAndCapturesByHopping) {
    start_tables();
    game_ptr g = ready_game(setup_xiangqi(), "4k4/9/9/9/9/1p7/9/1C2p1p2/9/4K4 w - -");
    ASSERT_TRUE(g);
    // Nine files by ten ranks make 90 squares, too many for a 64-bit board.
    ASSERT_TRUE(g->board.large);
    move_list_t list = generated(g.get());
    std::vector<std::string> cannon;
    for (const std::string &t : texts(list))
        if (t.rfind("b3", 0) == 0) cannon.push_back(t);
    // up to b4 (b5 blocks), down to b1, c3 and d3 (e3 blocks), a3; captures only over a screen: g3
    std::vector<std::string> expected = {"b3b4", "b3a3", "b3c3", "b3d3", "b3b2", "b3b1", "b3g3"};
    // Both lists are sorted because this test is about which moves exist, not their order.
    std::sort(cannon.begin(), cannon.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cannon, expected);
}

TEST(MoveGeneration, DropsFillTheListWithoutOverflow) {
    start_tables();
    game_t *g = new_variant_record();
    // The 128 squares of a 16 by 8 board and ten types in hand offer 1280 drops, enough to fill
    // the list; generation must stop at its capacity.
    init_board_geometry(g, 16, 8);
    reset_piece_slots();
    for (int t = 0; t < 10; t++) {
        char symbols[4] = {char('A' + t), ',', char('a' + t), 0};
        add_piece_type(g, parse_leap_move("leap (1,1)"), parse_leap_move("leap (1,1)"), 0, {}, "", "Piece", symbols,
                       "A");
    }
    g->board.has_holdings = 1;
    finish_variant_setup(g);
    game_ptr game = ready_game(g);
    clear_board(&game->board);
    for (int t = 0; t < 10; t++) game->board.holdings[t][0] = 1;
    move_list_t list;
    list.count = 0;
    // from-set without pieces: drops still come
    generate_moves128(&list, &game->board, no_squares128, all_squares128, 0);
    EXPECT_EQ(list.count, MOVE_LIST_CAPACITY);
    EXPECT_TRUE(is_drop(list.moves[0]));
    EXPECT_EQ(list.moves[0], encode_drop(0, 0, 64));  // squares 64..127 first

    // only drops while a piece is in hand, none at all when the board is full
    game->board.rule_flags |= RF_DROPS_FIRST;
    // Filling black's set alone is enough to leave no empty square for a drop. White has no pieces
    // either, so even the full from-set yields nothing.
    game->board.side_pieces.at<bitboard128_t>(1) = all_squares128;
    list.count = 0;
    generate_moves128(&list, &game->board, all_squares128, all_squares128, 0);
    EXPECT_EQ(list.count, 0);
}

// The orthodox game on a 9x9 board whose i-file and ninth rank are excluded
// takes the 128-bit path and must count exactly as the 8x8 one.
namespace {

// Types are added in the same order as in the orthodox game, and only the square numbers differ:
// square = rank * 9 + file, counted from 0. Castlings and excluded squares are declared before the
// finishing step.
game_t *setup_orthodox_9x9() {
    game_t *game = new_variant_record();
    init_board_geometry(game, 9, 9);
    reset_piece_slots();
    // Covers files a to h only, leaving out the excluded i-file; rank(7) is squares 63 to 70.
    auto rank = [](int r) {
        bitboard128_t z{};
        for (int f = 0; f < 8; f++) z |= bb_square<bitboard128_t>(r * 9 + f);
        return z;
    };
    move_desc_t d = parse_leap_move("leap (2,1)");
    add_piece_type(game, d, d, 0, {}, "", "Knight", "N,n", "N");
    d = parse_slide_hop_move("slide (D,A)");
    add_piece_type(game, d, d, 0, {}, "", "Bishop", "B,b", "B");
    d = parse_slide_hop_move("slide (H,V)");
    add_piece_type(game, d, d, 0, {}, "", "Rook", "R,r", "R");
    d = parse_slide_hop_move("slide (H,V,D,A)");
    add_piece_type(game, d, d, 0, {}, "", "Queen", "Q,q", "Q");
    d = parse_leap_move("leap (0,1)|(1,1)");
    add_piece_type(game, d, d, PF_ROYAL | PF_CASTLE, {}, "", "King", "K,k", "K");
    add_piece_type(game, parse_step_move("step N"), parse_step_move("step NE, NW"), PF_SET_EP | PF_TAKE_EP, rank(7),
                   "QRBN", "Pawn", "P", " ");
    add_piece_type(game, parse_step_move("step S"), parse_step_move("step SE, SW"), PF_SET_EP | PF_TAKE_EP, rank(0),
                   "QRBN", "Pawn", ",p", " ");
    set_special_by_letter(game, 'P', rank(1), parse_step_move("step 2N"));
    set_special_by_letter(game, 'p', rank(6), parse_step_move("step 2S"));
    // Nine squares of the i-file and nine of the top rank share one corner, so 17 of 81 go and 64
    // remain. Promotion therefore lies on rank index 7, not on the board's last rank.
    for (int s = 0; s < 81; s++)
        if (s % 9 == 8 || s >= 72) exclude_square(game, s);
    // The squares are the king's from and to and the rook's from. For white 4, 6, 7 are e1, g1,
    // h1; for black 67, 69, 70 are e8, g8, h8, since 7 * 9 + 4 = 67.
    define_castle(true, 0, 4, 6, 7);
    define_castle(true, 0, 4, 2, 0);
    define_castle(true, 1, 67, 69, 70);
    define_castle(true, 1, 67, 65, 63);
    finish_variant_setup(game);
    return game;
}

// The 8x8 FEN placed on the 9x9 board: an empty ninth rank, an empty i-file.
std::string widened(const std::string &fen) {
    // FEN lists the highest rank first, so the empty ninth rank goes in front.
    std::string out = "9/";
    size_t space = fen.find(' ');
    std::string rows = fen.substr(0, space);
    size_t start = 0;
    while (true) {
        size_t slash = rows.find('/', start);
        // On the last row slash is npos; the oversized length is cut at the end of the string, and
        // the loop ends below.
        std::string row = rows.substr(start, slash - start);
        // The extra i-file square joins a trailing run of empties or starts a new one: "8" becomes
        // "9", "4P1P1" becomes "4P1P2" and "r3k2r" becomes "r3k2r1".
        if (!row.empty() && row.back() >= '1' && row.back() <= '8') row.back() = char(row.back() + 1);
        else row += '1';
        out += row;
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    // Side, rights and en-passant square are copied as they are, because files a to h and ranks 1
    // to 8 keep their names. The FEN must contain a space, or substr throws.
    return out + fen.substr(space);
}

struct perft_case_t {
    const char *fen;
    int depth;
    uint64_t nodes;
};

// Both widths are held to these fixed counts and not merely to each other, so an error common to
// the two paths shows as well.
const perft_case_t PERFT_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
};

}  // namespace

TEST(MoveGeneration, PerftOnBothWidths) {
    for (const perft_case_t &c : PERFT_CASES) {
        game_ptr narrow = orthodox(c.fen);
        EXPECT_EQ(perft_count(narrow.get(), c.depth), c.nodes) << c.fen;
        // The narrow count is finished before the tables are started again for the wide board;
        // keep that order when adding cases.
        start_tables();
        game_ptr wide = ready_game(setup_orthodox_9x9(), widened(c.fen).c_str());
        ASSERT_TRUE(wide->board.large);
        EXPECT_EQ(perft_count(wide.get(), c.depth), c.nodes) << widened(c.fen);
    }
}

TEST(MoveGeneration, CastlingOnlyWhereTheToSetMeetsTheEmptyMask) {
    game_ptr g = orthodox("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    move_list_t list;
    list.count = 0;
    // captures only: the to-set cannot meet f1/g1 or b1..d1
    generate_moves64(&list, &g->board, all_squares64, g->board.side_pieces.at<bitboard64_t>(1), 0);
    for (int i = 0; i < list.count; i++) EXPECT_FALSE(is_castling(list.moves[i])) << text(list.moves[i]);
    list.count = 0;
    // Only the king's destination is in the to-set, not the rook's f1, and castling is still
    // generated.
    generate_moves64(&list, &g->board, all_squares64, bb_square<bitboard64_t>(sq("g1")), 0);
    ASSERT_EQ(texts(list), (std::vector<std::string>{"h1g1", "e1g1"}));  // a1 holds a rook: rooks first
    EXPECT_TRUE(is_castling(list.moves[1]));
}

namespace {

// A: steps up to two squares north, from rank 2 a special step of three.
// B: a rook that leaps like a knight from its special zone (rank 1).
game_t *setup_steppers() {
    game_t *game = new_variant_record();
    init_board_geometry(game, 8, 8);
    reset_piece_slots();
    // The 0 is the capture description: this piece has no captures at all.
    add_piece_type(game, parse_step_move("step 2N"), 0, 0, {}, "", "Stepper", "A,a", "A");
    move_desc_t rook = parse_slide_hop_move("slide (H,V)");
    add_piece_type(game, rook, rook, 0, {}, "", "Rook", "B,b", "B");
    add_piece_type(game, parse_leap_move("leap (0,1)|(1,1)"), parse_leap_move("leap (0,1)|(1,1)"), PF_ROYAL, {}, "",
                   "King", "K,k", "K");
    // The two special moves work differently. The stepper's special step comes on top of its
    // normal ones, while the other piece's leap replaces its slide as long as it stands on rank 1.
    set_special_by_letter(game, 'A', bitboard128_t(0xff00, 0), parse_step_move("step 3N"));
    set_special_by_letter(game, 'B', bitboard128_t(0xff, 0), parse_leap_move("leap (2,1)"));
    finish_variant_setup(game);
    return game;
}

}  // namespace

TEST(MoveGeneration, CountedStepsSpecialStepsAndSpecialDescriptors) {
    start_tables();
    game_ptr g = ready_game(setup_steppers(), "k7/8/8/8/8/8/A7/1B5K w - -");
    std::vector<std::string> all = texts(generated(g.get()));
    std::vector<std::string> expected = {"a2a3", "a2a4", "a2a5",  // two quiet steps, then the special step of three
                                         "b1a3", "b1c3", "b1d2",  // from rank 1 the rook leaps like a knight
                                         "h1g1", "h1g2", "h1h2"};
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    // off its special zone the rook slides
    g = ready_game(setup_steppers(), "k7/8/8/8/8/8/1B6/7K w - -");
    // From b2 on an open board the rook has 7 squares along the rank and 7 along the file; the
    // king in the corner has 3.
    EXPECT_EQ(texts(generated(g.get())).size(), 14u + 3u);
}

TEST(MoveGeneration, InCheckWithTwoRoyalPiecesUsesBothMasks) {
    game_ptr g = orthodox("4k3/8/8/8/8/8/1N6/K6K w - -");
    // Nothing on this board attacks either king. The flag alone switches the narrowing on, so the
    // test sees the masks and not a real check.
    g->board.in_check = 1;
    move_list_t list = generated(g.get());
    // Narrowing must use the union: with one king's mask only, moves that matter to the other
    // would be lost.
    bitboard64_t masks = super_piece64[sq("a1")] | super_piece64[sq("h1")];
    for (int i = 0; i < list.count; i++) EXPECT_TRUE(bb_has(masks, move_to(list.moves[i]))) << text(list.moves[i]);
    EXPECT_NE(find_move(list, "h1g2"), nullptr);
    EXPECT_EQ(find_move(list, "b2d3"), nullptr);  // on neither king's lines or leaps
    EXPECT_NE(find_move(list, "b2d1"), nullptr);  // on the first rank of both
}

namespace {

// The generated move from one square to another, or 0.
move_t generated(game_t *g, const char *from, const char *to) {
    move_list_t list;
    // The flag is brought up to date first because generation depends on it; a stale value could
    // hide moves or skip the narrowing.
    g->board.in_check = is_in_check(&g->board, g->board.side_to_move);
    generate_moves(&list, &g->board, g->board.side_to_move);
    for (int i = 0; i < list.count; i++)
        if (move_pickups(list.moves[i]) >= 1 && move_from(list.moves[i]) == sq(from) && move_to(list.moves[i]) == sq(to))
            return list.moves[i];
    return 0;
}

}  // namespace

TEST(LegalMoves, OnlyMovesThatKeepTheRoyalPieceSafe) {
    // the knight on e2 is pinned to its king by the rook on e8
    game_ptr g = orthodox("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // Trying moves out must leave the game as it was; hash and ply are compared at the end, after
    // all the calls.
    const uint64_t hash = g->board.hash;
    move_list_t legal;
    generate_legal_moves(&legal, g.get());
    // Perft to depth 1 counts the legal moves by another route, so the two must agree.
    EXPECT_EQ(uint64_t(legal.count), perft_count(g.get(), 1));
    for (int i = 0; i < legal.count; i++) EXPECT_TRUE(is_legal_move(g.get(), legal.moves[i]));

    // The generator does offer this move, although it opens the e-file to the rook; rejecting it
    // is the legality test's work.
    const move_t pinned = generated(g.get(), "e2", "c3");
    ASSERT_NE(pinned, 0u);
    EXPECT_FALSE(is_legal_move(g.get(), pinned));
    EXPECT_TRUE(is_legal_move(g.get(), generated(g.get(), "e1", "f2")));
    // The zero word, which the helper above returns for no move, must be refused too.
    EXPECT_FALSE(is_legal_move(g.get(), 0));
    // a word of another position: black's capture is no move of white's
    game_ptr black = orthodox("4r2k/8/8/8/8/8/4N3/4K3 b - - 0 1");
    const move_t capture = generated(black.get(), "e8", "e2");
    ASSERT_NE(capture, 0u);
    EXPECT_FALSE(is_legal_move(g.get(), capture));
    EXPECT_EQ(g->board.hash, hash);
    EXPECT_EQ(g->ply, 0);
}
