/*
 * Fills a move list with pseudo-legal moves: drops, steps, special steps, step captures, castling,
 * then slides, hops and leaps. One template, generate, serves both board widths, and the exported
 * functions choose the width and the target squares. Order matters within a type: special steps
 * look back over the plain steps already listed, and the per-piece part at the end removes targets
 * that steps gave. For a side in check, generate_all may narrow the targets to squares around its
 * royal pieces, which discards hopeless moves but does not prove the others legal.
 */
#include "board/movegen.h"

#include "board/attacks.h"
#include "board/castle.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/movedesc.h"

namespace {

// A type with none of these bits in its descriptors skips the per-piece part of generate; its
// steps are handled for the whole group at once.
constexpr move_desc_t SECTION_MASK = MD_SLIDE | MD_HOP | MD_LEAP;

// Fields are 12 bits wide and start at bit 5, pick-ups before drops. A quiet move has one pick-up,
// so its drop begins at 5 + 12 = 17; a capture has two, so its drop begins at 5 + 24 = 29.
constexpr int QUIET_DROP_SHIFT = 17;    // type bits of the drop field of a quiet word
constexpr int CAPTURE_DROP_SHIFT = 29;  // and of a capture word

// Appends the word, or its promotions (and then the plain word when staying
// unpromoted is allowed there) when the target lies in the type's zone.
template <class BB>
inline void append_promotable(move_list_t *list, int &n, const board_t *board, const BB &own, int t, int side, int to,
                              move_t word, move_t plain_flags, int drop_shift) {
    const rules_t *rules = board->rules;
    if (!bb_has(rules->promotion_zone.at<BB>(t), to)) {
        list_append(list, n, word | plain_flags);
        return;
    }
    // Bit j stands for type j. If all choices are at their limit and staying unpromoted is not
    // allowed on this square, nothing is appended.
    unsigned choices = rules->promotion_choices[t];
    while (choices) {
        int j = std::countr_zero(choices);
        choices &= choices - 1;
        int limit = rules->max_count[j][side];
        // 128 means no limit. Otherwise the count before the move decides: with a limit of 1 and
        // one such piece on the board, the choice is left out.
        if (limit != 128 && bb_popcount(own & board->type_pieces.at<BB>(j)) >= limit) continue;
        // The drop field already holds t, so XOR with t ^ j leaves j there: for t = 1 and j = 4, 1
        // ^ 4 is 5 and 1 ^ 5 is 4. Promotions do not get plain_flags.
        list_append(list, n, word ^ (move_t(t ^ j) << drop_shift));
    }
    if (bb_has(rules->optional_promotion_zone.at<BB>(t), to)) list_append(list, n, word | plain_flags);
}

// One wing's tables, indexed by side. rook_offset counts from the king's target: a king landing on
// 6 on the short wing puts the rook on 5, one landing on 2 on the long wing puts it on 3.
template <class BB> struct castle_masks_t {
    const BB *pieces, *empty, *safe;
    const uint8_t *king_to;
    int rook_offset;
};

template <class BB> inline castle_masks_t<BB> castle_wing(bool is_short) {
    if constexpr (is_large_v<BB>) {
        if (is_short) return {castle_short_pieces128, castle_short_empty128, castle_short_safe128, castle_short_king_to, -1};
        return {castle_long_pieces128, castle_long_empty128, castle_long_safe128, castle_long_king_to, 1};
    } else {
        if (is_short) return {castle_short_pieces64, castle_short_empty64, castle_short_safe64, castle_short_king_to, -1};
        return {castle_long_pieces64, castle_long_empty64, castle_long_safe64, castle_long_king_to, 1};
    }
}

// The set is taken by value because bb_pop uses it up. An empty set gives an empty mask.
template <class BB> inline BB merge_super_piece_masks(BB set) {
    BB merged{};
    while (bb_any(set)) merged |= geo<BB>::super_piece(bb_pop(set));
    return merged;
}

template <class BB> inline BB collect_attacks(const board_t *board, const BB &extra, const BB &from, int side) {
    if constexpr (is_large_v<BB>) return collect_attacks128(board, extra, from, side);
    else return collect_attacks64(board, extra, from, side);
}

template <class BB>
void castle_moves(move_list_t *list, int &n, const board_t *board, const BB &group, int t, int side, const BB &own,
                  const BB &occ, const BB &to) {
    const BB &unmoved = bb_ref<BB>(board->unmoved);
    for (int wing = 0; wing < 2; wing++) {
        castle_masks_t<BB> c = castle_wing<BB>(wing == 0);
        const BB &pieces = c.pieces[side];
        // An empty mask means the side has no castling on this wing; otherwise all squares in it
        // must still carry the unmoved mark.
        if (bb_empty(pieces) || bb_any(pieces & ~unmoved)) continue;
        // The mask holds king and rook squares together. Membership in the moving group tells them
        // apart, so a wing whose king is not among the movers is skipped.
        BB king_squares = pieces & group, rook_squares = pieces & ~group;
        if (bb_empty(king_squares) || bb_empty(rook_squares)) continue;
        const BB &empty = c.empty[side];
        // The whole mask must be vacant and at least one of its squares must lie in the target
        // set, so a narrowed `to` can rule castling out. An empty mask skips both tests.
        if (bb_any(empty) && (bb_any(empty & occ) || bb_empty(empty & to))) continue;
        int king_from = bb_first(king_squares), rook_from = bb_first(rook_squares);
        // The unmoved mark alone could name an enemy piece set there by a FEN.
        if (!bb_has(own, rook_from)) continue;
        const BB &safe = c.safe[side];
        const int enemy = next_side[side];
        // Only enemy pieces inside the super-piece masks of these squares are asked for attacks.
        // Types that can attack from outside the masks must be added separately, or their attacks
        // would be missed.
        BB attackers = merge_super_piece_masks<BB>(safe);
        if (board->rules->unmasked_attackers[enemy]) attackers |= unmasked_attackers<BB>(board, enemy);
        if (bb_any(collect_attacks<BB>(board, safe, attackers, enemy) & safe)) continue;
        int king_to = c.king_to[side];
        // piece_at gives the type alone, so the side bit is added to make a piece code.
        int rook_piece = board->piece_at[rook_from] | side << 4;
        list_append(list, n,
                    encode_castle_move(t | side << 4, king_from, king_to, rook_piece, rook_from, king_to + c.rook_offset));
    }
}

// Where the special steps of a piece land: n steps away along empty squares.
template <class BB> BB special_step_targets(move_desc_t special, const BB &from, const BB &empty) {
    // The low 24 bits hold eight 3-bit counts, one per direction: a count of 2 in direction 1 is
    // stored as 2 << 3 = 16. Only the square at the full count is a target, and an occupied square
    // on the way ends the walk.
    step_desc_t steps = step_desc[md_step_slot(special)];
    BB targets{};
    for (step_desc_t rest = steps & 0xffffff; rest;) {
        int d = next_step_direction(rest);
        int count = (steps >> (3 * d)) & 7;
        BB s = from;
        for (int k = 0; k < count && bb_any(s); k++) s = step_set(s, d) & empty;
        targets |= s;
    }
    return targets;
}

// A special step that a plain step of the piece already gave is that one move,
// with the special step's flags (it may set the en-passant square).
inline bool merge_special_step(move_list_t *list, int from, int n, move_t word, move_t flags) {
    // These bits are masked off the listed moves before comparing, so word must come without them.
    // A promotion has another type in its drop field and does not match.
    constexpr move_t flag_bits = MOVE_IRREVERSIBLE | MOVE_KEEP_SIDE | MOVE_SET_EP;
    for (int i = from; i < n; i++)
        if ((list->moves[i] & ~flag_bits) == word) {
            list->moves[i] |= flags;
            return true;
        }
    return false;
}

// Steps and lines of one piece may overlap: a target that a step already gave
// as a plain move (not only as promotions) is not given again.
template <class BB>
[[gnu::noinline]] void drop_step_targets(const rules_t *rules, int t, int q, bool zoned, const BB &occ, const BB &empty,
                                         BB &quiet, BB &captures) {
    const move_desc_t move = rules->move[t], capture = rules->capture[t], special = rules->special[t];
    const BB from = bb_square<BB>(q);
    // Squares where append_promotable writes the plain word. Where promotion is forced the step
    // gave no plain move, so the same target reached by a line or leap must stay.
    const BB plain = ~rules->promotion_zone.at<BB>(t) | rules->optional_promotion_zone.at<BB>(t);
    if ((move & MD_STEP) && bb_any(quiet))
        quiet &= ~(step_attack_set<BB>(step_desc[md_step_slot(move)], from, occ) & plain);
    // Special steps are listed without regard to the promotion zone, so their targets go without
    // the plain mask.
    if (zoned && (special & MD_STEP) && bb_any(quiet)) quiet &= ~special_step_targets<BB>(special, from, empty);
    if ((capture & MD_STEP) && bb_any(captures))
        captures &= ~(step_attack_set<BB>(step_desc[md_step_slot(capture)], from, occ) & plain);
}

// The generator of both widths. ep_to is where an en-passant capture may
// land: the to-set, plus the en-passant square when an evasion restriction
// would otherwise hide it.
template <class BB>
void generate(move_list_t *list, const board_t *board, const BB &from, const BB &to, const BB &ep_to, int side) {
    const rules_t *rules = board->rules;
    // Starting from the present count makes this append. The count is written back only on
    // leaving, so both exits must store n.
    int n = list->count;
    const BB own = board->side_pieces.at<BB>(side);
    const BB opp = board->side_pieces.at<BB>(side ^ 1);
    const BB occ = own | opp;
    const BB empty = ~occ;

    if (board->has_holdings) {
        bool holds_any = false;
        for (int t = 0; t < rules->num_types; t++) {
            if (!board->holdings[t][side]) continue;
            holds_any = true;
            BB targets = to & rules->drop_zone.at<BB>(t) & board->drop_mask.at<BB>(side) & empty;
            while (bb_any(targets)) list_append(list, n, encode_drop(t, side, bb_pop(targets)));
        }
        // A piece in hand is enough to suppress the board moves, even when no target square was
        // left for it.
        if (holds_any && (board->rule_flags & RF_DROPS_FIRST)) {
            list->count = n;
            return;
        }
    }

    // En passant only onto an empty square, taking an enemy piece of a type
    // that can be taken so.
    BB ep{};
    // 0 stands for no en-passant square, so square 0 itself cannot be one.
    int ep_square = board->ep_square;
    if (ep_square && bb_has(empty & geo<BB>::all(), ep_square) && bb_has(opp, board->ep_victim) &&
        (rules->flags[board->piece_at[board->ep_victim]] & PF_SET_EP))
        ep = bb_square<BB>(ep_square) & ep_to;

    BB movers = from & own;
    while (bb_any(movers)) {
        // All movers of one type are taken together, so that steps can shift the whole group at
        // once.
        const int t = board->piece_at[bb_first(movers)];
        const BB group = board->type_pieces.at<BB>(t) & movers;
        movers &= ~group;
        const uint8_t flags = rules->flags[t];
        const move_desc_t move = rules->move[t], capture = rules->capture[t], special = rules->special[t];
        const BB type_ep = (flags & PF_TAKE_EP) ? ep : BB{};
        // Start of this type's moves in the list, where merge_special_step begins its search.
        const int type_start = n;

        if (move & MD_STEP) {
            step_desc_t steps = step_desc[md_step_slot(move)];
            move_t plain_flags = (flags & PF_NO_RETURN) ? MOVE_IRREVERSIBLE : 0;
            for (step_desc_t rest = steps & 0xffffff; rest;) {
                int d = next_step_direction(rest);
                int count = (steps >> (3 * d)) & 7;
                int delta = geo<BB>::delta(d);
                BB s = group;
                for (int k = 1; k <= count; k++) {
                    // Masking with empty on each step stops a piece at the first obstacle. `to` is
                    // applied only to the copy in targets, so a walk may pass over squares outside
                    // the target set.
                    s = step_set(s, d) & empty;
                    if (bb_empty(s)) break;
                    BB targets = s & to;
                    while (bb_any(targets)) {
                        // The set does not tell which piece arrived, but the step number does:
                        // target 28 at k = 2 with a delta of 8 came from 28 - 16 = 12.
                        int target = bb_pop(targets), origin = target - k * delta;
                        append_promotable<BB>(list, n, board, own, t, side, target,
                                              encode_quiet(t, side, origin, t, target), plain_flags, QUIET_DROP_SHIFT);
                    }
                }
            }
        }

        if (special & MD_STEP) {
            const BB zone = rules->special_zone.at<BB>(t);
            if (bb_any(group & zone)) {
                step_desc_t steps = step_desc[md_step_slot(special)];
                const step_desc_t plain_steps = (move & MD_STEP) ? step_desc[md_step_slot(move)] : 0;
                move_t word_flags = ((flags & PF_SET_EP) ? MOVE_SET_EP : 0) | ((flags & PF_NO_RETURN) ? MOVE_IRREVERSIBLE : 0);
                for (step_desc_t rest = steps & 0xffffff; rest;) {
                    int d = next_step_direction(rest);
                    int count = (steps >> (3 * d)) & 7;
                    // a plain step as long reaches the same square along the same path
                    const bool overlaps = int((plain_steps >> (3 * d)) & 7) >= count;
                    BB s = group & zone;
                    for (int k = 0; k < count && bb_any(s); k++) s = step_set(s, d) & empty;
                    BB targets = s & to;
                    int back = count * geo<BB>::delta(d);
                    while (bb_any(targets)) {
                        int target = bb_pop(targets);
                        const move_t word = encode_quiet(t, side, target - back, t, target);
                        // With a special count of 2, a plain count of 1 in that direction cannot
                        // have given the move, so the search is skipped; a plain count of 3 can.
                        // If the plain step was listed only as promotions, no match is found and
                        // the special step gets its own word.
                        if (!overlaps || !merge_special_step(list, type_start, n, word, word_flags))
                            list_append(list, n, word | word_flags);
                    }
                }
            }
        }

        if (capture & MD_STEP) {
            step_desc_t steps = step_desc[md_step_slot(capture)];
            const BB victims = opp & to;
            for (step_desc_t rest = steps & 0xffffff; rest;) {
                int d = next_step_direction(rest);
                int count = (steps >> (3 * d)) & 7;
                int delta = geo<BB>::delta(d);
                BB s = group;
                for (int k = 1; k <= count; k++) {
                    // Not masked with empty yet, since a capture needs an occupied square.
                    s = step_set(s, d);
                    // type_ep was already limited by ep_to, so it must not be masked with `to`
                    // again: that would lose the captures ep_to was widened for.
                    BB targets = (s & victims) | (s & type_ep);
                    while (bb_any(targets)) {
                        int target = bb_pop(targets), origin = target - k * delta;
                        // En passant takes the piece on ep_victim, not one on the landing square,
                        // which is empty.
                        int victim = bb_has(type_ep, target) ? board->ep_victim : target;
                        append_promotable<BB>(list, n, board, own, t, side, target,
                                              encode_capture(t, side, origin, board->piece_at[victim], victim, t, target),
                                              0, CAPTURE_DROP_SHIFT);
                    }
                    if (k == count) break;
                    // Only vacant squares may be passed, so the first occupied square ends the
                    // walk whether or not it was a target.
                    s &= empty;
                    if (bb_empty(s)) break;
                }
            }
        }

        if ((flags & PF_CASTLE) && bb_any(group & bb_ref<BB>(board->unmoved)))
            castle_moves<BB>(list, n, board, group, t, side, own, occ, to);

        if ((move | capture | special) & SECTION_MASK) {
            const BB zone = rules->special_zone.at<BB>(t);
            const BB quiet_to = empty & to, capture_to = opp & to;
            const bool special_captures = captures_by_special(rules, t);
            const bool overlaps = (move | special | capture) & MD_STEP;
            BB pieces = group;
            while (bb_any(pieces)) {
                int q = bb_pop(pieces);
                const bool zoned = bb_has(zone, q);
                // Inside the special zone the special descriptor replaces the normal move rather
                // than adding to it; captures follow only when captures_by_special says so.
                move_desc_t D = zoned ? special : move;
                move_desc_t C = zoned && special_captures ? special : capture;
                BB quiet_set = piece_attack_set<BB, false>(D, D, q, leap_side(D, side), occ);
                BB capture_set;
                // Descriptors that agree outside the MD_STEP bits share one attack set, which
                // quiet_to and capture_to then split into moves and captures.
                if (!((C ^ D) & ~MD_STEP)) capture_set = quiet_set;
                else capture_set = piece_attack_set<BB, true>(C, C, q, leap_side(C, side), occ);
                BB targets = quiet_set & quiet_to;
                BB capture_targets = capture_set & capture_to;
                if (overlaps) drop_step_targets<BB>(rules, t, q, zoned, occ, empty, targets, capture_targets);
                while (bb_any(targets)) {
                    int target = bb_pop(targets);
                    // Slides, hops and leaps bypass append_promotable, so the piece lands as type
                    // t even inside a promotion zone.
                    list_append(list, n, encode_quiet(t, side, q, t, target));
                }
                while (bb_any(capture_targets)) {
                    int target = bb_pop(capture_targets);
                    list_append(list, n, encode_capture(t, side, q, board->piece_at[target], target, t, target));
                }
            }
        }
    }
    list->count = n;
}

// The evasion squares are the super-piece masks of the royal pieces; that is
// only complete when every attack runs along a queen line or a symmetric leap
// that the masks hold. Hoppers (moving the screen away is an evasion),
// two-stage and side-dependent leaps can check from elsewhere, or let a royal
// piece step outside its mask.
bool evasions_stay_in_masks(const rules_t *rules) {
    if (rules->unmasked_attackers[0] | rules->unmasked_attackers[1]) return false;
    // The registered types are examined, not the pieces in play, so a single hopper type in the
    // rules turns the restriction off even when none is on the board.
    for (int t = 0; t < rules->num_types; t++) {
        move_desc_t all = rules->move[t] | rules->capture[t] | rules->special[t];
        if (all & MD_HOP) return false;
        if ((all & MD_LEAP) && (all & (MD_LEAP_SECOND | MD_ASYMMETRIC))) return false;
    }
    return true;
}

template <class BB> void generate_all(move_list_t *list, const board_t *board, int side) {
    BB to = geo<BB>::all();
    BB ep_to = to;
    if (board->in_check && evasions_stay_in_masks(board->rules)) {
        // Several royal pieces give the union of their masks. Without an en-passant square the
        // next step adds square 0 to ep_to, which has no effect because generate tests ep_square
        // first.
        to = merge_super_piece_masks<BB>(board->side_pieces.at<BB>(side) & bb_ref<BB>(board->royal));
        // Taking a checking pawn en passant lands beside the masks.
        ep_to = to | bb_square<BB>(board->ep_square);
    }
    generate<BB>(list, board, geo<BB>::all(), to, ep_to, side);
}

}  // namespace

