// The terms of the static evaluation: royal zones, development, the piece
// pass, slider lines, mating material, the endgame rules, king safety and
// loose pieces. Every score is side 0's view.
#include <algorithm>
#include <bit>

#include "board/attacks.h"
#include "board/castle.h"
#include "board/geometry.h"
#include "board/movedesc.h"
#include "search/evaltables.h"
#include "search/evaluate.h"

namespace {

// The a1, h1, a8 and h8 squares: where the rooks of an 8x8 game start.
constexpr bitboard64_t CORNERS64 = 0x8100000000000081ull;
constexpr move_desc_t LEAP_KINDS = MD_SLIDE | MD_HOP | MD_LEAP | MD_ASYMMETRIC;
constexpr int KING_SAFETY_LAST = 40;
constexpr int DIR_E = 2, DIR_W = 6;

// Lowest square first on both widths (bb_pop visits 128-bit sets high half first).
inline int pop_lowest(bitboard64_t &b) { return bb_pop(b); }
inline int pop_lowest(bitboard128_t &b) {
    if (b.lo) {
        int s = std::countr_zero(b.lo);
        b.lo &= b.lo - 1;
        return s;
    }
    int s = std::countr_zero(b.hi);
    b.hi &= b.hi - 1;
    return 64 + s;
}

// What the find operation of the board's width answers for one piece of
// type t on q over the whole board, from the same building blocks without
// its per-call set-up (the hottest loop of the evaluation).
template <class BB> inline BB piece_attacks(const rules_t *r, int t, int q, int side, const BB &occ) {
    const move_desc_t k = r->capture[t];
    BB set{};
    if (k & MD_STEP) set |= step_attack_set<BB>(step_desc[md_step_slot(k)], geo<BB>::bit(q), occ);
    if (k & (MD_SLIDE | MD_HOP | MD_LEAP)) {
        constexpr move_desc_t own_kinds = is_large_v<BB> ? LEAP_KINDS : (MD_SLIDE | MD_LEAP | MD_ASYMMETRIC);
        const int side_table = (k & own_kinds) == (MD_LEAP | MD_ASYMMETRIC) ? side : 0;
        set |= piece_attack_set<BB, false>(k, r->move[t], q, side_table, occ);
    }
    return set & geo<BB>::all();
}

// The first and the last file.
template <class BB> inline BB edge_files() { return geo<BB>::file(0) | geo<BB>::file(geo<BB>::width() - 1); }

inline void add16(int16_t &sum, int x) { sum = int16_t(sum + x); }

// ---- royal zones -----------------------------------------------------------------

template <class BB> void royal_zones(const board_t *b, eval_work_t *w) {
    const BB royal = bb_ref<BB>(b->royal);
    const BB board = geo<BB>::all();
    const int rank = geo<BB>::width();
    for (int s = 0; s < 2; s++) {
        const BB k = royal & b->side_pieces.template at<BB>(s);
        if (bb_empty(k)) continue;
        const BB row = k | step_set(k, DIR_W) | step_set(k, DIR_E);
        const int forward = s == 0 ? rank : -rank;
        // Shifts past the last rank of a wide board land on numbers that are
        // no squares: the board mask keeps them out of every count.
        const BB front = bb_shift(row, forward) & board;
        const BB ring = front | ((row | bb_shift(row, -forward)) & ~k & board);
        bb_ref<BB>(w->king_front[s]) = front;
        bb_ref<BB>(w->king_ring[s]) = ring;
        bb_ref<BB>(w->king_zone[s]) = ring | (bb_shift(row, 2 * forward) & board);
    }
}

// ---- development and castling ----------------------------------------------------

template <class BB> bool castling_potential_of(const board_t *p, int s) {
    const BB own = p->side_pieces.template at<BB>(s) & bb_ref<BB>(p->unmoved);
    if (bb_empty(own & bb_ref<BB>(p->royal))) return false;
    if constexpr (is_large_v<BB>) return bb_any(own & castle_short_pieces128[s]) && bb_any(own & castle_long_pieces128[s]);
    else return bb_any(own & CORNERS64);
}

// Each position by its own width: the root copy is all zero before the first search.
bool castling_potential(const board_t *p, int s) {
    return p->large ? castling_potential_of<bitboard128_t>(p, s) : castling_potential_of<bitboard64_t>(p, s);
}

template <class BB> void development(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    const BB unmoved = bb_ref<BB>(b->unmoved) & ~bb_ref<BB>(b->royal);
    int undeveloped[2];
    for (int s = 0; s < 2; s++) {
        const BB own = b->side_pieces.template at<BB>(s);
        undeveloped[s] = bb_popcount(unmoved & own);
        if constexpr (is_large_v<BB>)
            undeveloped[s] += bb_popcount(own & castle_short_empty128[s]) + bb_popcount(own & castle_long_empty128[s]);
    }
    int d = 4 * (undeveloped[1] - undeveloped[0]);
    const board_t *root = &game->root_board;
    bool now[2];
    for (int s = 0; s < 2; s++) now[s] = castling_potential_of<BB>(b, s);
    for (int s = 0; s < 2; s++)
        if (!b->castled[s] && !root->castled[s] && !now[s] && castling_potential(root, s)) d += s ? 15 : -15;
    for (int s = 0; s < 2; s++)
        if (!b->castled[s] && now[s]) d += s ? 7 : -7;
    w->development = int16_t(d);
}

// ---- piece pass ------------------------------------------------------------------

// Squares a piece could move to, as counted for its mobility on an 8x8 board:
// the empty squares its steps, special steps, lines and leaps reach.
int mobility_count64(const rules_t *r, int t, int q, int side, bitboard64_t occ, bitboard64_t empty) {
    const bitboard64_t from = bitboard64_t(1) << q;
    const move_desc_t m = r->move[t];
    const move_desc_t special = r->special[t];
    const bool in_zone = bb_has(r->special_zone.at<bitboard64_t>(t), q);
    bitboard64_t set = 0;
    if (m & MD_STEP) set |= step_attack_set<bitboard64_t>(step_desc[md_step_slot(m)], from, occ);
    if (in_zone && (special & MD_STEP)) {
        // only the square at the full count, through empty squares
        const step_desc_t steps = step_desc[md_step_slot(special)];
        for (step_desc_t rest = steps & 0xffffff; rest;) {
            int d = next_step_direction(rest);
            int n = (steps >> (3 * d)) & 7;
            bitboard64_t s = step_set(from, d);
            for (int k = 1; k < n; k++) s = step_set(s & empty, d);
            set |= s;
        }
    }
    if ((m | special) & (MD_SLIDE | MD_LEAP)) {
        const move_desc_t d = in_zone ? special : m;
        if (d & MD_SLIDE) set |= line_set<bitboard64_t, KIND_SLIDE>(d & MD_SLIDE, q, occ);
        if (d & MD_LEAP) {
            int side_table = (d & LEAP_KINDS) == (MD_LEAP | MD_ASYMMETRIC) ? side : 0;
            set |= leap_set<bitboard64_t>(d, q, side_table, occ);
        }
    }
    return bb_popcount(set & empty);
}

// Only types that slide or leap have a non-zero mobility table (royals none).
inline bool has_mobility_table(const rules_t *r, int t) {
    return !(r->flags[t] & PF_ROYAL) && (r->move[t] & (MD_SLIDE | MD_LEAP));
}

template <class BB> void piece_pass(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    const rules_t *r = &game->rules;
    const BB side_set[2] = {b->side_pieces.template at<BB>(0), b->side_pieces.template at<BB>(1)};
    const BB occ = side_set[0] | side_set[1];
    const BB empty = geo<BB>::all() & ~occ;
    const BB light = geo<BB>::light(), dark = geo<BB>::dark();
    const int pawn_type[2] = {r->pawn_type[0], r->pawn_type[1]};
    const BB pawns_of[2] = {pawn_type[0] >= 0 ? b->type_pieces.template at<BB>(pawn_type[0]) : BB{},
                            pawn_type[1] >= 0 ? b->type_pieces.template at<BB>(pawn_type[1]) : BB{}};
    const BB zone[2] = {bb_ref<BB>(w->king_zone[0]), bb_ref<BB>(w->king_zone[1])};
    BB remaining = occ;
    while (bb_any(remaining)) {
        const int t = b->piece_at[bb_lowest(remaining)];
        const BB of_type = b->type_pieces.template at<BB>(t);
        remaining &= ~of_type;
        const bool royal = r->flags[t] & PF_ROYAL;
        const bool mates = !(r->flags[t] & PF_NO_MATE_ALONE);
        const bool scored = has_mobility_table(r, t);
        const int weight = r->king_attack_weight[t];
        const move_desc_t m = r->move[t];
        // the 64-bit count reaches the empty squares of the attack set when
        // moves and captures are one movement (hops count on neither)
        const bool moves_as_attacks = m == r->capture[t] && !(m & MD_HOP);
        const BB special_zone = r->special_zone.template at<BB>(t);
        const move_desc_t capture = r->capture[t];
        const bool group_steps = !scored && !(capture & (MD_SLIDE | MD_HOP | MD_LEAP));
        const step_desc_t steps = step_desc[md_step_slot(capture)];
        for (int s = 0; s < 2; s++) {
            const BB pieces = of_type & side_set[s];
            if (bb_empty(pieces)) continue;
            const int o = 1 - s;
            w->type_count[s]++;
            if (!royal) w->piece_types[s] |= uint16_t(1u << t);
            if (m & LINE_H) bb_ref<BB>(w->rank_sliders[s]) |= pieces;
            if (m & LINE_V) bb_ref<BB>(w->file_sliders[s]) |= pieces;
            if (m & (LINE_D | LINE_A)) bb_ref<BB>(w->diagonal_sliders[s]) |= pieces;
            BB &type_attacks = bb_ref<BB>(w->type_attacks[s][t]);
            BB &attacks = royal ? bb_ref<BB>(w->royal_attacks[s]) : bb_ref<BB>(w->attacks[s]);
            // Steppers without a mobility table are united as one group;
            // their single sets are needed only near the enemy royal.
            bool near_zone = true;
            if (group_steps) {
                const BB a = (capture & MD_STEP) ? step_attack_set<BB>(steps, pieces, occ) & geo<BB>::all() : BB{};
                type_attacks |= a;
                attacks |= a;
                near_zone = bb_any(a & zone[o]);
            }
            int mobility = 0;
            BB after = pieces;
            while (bb_any(after)) {
                const int q = pop_lowest(after);
                if (!group_steps) {
                    const BB a = piece_attacks<BB>(r, t, q, s, occ);
                    if (scored) {
                        int c;
                        // a two-leg leap may come back to its own square: on a
                        // board of 128 squares that would be one past the table
                        if constexpr (is_large_v<BB>) c = std::min(bb_popcount(a), MAX_SQUARES - 1);
                        else if (moves_as_attacks && !bb_has(special_zone, q)) c = bb_popcount(a & empty);
                        else c = mobility_count64(r, t, q, s, occ, empty);
                        mobility += r->mobility_score[t][c];
                    }
                    type_attacks |= a;
                    attacks |= a;
                    if (bb_any(a & zone[o])) w->king_pressure[o] += weight;
                } else if (near_zone && bb_any(piece_attacks<BB>(r, t, q, s, occ) & zone[o])) {
                    w->king_pressure[o] += weight;
                }
                w->attack_weight_sum[s] += weight;
                if (mates) w->mating_count[s]++;
                if (t == pawn_type[s]) {
                    w->pawn_count[s]++;
                    w->pawn_files[s] |= uint16_t(1u << (square_info[q] & 15));
                    bb_ref<BB>(w->pawns) |= geo<BB>::bit(q);
                }
                if (t == pawn_type[0]) {
                    const BB &span = r->pawn_span.template at<BB>(q);
                    // a pawn with another before it on its file
                    if (bb_any(span & after)) add16(w->pawn_score, -5);
                    if (bb_empty(span & pawns_of[1]) || r->pawn_directions[0] > 1) {
                        add16(w->pawn_score, rank_term[q] * 2 / r->pawn_directions[0]);
                        if (bb_empty(r->passer_mask.template at<BB>(q) & pawns_of[1])) {
                            const int v = side_view[0][q];
                            add16(w->pawn_score, is_large_v<BB> ? passer_term[v] : r->promotion_value[t] * passer_term[v] / 128);
                        }
                    }
                } else if (t == pawn_type[1]) {
                    const BB &span = r->pawn_span.template at<BB>(MAX_SQUARES + q);
                    // side 1's pawns advance to lower squares: the one behind
                    // on its file comes later in the scan (mirror of side 0)
                    const BB before = pieces & ~after & ~geo<BB>::bit(q);
                    if (bb_any(span & before)) add16(w->pawn_score, 5);
                    if (bb_empty(span & pawns_of[0]) || r->pawn_directions[1] > 1) {
                        add16(w->pawn_score, -(rank_term[side_view[1][q]] * 2 / r->pawn_directions[1]));
                        if (bb_empty(r->passer_mask.template at<BB>(MAX_SQUARES + q) & pawns_of[0])) {
                            const int v = side_view[1][q];
                            add16(w->pawn_score,
                                  -(is_large_v<BB> ? passer_term[v] : r->promotion_value[t] * passer_term[v] / 128));
                        }
                    }
                }
            }
            if (mobility) add16(w->mobility, s == 0 ? mobility : -mobility);
        }
        if (r->flags[t] & PF_PAIR_BONUS) {
            for (int s = 0; s < 2; s++) {
                const BB pieces = of_type & side_set[s];
                if (bb_any(pieces & light) && bb_any(pieces & dark)) add16(w->balance, s == 0 ? 30 : -30);
            }
        }
    }
}

// ---- line terms --------------------------------------------------------------------

// The squares of the files whose bits are set.
template <class BB> BB files_set(unsigned bits) {
    if constexpr (is_large_v<BB>) {
        BB set{};
        for (bits &= (1u << board_width) - 1; bits;) {
            int f = std::countr_zero(bits);
            bits &= bits - 1;
            set |= file_mask128[f];
        }
        return set;
    } else {
        return bitboard64_t(bits & 0xff) * file_mask64[0];
    }
}

// Points for every line (numbered 0..31 by line_of) holding two or more of the pieces.
template <class BB, class F> int crowded_lines(BB pieces, F line_of, int points) {
    if (bb_popcount(pieces) < 2) return 0;
    uint32_t seen = 0, twice = 0;
    while (bb_any(pieces)) {
        uint32_t bit = uint32_t(1) << (line_of(bb_pop(pieces)) & 31);
        twice |= seen & bit;
        seen |= bit;
    }
    return points * bb_popcount(bitboard64_t(twice));
}

template <class BB> void line_terms(eval_work_t *w) {
    const BB v0 = bb_ref<BB>(w->file_sliders[0]), v1 = bb_ref<BB>(w->file_sliders[1]);
    const BB h0 = bb_ref<BB>(w->rank_sliders[0]), h1 = bb_ref<BB>(w->rank_sliders[1]);
    const BB d0 = bb_ref<BB>(w->diagonal_sliders[0]), d1 = bb_ref<BB>(w->diagonal_sliders[1]);
    int score = 0;
    if (bb_any(v0 | v1)) {
        const unsigned p0 = w->pawn_files[0], p1 = w->pawn_files[1];
        const BB open = files_set<BB>(~(p0 | p1));
        score += 5 * bb_popcount(v0 & files_set<BB>(~p0)) - 5 * bb_popcount(v1 & files_set<BB>(~p1)) +
                 15 * bb_popcount(v0 & open) - 15 * bb_popcount(v1 & open);
        auto file = [](int q) { return square_info[q] & 15; };
        score += crowded_lines(v0, file, 5) - crowded_lines(v1, file, 5);
    }
    if (bb_any(h0 | h1)) {
        const int height = geo<BB>::height();
        if (height >= 2) score += 15 * bb_popcount(h0 & geo<BB>::rank(height - 2));
        score -= 15 * bb_popcount(h1 & geo<BB>::rank(1));
    }
    if (bb_any(d0 | d1)) {
        // every diagonal of the board, also those of tall boards numbered
        // beyond width + height - 1
        auto diagonal = [](int q) { return int(diagonal_of[q]); };
        auto anti_diagonal = [](int q) { return int(anti_diagonal_of[q]); };
        score += crowded_lines(d0, diagonal, 2) - crowded_lines(d1, diagonal, 2);
        score += crowded_lines(d0, anti_diagonal, 2) - crowded_lines(d1, anti_diagonal, 2);
    }
    w->line_score = int16_t(score);
}

// ---- king safety and loose pieces --------------------------------------------------

// Middle-game safety of side s's royal: the danger index into the curve,
// scaled by the square of the enemy's attacking weight. The centre tables
// measure both axes against the longer side of the board, so on a board wider
// than high a rank's centrality depends on the colour: the royals read them
// from their own side's view to score alike.
template <class BB> void middle_game_royal(const game_t *game, eval_work_t *w, int s) {
    const board_t *b = &game->board;
    const int o = 1 - s, sign = s == 0 ? 1 : -1;
    const BB own = b->side_pieces.template at<BB>(s);
    BB royals = bb_ref<BB>(b->royal) & own;
    if (w->royal_count[s] != 1) {
        while (bb_any(royals)) add16(w->king_place, sign * centre_term[side_view[s][bb_pop(royals)]]);
        return;
    }
    const int k = bb_lowest(royals);
    const BB ring = bb_ref<BB>(w->king_ring[s]), front = bb_ref<BB>(w->king_front[s]);
    const BB enemy = bb_ref<BB>(w->attacks[o]);
    const int a = bb_popcount(ring & (enemy | bb_ref<BB>(w->royal_attacks[o])));
    const int u = bb_popcount(ring & enemy & ~bb_ref<BB>(w->attacks[s]));
    const int f = bb_popcount(front), covered = bb_popcount(front & own);
    int n = w->king_pressure[s] / 14;
    if (n > 4) n = 4;
    add16(w->king_place, -sign * centre_term[side_view[s][k]]);
    // every part is a count (the covered squares are front squares), so the
    // index never falls below 0; only its top is cut
    int i = a + u + n + f - covered + rank_term[side_view[s][k]];
    if (i > KING_SAFETY_LAST) i = KING_SAFETY_LAST;
    // a board crowded with strong attackers takes the product past 32 bits
    const int64_t weight = w->attack_weight_sum[o];
    w->king_score -= sign * int(weight * weight * king_safety_curve[i] / 9216);
}

template <class BB> void loose_pieces(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    const rules_t *r = &game->rules;
    int score = 0;
    for (int s = 0; s < 2; s++) {
        const int o = 1 - s, sign = s == 0 ? -1 : 1;
        const BB defended = bb_ref<BB>(w->attacks[s]);
        BB hit = b->side_pieces.template at<BB>(s) & bb_ref<BB>(w->attacks[o]);
        while (bb_any(hit)) {
            const int x = bb_pop(hit);
            const int v = r->value[b->piece_at[x]];
            if (!bb_has(defended, x)) {
                score += sign * (v / 8);
                continue;
            }
            // defended, but worth more than an attacker
            for (int i = 0; i < r->num_types; i++) {
                const int c = r->value_order[i];
                if (r->value[c] < v && bb_has(bb_ref<BB>(w->type_attacks[o][c]), x)) score += sign * ((v - r->value[c]) / 8);
            }
        }
    }
    w->loose_score = int16_t(score);
}

bool has_pieces_in_hand(const board_t *b, int side) {
    for (const auto &counts : b->holdings)
        if (counts[side]) return true;
    return false;
}

}  // namespace

