// Static evaluation.
#pragma once

#include <cstdint>

#include "board/game.h"

int16_t evaluate_position(game_t *game, int side, int alpha, int beta);
