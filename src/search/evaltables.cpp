/*
 * Precomputes per-square numbers for the current board shape and combines them with the per-type
 * weights into piece-square values. build_eval_tables first refreshes the geometry terms, then the
 * royal zones and the closeness to them, and last sums everything for each type, side and square.
 * It needs the geometry globals and the weights of derive_eval_parameters in place, and has to run
 * again when either changes. The king safety curve depends on neither and is built separately.
 */
#include "search/evaltables.h"

#include <cmath>
#include <cstdlib>

#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"

int king_safety_curve[65];
int rank_term[128];
int centre_term[128];
int promotion_term[128];
int second_rank_term[128];
int passer_term[128];
uint8_t colour_corner_term[128];
int centre_distance_term[128];
bitboard128_t royal_zone[2];
int side_view[2][128];

// Until a geometry is built the view tables describe the 8x8 board.
static const bool initial_view_ready = [] {
    for (int s = 0; s < 64; s++) {
        side_view[0][s] = s;
        // Keeps the file and flips the rank: square 12 (file 4, rank 1) becomes 4 + 6 * 8 = 52.
        side_view[1][s] = (s & 7) + (7 - (s >> 3)) * 8;
    }
    return true;
}();

int king_distance(int a, int b) {
    // square_info holds the rank above the low four bits and the file in them.
    int dr = std::abs((square_info[a] >> 4) - (square_info[b] >> 4));
    int df = std::abs((square_info[a] & 15) - (square_info[b] & 15));
    return dr > df ? dr : df;
}

namespace {

// Leap targets of a piece of the type on q for the side, empty board.
bitboard128_t leap_targets128(uint32_t m, int q, int side) {
    int slot = md_leap_slot(m);
    bitboard128_t t = (m & MD_ASYMMETRIC) && side ? leaper_table128_black[slot][q] : leaper_table128[slot][q];
    if (m & MD_LEAP_SECOND) {
        // The second leg starts from a copy, because t grows inside the loop; the first-leg
        // squares stay in the result. The mask comes last so that it trims both legs.
        bitboard128_t first = t;
        while (bb_any(first)) t |= leaper_table128[md_second_slot(m)][bb_pop(first)];
    }
    if (m & MD_LEAP_MASKED) t &= leaper_table128[md_mask_slot(m)][q];
    return t;
}

// The square exactly n steps from q in each stepping direction, when it exists.
bitboard128_t step_targets128(step_desc_t desc, int q, const bitboard128_t &board) {
    bitboard128_t result{};
    for (int d = 0; d < 8; d++) {
        int n = int((desc >> (3 * d)) & 7);
        if (!n) continue;
        bitboard128_t s = bb_square<bitboard128_t>(q);
        // Masking after each single step makes a path that leaves the board end empty: two steps
        // from the next-to-last rank yield nothing.
        for (int i = 0; i < n && bb_any(s); i++) s = step_set(s, d) & board;
        result |= s;
    }
    return result;
}

void build_geometry_terms() {
    const int w = board_width, h = board_height;
    const int m = w > h ? w : h;
    const int e = (m - 1) & ~1;
    for (int q = 0; q < w * h; q++) {
        int r = q / w, f = q % w;
        rank_term[q] = r;
        int file_part = (w & 1) ? std::abs(2 * f + 2 - m) / 2 : std::abs(2 * f + 1 - m) / 2;
        // Centrality falls by rank and file distance, both measured against the longer side. On
        // 8x8 e is 6: a corner gets 6 - 3 - 3 = 0 and a middle square 6 - 0 - 0 = 6.
        centre_term[q] = e - std::abs(2 * r + 1 - m) / 2 - file_part;
        promotion_term[q] = 0;
        // Marks the second rank except two files near the middle; at width 8 those are files 4 and
        // 5.
        second_rank_term[q] = (r == 1 && (f < w / 2 || f > w / 2 + 1)) ? 1 : 0;
        // Three times r to the power 1.5, cut to an integer: rank 1 gives 3, rank 4 gives 24, rank
        // 6 gives 44.
        passer_term[q] = int(std::sqrt(9.0 * r * r * r));
        // Zero on the diagonal from the last file of rank 0, growing towards the other two
        // corners: 35 on both at 8x8.
        colour_corner_term[q] = uint8_t(5 * std::abs(r + f - (w - 1)));
        centre_distance_term[q] = 6 * std::abs(2 * f + 1 - w) + 6 * std::abs(2 * r + 1 - h);
        side_view[0][q] = q;
        side_view[1][q] = f + (h - 1 - r) * w;
    }
}

// Closeness of every square to the other side's royal area.
void build_closeness(int closeness[2][128]) {
    const int squares = board_width * board_height;
    for (int s = 0; s < 2; s++) {
        const bitboard128_t &zone = royal_zone[next_side[s]];
        int dist[128];
        int largest = 0;
        for (int q = 0; q < squares; q++) {
            // 128 exceeds any distance on the board. With an empty zone it stays for every square,
            // and the closeness comes out as 0 throughout.
            int d = 128;
            bitboard128_t z = zone;
            while (bb_any(z)) {
                int k = king_distance(q, bb_pop(z));
                if (k < d) d = k;
            }
            dist[q] = d;
            if (d > largest) largest = d;
        }
        // A square inside the zone scores as if it were two steps away, less than one just
        // outside. With a largest distance of 7, inside gives 5, adjacent 6 and the farthest
        // square 0.
        for (int q = 0; q < squares; q++) closeness[s][q] = dist[q] == 0 ? largest - 2 : largest - dist[q];
    }
}

}  // namespace

