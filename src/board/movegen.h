// Pseudo-legal move generation, castling moves included.
#pragma once

#include "board/bitboard.h"
#include "board/game.h"

// All moves of the side, into an emptied list. board->in_check is an input:
// when set, targets are limited to the evasion squares, so callers must set
// it for the position first (a stale flag would hide moves).
void generate_moves(move_list_t *list, const board_t *board, int side);
// Append the moves of pieces on `from` to squares of `to` (drops ignore `from`).
void generate_moves64(move_list_t *list, const board_t *board, bitboard64_t from, bitboard64_t to, int side);
void generate_moves128(move_list_t *list, const board_t *board, bitboard128_t from, bitboard128_t to, int side);

// king_piece and rook_piece are piece codes: type | side << 4.
move_t encode_castle_move(int king_piece, int king_from, int king_to, int rook_piece, int rook_from, int rook_to);
bitboard128_t merge_super_piece_masks128(bitboard128_t set);
