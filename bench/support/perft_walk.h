// The legal-move walk shared by the perft and evaluation tools and tests:
// legality is decided the way the searches decide it (generate, make, drop
// the move when it leaves the mover's royal piece attacked, take back).
#pragma once

#include <cstdint>

#include "board/check.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"

// Makes each generated move of the side to move in turn. made(move, legal)
// runs while the move stands on the board and answers a count;
// taken_back(move) runs after it is taken back and stops the walk by
// answering false. Answers the sum of the counts.
template <class Made, class TakenBack>
inline uint64_t walk_generated_moves(game_t *game, Made &&made, TakenBack &&taken_back) {
    board_t *b = &game->board;
    const int side = b->side_to_move;
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    uint64_t sum = 0;
    for (int i = 0; i < list.count; i++) {
        make_move(game, list.moves[i]);
        sum += made(list.moves[i], !is_in_check(b, side));
        unmake_move(game);
        if (!taken_back(list.moves[i])) break;
    }
    return sum;
}

// The sum of visit(move) over the legal moves of the side to move, each
// visited while it is made.
template <class Visit> inline uint64_t sum_over_legal_moves(game_t *game, Visit &&visit) {
    return walk_generated_moves(
        game, [&](move_t m, bool legal) -> uint64_t { return legal ? visit(m) : 0; },
        [](move_t) { return true; });
}

// The number of legal move sequences of the depth (at least 1).
inline uint64_t perft_count(game_t *game, int depth) {
    return sum_over_legal_moves(game, [&](move_t) -> uint64_t { return depth > 1 ? perft_count(game, depth - 1) : 1; });
}
