// Piece-type registry of the current variant.
#pragma once

#include <cstdint>

#include "board/bitboard.h"
#include "board/game.h"
#include "board/movedesc.h"

extern char piece_letters[17];
// The letter of each type in a drop's text: the notation letter, or for a type
// without one (a pawn) its upper-cased symbol letter.
extern char drop_letters[17];

// Piece-square values of the current variant [type][side][square], side 1's
// negated: what a piece adds to board_t.pst_sum. The evaluation's set-up
// fills piece_square_entries; everything else reads the const view.
extern int16_t piece_square_entries[MAX_TYPES][2][MAX_SQUARES];
inline constexpr const auto &piece_square = piece_square_entries;

// Both widths take the zone as a 128-bit slot whose low half is the 64-bit set.
int add_piece_type(game_t *game, move_desc_t move, move_desc_t capture, uint8_t flags, bitboard128_t promotion_zone,
                   const char *promotion_letters, const char *name, const char *symbols, const char *notation);
int confine_piece_to_zone(game_t *game, const char *letters, bitboard128_t zone);

// The first type, in declaration order, whose symbol string holds the letter;
// -1 for none, for ',' and for NUL.
int find_piece_type(const rules_t *rules, char letter);
// The same, among the types that exist for the given side (a side-bound type
// shares its letter with the other side's type in some variants).
int find_piece_type_for_side(const rules_t *rules, char letter, int side);
// Whether the symbols give type t to the side: side 0's letters before the
// comma, side 1's after it.
bool type_exists_for_side(const rules_t *rules, int t, int side);
