// Piece-type analysis at set-up time.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/game.h"

void analyse_piece_types(game_t *game);

// Mating-potential tests, run at the end of derive_eval_parameters.
void test_mate_alone(game_t *game);
void test_mate_pairs(game_t *game);

// Scratch positions of the set-up analyses: pieces placed by hand on a copy of
// the game's position, every question asked through the find operation.
namespace analysis_scratch {

template <class BB> inline BB attacks(const board_t *b, const BB &from, const BB &targets, int side) {
    if constexpr (is_large_v<BB>) return find_attacked_squares128(b, from, targets, side);
    else return find_attacked_squares64(b, from, targets, side);
}

template <class BB> inline void place(board_t *b, int type, int side, int sq, bool royal) {
    BB bit = bb_square<BB>(sq);
    b->side_pieces.at<BB>(side) |= bit;
    b->type_pieces.at<BB>(type) |= bit;
    if (royal) bb_ref<BB>(b->royal) |= bit;
    b->piece_at[sq] = uint8_t(type);
}

template <class BB> inline void remove_piece(board_t *b, int type, int sq) {
    BB bit = bb_square<BB>(sq);
    b->side_pieces.at<BB>(0) &= ~bit;
    b->side_pieces.at<BB>(1) &= ~bit;
    b->type_pieces.at<BB>(type) &= ~bit;
    bb_ref<BB>(b->royal) &= ~bit;
}

}  // namespace analysis_scratch