void build_king_safety_curve() {
    king_safety_curve[0] = 0;
    for (int i = 1; i <= 64; i++)
        king_safety_curve[i] = int(262.5 / (std::exp(-0.15 * (i - 18)) + 1.0) - 16.530505964961584);
}

void build_eval_tables(game_t *game) {
    const rules_t *r = &game->rules;
    const bool large = game->large;
    const int squares = board_width * board_height;
    build_geometry_terms();

    royal_zone[0] = royal_zone[1] = bitboard128_t{};
    static int closeness[2][128];
    // The array is static, so values from an earlier board would otherwise leak into a build
    // without zones.
    for (int s = 0; s < 2; s++)
        for (int q = 0; q < 128; q++) closeness[s][q] = 0;
    const bool zoned = large && (game->board.rule_flags & RF_ROYAL_ZONE);
    if (zoned) {
        int j = 0;
        for (int t = 0; t < r->num_types; t++)
            if (r->flags[t] & PF_ROYAL) {
                j = t;
                break;
            }
        royal_zone[0] = r->allowed_zone.at<bitboard128_t>(j) & lower_half128;
        royal_zone[1] = r->allowed_zone.at<bitboard128_t>(j) & upper_half128;
        build_closeness(closeness);
    }

    bitboard128_t board{};
    for (int q = 0; q < squares; q++) board |= bb_square<bitboard128_t>(q);

    for (int t = 0; t < r->num_types; t++) {
        const uint32_t m = r->move[t];
        // only the low 16 bits of the weights take part
        const int16_t wp = int16_t(r->promotion_weight[t]), wa = int16_t(r->advance_weight[t]);
        const int16_t wc = int16_t(r->centre_weight[t]), ws = int16_t(r->second_rank_weight[t]);
        for (int s = 0; s < 2; s++) {
            for (int q = 0; q < squares; q++) {
                // v is the square from the side's own view and serves the positional terms;
                // closeness, leaps and steps below use the real square q.
                const int v = side_view[s][q];
                int16_t x = int16_t(int16_t(wp * promotion_term[v]) + int16_t(wa * rank_term[v]) +
                                    int16_t(wc * centre_term[v]) + int16_t(ws * second_rank_term[v]));
                if (t == r->pawn_type[s]) {
                    bool edge = large ? bb_has(edge_squares128, v) : bb_has(edge_squares64, v);
                    // The set works in opposite ways: its squares cost a pawn 15 on large boards,
                    // while on small boards the squares outside it do.
                    if (large ? edge : !edge) x = int16_t(x - 15);
                }
                if (!(r->flags[t] & PF_ROYAL)) {
                    if (!(m & MD_SLIDE)) x = int16_t(x + 3 * closeness[s][q]);
                    if (zoned && (m & MD_LEAP))
                        x = int16_t(x + 2 * bb_popcount(leap_targets128(m, q, s) & royal_zone[next_side[s]]));
                    if (large && (m & (MD_STEP | MD_ASYMMETRIC))) {
                        bitboard128_t targets = (m & MD_ASYMMETRIC) ? leap_targets128(m, q, s)
                                                                    : step_targets128(step_desc[md_step_slot(m)], q, board);
                        targets &= board;
                        int c = bb_popcount(targets);
                        int lo = r->mobility_min[t], hi = r->mobility_max[t];
                        int u = 0;
                        // Squares with the fewest moves cost a share of the piece's value: with lo
                        // 1, hi 4 and value 200 that is 66. Equal extremes are skipped, as they
                        // would divide by 0.
                        if (c == lo && lo != hi) u = lo * r->value[t] / (hi - lo);
                        int rank = square_info[q] >> 4;
                        // A piece left with only sideways targets, or none, loses half its value;
                        // this replaces the penalty above.
                        if (bb_empty(targets & (ranks_above128[rank] | ranks_below128[rank]))) u = r->value[t] / 2;
                        x = int16_t(x - u);
                    }
                }
                // Side 1's entries are negated, so adding up the entries of all pieces gives side
                // 0's view.
                piece_square_entries[t][s][q] = s ? int16_t(-x) : x;
            }
        }
    }
}
