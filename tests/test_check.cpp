/*
 * Loads positions from FEN under a variant's rules and compares the check status of both sides
 * with a table. Each test supplies the rows and a setup function; expect_checks builds a fresh
 * game for every row and asks about both sides, then asks again with the turn flipped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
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
