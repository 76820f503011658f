// Evaluation parameters derived from the piece types.
#pragma once

#include "board/game.h"

void derive_eval_parameters(game_t *game);