// ---- the steps -------------------------------------------------------------------------

template <class BB> void eval_piece_pass(const game_t *game, eval_work_t *w) {
    royal_zones<BB>(&game->board, w);
    development<BB>(game, w);
    piece_pass<BB>(game, w);
    line_terms<BB>(w);
}

bool eval_mating_material(const game_t *game, eval_work_t *w) {
    for (int s = 0; s < 2; s++) {
        // pieces that never reach the other royal give no check, whatever their number
        const unsigned army = w->piece_types[s];
        if (army && !(army & ~game->rules.never_reach_royal) && !has_pieces_in_hand(&game->board, s)) {
            w->can_win[s] = false;
            continue;
        }
        if (w->mating_count[s] >= 2) {
            w->can_win[s] = true;
            continue;
        }
        const int pawns = w->pawn_count[s];
        const int others = w->piece_count[s] - pawns - w->royal_count[s];
        bool win = pawns > 1 || others > 2;
        if (!win && pawns == 0 && others == 2 && w->piece_types[s]) {
            unsigned types = w->piece_types[s];
            const int a = std::countr_zero(types);
            types &= types - 1;
            const int b = types ? std::countr_zero(types) : a;
            win = game->rules.pair_mate[a][b] != 0;
        }
        w->can_win[s] = win;
    }
    return w->can_win[0] || w->can_win[1];
}

