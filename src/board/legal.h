// Legal moves: the generated moves that do not leave the mover's royal
// pieces attacked.
#pragma once

#include "board/check.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"

// Makes each generated move of the side to move in turn; while a legal one
// stands on the board, visit(move) runs and answers false to end the walk.
// Inline, so the perft walk pays no call per move.
template <class Visit> inline void for_each_legal_move(game_t *game, Visit &&visit) {
    board_t *b = &game->board;
    const int side = b->side_to_move;
    // generation narrows its targets while in check, so the flag must be current
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    for (int i = 0; i < list.count; i++) {
        make_move(game, list.moves[i]);
        const bool go_on = is_in_check(b, side) || visit(list.moves[i]);
        unmake_move(game);
        if (!go_on) break;
    }
}

// The legal moves of the side to move, in generation order.
void generate_legal_moves(move_list_t *list, game_t *game);
// Whether the position can play the move: generated for the side to move and
// not leaving its royal pieces attacked. The position is left as it was.
bool is_legal_move(game_t *game, move_t move);
