// The time budget of one move and the two clock checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "board/game.h"
#include "frontend/frontend.h"
#include "search/timecontrol.h"

namespace {

struct TimeBudget : ::testing::Test {
    game_t *game = allocate_game();
    void TearDown() override { free_game(game); }
    void clock(int time, int inc, int moves_left, int root_ply) {
        game->stop_check = check_clock_time;
        game->time_left[0] = game->time_left[1] = time;
        game->increment[0] = game->increment[1] = inc;
        game->moves_left = moves_left;
        game->root_ply = root_ply;
    }
};

TEST_F(TimeBudget, ClockRules) {
    struct {
        int time, inc, moves_left, root_ply, expected;
    } cases[] = {
        {60000, 0, 0, 30, 3000},     // a twentieth once past the opening
        {60000, 0, 0, 4, 3157},      // ply 4: divided by 19
        {60000, 0, 3, 30, 19000},    // a third, times 0.95
        {60000, 0, -1, 30, 6000},    // negative moves to go: a tenth
        {4000, 1000, 0, 30, 750},    // five increments exceed the clock
        {100000, 2000, 0, 40, 6000}, // a twentieth plus half the increment
    };
    for (const auto &c : cases) {
        clock(c.time, c.inc, c.moves_left, c.root_ply);
        EXPECT_EQ(allot_move_time(game), c.expected) << c.time << " " << c.inc << " " << c.moves_left;
    }
}

TEST_F(TimeBudget, NeverPlansPastTheClock) {
    // three quarters of a large increment, or the whole of a last move, would
    // exceed what is left
    struct {
        int time, inc, moves_left;
    } cases[] = {{1000, 2000, 0}, {300, 5000, 0}, {100, 0, 1}, {400, 0, 1}, {50, 1000, 0}, {0, 1000, 0}, {-500, 0, 0}};
    for (const auto &c : cases) {
        clock(c.time, c.inc, c.moves_left, 30);
        const int budget = allot_move_time(game);
        EXPECT_GE(budget, 0) << c.time;
        // the reserve, or three quarters of a clock too small to hold it
        const int kept = c.time > 0 ? std::min(CLOCK_RESERVE_MS, 3 * c.time / 4) : 0;
        EXPECT_LE(budget, std::max(0, c.time - kept)) << c.time << " " << c.inc;
    }
}

TEST_F(TimeBudget, ExtraTimeOnlyWhileTheClockAllows) {
    clock(60000, 0, 0, 30);
    game->extra_time = 1000;
    EXPECT_EQ(allot_move_time(game), 4000);
    clock(3000, 0, 1, 30);
    game->extra_time = 5000;
    EXPECT_LT(allot_move_time(game), 3000);
}

// A root fail-low grants half the time spent plus the increment; a huge
// increment from the GUI saturates instead of wrapping.
TEST_F(TimeBudget, FailLowAllowance) {
    game->clock_side = 1;
    game->increment[0] = 0;
    game->increment[1] = 500;
    game->search_start = get_time_us() - 3000 * 1000ull;
    const int extra = fail_low_extra_time(game);
    EXPECT_GE(extra, 2000);
    EXPECT_LT(extra, 2600);
    game->increment[1] = 2147483000;
    EXPECT_EQ(fail_low_extra_time(game), 2147483647);
}

TEST_F(TimeBudget, FixedTimeAndNoLimit) {
    EXPECT_EQ(allot_move_time(game), 2147483647);  // no check installed
    game->fixed_time = 5000;
    game->stop_check = check_fixed_time;
    EXPECT_EQ(allot_move_time(game), 5000);

    game->search_start = get_time_us() - 4900 * 1000ull;
    EXPECT_FALSE(check_fixed_time(game));
    game->search_start = get_time_us() - 5000 * 1000ull;
    EXPECT_TRUE(check_fixed_time(game));
}

TEST_F(TimeBudget, ClockCheckUsesTheBudget) {
    clock(60000, 0, 0, 30);  // 3 s
    game->search_start = get_time_us() - 2900 * 1000ull;
    EXPECT_FALSE(check_clock_time(game));
    game->search_start = get_time_us() - 3000 * 1000ull;
    EXPECT_TRUE(check_clock_time(game));
}

// While pondering the budget is unlimited until a line waits on standard input.
TEST_F(TimeBudget, PonderingEndsWhenInputWaits) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(fds[0], 0), 0);

    clock(60000, 0, 0, 30);
    game->search_start = get_time_us();
    game->pondering = 1;
    game->input_pending = stop_on_input;
    EXPECT_EQ(allot_move_time(game), 2147483647);
    ASSERT_EQ(write(fds[1], "x\n", 2), 2);
    EXPECT_EQ(allot_move_time(game), 0);
    EXPECT_TRUE(check_clock_time(game));

    dup2(saved, 0);
    close(saved);
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