namespace {

// Every pawn of the side keeps to the first and the last file on its whole
// span. Only the corner rule asks, so it is worked out here rather than for
// every pawn of every evaluation.
template <class BB> bool edge_pawns_only(const game_t *game, const eval_work_t *w, int s) {
    const rules_t *r = &game->rules;
    const BB edge = edge_files<BB>();
    for (BB pawns = bb_ref<BB>(w->pawns) & game->board.side_pieces.template at<BB>(s); bb_any(pawns);)
        if (bb_any(r->pawn_span.template at<BB>(s * MAX_SQUARES + bb_pop(pawns)) & ~edge)) return false;
    return true;
}

}  // namespace

template <class BB> void eval_wrong_corner(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    const rules_t *r = &game->rules;
    const BB pawns = bb_ref<BB>(w->pawns);
    const BB light = geo<BB>::light(), dark = geo<BB>::dark();
    for (int s = 0; s < 2; s++) {
        const int o = 1 - s;
        if (w->piece_count[o] != 1 || w->pawn_count[s] != 1 || w->piece_count[s] != 3 || !edge_pawns_only<BB>(game, w, s))
            continue;
        const BB bishop = b->side_pieces.template at<BB>(s) & ~bb_ref<BB>(b->royal) & ~pawns;
        if (bb_empty(bishop) || !(r->flags[b->piece_at[bb_lowest(bishop)]] & PF_PAIR_BONUS)) continue;
        int p = bb_lowest(pawns);
        if constexpr (is_large_v<BB>)
            if (pawns.hi) p = 64 + std::countr_zero(pawns.hi);
        const BB promotion = r->promotion_zone.template at<BB>(r->pawn_type[s]) &
                             r->pawn_span.template at<BB>(s * MAX_SQUARES + p);
        const BB both = bishop | promotion;
        if (bb_empty(both & ~light) || bb_empty(both & ~dark)) continue;
        const BB guard = (bb_ref<BB>(b->royal) & b->side_pieces.template at<BB>(o)) | bb_ref<BB>(w->royal_attacks[o]);
        if (bb_any(promotion & guard)) {
            w->balance = 0;
            return;
        }
    }
}

