// Board geometry of the current variant: square numbering, masks, direction
// tables and the line lookup tables for sliders and hoppers.
#pragma once

#include <cstdint>

#include "board/bitboard.h"
#include "board/game.h"

enum : uint8_t { LINE_H = 1, LINE_V = 2, LINE_D = 4, LINE_A = 8 };

extern int board_width;
extern int board_height;
extern uint8_t square_info[128];     // rank << 4 | file
extern char *square_name[128];       // "%c%d", null off the board
extern uint8_t diagonal_of[128];
extern uint8_t anti_diagonal_of[128];

extern const bitboard64_t square_bit64[64];
extern bitboard128_t square_bit128[128];

extern bitboard64_t all_squares64, no_squares64, edge_squares64, dark_squares64, light_squares64;
extern bitboard128_t all_squares128, no_squares128, edge_squares128, dark_squares128, light_squares128;
extern bitboard64_t rank_mask64[8], file_mask64[8];
extern bitboard128_t rank_mask128[16], file_mask128[16];
extern bitboard64_t not_file_a64, not_file_h64;
extern bitboard128_t file_a128, last_file128, lower_half128, upper_half128;
extern bitboard128_t ranks_above128[16], ranks_below128[16];
extern const bitboard64_t diagonal_mask64[16], anti_diagonal_mask64[16];
extern bitboard128_t diagonal_mask128[32], anti_diagonal_mask128[32];
extern const int direction_delta64[8];
extern int direction_delta128[8];
extern const bitboard64_t direction_wrap64[8];
extern bitboard128_t direction_wrap128[8];
extern uint16_t rank_index_mask;
extern const int next_side[2];

// 8x8 rank tables [file][rank occupancy], sets on rank 0.
extern bitboard64_t rank_slide64[8][256], rank_slide_capture64[8][256], rank_hop64[8][256], rank_hop_capture64[8][256];
// 128-bit tables: rank tables [file][w-bit occupancy] on rank 0, file tables
// [rank][h-bit occupancy] on file 0; rows point into heap blocks.
extern bitboard128_t *rank_slide128[16], *rank_slide_capture128[16], *rank_hop128[16], *rank_hop_capture128[16];
extern bitboard128_t *file_slide128[16], *file_slide_capture128[16], *file_hop128[16], *file_hop_capture128[16];

extern int large_tables_built;

// Only the 8x8 board takes the 64-bit path: the 64-bit masks and tables are
// those of 8 files and 8 ranks, so any other shape needs the general one.
constexpr bool is_large_board(int width, int height) { return !(width == 8 && height == 8); }
// Width of the geometry made current last (before any geometry: the 8x8 tables).
inline bool geometry_is_large() { return board_width != 0 && is_large_board(board_width, board_height); }

// Super-piece masks (built by build_super_piece_masks, whole board until then).
extern bitboard64_t super_piece64[64];
extern bitboard128_t super_piece128[128];

void init_board_geometry(game_t *game, int width, int height);
void build_lookup_tables64();
void exclude_square(game_t *game, int square);

// Width-generic access to the geometry for the templates.
template <class BB> struct geo;

template <> struct geo<bitboard64_t> {
    static bitboard64_t &all() { return all_squares64; }
    static bitboard64_t &edge() { return edge_squares64; }
    static bitboard64_t &dark() { return dark_squares64; }
    static bitboard64_t &light() { return light_squares64; }
    static bitboard64_t &rank(int r) { return rank_mask64[r]; }
    static bitboard64_t &file(int f) { return file_mask64[f]; }
    static int delta(int d) { return direction_delta64[d]; }
    static bitboard64_t wrap(int d) { return direction_wrap64[d]; }
    static bitboard64_t &super_piece(int s) { return super_piece64[s]; }
    static bitboard64_t bit(int s) { return bb_square<bitboard64_t>(s); }
    // geometry used for square arithmetic: the 64-bit path is always 8x8
    static int width() { return 8; }
    static int height() { return 8; }
};

template <> struct geo<bitboard128_t> {
    static bitboard128_t &all() { return all_squares128; }
    static bitboard128_t &edge() { return edge_squares128; }
    static bitboard128_t &dark() { return dark_squares128; }
    static bitboard128_t &light() { return light_squares128; }
    static bitboard128_t &rank(int r) { return rank_mask128[r]; }
    static bitboard128_t &file(int f) { return file_mask128[f]; }
    static int delta(int d) { return direction_delta128[d]; }
    static bitboard128_t wrap(int d) { return direction_wrap128[d]; }
    static bitboard128_t &super_piece(int s) { return super_piece128[s]; }
    static bitboard128_t bit(int s) { return bb_square<bitboard128_t>(s); }
    static int width() { return board_width; }
    static int height() { return board_height; }
};

// One step of a whole set in direction d, kept off the wrapped edge.
template <class BB> inline BB step_set(const BB &set, int d) { return bb_shift(set & geo<BB>::wrap(d), geo<BB>::delta(d)); }
