// Make and take back moves, with the per-ply histories and repetition counts.
#pragma once

#include <cstdint>

#include "board/game.h"

void make_move(game_t *game, move_t move);
void unmake_move(game_t *game);
int32_t count_repetitions(game_t *game);
