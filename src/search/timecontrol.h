// Time budget and clock checks.
#pragma once

#include <cstdint>

#include "board/game.h"

// Milliseconds kept back from the clock on every move: the checks run only
// every 32,768 nodes and the GUI's own latency also counts against us.
constexpr int32_t CLOCK_RESERVE_MS = 50;
constexpr int32_t CLOCK_RESERVE_DIVISOR = 16;  // plus time left / 16

uint64_t get_time_us();
// Milliseconds since game->search_start, as the checks and the root compare them.
int32_t elapsed_ms(const game_t *game);
int32_t allot_move_time(game_t *game);
// What a root fail-low adds to the budget: half the time spent plus the
// clock side's increment, saturated (the increment comes from the GUI).
int32_t fail_low_extra_time(const game_t *game);
bool check_fixed_time(game_t *game);
bool check_clock_time(game_t *game);
