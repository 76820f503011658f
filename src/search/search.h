// Quiescence, alpha-beta and root searches.
#pragma once

#include <cstdint>

#include "board/game.h"

extern bool search_aborted;
extern uint64_t node_count;
extern uint64_t moves_made;

int search_quiescence(game_t *game, int alpha, int beta, int qdepth, int ply);
int search_alpha_beta(game_t *game, int alpha, int beta, int depth, int ply);
bool search_root(game_t *game, int max_depth);
