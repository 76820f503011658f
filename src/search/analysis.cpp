#include "search/analysis.h"

#include <cstring>

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/movedesc.h"

namespace {

// Directions are numbered clockwise in eighths of a turn, so (d + 4) & 7 is the opposite of d.
constexpr int DIR_NE = 1, DIR_SE = 3, DIR_S = 4, DIR_SW = 5;

using analysis_scratch::attacks;
using analysis_scratch::place;
using analysis_scratch::remove_piece;

int square_count() { return board_width * board_height; }

// The board rectangle: shifted sets on a 128-bit board drop bits at or above w*h.
template <class BB> BB board_rectangle() {
    BB set{};
    for (int s = 0; s < square_count() && s < int(sizeof(BB) * 8); s++) set |= bb_square<BB>(s);
    return set;
}

// Three bits per direction allow counts from 0 to 7: two steps in direction 4 are stored as 2 <<
// 12, or 0x2000.
int step_count_of(step_desc_t desc, int d) { return int((desc >> (3 * d)) & 7); }

bool black_only(const rules_t *r, int type) { return r->symbols[type] && r->symbols[type][0] == ','; }

// Squares reached from every square of x by exactly n(d) steps along each
// direction that has steps; a path leaving the board yields nothing.
template <class BB> BB step_exactly(const BB &x, step_desc_t desc, const BB &board) {
    BB result{};
    for (int d = 0; d < 8; d++) {
        int n = step_count_of(desc, d);
        if (!n) continue;
        BB s = x;
        // The mask is applied after every single step, so a path that has left the board cannot
        // come back onto it.
        for (int i = 0; i < n && bb_any(s); i++) s = step_set(s, d) & board;
        result |= s;
    }
    return result;
}

// Every square 1..n(d) steps away along each direction, up to the edge.
template <class BB> BB step_upto(const BB &x, step_desc_t desc, const BB &board) {
    BB result{};
    for (int d = 0; d < 8; d++) {
        int n = step_count_of(desc, d);
        BB s = x;
        for (int i = 0; i < n && bb_any(s); i++) {
            s = step_set(s, d) & board;
            result |= s;
        }
    }
    return result;
}

struct mobility_stats_t {
    int32_t max, min;
    int64_t total;
    bool colour_bound;
};

template <class BB> mobility_stats_t measure_mobility(game_t *game, board_t *scratch, int type) {
    rules_t *r = &game->rules;
    int side = black_only(r, type) ? 1 : 0;
    int squares = square_count();
    // min starts at an upper bound, and colour_bound stays true until one square disproves it.
    mobility_stats_t st{0, squares, 0, true};
    // The count is of the type's moves: on 128-bit boards the find operation
    // reads the capture descriptor, so it stands in for the call.
    uint32_t saved_capture = r->capture[type];
    if (is_large_v<BB>) r->capture[type] = r->move[type];
    for (int k = 0; k < squares; k++) {
        clear_board(scratch);
        place<BB>(scratch, type, side, k, false);
        BB a = attacks<BB>(scratch, geo<BB>::all(), geo<BB>::all(), side);
        int n = bb_popcount(a);
        if (n > st.max) st.max = n;
        if (n < st.min) st.min = n;
        st.total += n;
        // The piece's own square is included, so a knight, which hits only the other colour, is
        // not taken for colour-bound.
        BB u = a | bb_square<BB>(k);
        if (bb_any(u & geo<BB>::dark()) && bb_any(u & geo<BB>::light())) st.colour_bound = false;
    }
    // The swap must be undone here: analyse reads this capture descriptor next, for the reference
    // square and the hopper test.
    r->capture[type] = saved_capture;
    return st;
}

template <class BB> void analyse(game_t *game) {
    rules_t *r = &game->rules;
    const int squares = square_count();
    const int w = board_width, h = board_height;
    const BB board = board_rectangle<BB>();
    // Pieces are placed on a copy, so the game's own position keeps its pieces; only its
    // rule_flags are changed below.
    board_t scratch_record = game->board;
    board_t *scratch = &scratch_record;

    r->pawn_type[0] = r->pawn_type[1] = -1;
    // The loop below only ORs bits in, so entries from an earlier set-up have to go first.
    std::memset(static_cast<void *>(&r->reverse_attacks), 0, sizeof r->reverse_attacks);

    for (int i = 0; i < r->num_types; i++) {
        bool royal = r->flags[i] & PF_ROYAL;

        // Squares from which a lone side-0 piece attacks each square.
        clear_board(scratch);
        // Entries are indexed by type and target: if type 2 on square 10 hits square 27, bit 10 is
        // set in entry 2 * MAX_SQUARES + 27.
        for (int k = 0; k < squares; k++) {
            place<BB>(scratch, i, 0, k, royal);
            BB a = attacks<BB>(scratch, geo<BB>::all(), geo<BB>::all(), 0);
            while (bb_any(a)) r->reverse_attacks.at<BB>(i * MAX_SQUARES + bb_pop(a)) |= bb_square<BB>(k);
            remove_piece<BB>(scratch, i, k);
        }

        // A pawn type keeps this weight of 1, since it leaves the loop before the real weight is
        // computed.
        r->king_attack_weight[i] = 1;
        r->flags[i] &= uint8_t(~PF_NO_RETURN);

        // A pure stepper that moves some way but can never come back.
        if ((r->move[i] & ~MD_STEP) == 0) {
            step_desc_t desc = step_desc[md_step_slot(r->move[i])];
            // A step in d counts as reversible if the opposite direction has steps, or if both
            // neighbours of the opposite do. A type that steps only in direction 0 has nothing in
            // 4, 3 or 5 and gets the flag.
            for (int d = 0; d < 8; d++) {
                int back = (d + 4) & 7;
                if (step_count_of(desc, d) > 0 && step_count_of(desc, back) == 0 &&
                    !(step_count_of(desc, (back + 1) & 7) && step_count_of(desc, (back + 7) & 7)))
                    r->flags[i] |= PF_NO_RETURN;
            }
            if (r->flags[i] & PF_NO_RETURN) {
                // A southward step makes it side 1's pawn, anything else side 0's. If several
                // types qualify for one side, the last one takes the slot and overwrites the
                // tables.
                int s = (step_count_of(desc, DIR_SE) || step_count_of(desc, DIR_S) || step_count_of(desc, DIR_SW)) ? 1 : 0;
                r->pawn_type[s] = i;
                for (int k = 0; k < squares; k++) {
                    BB step = step_exactly<BB>(bb_square<BB>(k), desc, board);
                    // The span collects repeated steps without regard to blockers and leaves out
                    // the start square. With several directions it widens at each round, because
                    // every round starts from all squares of the last one.
                    BB span = step, last = step;
                    for (int n = 1; n < h; n++) {
                        last = step_exactly<BB>(last, desc, board);
                        span |= last;
                    }
                    r->pawn_step.at<BB>(s * MAX_SQUARES + k) = step;
                    r->pawn_span.at<BB>(s * MAX_SQUARES + k) = span;
                }
                continue;
            }
        }

        // This clears and refills the scratch position, so the code below has to set up its own
        // piece again.
        mobility_stats_t st = measure_mobility<BB>(game, scratch, i);
        r->mobility_max[i] = st.max;
        r->mobility_min[i] = st.min;
        // The division drops the fraction: a knight on 8x8 has a total of 336, and 336 / 64 gives
        // 5. mobility_total returns the undivided sum.
        r->mobility_average[i] = int32_t(st.total / squares);
        r->flags[i] &= uint8_t(~PF_PAIR_BONUS);
        if (st.colour_bound) r->flags[i] |= PF_PAIR_BONUS;

        // Reference square: the centre, or where a side-dependent capture leap
        // reaches most squares.
        int c = w * (h / 2) + w / 2;
        uint32_t cap = r->capture[i];
        if (cap & MD_ASYMMETRIC) {
            int side = black_only(r, i) ? 1 : 0;
            int best = 0;
            for (int k = 0; k < squares; k++) {
                BB t = leaper_table<BB>(md_leap_slot(cap), k, side);
                if (cap & MD_LEAP_SECOND) {
                    BB first = t;
                    while (bb_any(first)) t |= leaper_table<BB>(md_second_slot(cap), bb_pop(first));
                }
                if (cap & MD_LEAP_MASKED) t &= leaper_table<BB>(md_mask_slot(cap), k);
                int n = bb_popcount(t & board);
                // The strict comparison keeps the lowest square on a tie, and the centre if the
                // captures reach nothing.
                if (n > best) {
                    best = n;
                    c = k;
                }
            }
        }

        // King-attack weight: how much of a 5x5 and a 3x3 box around c it hits.
        clear_board(scratch);
        place<BB>(scratch, i, 0, c, false);
        BB r5{}, r3{};
        const int bits = int(sizeof(BB) * 8);
        for (int q = c - 2; q <= c + 2; q++)
            if (q >= 0 && q < bits) r5 |= bb_square<BB>(q);
        for (int q = c - 1; q <= c + 1; q++)
            if (q >= 0 && q < bits) r3 |= bb_square<BB>(q);
        BB box5{}, box3{};
        for (int n = -2; n <= 2; n++) box5 |= bb_shift(r5, n * w);
        for (int n = -1; n <= 1; n++) box3 |= bb_shift(r3, n * w);
        box5 &= board;
        box3 &= board;
        BB a = attacks<BB>(scratch, geo<BB>::all(), geo<BB>::all(), 0);
        int c5 = bb_popcount(a & box5), c3 = bb_popcount(a & box3);
        // Hits in the inner box count twice unless they are the only hits or the type is
        // colour-bound. On 8x8 a rook hits 8 and 4, giving 12; a bishop has the same counts but
        // stays at 8, as does a king with 8 and 8.
        int extra = (c5 == c3 || st.colour_bound) ? 0 : c3;
        int weight = c5 + extra;
        // The screens go in only now, because c5 and c3 had to be counted on the otherwise empty
        // board.
        if (cap & MD_HOP) {
            // A hopper needs screens: count what it hits over the inner box.
            scratch->side_pieces.at<BB>(1) |= box3 | bb_square<BB>(c);
            int h5 = bb_popcount(attacks<BB>(scratch, geo<BB>::all(), geo<BB>::all(), 0) & box5);
            weight += 2 * h5;
        }
        r->king_attack_weight[i] = weight;

        // Can two royals of this type both attack a corner without attacking
        // each other?
        if (royal) {
            game->board.rule_flags &= ~RF_ROYALS_OPPOSED;
            // Square 0 serves as the corner. For an ordinary king on 8x8 the attackers of 0 stand
            // on 1, 8 and 9, which all attack each other, so the flag stays clear.
            for (int q = 0; q < squares && !(game->board.rule_flags & RF_ROYALS_OPPOSED); q++) {
                clear_board(scratch);
                place<BB>(scratch, i, 0, q, false);
                BB aq = attacks<BB>(scratch, bb_square<BB>(q), geo<BB>::all(), 0);
                if (!bb_has(aq, 0)) continue;
                for (int p = 0; p < squares && !(game->board.rule_flags & RF_ROYALS_OPPOSED); p++) {
                    if (p == q || bb_has(aq, p)) continue;
                    place<BB>(scratch, i, 1, p, false);
                    BB bp = attacks<BB>(scratch, bb_square<BB>(p), geo<BB>::all(), 1);
                    if (bb_has(bp, 0)) game->board.rule_flags |= RF_ROYALS_OPPOSED;
                }
            }
        }
    }

    for (int s = 0; s < 2; s++) {
        int t = r->pawn_type[s];
        r->pawn_directions[s] = 0;
        if (t < 0) continue;
        step_desc_t desc = step_desc[md_step_slot(r->move[t])];
        for (int d = 0; d < 8; d++)
            if (step_count_of(desc, d)) r->pawn_directions[s]++;
    }

    // Cleared before the early return, so rules without a pawn type for both sides end up with
    // empty masks.
    std::memset(static_cast<void *>(&r->passer_mask), 0, sizeof r->passer_mask);
    if (r->pawn_type[0] < 0 || r->pawn_type[1] < 0) return;

    // Passer masks: where an enemy pawn can still block or take a pawn on k.
    for (int s = 0; s < 2; s++) {
        int o = next_side[s];
        step_desc_t cap = step_desc[md_step_slot(r->capture[r->pawn_type[o]])];
        BB stop_zone[MAX_SQUARES];  // what an enemy pawn on m covers on its way
        // An enemy pawn on m matters if m, its path or a capture from either meets the span of k.
        // With pawns that step straight and capture diagonally by one, a side-0 pawn on e4 has the
        // span e5 to e8: an enemy on d6 covers e5 and is in the mask, one on d5 covers only e4 and
        // lower and is not.
        for (int m = 0; m < squares; m++) {
            BB b = bb_square<BB>(m) | r->pawn_span.at<BB>(o * MAX_SQUARES + m);
            stop_zone[m] = b | step_upto<BB>(b, cap, board);
        }
        for (int k = 0; k < squares; k++) {
            int rank = square_info[k] >> 4;
            // A pawn with several directions gets an exact mask only on its last three ranks, for
            // height 8 ranks 5 to 7 for side 0 and 2 to 0 for side 1. Elsewhere its mask is the
            // full set.
            bool far = s == 0 ? rank < h - 3 : rank > 2;
            BB &mask = r->passer_mask.at<BB>(s * MAX_SQUARES + k);
            if (r->pawn_directions[s] > 1 && far) {
                mask = geo<BB>::all();
                continue;
            }
            const BB &span = r->pawn_span.at<BB>(s * MAX_SQUARES + k);
            for (int m = 0; m < squares; m++)
                if (bb_any(stop_zone[m] & span)) mask |= bb_square<BB>(m);
        }
    }

    // Promotion squares from which a pawn can still step on inside the zone.
    for (int s = 0; s < 2; s++) {
        // Both types are known to be valid here, as the early return above has dealt with -1.
        int t = r->pawn_type[s];
        BB &optional = r->optional_promotion_zone.at<BB>(t);
        const BB &zone = r->promotion_zone.at<BB>(t);
        optional = BB{};
        // With a zone of ranks 5 to 7 and a single forward step, ranks 5 and 6 become optional;
        // from rank 7 no step is left.
        for (int k = 0; k < squares; k++)
            if (bb_has(zone, k) && bb_any(zone & r->pawn_step.at<BB>(s * MAX_SQUARES + k)))
                optional |= bb_square<BB>(k);
    }
}

}  // namespace

// The descriptors, symbols, promotion zones and board size must be set beforehand, since the
// analysis reads them all.
void analyse_piece_types(game_t *game) {
    if (game->board.large) analyse<bitboard128_t>(game);
    else analyse<bitboard64_t>(game);
}
