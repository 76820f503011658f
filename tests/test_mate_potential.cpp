// Which material can mate a lone royal: the flags of the mate-alone test, the
// pair table, and how "pieceinfo" shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "driver.h"
#include "search/analysis.h"
#include "support/game_fixture.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

bool cannot_mate_alone(const game_t *g, int t) { return g->rules.flags[t] & PF_NO_MATE_ALONE; }

// A type's letter: the white one, or the black one of a black-only type.
char letter(const game_t *g, int t) {
    const char *s = g->rules.symbols[t];
    return s[0] == ',' ? s[1] : s[0];
}

// "N B / N+B B+B": the flagged types, then the pairs of flagged types that mate.
std::string summary(const game_t *g) {
    const rules_t &r = g->rules;
    std::string flagged, pairs;
    for (int t = 0; t < r.num_types; t++)
        if (cannot_mate_alone(g, t)) flagged += std::string(flagged.empty() ? "" : " ") + letter(g, t);
    for (int i = 0; i < r.num_types; i++)
        for (int j = i; j < r.num_types; j++)
            if (cannot_mate_alone(g, i) && cannot_mate_alone(g, j) && r.pair_mate[i][j])
                pairs += std::string(pairs.empty() ? "" : " ") + letter(g, i) + "+" + letter(g, j);
    return flagged + " / " + pairs;
}

struct piece_t {
    const char *move;
    const char *symbols;
    uint8_t flags;
    bitboard128_t promotion_zone{};
    const char *promotions = "";
    bitboard128_t confined_to{};  // none: the whole board
};

// A variant of our own, through the finishing steps that run the tests, with
// the start position known to them when one is given.
game_ptr custom_variant(int w, int h, const std::vector<piece_t> &pieces, const char *fen = nullptr) {
    game_t *g = new_variant_record();
    init_board_geometry(g, w, h);
    reset_piece_slots();
    for (const piece_t &p : pieces) {
        move_desc_t m = parse_move_description(p.move);
        add_piece_type(g, m, m, p.flags, p.promotion_zone, p.promotions, "Piece", p.symbols, p.symbols);
        if (bb_any(p.confined_to)) confine_piece_to_zone(g, p.symbols, p.confined_to);
    }
    g->start_fen = fen ? copy_string(fen) : nullptr;
    finish_variant_setup(g);
    return game_ptr(g);
}

const setup_fn BUILT_INS[] = {setup_normal,  setup_knightmate, setup_berolina, setup_amazon,   setup_maharaja,
                              setup_pocket_knight, setup_spartan, setup_shatranj, setup_makruk, setup_burmese,
                              setup_courier, setup_xiangqi,    setup_capablanca, setup_gothic, setup_janus,
                              setup_grand,   setup_indian_grand};

const piece_t KING = {"leap (0,1)|(1,1)", "K,k", PF_ROYAL};
const piece_t KNIGHT = {"leap (2,1)", "N,n", 0};

enum { N, B, R, Q, K, P, BP };

TEST(MatePotential, OrthodoxFlags) {
    game_ptr g = new_game(setup_normal);
    // only the bishop and the knight need help; pawns and the king are not tested
    for (int t = 0; t < g->rules.num_types; t++) EXPECT_EQ(cannot_mate_alone(g.get(), t), t == N || t == B) << t;
}

