// Attack sets of one side's pieces.
#pragma once

#include "board/bitboard.h"
#include "board/game.h"

bitboard64_t find_attacked_squares64(const board_t *board, bitboard64_t from, bitboard64_t targets, int side);
bitboard128_t find_attacked_squares128(const board_t *board, bitboard128_t from, bitboard128_t targets, int side);
bitboard64_t collect_attacks64(const board_t *board, bitboard64_t extra, bitboard64_t from, int side);
bitboard128_t collect_attacks128(const board_t *board, bitboard128_t extra, bitboard128_t from, int side);