template <class BB> bool eval_bare_royal(const game_t *game, const eval_work_t *w, int16_t *score) {
    const board_t *b = &game->board;
    const rules_t *r = &game->rules;
    if ((w->type_count[0] != 1 && w->type_count[1] != 1) || r->bare_royal_score != 0) return false;
    const int weak = w->type_count[0] == 1 ? 0 : 1, strong = 1 - weak;
    const BB royal = bb_ref<BB>(b->royal);
    const BB bare = royal & b->side_pieces.template at<BB>(weak);
    if (bb_popcount(bare) != 1) return false;
    const int k = bb_lowest(bare);

    // The colour of the strong side's colour-bound pieces picks the corners.
    const BB board = geo<BB>::all();
    BB x = board;
    const BB strong_pieces = b->side_pieces.template at<BB>(strong);
    for (int t = 0; t < r->num_types; t++) {
        if (!(r->flags[t] & PF_PAIR_BONUS)) continue;
        const BB of_type = b->type_pieces.template at<BB>(t);
        if (bb_empty(of_type & strong_pieces)) continue;
        if (bb_any(of_type & geo<BB>::light())) x &= geo<BB>::light();
        if (bb_any(of_type & geo<BB>::dark())) x &= geo<BB>::dark();
    }
    if (bb_any(x)) x = board & ~x;
    // compared within the board: the colour sets of a wide board keep its
    // excluded squares
    int mode = 0;
    if (bb_any(x) && x == (geo<BB>::light() & board)) mode = 1;
    else if (bb_any(x) && x == (geo<BB>::dark() & board)) mode = 2;

    int sum = 0;
    for (BB others = royal & ~bare; bb_any(others);) sum -= 8 * king_distance(k, bb_pop(others));
    if (mode == 1) sum += 10 * colour_corner_term[k];
    // the other colour's corners: the rank mirror scores as k ^ 7 does on
    // 8x8, and stays on the board on every other shape
    else if (mode == 2) sum += 10 * colour_corner_term[side_view[1][k]];
    sum += centre_distance_term[k];
    const int m0 = strong == 0 ? sum : -sum;
    int m = eval_fade(game, int16_t(m0 + w->balance));
    if (m > 0) {
        if (w->can_win[0]) {
            *score = int16_t(m);
            return true;
        }
        m = m0;
    }
    if (m < 0 && !w->can_win[1]) m = m0;
    *score = int16_t(m);
    return true;
}

