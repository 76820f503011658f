// Time budget and clock checks.
#pragma once

#include <cstdint>

#include "board/game.h"

uint64_t get_time_us();
int32_t allot_move_time(game_t *game);
bool check_fixed_time(game_t *game);
bool check_clock_time(game_t *game);
