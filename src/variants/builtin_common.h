// Building blocks shared by the built-in variant set-ups.
#pragma once

#include "board/bitboard.h"
#include "board/game.h"
#include "board/movedesc.h"

namespace builtin {

constexpr bitboard128_t NO_ZONE{};

// Squares of the ranks first..last (0-based, inclusive) of the current board.
bitboard128_t ranks_zone(int first, int last);
inline bitboard128_t rank_zone(int rank) { return ranks_zone(rank, rank); }
// Squares of the current board whose file is marked in the bit mask (bit f = file f).
bitboard128_t files_zone(unsigned file_mask);

// A new record with the board geometry set and the piece slots emptied;
// null when there is no memory.
game_t *new_record(int width, int height);

// A piece that captures as it moves, declared with an already compiled descriptor.
void add_plain_piece(game_t *game, move_desc_t d, const char *name, const char *symbols, const char *notation,
                     uint8_t flags = 0);

// The common chess pieces, each compiled right before its declaration; the
// returned descriptor lets compound pieces reuse it.
move_desc_t add_knight(game_t *game, uint8_t flags = 0);
move_desc_t add_bishop(game_t *game);
move_desc_t add_rook(game_t *game, const char *name = "Rook");
move_desc_t add_queen(game_t *game);
move_desc_t add_king(game_t *game, uint8_t flags);
void add_white_pawn(game_t *game, uint8_t flags, bitboard128_t zone, const char *letters);
void add_black_pawn(game_t *game, uint8_t flags, bitboard128_t zone, const char *letters);

// Both sides' pawns with the same flags and promotion choices.
void add_pawns(game_t *game, uint8_t flags, bitboard128_t white_zone, bitboard128_t black_zone, const char *letters);

// Knight, Bishop, Rook and Queen as types 0 to 3, with the descriptors
// compound pieces are made of.
struct chess_pieces_t {
    move_desc_t knight, bishop, rook;
};
chess_pieces_t add_chess_pieces(game_t *game);

// The pawns' double step: "P" from white_rank, "p" from black_rank (0-based).
void set_double_steps(game_t *game, int white_rank, int black_rank);

// Replaces an owned string of the record, releasing the old one.
void replace_string(char **slot, const char *text);
// Stores the owned strings of a new record (piece_string may be null).
void store_strings(game_t *game, const char *fen, const char *piece_string, const char *name);

}  // namespace builtin