template <class BB> void eval_royal_terms(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    if (w->type_count[0] > 3 && w->type_count[1] > 3) {
        middle_game_royal<BB>(game, w, 0);
        middle_game_royal<BB>(game, w, 1);
    } else {
        int place = 0;
        for (int s = 0; s < 2; s++)
            for (BB royals = bb_ref<BB>(b->royal) & b->side_pieces.template at<BB>(s); bb_any(royals);)
                place += (s == 0 ? 2 : -2) * centre_term[side_view[s][bb_pop(royals)]];
        w->king_place = int16_t(place);
        w->king_score = 0;
    }
    loose_pieces<BB>(game, w);
}

template void eval_piece_pass<bitboard64_t>(const game_t *, eval_work_t *);
template void eval_piece_pass<bitboard128_t>(const game_t *, eval_work_t *);
template void eval_wrong_corner<bitboard64_t>(const game_t *, eval_work_t *);
template void eval_wrong_corner<bitboard128_t>(const game_t *, eval_work_t *);
template bool eval_bare_royal<bitboard64_t>(const game_t *, const eval_work_t *, int16_t *);
template bool eval_bare_royal<bitboard128_t>(const game_t *, const eval_work_t *, int16_t *);
template void eval_royal_terms<bitboard64_t>(const game_t *, eval_work_t *);
template void eval_royal_terms<bitboard128_t>(const game_t *, eval_work_t *);
