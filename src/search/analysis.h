// Piece-type analysis at set-up time.
#pragma once

#include "board/game.h"

void analyse_piece_types(game_t *game);
