// Evaluation tables of the current geometry, piece-square table included.
#pragma once

#include <cstdint>

#include "board/game.h"

extern int16_t piece_square[16][2][128];  // side 1's entries negated
extern int king_safety_curve[65];

void build_king_safety_curve();
void build_eval_tables(game_t *game);
