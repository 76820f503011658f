/*
 * Settles legality by trial: a generated move is made on the board, the mover's royal pieces are
 * tested, and the move is taken back.
 */
#include "board/legal.h"

void generate_legal_moves(move_list_t *list, game_t *game) {
    list->count = 0;
    for_each_legal_move(game, [&](move_t m) {
        list->moves[list->count++] = m;
        return true;
    });
}

bool is_legal_move(game_t *game, move_t move) {
    if (!move) return false;
    board_t *b = &game->board;
    const int side = b->side_to_move;
    const uint8_t in_check = b->in_check;
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    bool legal = false;
    for (int i = 0; i < list.count; i++) {
        if (list.moves[i] != move) continue;
        make_move(game, move);
        legal = !is_in_check(b, side);
        unmake_move(game);
        break;
    }
    // make_move clears the flag and unmake_move does not bring it back, so the caller's value is
    // restored here.
    b->in_check = in_check;
    return legal;
}
