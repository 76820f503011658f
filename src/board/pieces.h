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
