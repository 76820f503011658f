/*
 * Tells whether a side's royal pieces are under attack, for 64-bit and 128-bit boards through one
 * template. Enemies out of reach are dropped first, then the rest are handled type by type, adding
 * their steps and leaps to a set of attacked squares. A side with several royal pieces is in check
 * only when every one of them is attacked. With a single one, slides and hops are instead looked
 * up backwards from its square.
 */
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

template <class BB> bool in_check(const board_t *board, int side) {
    const BB royals = board->side_pieces.at<BB>(side) & bb_ref<BB>(board->royal);
    // A side without royal pieces can't be in check, and bb_first below needs a non-empty set.
    if (bb_empty(royals)) return false;
    const int other = side ^ 1;
    BB reach{};
    BB rest = royals;
    while (bb_any(rest)) reach |= geo<BB>::super_piece(bb_pop(rest));
    BB enemies = board->side_pieces.at<BB>(other) & reach;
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
    // Collects the capture bits of all enemy types met, so the line loop can skip directions
    // nobody uses.
    move_desc_t kinds = 0;
    BB rest_enemies = enemies;
    while (bb_any(rest_enemies)) {
        int t = board->piece_at[bb_first(rest_enemies)];
        BB group = board->type_pieces.at<BB>(t) & rest_enemies;
        // Removing the whole group means each type is handled once, however many pieces it has.
        rest_enemies &= ~group;
        move_desc_t K = rules->capture[t];
        kinds |= K;
        if (K & MD_STEP) attacked |= step_attack_set<BB>(step_desc[md_step_slot(K)], group, occ);
        if ((K & (MD_SLIDE | MD_HOP)) && !single) {
            BB pieces = group;
            while (bb_any(pieces)) attacked |= piece_attack_set<BB, true>(K & (MD_SLIDE | MD_HOP), 0, bb_pop(pieces), 0, occ);
        }
        if (K & MD_LEAP) {
            move_desc_t slots = rules->move[t];
            // Leapers whose pattern depends on the side use the attacker's own table; the others
            // share table 0.
            int side_table = (K & MD_ASYMMETRIC) ? other : 0;
            BB pieces = group;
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
            // A piece found on the line only gives check if its own type captures by sliding along
            // this line.
            BB first = line_set<BB, KIND_SLIDE_CAPTURE>(slide_bit, k, occ) & enemies;
            while (bb_any(first))
                if (rules->capture[board->piece_at[bb_pop(first)]] & slide_bit) return true;
        }
        if (kinds & hop_bit) {
            // The hop lookup also takes the slide bit, which here merely selects the line.
            BB second = line_set<BB, KIND_HOP_CAPTURE>(slide_bit, k, occ) & enemies;
            while (bb_any(second))
                if (rules->capture[board->piece_at[bb_pop(second)]] & hop_bit) return true;
        }
    }
    return false;
}

}  // namespace

bool is_in_check(const board_t *board, int side) {
    if (board->large) return in_check<bitboard128_t>(board, side);
    return in_check<bitboard64_t>(board, side);
}
