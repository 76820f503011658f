// Positions in FEN, with holdings, rook-file castling and en-passant victims.
#pragma once

#include <cstddef>

#include "board/game.h"

void parse_fen(game_t *game, const char *text);

// What parse_fen finds wrong with a placement: the kind and the offset of the
// character where its walk stops.
enum fen_fault_t { FEN_OK, FEN_UNKNOWN_PIECE, FEN_OVERSIZE };
struct fen_check_t {
    fen_fault_t fault = FEN_OK;
    size_t offset = 0;
};
// Walks the placement as parse_fen would, without touching the game.
fen_check_t check_fen_placement(const game_t *game, const char *text);
// A piece of a FEN: on its square, or in hand (square -1).
struct fen_piece_t {
    int type, side, square;
};
// The pieces of a FEN's placement and hand as parse_fen reads them, at most
// capacity of them; how many were listed, or -1 for a placement parse_fen refuses.
int list_fen_pieces(const game_t *game, const char *text, fen_piece_t *pieces, int capacity);
// The error line parse_fen sends for the fault, quoting the given text.
void report_fen_fault(const game_t *game, fen_check_t check, const char *text);
