// The skeleton every variant set-up follows, and orthodox chess.
#pragma once

#include "board/bitboard.h"
#include "board/game.h"
#include "board/movedesc.h"

game_t *new_variant_record();
void reset_piece_slots();
// Zones are 128-bit slots whose low half is the 64-bit set on 64-bit boards.
bool set_special_by_letter(game_t *game, char letter, bitboard128_t zone, move_desc_t descriptor);
bool set_value_by_letter(game_t *game, char letter, int16_t value);
void finish_variant_setup(game_t *game);
// The finishing steps in pieces, for set-ups that insert steps of their own:
// value order, analysis and evaluation parameters; then the king-safety curve
// and evaluation tables; finish_super_piece_masks comes last.
void finish_analysis(game_t *game);
void finish_eval_tables(game_t *game);
void finish_super_piece_masks(game_t *game);

game_t *setup_normal();
