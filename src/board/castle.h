// Castling definitions of the current variant.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

// The FEN reader indexes these by side, 0 or 1, so each entry belongs to one side and one wing.
extern uint8_t castle_short_king_to[2], castle_long_king_to[2];
extern bitboard64_t castle_short_pieces64[2], castle_long_pieces64[2];
extern bitboard64_t castle_short_empty64[2], castle_long_empty64[2];
extern bitboard64_t castle_short_safe64[2], castle_long_safe64[2];
extern bitboard128_t castle_short_pieces128[2], castle_long_pieces128[2];
extern bitboard128_t castle_short_empty128[2], castle_long_empty128[2];
extern bitboard128_t castle_short_safe128[2], castle_long_safe128[2];
extern const char *castle_short_name;
extern const char *castle_long_name;

// A castling of the set-up: it holds for every position of the variant.
void define_castle(bool large, int side, int king_from, int king_to, int rook_from);
// A castling that a position's rook-file rights call for: it holds until the
// next position is read.
void define_position_castle(int side, int king_from, int king_to, int rook_from);
// Back to the set-up's own castlings, dropping what a position redefined.
void restore_setup_castles();
// Defaults of a new geometry (called by init_board_geometry).
void set_castle_defaults64();
void set_castle_defaults128();
