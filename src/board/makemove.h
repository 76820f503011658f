// Make and take back moves, with the per-ply histories and repetition counts.
#pragma once

#include <cstdint>

#include "board/game.h"

void make_move(game_t *game, move_t move);
void unmake_move(game_t *game);
int32_t count_repetitions(game_t *game);

// Who gave check with every one of its moves since the current position first
// occurred on the game path (both false when it did not occur).
struct perpetual_checks_t {
    bool last_mover;    // the side that made the last move
    bool side_to_move;
};
// Reads the in-check records of the plies back to the last capture, promotion
// or irreversible move; in_check is the side to move's now, which the record
// of the current ply may not hold yet.
perpetual_checks_t find_perpetual_checks(const game_t *game, bool in_check);
// Writes those records for the plies already played: moves that reached the
// record by the front end or a FEN have none of their own.
void record_path_checks(game_t *game);
