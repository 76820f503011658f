/*
 * Computes for each square what a queen or a listed leaper reaches on the empty board, then flags
 * the types whose capturing leaps escape these masks. The masks must be built first, since
 * mark_unmasked_attackers reads back what build_super_piece_masks stored. Each pass has a 64-bit
 * and a 128-bit form.
 */
#include "board/superpiece.h"

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/movedesc.h"

namespace {

// Queen lines of square q on the empty board, q itself excluded.
bitboard64_t queen_lines64(int q) {
    // Square 10 is rank 1, file 2: its rank entry shifts by 8, its diagonal index is 6 and its
    // anti-diagonal index 3.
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
    // q needs no masking out here: the folded rank entry lacks q's file, so q drops out of both
    // diagonals.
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

namespace {

// Only leaps need looking at: steps, slides and hops run along queen lines,
// which every mask holds. The empty board gives a leap its widest reach.
template <class BB> bool leaps_stay_in_masks(move_desc_t d, const BB &squares, int side) {
    if (!(d & MD_LEAP)) return true;
    BB from = squares;
    while (bb_any(from)) {
        int a = bb_pop(from);
        // The leap runs from a to the target, but the mask is looked up at the target, so a
        // one-way leap can fail even if its table is in the masks.
        BB reach = leap_set<BB>(d, a, leap_side(d, side), BB{}) & geo<BB>::all();
        while (bb_any(reach))
            if (!bb_has(geo<BB>::super_piece(bb_pop(reach)), a)) return false;
    }
    return true;
}

template <class BB> void mark_unmasked(rules_t *r) {
    for (int side = 0; side < 2; side++) {
        r->unmasked_attackers[side] = 0;
        for (int t = 0; t < r->num_types && t < MAX_TYPES; t++) {
            const BB all = geo<BB>::all();
            bool in_masks;
            if (captures_by_special(r, t)) {
                // Such a type captures by its move descriptor outside the zone and by its special
                // one inside, so each is tested only from the squares where it applies.
                const BB zone = r->special_zone.at<BB>(t) & all;
                in_masks = leaps_stay_in_masks<BB>(r->move[t], all & ~zone, side) &&
                           leaps_stay_in_masks<BB>(r->special[t], zone, side);
            } else {
                in_masks = leaps_stay_in_masks<BB>(r->capture[t], all, side);
            }
            if (!in_masks) r->unmasked_attackers[side] |= uint16_t(1u << t);
        }
    }
}

}  // namespace

void mark_unmasked_attackers(game_t *game) {
    rules_t *r = &game->rules;
    if (game->large) mark_unmasked<bitboard128_t>(r);
    else mark_unmasked<bitboard64_t>(r);
    // One escaping type on either side is enough; the flag is only ever added here.
    if (r->unmasked_attackers[0] | r->unmasked_attackers[1]) game->board.rule_flags |= RF_FULL_CHECK_TEST;
}
