// Evaluation tables of the current geometry; build_eval_tables also fills the
// piece-square values (board/pieces.h).
#pragma once

#include <cstdint>

#include "board/bitboard.h"
#include "board/game.h"

extern int king_safety_curve[65];

// Per-square terms, written for the board squares of the current geometry.
extern int rank_term[128];
extern int centre_term[128];
extern int promotion_term[128];
extern int second_rank_term[128];
extern int passer_term[128];
extern uint8_t colour_corner_term[128];
extern int centre_distance_term[128];
extern int side_view[2][128];          // [1]: the square with its rank mirrored
extern bitboard128_t royal_zone[2];    // royal areas of a confined royal, 128-bit boards

// Steps a king needs between two squares: the larger of the rank and file distances.
int king_distance(int a, int b);

void build_king_safety_curve();
void build_eval_tables(game_t *game);
