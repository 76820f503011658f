#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "variants/varfile.h"
#include "support/game_fixture.h"

namespace {

// white and black are the expected answers for sides 0 and 1, naming the side that stands in
// check.
struct check_case_t {
    const char *fen;
    bool white, black;
    const char *why;
};

void expect_checks(setup_fn setup, const check_case_t &c) {
    game_ptr g = new_game(setup, c.fen);
    // A failed ASSERT leaves only this helper, so the remaining rows still run.
    ASSERT_TRUE(g);
    EXPECT_EQ(is_in_check(&g->board, 0), c.white) << c.why << ": " << c.fen;
    EXPECT_EQ(is_in_check(&g->board, 1), c.black) << c.why << ": " << c.fen;
    // whose turn it is does not matter
    g->board.side_to_move ^= 1;
    EXPECT_EQ(is_in_check(&g->board, 0), c.white) << c.why;
    EXPECT_EQ(is_in_check(&g->board, 1), c.black) << c.why;
}

}  // namespace

TEST(CheckTest, Orthodox) {
    // A side with two kings is in check only when both are attacked: a rook on e1 hits a1 and h1,
    // but a knight on g1 shields h1 and the answer becomes false.
    const check_case_t cases[] = {
        {"4k3/8/8/8/8/8/8/r7 w - -", false, false, "no royal piece, never in check"},
        {"4k3/8/8/8/8/4p3/4K3/8 w - -", false, false, "a pawn does not capture forwards"},
        {"4k3/8/8/8/8/3p4/4K3/8 w - -", true, false, "pawn diagonal"},
        {"4k3/8/8/8/1b6/8/3P4/4K3 w - -", false, false, "bishop blocked"},
        {"4k3/8/8/8/1b6/8/8/4K3 w - -", true, false, "bishop"},
        {"4k3/8/8/8/8/3n4/8/4K3 w - -", true, false, "knight"},
        {"4k3/8/8/8/8/8/8/K3r2K w - -", true, false, "both kings attacked"},
        {"4k3/8/8/8/8/8/8/K3r1NK w - -", false, false, "one of two kings attacked"},
        {"4k3/4R3/8/8/8/8/8/4K3 w - -", false, true, "rook next to the king"},
        {"3k4/8/8/8/8/8/8/3QK3 w - -", false, true, "queen on the file"},
    };
    for (const check_case_t &c : cases) expect_checks(setup_normal, c);
}

TEST(CheckTest, XiangqiCannonAndFacingGenerals) {
    // In the cannon rows the black general stands on the d file, so the generals do not face each
    // other and only the cannon on e6 can give check.
    const check_case_t cases[] = {
        {"3k5/9/9/9/4c4/9/9/9/9/4K4 w - -", false, false, "a cannon needs a screen"},
        {"3k5/9/9/9/4c4/9/4P4/9/9/4K4 w - -", true, false, "cannon over one screen"},
        {"3k5/9/9/9/4c4/4p4/4P4/9/9/4K4 w - -", false, false, "two screens"},
        {"4k4/9/9/9/9/9/9/9/9/4K4 w - -", true, true, "generals facing on an open file"},
        {"4k4/9/9/9/9/4P4/9/9/9/4K4 w - -", false, false, "a piece between the generals"},
    };
    for (const check_case_t &c : cases) expect_checks(setup_xiangqi, c);
}

// The built-in pieces all attack from inside the super-piece masks, so the
// check test never leaves its common path for them; the file pieces that can
// attack from beyond the masks, capture with leaps of their own or by their
// special movement are flagged for the full one.
TEST(CheckTest, OnlyPiecesBeyondTheMasksTakeTheFullPath) {
    const setup_fn setups[] = {setup_normal,  setup_knightmate, setup_berolina,  setup_amazon,   setup_maharaja,
                               setup_pocket_knight, setup_spartan, setup_shatranj, setup_makruk, setup_burmese,
                               setup_courier, setup_xiangqi,    setup_capablanca, setup_gothic,  setup_janus,
                               setup_grand,   setup_indian_grand};
    for (setup_fn setup : setups) {
        game_ptr g = new_game(setup);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->board.rule_flags & RF_FULL_CHECK_TEST, 0) << g->variant_name;
        EXPECT_EQ(g->rules.unmasked_attackers[0] | g->rules.unmasked_attackers[1], 0) << g->variant_name;
    }
    const std::string pieces = std::string(ZELVO_SOURCE_DIR) + "/tests/data/pieces.ini";
    const struct {
        const char *variant;
        char letter;  // the flagged type, or 0
        bool unmasked_white, unmasked_black, full;
    } cases[] = {
        // a white forward knight attacks from below, where the side-0 tables reach no square
        {"Euroshogi Knights", 'N', true, false, true},
        {"Shogi Knights", 'N', true, false, true},
        {"Wide Euroshogi Knights", 'N', true, false, true},
        {"Capablanca Euroshogi", 'N', false, false, true},  // the Archbishop's knight slot covers it
        {"Bishop Knights", 'B', false, false, true},         // captures with a leap its move lacks
        {"Lame Horses", 'N', false, false, false},           // masked by the knight leap
        {"Zoned Leaper", 'X', false, false, true},           // captures by its special leap in its zone
        {"Two-Stage Leapers", 'D', true, true, true},        // a knight leap on from every knight square
        {"Two-Stage Leapers", 'H', false, false, true},      // whose slot covers this one
    };
    for (const auto &c : cases) {
        game_ptr g = ready_game(load_variant_file(pieces.c_str(), c.variant));
        ASSERT_TRUE(g) << c.variant;
        int t = find_type(g.get(), c.letter);
        ASSERT_GE(t, 0) << c.variant;
        EXPECT_EQ((g->rules.unmasked_attackers[0] >> t) & 1, c.unmasked_white) << c.variant;
        EXPECT_EQ((g->rules.unmasked_attackers[1] >> t) & 1, c.unmasked_black) << c.variant;
        EXPECT_EQ((g->board.rule_flags & RF_FULL_CHECK_TEST) != 0, c.full) << c.variant;
    }
}
