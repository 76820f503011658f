#include "board/superpiece.h"

#include "board/geometry.h"
#include "board/movedesc.h"

namespace {

// Queen lines of square q on the empty board, q itself excluded.
bitboard64_t queen_lines64(int q) {
    int r = q / 8, f = q % 8;
    bitboard64_t own = square_bit64[q];
    return rank_slide64[f][0] << (8 * r) | (file_mask64[f] & ~own) | (diagonal_mask64[r - f + 7] & ~own) |
           (anti_diagonal_mask64[r + f] & ~own);
}

bitboard128_t queen_lines128(int q) {
    int w = board_width, r = q / w, f = q % w;
    bitboard128_t rank = rank_slide128[f][0];
    // every rank's copy of the empty-rank entry; the diagonal masks pick one square from each
    bitboard128_t folded = rank * file_a128;
    return rank << (r * w) | file_slide128[r][0] << f | (folded & diagonal_mask128[diagonal_of[q]]) |
           (folded & anti_diagonal_mask128[anti_diagonal_of[q]]);
}

}  // namespace

void build_super_piece_masks() {
    if (!geometry_is_large()) {
        for (int q = 0; q < 64; q++) {
            bitboard64_t mask = queen_lines64(q);
            for (int slot = 0; slot < leaper_count; slot++) mask |= leaper_table64[slot][q];
            super_piece64[q] = all_squares64 & mask;
        }
        return;
    }
    if (!large_tables_built) return;
    for (int q = 0; q < board_width * board_height; q++) {
        bitboard128_t mask = queen_lines128(q);
        for (int slot = 0; slot < leaper_count; slot++) mask |= leaper_table128[slot][q];
        super_piece128[q] = all_squares128 & mask;
    }
}