// The list is emptied here because generate appends; board->large picks the width.
void generate_moves(move_list_t *list, const board_t *board, int side) {
    list->count = 0;
    if (board->large) generate_all<bitboard128_t>(list, board, side);
    else generate_all<bitboard64_t>(list, board, side);
}

// board->large is not consulted, so the caller must choose the function that fits the board. No
// evasion mask is applied, whatever in_check says, and en passant is listed only when its landing
// square is in `to`.
void generate_moves64(move_list_t *list, const board_t *board, bitboard64_t from, bitboard64_t to, int side) {
    generate<bitboard64_t>(list, board, from, to, to, side);
}

void generate_moves128(move_list_t *list, const board_t *board, bitboard128_t from, bitboard128_t to, int side) {
    generate<bitboard128_t>(list, board, from, to, to, side);
}

// Packs two pick-ups, then two drops, king first in both pairs; castle_text relies on that order.
// Each field is piece code + 32 * square: code 21 on square 60 gives 21 + 1920 = 1941, which fits
// 12 bits as long as squares stay below 128.
move_t encode_castle_move(int king_piece, int king_from, int king_to, int rook_piece, int rook_from, int rook_to) {
    return 0xA | move_t(king_piece + 32 * king_from) << 5 | move_t(rook_piece + 32 * rook_from) << 17 |
           move_t(king_piece + 32 * king_to) << 29 | move_t(rook_piece + 32 * rook_to) << 41 | MOVE_IRREVERSIBLE;
}

bitboard128_t merge_super_piece_masks128(bitboard128_t set) { return merge_super_piece_masks<bitboard128_t>(set); }
