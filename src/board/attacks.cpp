/*
 * Computes the squares one side's pieces attack, and keeps the multipliers that turn a board file
 * into a table index. The four exported functions add up the occupancy and hand it to one
 * template, which works through the attackers type by type using the line, step and leap
 * expansions of the header. The gather constants are shared global state, rebuilt by file_index128
 * when the board size differs from the stored one.
 */
#include "board/attacks.h"

namespace attack_detail {

// The -1 sizes match no board, so the first file lookup fills the table.
file_gather_t file_gather{-1, -1, 0, {}};

// A chunk of n <= w ranks: bit i*w goes to bit (n-1)*w + i. Each partial
// product lands on its own (rank, file) pair, so nothing carries, and only
// i = i' reaches rank n-1 because every index bit i < n is a file.
void refresh_file_gather() {
    int w = board_width, h = board_height;
    file_gather.width = w;
    file_gather.height = h;
    file_gather.chunks = 0;
    // A zero width would never advance the loop below; with no chunks every file index is 0.
    if (w <= 0 || h <= 0) return;
    for (int base = 0; base < h; base += w) {
        int n = h - base < w ? h - base : w;
        file_gather_t::chunk_t &k = file_gather.chunk[file_gather.chunks++];
        k.base_shift = base * w;
        k.ranks = n;
        k.result_shift = (n - 1) * w;
        k.column = {};
        k.multiplier = {};
        for (int i = 0; i < n; i++) {
            k.column |= bb_square<bitboard128_t>(i * w);
            // With w = 8 and h = 10 the second chunk has n = 2 and multiplier bits 8 and 1: its
            // upper rank, bit 8, lands on bit 9, which is index bit 1 after the shift by 8.
            k.multiplier |= bb_square<bitboard128_t>((n - 1 - i) * w + i);
        }
    }
}

}  // namespace attack_detail

namespace {

// Whole sets (slide, hop) for the find operations, capture sets for collect.
template <class BB, bool COLLECT>
BB attacks_of_side(const board_t *board, const BB &occ, const BB &from, const BB &targets, int side) {
    const rules_t *rules = board->rules;
    BB attackers = board->side_pieces.at<BB>(side) & from;
    BB result{};
    while (bb_any(attackers)) {
        int t = board->piece_at[bb_first(attackers)];
        BB group = board->type_pieces.at<BB>(t) & attackers;
        // Clearing the whole type at once means each type is expanded once.
        attackers &= ~group;
        move_desc_t K = rules->capture[t];
        if (K & MD_STEP) result |= step_attack_set<BB>(step_desc[md_step_slot(K)], group, occ);
        BB plain = group;
        if (captures_by_special(rules, t)) {
            BB zoned = group & rules->special_zone.at<BB>(t);
            plain &= ~zoned;
            if (bb_any(zoned)) result |= special_zone_captures<BB, COLLECT>(rules, t, zoned, side, occ);
        }
        if (!(K & MD_SECTION)) continue;
        int side_table = leap_side(K, side);
        while (bb_any(plain)) result |= piece_attack_set<BB, COLLECT>(K, K, bb_pop(plain), side_table, occ);
    }
    // Step and leap targets are not filtered by occupancy, so a collected set can hold empty
    // squares and the side's own pieces.
    if constexpr (COLLECT) return result;
    else return result & targets;
}

template <class BB> BB occupancy(const board_t *board) {
    return board->side_pieces.at<BB>(0) | board->side_pieces.at<BB>(1);
}

}  // namespace

bitboard64_t find_attacked_squares64(const board_t *board, bitboard64_t from, bitboard64_t targets, int side) {
    return attacks_of_side<bitboard64_t, false>(board, occupancy<bitboard64_t>(board), from, targets, side);
}

bitboard128_t find_attacked_squares128(const board_t *board, bitboard128_t from, bitboard128_t targets, int side) {
    return attacks_of_side<bitboard128_t, false>(board, occupancy<bitboard128_t>(board), from, targets, side);
}

// Squares in extra count as occupied, so they also stop slides and multi-step moves.
bitboard64_t collect_attacks64(const board_t *board, bitboard64_t extra, bitboard64_t from, int side) {
    return attacks_of_side<bitboard64_t, true>(board, occupancy<bitboard64_t>(board) | extra, from, no_squares64, side);
}

bitboard128_t collect_attacks128(const board_t *board, bitboard128_t extra, bitboard128_t from, int side) {
    return attacks_of_side<bitboard128_t, true>(board, occupancy<bitboard128_t>(board) | extra, from, no_squares128,
                                                side);
}
