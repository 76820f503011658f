// Check test.
#pragma once

#include "board/game.h"

bool is_in_check(const board_t *board, int side);
