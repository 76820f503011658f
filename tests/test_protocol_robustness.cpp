// Hostile input found by driving the engine with generated command streams:
// each case once crashed, hung or tripped a sanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/geometry.h"
#include "board/random.h"
#include "frontend/frontend.h"
#include "search/ttable.h"
#include "variants/setup.h"

namespace {

// One engine turn in process, on a fresh game at depth 1.
struct RobustTurn : ::testing::Test {
    int saved_depth = depth_limit;
    static void SetUpTestSuite() {
        build_lookup_tables64();
        init_hash_keys();
    }
    void SetUp() override {
        current_game = setup_normal();
        resize_tt(current_game, 1024);
        reset_game(current_game);
        current_game->post_output = nullptr;
        st_seconds = 0;
        nps_setting = -1;
        depth_limit = 1;
    }
    void TearDown() override {
        free_game(current_game);
        current_game = nullptr;
        depth_limit = saved_depth;
    }
    std::string think() {
        testing::internal::CaptureStdout();
        engine_think_and_move();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

// "level -2147483648 ..." leaves a negative count that the engine's moves
// kept decreasing until it overflowed.
TEST_F(RobustTurn, NegativeMoveCountStopsAtTheInt32Floor) {
    handle_level("level -2147483648 3 0");
    ASSERT_EQ(current_game->moves_left, -2147483647);
    for (int32_t expected : {INT32_MIN, INT32_MIN}) {
        EXPECT_EQ(think().rfind("move ", 0), 0u);
        EXPECT_EQ(current_game->moves_left, expected);
    }
}

}  // namespace