TEST(MatePotential, WhichTypesTheMateAloneTestJudges) {
    const piece_t rook = {"slide (H,V)", "R,r", 0};
    const piece_t promoting_knight = {"leap (2,1)", "N,n", 0, bitboard128_t(0xffull << 56, 0)};
    const piece_t royal_knight = {"leap (2,1)", "N,n", PF_ROYAL};
    struct {
        const char *what;
        int w, h;
        std::vector<piece_t> pieces;
        const char *want;
    } cases[] = {
        {"knight", 8, 8, {KNIGHT, KING}, "N / "},
        {"rook", 8, 8, {rook, KING}, " / "},
        // judged by what it promotes to, so it counts as able to mate
        {"knight with a promotion zone", 8, 8, {promoting_knight, KING}, " / "},
        // only the first royal type is the royal; a later one is judged
        {"second royal type", 8, 8, {KING, royal_knight}, "N / "},
        // the cornered royal's box is the whole board: no square for the mating royal
        {"no free square", 2, 2, {rook, KING}, "R / "},
    };
    for (auto &c : cases) {
        game_ptr g = custom_variant(c.w, c.h, c.pieces);
        EXPECT_EQ(summary(g.get()), c.want) << c.what;
    }
}

TEST(MatePotential, OrthodoxPairTable) {
    game_ptr g = new_game(setup_normal);
    const rules_t &r = g->rules;
    // Searched: N+N (no mate), N+B and B+B. Every other pair with a member that
    // is no pawn and no king is marked through a member without the flag; a
    // pair of kings and pawns alone is never looked at.
    auto unmarked = [](int a, int b) {
        bool minor_pair = a == N && b == N;
        bool no_piece = (a == K || a == P || a == BP) && (b == K || b == P || b == BP);
        return minor_pair || no_piece;
    };
    for (int a = 0; a < r.num_types; a++)
        for (int b = 0; b < r.num_types; b++) EXPECT_EQ(r.pair_mate[a][b], unmarked(a, b) ? 0 : 1) << a << "," << b;
}

TEST(MatePotential, BuiltInResults) {
    struct {
        const char *name;
        setup_fn setup;
        const char *want;
    } cases[] = {
        {"normal", setup_normal, "N B / N+B B+B"},
        {"berolina", setup_berolina, "N B / N+B B+B"},
        {"amazon", setup_amazon, "N B / N+B B+B"},
        {"pocket knight", setup_pocket_knight, "N B / N+B B+B"},
        // the knight is the royal; two bishops drive it into a mate on the edge
        {"knightmate", setup_knightmate, "B / B+B"},
        {"maharaja", setup_maharaja, "N B R Q K / "},
        {"spartan", setup_spartan, "N B L / N+B N+L B+B B+L L+L"},
        // the same army on 128-bit boards; the compound pieces mate alone
        {"capablanca", setup_capablanca, "N B / N+B B+B"},
        {"gothic", setup_gothic, "N B / N+B B+B"},
        {"janus", setup_janus, "N B / N+B B+B"},
        {"grand", setup_grand, "N B / N+B B+B"},
        {"indian grand", setup_indian_grand, "N B / N+B B+B"},
        // knight, alfil and ferz never cover the cornered king's three squares
        // with the king's help; the rook does
        {"shatranj", setup_shatranj, "N E F / "},
        {"makruk", setup_makruk, "N S M / "},
        {"courier", setup_courier, "N B F E W / N+B B+B B+F B+E B+W"},
        // the cannon has no screen but the cornered royal; the guards keep to
        // their own palace and the elephants to their own half, where the
        // other side's general never comes; the horse mates
        {"xiangqi", setup_xiangqi, "E e A C / "},
        {"burmese", setup_burmese, "N E e F / "},
    };
    for (auto &c : cases) {
        game_ptr g = new_game(c.setup);
        EXPECT_EQ(summary(g.get()), c.want) << c.name;
    }
}

