// The time budget of one move and the two clock checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "board/game.h"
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

// Under xboard's fixed time per move "time" reports that time as the clock:
// the budget stays, but the search stops inside the clock, whose reserve
// covers the GUI's latency.
TEST_F(TimeBudget, FixedTimeStopsInsideTheReportedClock) {
    game->fixed_time = 2000;
    game->stop_check = check_fixed_time;
    game->time_left[0] = game->time_left[1] = 1800;  // "time 200"
    EXPECT_EQ(allot_move_time(game), 2000);
    const int cap = 1800 - CLOCK_RESERVE_MS - 1800 / CLOCK_RESERVE_DIVISOR;
    game->search_start = get_time_us() - uint64_t(cap - 100) * 1000;
    EXPECT_FALSE(check_fixed_time(game));
    game->search_start = get_time_us() - uint64_t(cap) * 1000;
    EXPECT_TRUE(check_fixed_time(game));
}

TEST_F(TimeBudget, ClockCheckUsesTheBudget) {
    clock(60000, 0, 0, 30);  // 3 s
    game->search_start = get_time_us() - 2900 * 1000ull;
    EXPECT_FALSE(check_clock_time(game));
    game->search_start = get_time_us() - 3000 * 1000ull;
    EXPECT_TRUE(check_clock_time(game));
}

// While pondering the budget is unlimited until the record's input poll
// reports input; the budget asks no one else.
bool input_waits = false;
bool poll_stub(game_t *) { return input_waits; }

TEST_F(TimeBudget, PonderingEndsWhenTheInputPollReportsInput) {
    struct {
        stop_check_fn poll;
        bool waits;
        int32_t expected;
    } cases[] = {
        {nullptr, false, 2147483647},
        {nullptr, true, 2147483647},
        {poll_stub, false, 2147483647},
        {poll_stub, true, 0},
    };
    clock(60000, 0, 0, 30);
    game->pondering = 1;
    for (const auto &c : cases) {
        game->input_poll = c.poll;
        input_waits = c.waits;
        game->search_start = get_time_us();
        EXPECT_EQ(allot_move_time(game), c.expected) << (c.poll != nullptr) << c.waits;
        EXPECT_EQ(check_clock_time(game), c.expected == 0);
    }
}

// Elapsed time comes from the monotonic clock, which a wall-clock step leaves alone.
TEST(Clock, ReadsTheMonotonicClock) {
    using namespace std::chrono;
    const uint64_t before = uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    const uint64_t t = get_time_us();
    const uint64_t after = uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    EXPECT_LE(before, t);
    EXPECT_LE(t, after);
}

}  // namespace
