#include "board/check.h"

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/movedesc.h"

namespace {

// The whole line of kind l through s on the 8x8 board (excluded squares too).
inline bitboard64_t line_through64(int l, int s) {
    switch (l) {
    case 0: return bitboard64_t(0xff) << (s & 56);
    case 1: return bitboard64_t(0x0101010101010101ull) << (s & 7);
    // Square 28 is rank 3, file 4, so its diagonal index is 3 - 4 + 7 = 6.
    case 2: return diagonal_mask64[(s >> 3) - (s & 7) + 7];
    default: return anti_diagonal_mask64[(s >> 3) + (s & 7)];
    }
}

// The capture descriptor of the piece on s.
template <class BB, bool FULL> inline move_desc_t capture_of(const board_t *board, int s) {
    const int t = board->piece_at[s];
    if constexpr (FULL) return capture_desc_at<BB>(board->rules, t, s);
    return board->rules->capture[t];
}

template <class BB> bool full_check(const board_t *board, int side);

// FULL: the path for types the masks miss or that capture by their special
// movement; the built-in variants never need it.
template <class BB, bool FULL> bool in_check(const board_t *board, int side) {
    const BB royals = board->side_pieces.at<BB>(side) & bb_ref<BB>(board->royal);
    if (bb_empty(royals)) return false;
    if constexpr (!FULL)
        if (board->rule_flags & RF_FULL_CHECK_TEST) return full_check<BB>(board, side);
    const int other = side ^ 1;
    BB reach{};
    BB rest = royals;
    while (bb_any(rest)) reach |= geo<BB>::super_piece(bb_pop(rest));
    BB enemies = board->side_pieces.at<BB>(other) & reach;
    // Types the masks miss are looked at wherever they stand.
    if constexpr (FULL) enemies |= unmasked_attackers<BB>(board, other);
    if (bb_empty(enemies)) return false;
    const BB occ = board->side_pieces.at<BB>(0) | board->side_pieces.at<BB>(1);
    const rules_t *rules = board->rules;

    BB attacked{};
    if (board->rule_flags & RF_TABOO) {
        // Royal pieces facing each other on an open file count as an attack.
        BB facing = bb_ref<BB>(board->royal) & enemies;
        if (bb_any(facing)) {
            if constexpr (is_large_v<BB>) attacked |= line_v128<KIND_SLIDE>(bb_first(facing), occ);
            else attacked |= line_v64<KIND_SLIDE>(bb_first(facing), occ);
            if (bb_empty(royals & ~attacked)) return true;
        }
    }

    // With one royal piece, slide and hop captures are looked up once from the
    // royal square (those capture sets are symmetric): the first and second
    // pieces along each line are the only line attackers.
    const bool single = bb_empty(royals & ~bb_square<BB>(bb_first(royals)));
    move_desc_t kinds = 0;
    BB rest_enemies = enemies;
    while (bb_any(rest_enemies)) {
        int t = board->piece_at[bb_first(rest_enemies)];
        BB group = board->type_pieces.at<BB>(t) & rest_enemies;
        rest_enemies &= ~group;
        move_desc_t K = rules->capture[t];
        kinds |= K;
        if (K & MD_STEP) attacked |= step_attack_set<BB>(step_desc[md_step_slot(K)], group, occ);
        BB plain = group;
        if (FULL && captures_by_special(rules, t)) {
            BB zoned = group & rules->special_zone.at<BB>(t);
            plain &= ~zoned;
            if (bb_any(zoned)) attacked |= special_zone_captures<BB, true>(rules, t, zoned, other, occ);
        }
        if ((K & (MD_SLIDE | MD_HOP)) && !single) {
            BB pieces = plain;
            while (bb_any(pieces)) attacked |= piece_attack_set<BB, true>(K & (MD_SLIDE | MD_HOP), 0, bb_pop(pieces), 0, occ);
        }
        if (K & MD_LEAP) {
            int side_table = leap_side(K, other);
            // the same slots on the common path (see note_capture_leaps)
            move_desc_t slots = FULL ? K : rules->move[t];
            BB pieces = plain;
            while (bb_any(pieces)) attacked |= leap_set<BB>(slots, bb_pop(pieces), side_table, occ);
        }
        if (bb_empty(royals & ~attacked)) return true;
    }
    if (!single || !(kinds & (MD_SLIDE | MD_HOP))) return false;
    const int k = bb_first(royals);
    for (int l = 0; l < 4; l++) {
        move_desc_t slide_bit = 1u << l, hop_bit = 16u << l;
        if (!(kinds & (slide_bit | hop_bit))) continue;
        if constexpr (!is_large_v<BB>)
            if (bb_empty(enemies & line_through64(l, k))) continue;
        if (kinds & slide_bit) {
            BB first = line_set<BB, KIND_SLIDE_CAPTURE>(slide_bit, k, occ) & enemies;
            while (bb_any(first))
                if (capture_of<BB, FULL>(board, bb_pop(first)) & slide_bit) return true;
        }
        if (kinds & hop_bit) {
            BB second = line_set<BB, KIND_HOP_CAPTURE>(slide_bit, k, occ) & enemies;
            while (bb_any(second))
                if (capture_of<BB, FULL>(board, bb_pop(second)) & hop_bit) return true;
        }
    }
    return false;
}

// Kept out of line so that the common path stays as small as it was.
template <class BB> [[gnu::noinline]] bool full_check(const board_t *board, int side) {
    return in_check<BB, true>(board, side);
}

}  // namespace

bool is_in_check(const board_t *board, int side) {
    if (board->large) return in_check<bitboard128_t, false>(board, side);
    return in_check<bitboard64_t, false>(board, side);
}
