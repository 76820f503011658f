// Static evaluation.
#pragma once

#include <cstdint>

#include "board/bitboard.h"
#include "board/game.h"

// Working record of one evaluation, shared by its steps. Scores are side 0's
// view; bitboards are slots of the board's width (bb_ref / at<BB>).
struct eval_work_t {
    int piece_count[2];
    int royal_count[2];
    int type_count[2];
    int pawn_count[2];
    int mating_count[2];
    int attack_weight_sum[2];
    int king_pressure[2];
    uint16_t pawn_files[2];
    uint16_t piece_types[2];
    bool can_win[2];
    bitboard128_t king_front[2], king_ring[2], king_zone[2];
    bitboard128_t attacks[2], royal_attacks[2];
    bitboard128_t type_attacks[2][MAX_TYPES];
    bitboard128_t rank_sliders[2], file_sliders[2], diagonal_sliders[2];
    bitboard128_t pawns;
    int16_t balance;
    int16_t development;
    int16_t mobility;
    int16_t pawn_score;
    int16_t line_score;
    int king_score;
    int16_t king_place;
    int16_t loose_score;
};

// Static score of the game's position for side (0, any other value: side 1),
// with a tempo of 5 for that side; alpha and beta only steer the lazy exit.
int16_t evaluate_position(game_t *game, int side, int alpha, int beta);

// ---- the steps of evaluate_position, over the board's set type ---------------
// (in the order evaluate_position runs them; exposed for the tests)

// Zero-filled record with the census and balance = the material difference.
template <class BB> void eval_start(const game_t *game, eval_work_t *w);
// Royal zones, development and castling, the pass over every piece (with the
// pair bonus) and the slider-line terms.
template <class BB> void eval_piece_pass(const game_t *game, eval_work_t *w);
// Fills can_win; false when neither side has mating material.
bool eval_mating_material(const game_t *game, eval_work_t *w);
// A colour-bound piece and an edge pawn that cannot promote past the bare
// royal: balance 0.
template <class BB> void eval_wrong_corner(const game_t *game, eval_work_t *w);
// Drives a bare royal to the edge: true with *score (side 0's view) when the
// evaluation ends here.
template <class BB> bool eval_bare_royal(const game_t *game, const eval_work_t *w, int16_t *score);
// King safety and placement of the royals, and loose pieces.
template <class BB> void eval_royal_terms(const game_t *game, eval_work_t *w);

// The 50-move fade of a side-0 score: unchanged up to 80 reversible plies,
// 0 from 101 on.
int eval_fade(const game_t *game, int e);