TEST(MatePotential, ConfinedTypesThatNeverMeetTheOtherRoyal) {
    // Royals and commoners kept to the first two and the last two ranks, which
    // no king move crosses: a commoner mates in the corner test, yet from its
    // own ranks never reaches the other royal.
    const bitboard128_t ends(0xffff00000000ffffull, 0);
    const piece_t royal = {"leap (0,1)|(1,1)", "K,k", PF_ROYAL, {}, "", ends};
    const piece_t white = {"leap (0,1)|(1,1)", "M", 0, {}, "", ends};
    const piece_t both = {"leap (0,1)|(1,1)", "M,m", 0, {}, "", ends};
    const piece_t unconfined = {"leap (0,1)|(1,1)", "M", 0};
    const piece_t pawn = {"step N", "P", 0, bitboard128_t(0xffull << 48, 0), "M"};
    struct {
        const char *what;
        std::vector<piece_t> pieces;
        const char *fen;
        const char *want;
    } cases[] = {
        {"white only", {royal, white}, "4k3/8/8/8/8/8/8/3MK3 w - - 0 1", "M"},
        {"both colours", {royal, both}, "3mk3/8/8/8/8/8/8/3MK3 w - - 0 1", "M"},
        // where it may stand is not known: its whole zone, the other royal's too
        {"no start position", {royal, white}, nullptr, ""},
        {"not in the start position", {royal, white}, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", ""},
        {"in hand", {royal, white}, "4k3/8/8/8/8/8/8/3MK3[M] w - - 0 1", ""},
        // one that starts beside the other royal, for one colour of two
        {"starts beside it", {royal, white}, "4k3/3M4/8/8/8/8/8/4K3 w - - 0 1", ""},
        {"one colour starts beside it", {royal, both}, "3mk3/3M4/8/8/8/8/8/4K3 w - - 0 1", ""},
        {"promoted beside it", {royal, white, pawn}, "4k3/8/8/8/8/8/P7/3MK3 w - - 0 1", ""},
        {"not confined", {royal, unconfined}, "4k3/8/8/8/8/8/8/3MK3 w - - 0 1", ""},
    };
    for (auto &c : cases) {
        game_ptr g = custom_variant(8, 8, c.pieces, c.fen);
        // the flags only: the pair search still tries its mates in the corner
        const std::string s = summary(g.get());
        EXPECT_EQ(s.substr(0, s.find(" /")), c.want) << c.what;
    }
}

// The types whose pieces, however many, never give check: only the Chinese
// chess elephants and guards.
TEST(MatePotential, BuiltInTypesThatNeverReachTheOtherRoyal) {
    for (setup_fn setup : BUILT_INS) {
        game_ptr g = new_game(setup);
        std::string idle;
        for (int t = 0; t < g->rules.num_types; t++)
            if (g->rules.never_reach_royal >> t & 1) idle += std::string(idle.empty() ? "" : " ") + letter(g.get(), t);
        EXPECT_EQ(idle, setup == setup_xiangqi ? "E e A" : "") << g->variant_name;
    }
}

// A royal that leaps away from its neighbours is mated on any edge square,
// where a bishop can close its few ways out; pieces without such a line find
// no mate it is driven into. A royal that steps like a king keeps the corner
// test alone (the orthodox results above).
TEST(MatePotential, RoyalThatLeapsAwayIsMatedOnTheEdge) {
    const piece_t royal_knight = {"leap (2,1)", "N,n", PF_ROYAL};
    const piece_t bishop = {"slide (D,A)", "B,b", 0};
    const piece_t wazir = {"leap (1,0)", "W,w", 0};
    const piece_t ferz = {"leap (1,1)", "F,f", 0};
    struct {
        const char *what;
        std::vector<piece_t> pieces;
        const char *want;
    } cases[] = {
        {"two bishops", {bishop, royal_knight}, "B / B+B"},
        {"a bishop and a wazir", {bishop, wazir, royal_knight}, "B W / B+B B+W"},
        {"wazir and ferz", {wazir, ferz, royal_knight}, "W F / "},
        {"king royal, wazir and ferz", {wazir, ferz, KING}, "W F / "},
    };
    for (auto &c : cases) {
        game_ptr g = custom_variant(8, 8, c.pieces);
        EXPECT_EQ(summary(g.get()), c.want) << c.what;
    }
}

TEST(MatePotential, BuiltInInvariants) {
    for (setup_fn setup : BUILT_INS) {
        game_ptr g = new_game(setup);
        const rules_t &r = g->rules;
        const std::string name = g->variant_name ? g->variant_name : "?";
        int rt = -1;
        for (int t = 0; t < r.num_types && rt < 0; t++)
            if (r.flags[t] & PF_ROYAL) rt = t;
        for (int t = 0; t < r.num_types; t++) {
            bool skipped = t == rt || (r.flags[t] & PF_NO_RETURN) ||
                           (g->large ? bb_any(r.promotion_zone.at<bitboard128_t>(t))
                                     : bb_any(r.promotion_zone.at<bitboard64_t>(t)));
            if (skipped) {
                EXPECT_FALSE(cannot_mate_alone(g.get(), t)) << name << " " << t;
            }
        }
        for (int i = 0; i < r.num_types; i++)
            for (int j = 0; j < r.num_types; j++) {
                EXPECT_EQ(r.pair_mate[i][j], r.pair_mate[j][i]) << name << " " << i << "," << j;
                // a pair is looked at from its lower type, which must be no pawn and no royal
                int low = i < j ? i : j;
                bool looked_at = low != rt && low != r.pawn_type[0] && low != r.pawn_type[1];
                if (!looked_at) {
                    EXPECT_EQ(r.pair_mate[i][j], 0) << name << " " << i << "," << j;
                } else if (!(cannot_mate_alone(g.get(), i) && cannot_mate_alone(g.get(), j))) {
                    EXPECT_EQ(r.pair_mate[i][j], 1) << name << " " << i << "," << j;
                }
            }
    }
}

TEST(MatePotential, PawnNumberedBeforeTheKnightStaysOutOfItsPair) {
    const piece_t pawn = {"step N", "P", 0};
    // the pawn first: the pair is never looked at
    game_ptr first = custom_variant(8, 8, {pawn, KNIGHT, KING});
    EXPECT_EQ(first->rules.pawn_type[0], 0);
    EXPECT_TRUE(cannot_mate_alone(first.get(), 1));
    EXPECT_EQ(first->rules.pair_mate[0][1], 0);
    EXPECT_EQ(first->rules.pair_mate[1][0], 0);
    // the knight first: marked, since the pawn has no flag
    game_ptr second = custom_variant(8, 8, {KNIGHT, pawn, KING});
    EXPECT_EQ(second->rules.pawn_type[0], 1);
    EXPECT_FALSE(cannot_mate_alone(second.get(), 1));
    EXPECT_EQ(second->rules.pair_mate[0][1], 1);
    EXPECT_EQ(second->rules.pair_mate[1][0], 1);
}

TEST(MatePotential, WithoutARoyalNothingIsMarked) {
    for (int w : {8, 10}) {
        game_ptr g = custom_variant(w, 8, {KNIGHT, {"slide (H,V)", "R,r", 0}, {"leap (1,1)", "F,f", 0}});
        for (int t = 0; t < 3; t++) EXPECT_FALSE(cannot_mate_alone(g.get(), t)) << w << " " << t;
        // the table is cleared even when it held something
        std::memset(g->rules.pair_mate, 1, sizeof g->rules.pair_mate);
        test_mate_pairs(g.get());
        for (auto &row : g->rules.pair_mate)
            for (uint8_t v : row) EXPECT_EQ(v, 0) << w;
    }
}

TEST(MatePotential, MatesByDoubleCheckDoNotCount) {
    // With a royal that moves as a bishop, the alfil and the rook-mover have
    // corner mates only when both give check; two rook-movers mate properly.
    for (int w : {8, 10}) {
        game_ptr g = custom_variant(w, 8, {{"leap (2,2)", "A,a", 0}, {"slide (H,V)", "R,r", 0}, {"slide (D,A)", "K,k", PF_ROYAL}});
        EXPECT_EQ(summary(g.get()), "A R / R+R") << w;
    }
}

TEST(MatePotential, MatesWithoutAnEscapeRegionDoNotCount) {
    // Two wazirs can build corner mates, but only ones where the lone royal
    // could not have got further than its own flight squares anyway.
    for (int w : {8, 10}) {
        game_ptr g = custom_variant(w, 8, {{"leap (1,0)", "W,w", 0}, {"leap (0,1)", "V,v", 0}, KING});
        EXPECT_EQ(summary(g.get()), "W V / ") << w;
    }
}

TEST(MatePotential, RoyalThatCoversEverythingItselfCountsOnlyOffTheSmallBoard) {
    // A wazir royal diagonally next to the cornered one covers both its
    // squares; on 8x8 such a mate is not the checking piece's doing.
    game_ptr small = custom_variant(8, 8, {{"leap (0,1)", "K,k", PF_ROYAL}, KNIGHT});
    EXPECT_TRUE(cannot_mate_alone(small.get(), 1));
    game_ptr wide = custom_variant(10, 8, {{"leap (0,1)", "K,k", PF_ROYAL}, KNIGHT});
    EXPECT_FALSE(cannot_mate_alone(wide.get(), 1));
}

TEST(MatePotential, GamePositionUnchanged) {
    struct {
        setup_fn setup;
        const char *fen;
    } cases[] = {
        {setup_normal, "r3k2r/pp1n1ppp/8/3Pp3/8/8/PPP2PPP/R3K2R w KQkq e6 0 1"},
        {setup_capablanca, nullptr},
    };
    for (auto &c : cases) {
        game_ptr g = new_game(c.setup, c.fen);
        unsigned char before[sizeof(board_t)];
        std::memcpy(before, &g->board, sizeof before);
        const rules_t rules_before = g->rules;
        test_mate_alone(g.get());
        test_mate_pairs(g.get());
        EXPECT_EQ(std::memcmp(before, &g->board, sizeof before), 0);
        // running again finds the same
        EXPECT_EQ(std::memcmp(rules_before.flags, g->rules.flags, sizeof g->rules.flags), 0);
        EXPECT_EQ(std::memcmp(rules_before.pair_mate, g->rules.pair_mate, sizeof g->rules.pair_mate), 0);
    }
}

// The piece report of the real binary.
std::string pieceinfo_of(const std::string &variant) {
    EngineProcess e;
    e.send("prompt off");
    e.send("variant " + variant);
    e.send("force");
    e.send("pieceinfo");
    e.send("ping 1");
    EXPECT_EQ(e.wait_line_exact("pong 1"), "pong 1");
    return e.output();
}

// The block of one type: its heading and the indented lines below it.
std::string block_of(const std::string &info, const std::string &heading) {
    size_t at = info.find(heading);
    if (at == std::string::npos) return "";
    size_t end = at + heading.size();
    while (info.compare(end, 3, "   ") == 0) end = info.find('\n', end) + 1;
    return info.substr(at, end - at);
}

TEST(MatePotential, PieceinfoShowsTheFlagsAndHelpers) {
    std::string info = pieceinfo_of("normal");
    std::string knight = block_of(info, " 0 Knight N (N,n)\n");
    EXPECT_NE(knight.find("   Cannot deliver mate alone\n   Can deliver mate with help of B \n   King attack weight"),
              std::string::npos)
        << knight;
    std::string bishop = block_of(info, " 1 Bishop B (B,b)\n");
    EXPECT_NE(bishop.find("   Pair bonus\n   Cannot deliver mate alone\n   Can deliver mate with help of N B \n"),
              std::string::npos)
        << bishop;
    for (const char *heading : {" 2 Rook R (R,r)\n", " 3 Queen Q (Q,q)\n", " 4 King K (K,k)\n", " 5 Pawn   (P)\n"}) {
        std::string block = block_of(info, heading);
        ASSERT_FALSE(block.empty()) << heading << info;
        EXPECT_EQ(block.find("mate"), std::string::npos) << block;
    }
}

}  // namespace
