// Piece-type analysis at set-up time.
#pragma once

#include <cstdint>

#include "board/game.h"

void analyse_piece_types(game_t *game);

// Sum over all squares of the squares a lone piece of the type attacks on an
// empty board (the numerator of rules_t.mobility_average).
int64_t mobility_total(game_t *game, int type);

// Mating-potential tests, run at the end of derive_eval_parameters.
void test_mate_alone(game_t *game);
void test_mate_pairs(game_t *game);
