// Clock play against a simulated GUI clock, and the clock and limit commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/geometry.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/random.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "search/timecontrol.h"
#include "search/ttable.h"
#include "variants/setup.h"

namespace {

// The engine plays both sides ("go" in every position) while the test keeps
// each side's clock as a GUI would: the time of every answer is taken off,
// the increment added, and each control's base added again.
struct GuiClock {
    int base_ms, inc_ms, moves_per_control;
    bool refill_to_base;  // keep the clock nearly empty instead of running it down
};

void play_on_the_clock(const std::string &level, const GuiClock &c, int plies) {
    EngineProcess e;
    e.send("xboard");
    e.send("nopost");
    e.send("new");
    e.send("force");
    e.send(level);
    e.send("ping 0");
    ASSERT_EQ(e.wait_line("pong"), "pong 0");
    double clock[2] = {double(c.base_ms), double(c.base_ms)};
    int moves[2] = {0, 0};
    for (int ply = 0; ply < plies; ply++) {
        const int side = ply % 2;
        e.send("time " + std::to_string(int(clock[side] / 10)));
        e.send("otim " + std::to_string(int(clock[side ^ 1] / 10)));
        auto start = std::chrono::steady_clock::now();
        e.send("go");
        std::string line = e.wait_line("", clock[side] / 1000 + 5);
        double used = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ASSERT_FALSE(e.timed_out()) << "no answer at ply " << ply;
        if (line.rfind("move ", 0) != 0) {
            // the game has ended by a rule: a result line, not an error
            EXPECT_NE(line.find("-"), std::string::npos) << line;
            break;
        }
        ASSERT_LT(used, clock[side]) << "ply " << ply << " used " << used << " ms of " << clock[side];
        clock[side] += c.inc_ms - used;
        if (c.refill_to_base) clock[side] = c.base_ms;
        if (c.moves_per_control && ++moves[side] % c.moves_per_control == 0) clock[side] += c.base_ms;
        e.send("force");
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(30), 0);
}

TEST(ClockPlay, FortyMovesInTenSeconds) { play_on_the_clock("level 40 0:10 0", {10000, 0, 40, false}, 90); }

// The protocol's increment is read in whole seconds: the engine sees none and
// plays on its base time alone, which the GUI tops up by 0.1 s a move.
TEST(ClockPlay, FiveSecondsPlusATenth) { play_on_the_clock("level 0 0:05 0.1", {5000, 100, 0, false}, 60); }

TEST(ClockPlay, NearlyEmptyClockWithAnIncrement) { play_on_the_clock("level 0 1 2", {600, 2000, 0, true}, 16); }

// The clock and limit commands, on the game record they write.
struct ClockCommands : ::testing::Test {
    static void SetUpTestSuite() {
        build_lookup_tables64();
        init_hash_keys();
    }
    void SetUp() override {
        current_game = setup_normal();
        resize_tt(current_game, 1024);
        reset_game(current_game);
        create_search_tables(current_game);
        st_seconds = 0;
        nps_setting = -1;
    }
    void TearDown() override {
        free_game(current_game);
        current_game = nullptr;
        st_seconds = 0;
        nps_setting = -1;
        hash_entries = 1048576;
    }
    game_t *g() { return current_game; }
};

TEST_F(ClockCommands, TimeKeepsASafetyMargin) {
    struct {
        const char *line;
        int expected;
    } cases[] = {{"time 50", 300}, {"time 150", 1300}, {"time 15", 50}, {"time 10", 100}, {"time 99999999999", 2147483440}};
    for (const auto &c : cases) {
        handle_time(c.line);
        EXPECT_EQ(g()->time_left[0], c.expected) << c.line;
        EXPECT_EQ(g()->time_left[1], c.expected) << c.line;
        EXPECT_EQ(g()->stop_check, check_clock_time);
    }
    handle_time("time x");  // no number: nothing changes
    EXPECT_EQ(g()->time_left[0], 2147483440);
}

TEST_F(ClockCommands, Level) {
    struct {
        const char *line;
        int moves, base, inc;
    } cases[] = {
        {"level 40 5 0", 40, 300000 - 200, 0},
        {"level 0 2 12", 0, 120000, 12000},
        {"level 40 0:30 0", 40, 30000 - 200, 0},
        {"level 1 99999999 99999999", 1, 2147483647, 2147483000},
    };
    for (const auto &c : cases) {
        handle_level(c.line);
        EXPECT_EQ(g()->moves_per_control, c.moves) << c.line;
        EXPECT_EQ(g()->moves_left, c.moves) << c.line;
        EXPECT_EQ(g()->time_left[1], c.base) << c.line;
        EXPECT_EQ(g()->increment[0], c.inc) << c.line;
        EXPECT_EQ(g()->fixed_time, 0);
    }
    handle_level("level 40 0:30 0");
    for (const char *bad : {"level", "level 40", "level 40 5", "level 40 0: 0", "level a b c"}) {
        handle_level(bad);
        EXPECT_EQ(g()->time_left[0], 30000 - 200) << bad;
        EXPECT_EQ(g()->moves_per_control, 40) << bad;
    }
}

TEST_F(ClockCommands, NodeLimits) {
    handle_st("st 10");
    EXPECT_EQ(g()->fixed_time, 10000);
    EXPECT_EQ(g()->stop_check, check_fixed_time);
    EXPECT_EQ(g()->node_limit, 0u);
    handle_nps("nps 1000");
    EXPECT_EQ(g()->node_limit, 10000u);
    handle_nps("nps 0");
    EXPECT_EQ(g()->node_limit, 0u);
    handle_nps("nps 2000000000");
    handle_st("st 2000000");  // the product needs 64 bits
    EXPECT_EQ(g()->node_limit, uint64_t(2000000) * 2000000000u);
    handle_st("st");  // no number: everything stays
    EXPECT_EQ(st_seconds, 2000000);
    EXPECT_EQ(g()->node_limit, uint64_t(2000000) * 2000000000u);
    handle_st("st 0");  // no time, so no nodes
    EXPECT_EQ(g()->node_limit, 0u);
    handle_maxnodes("maxnodes 12345");
    EXPECT_EQ(g()->node_limit, 12345u);
    handle_maxnodes("maxnodes");
    EXPECT_EQ(g()->node_limit, 0u);
}

// "time" and "otim" come before every move also under a fixed time per move;
// they set the clock, and only "level" or another "st" ends the fixed time.
TEST_F(ClockCommands, FixedTimeEndsOnlyByLevelOrAnotherSt) {
    handle_st("st 2");
    handle_time("time 200");
    EXPECT_EQ(g()->time_left[0], 1800);
    EXPECT_EQ(g()->fixed_time, 2000);
    EXPECT_EQ(g()->stop_check, check_fixed_time);
    handle_level("level 40 1 0");
    EXPECT_EQ(g()->fixed_time, 0);
    EXPECT_EQ(g()->stop_check, check_clock_time);
    handle_time("time 200");
    EXPECT_EQ(g()->stop_check, check_clock_time);
    handle_st("st 3");
    handle_time("time 500");
    EXPECT_EQ(g()->fixed_time, 3000);
    EXPECT_EQ(g()->stop_check, check_fixed_time);
    EXPECT_EQ(g()->time_left[1], 4800);
}

TEST_F(ClockCommands, GoCountsTheMovesToTheControl) {
    handle_level("level 40 5 0");
    handle_go();
    EXPECT_EQ(g()->moves_left, 40);
    EXPECT_EQ(engine_side, 0);
    ASSERT_TRUE(play_input_move(g(), "e2e4"));
    handle_go();
    EXPECT_EQ(g()->moves_left, 40);
    EXPECT_EQ(engine_side, 1);
    ASSERT_TRUE(play_input_move(g(), "e7e5"));
    handle_go();
    EXPECT_EQ(g()->moves_left, 39);
    parse_fen(g(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    handle_go();
    EXPECT_EQ(g()->moves_left, 40);
    EXPECT_EQ(engine_side, 1);
}

// The engine's turn in process: what it prints, and the countdown to the control.
struct EngineTurn : ClockCommands {
    int saved_depth = depth_limit;
    void SetUp() override {
        ClockCommands::SetUp();
        g()->post_output = nullptr;
        depth_limit = 1;
    }
    void TearDown() override {
        depth_limit = saved_depth;
        ClockCommands::TearDown();
    }
    std::string think() {
        testing::internal::CaptureStdout();
        engine_think_and_move();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(EngineTurn, MovesCountDownAndRefillAtTheControl) {
    handle_level("level 3 5 0");
    for (int expected : {2, 1, 3, 2}) {
        EXPECT_EQ(think().rfind("move ", 0), 0u);
        EXPECT_EQ(g()->moves_left, expected);
    }
}

// "level -2147483648 ..." leaves a negative count that the engine's moves
// kept decreasing until it overflowed.
TEST_F(EngineTurn, NegativeMoveCountStopsAtTheInt32Floor) {
    handle_level("level -2147483648 3 0");
    ASSERT_EQ(g()->moves_left, -2147483647);
    for (int32_t expected : {INT32_MIN, INT32_MIN}) {
        EXPECT_EQ(think().rfind("move ", 0), 0u);
        EXPECT_EQ(g()->moves_left, expected);
    }
}

TEST_F(EngineTurn, NodeRateWithoutFixedTimeIsWarnedAndUsedAsANodeCount) {
    nps_setting = 1000;
    const std::string out = think();
    EXPECT_EQ(out.rfind("telluser Warning: specifying NPS without fixed time per move is not implemented\nmove ", 0), 0u)
        << out;
    EXPECT_EQ(g()->node_limit, 1000u);
}

// The expected reply leaves the engine a single legal move, so the ponder
// search ends at once whatever waits on standard input.
TEST_F(EngineTurn, PonderingRestoresWhatItChanged) {
    parse_fen(g(), "1q5k/8/8/8/8/8/8/K7 b - - 0 1");
    ASSERT_TRUE(play_input_move(g(), "b8b2"));
    const move_t reply = g()->plies[g()->ply - 1].move;
    unmake_move(g());
    const uint64_t hash = g()->board.hash;
    g()->ponder_move = reply;
    g()->input_handler = handle_think_input;
    g()->stop_check = check_fixed_time;
    g()->input_poll = handle_think_input;
    g()->node_limit = 777;
    engine_ponder();
    EXPECT_EQ(g()->input_handler, handle_think_input);
    EXPECT_EQ(g()->stop_check, check_fixed_time);
    EXPECT_EQ(g()->input_poll, handle_think_input);
    EXPECT_EQ(g()->node_limit, 777u);
    EXPECT_EQ(g()->pondering, 0);
    EXPECT_EQ(g()->ply, 0);
    EXPECT_EQ(g()->board.hash, hash);
    EXPECT_TRUE(g()->ponder_move == reply || g()->ponder_move == 0);

    // a reply the position does not have is dropped, and nothing is played
    parse_fen(g(), "7k/8/8/8/8/8/8/K7 b - - 0 1");
    g()->ponder_move = reply;
    engine_ponder();
    EXPECT_EQ(g()->ponder_move, 0u);
    EXPECT_EQ(g()->ply, 0);
}

TEST_F(EngineTurn, ResultFollowsTheScoreOfTheEnd) {
    struct {
        const char *fen;
        int checkmate_score;
        const char *result;
    } cases[] = {
        {"R3k3/8/4K3/8/8/8/8/8 b - - 0 1", -16000, "1-0 {White mates}\n"},
        {"r3K3/8/4k3/8/8/8/8/8 w - - 0 1", -16000, "0-1 {Black mates}\n"},
        {"R3k3/8/4K3/8/8/8/8/8 b - - 0 1", 16000, "0-1 {Black mates}\n"},  // a rule where the mated side wins
        {"R3k3/8/4K3/8/8/8/8/8 b - - 0 1", 0, "1/2-1/2 {Stalemate}\n"},    // a mate scored as a draw: no winner
    };
    for (const auto &c : cases) {
        g()->rules.checkmate_score = int16_t(c.checkmate_score);
        parse_fen(g(), c.fen);
        EXPECT_EQ(think(), c.result) << c.fen << " " << c.checkmate_score;
    }
}

TEST_F(ClockCommands, MemoryResizesTheTable) {
    handle_memory("memory 64");
    EXPECT_EQ(hash_entries, uint64_t(64) * 1048576 / 24);
    EXPECT_EQ(g()->tt_size, 2097152u);
    handle_memory("memory lots");
    EXPECT_EQ(hash_entries, uint64_t(64) * 1048576 / 24);
    handle_memory("memory -3");
    EXPECT_EQ(hash_entries, uint64_t(64) * 1048576 / 24);
}

}  // namespace
