// The legal-move walk shared by the perft and evaluation tools and tests.
#pragma once

#include <cstdint>

#include "board/game.h"
#include "board/legal.h"

// The sum of visit(move) over the legal moves of the side to move, each
// visited while it is made.
template <class Visit> inline uint64_t sum_over_legal_moves(game_t *game, Visit &&visit) {
    uint64_t sum = 0;
    for_each_legal_move(game, [&](move_t m) {
        sum += visit(m);
        return true;
    });
    return sum;
}

// The number of legal move sequences of the depth (at least 1).
inline uint64_t perft_count(game_t *game, int depth) {
    return sum_over_legal_moves(game, [&](move_t) -> uint64_t { return depth > 1 ? perft_count(game, depth - 1) : 1; });
}
