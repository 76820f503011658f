// Static exchange evaluation.
#pragma once

#include "board/game.h"

int evaluate_exchange(game_t *game, move_t move);
