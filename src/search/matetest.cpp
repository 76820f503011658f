// Which material can force mate against a lone royal: each type alone with its
// royal's help, then pairs of the types that cannot. Both tests build mates
// near a corner on a scratch position, the pair search also on the edge for a
// royal that leaps away; the first also asks whether the type can reach the
// other royal at all. Neither knows any piece by name.
#include <algorithm>
#include <bit>
#include <cstring>

#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/pieces.h"
#include "search/analysis.h"
#include "search/evaltables.h"

namespace {

using analysis_scratch::attacks;
using analysis_scratch::remove_piece;

int royal_type_of(const rules_t *r) {
    for (int t = 0; t < r->num_types; t++)
        if (r->flags[t] & PF_ROYAL) return t;
    return -1;
}

bool has_flag(const rules_t *r, int type, uint8_t flag) { return r->flags[type] & flag; }

// Here a royal type's pieces always count as royal, so the check test sees them.
template <class BB> void put(board_t *b, const rules_t *r, int type, int side, int sq) {
    analysis_scratch::place<BB>(b, type, side, sq, has_flag(r, type, PF_ROYAL));
}

// A type of one colour only mates as that colour; a type of both as side 1.
int mating_side(const rules_t *r, int type) {
    const char *s = r->symbols[type];
    return s && s[0] && s[0] != ',' && !std::strchr(s, ',') ? 0 : 1;
}

// The lone royal's corner and box when side m mates: for side 1 the first
// square of the last rank, for side 0 its colour mirror, the first square.
template <class BB> struct mate_target_t {
    int corner;
    BB zone, free_squares;
};

template <class BB> mate_target_t<BB> mate_target(board_t *sc, const rules_t *r, int rt, int m) {
    const int q0 = m ? (board_height - 1) * board_width : 0;
    put<BB>(sc, r, rt, 1 - m, q0);
    const BB flight = attacks<BB>(sc, bb_square<BB>(q0), geo<BB>::all(), 1 - m);
    remove_piece<BB>(sc, rt, q0);
    const BB zone = flight | bb_square<BB>(q0);
    return {q0, zone, geo<BB>::all() & ~zone};
}

// Can type t, for side m, with side m's royal on some free square, mate the
// other side's royal alone in its corner?
template <class BB>
bool mates_alone(board_t *sc, const rules_t *r, int t, int rt, int m, const mate_target_t<BB> &target) {
    const BB all = geo<BB>::all();
    const BB &zone = target.zone;
    const int lone = 1 - m, q0 = target.corner;
    const int squares = board_width * board_height;
    put<BB>(sc, r, rt, lone, q0);
    bool mate = false;
    for (int sq = 0; sq < squares && !mate; sq++) {
        if (sq == q0) continue;
        const BB at_sq = bb_square<BB>(sq);
        put<BB>(sc, r, t, m, sq);
        BB reach = attacks<BB>(sc, at_sq, all, m);
        BB royal_squares = target.free_squares & ~at_sq;
        if (bb_empty(reach & zone) || bb_empty(royal_squares)) {
            remove_piece<BB>(sc, t, sq);
            continue;
        }
        const bool next_to_royal = bb_has(zone, sq);
        while (!mate && bb_any(royal_squares)) {
            int p = bb_pop(royal_squares);
            put<BB>(sc, r, rt, m, p);
            BB guarded = attacks<BB>(sc, bb_square<BB>(p), all, m);
            bool possible = !next_to_royal || bb_has(guarded, sq);
            // On 8x8 a royal that covers all the lone royal's squares by itself
            // would make any checking piece a mater.
            if (possible && !is_large_v<BB>)
                possible = bb_any(attacks<BB>(sc, zone, all, lone) & ~guarded);
            if (possible) {
                BB covered = attacks<BB>(sc, sc->side_pieces.at<BB>(m), all, m);
                mate = bb_empty(zone & ~covered & ~at_sq);
            }
            remove_piece<BB>(sc, rt, p);
        }
        remove_piece<BB>(sc, t, sq);
    }
    remove_piece<BB>(sc, rt, q0);
    return mate;
}

// ---- where pieces can ever stand ------------------------------------------------

// What movement d could reach from q on any board: read on an empty board,
// with hops as slides, since a screen may stand anywhere on the line.
template <class BB> BB ever_reached(move_desc_t d, int q, int side) {
    const BB empty{};
    BB set{};
    if (d & MD_STEP) set |= step_attack_set<BB>(step_desc[md_step_slot(d)], bb_square<BB>(q), empty);
    if (d & (MD_SLIDE | MD_HOP)) set |= line_set<BB, KIND_SLIDE>((d & MD_SLIDE) | (d & MD_HOP) >> 4, q, empty);
    if (d & MD_LEAP) set |= leap_set<BB>(d, q, leap_side(d, side), empty);
    return set & geo<BB>::all();
}

template <class BB> BB ever_attacked(const rules_t *r, int t, int q, int side) {
    BB set = ever_reached<BB>(r->capture[t], q, side);
    if (captures_by_special(r, t) && bb_has(r->special_zone.at<BB>(t), q)) set |= ever_reached<BB>(r->special[t], q, side);
    return set;
}

template <class BB> BB ever_entered(const rules_t *r, int t, int q, int side) {
    BB set = ever_reached<BB>(r->move[t], q, side) | ever_attacked<BB>(r, t, q, side);
    if (bb_has(r->special_zone.at<BB>(t), q)) set |= ever_reached<BB>(r->special[t], q, side);
    return set;
}

// Where each type first appears for each side: its squares in the start
// position, any square when it can come from a hand, and the zones of the
// types that promote to it. Unknown without a start position, and where
// castlings move pieces beyond their movement.
template <class BB> struct start_squares_t {
    bool known;
    bool in_hand[MAX_TYPES][2];
    BB placed[MAX_TYPES][2];
    BB promoted[MAX_TYPES];
};

template <class BB> start_squares_t<BB> start_squares(const game_t *game) {
    const rules_t *r = &game->rules;
    start_squares_t<BB> start{};
    constexpr int capacity = 2 * MAX_SQUARES;
    fen_piece_t pieces[capacity];
    const int n = game->start_fen ? list_fen_pieces(game, game->start_fen, pieces, capacity) : -1;
    start.known = n >= 0 && n < capacity;
    for (int t = 0; t < r->num_types; t++) {
        if (has_flag(r, t, PF_CASTLE)) start.known = false;
        for (unsigned to = r->promotion_choices[t]; to; to &= to - 1)
            start.promoted[std::countr_zero(to)] |= r->promotion_zone.at<BB>(t) | r->optional_promotion_zone.at<BB>(t);
        for (int side = 0; side < 2; side++) start.in_hand[t][side] = game->board.has_holdings;
    }
    for (int i = 0; i < n; i++) {
        const fen_piece_t &p = pieces[i];
        if (p.square < 0) start.in_hand[p.type][p.side] = true;
        else start.placed[p.type][p.side] |= bb_square<BB>(p.square);
    }
    return start;
}

// The squares type t of the side can ever stand on: for a type confined to a
// zone that starts on the board, what its movement reaches from where it
// first appears; otherwise its whole zone, or the whole board from a hand.
template <class BB> BB standing_squares(const game_t *game, const start_squares_t<BB> &start, int t, int side) {
    const rules_t *r = &game->rules;
    const BB all = geo<BB>::all();
    const BB zone = r->allowed_zone.at<BB>(t);
    if (start.in_hand[t][side]) return all;
    if (bb_empty(all & ~zone) || !start.known || bb_empty(start.placed[t][side])) return zone;
    BB stand = start.placed[t][side] | start.promoted[t];
    for (BB frontier = stand; bb_any(frontier);) {
        const BB next = ever_entered<BB>(r, t, bb_pop(frontier), side) & ~stand;
        stand |= next;
        frontier |= next;
    }
    return stand;
}

// A type that attacks no square where the other side's royal can ever stand
// gives neither check nor cover, for no side it has; the corner test misses
// this when the royal keeps to a zone away from the corner.
template <class BB> bool never_reaches_royal(const game_t *game, const start_squares_t<BB> &start, int t) {
    const rules_t *r = &game->rules;
    bool any_side = false;
    for (int side = 0; side < 2; side++) {
        if (!type_exists_for_side(r, t, side)) continue;
        any_side = true;
        BB royal_squares{};
        for (int u = 0; u < r->num_types; u++)
            if (has_flag(r, u, PF_ROYAL) && type_exists_for_side(r, u, 1 - side))
                royal_squares |= standing_squares<BB>(game, start, u, 1 - side);
        for (BB stand = standing_squares<BB>(game, start, t, side); bb_any(stand);)
            if (bb_any(ever_attacked<BB>(r, t, bb_pop(stand), side) & royal_squares)) return false;
    }
    return any_side;
}

template <class BB> void mate_alone(game_t *game) {
    rules_t *r = &game->rules;
    r->never_reach_royal = 0;
    const int rt = royal_type_of(r);
    if (rt < 0) return;
    board_t scratch = game->board;
    board_t *sc = &scratch;
    clear_board(sc);
    const mate_target_t<BB> targets[2] = {mate_target<BB>(sc, r, rt, 0), mate_target<BB>(sc, r, rt, 1)};
    const start_squares_t<BB> start = start_squares<BB>(game);

    for (int t = 0; t < r->num_types; t++) {
        // Pawn-like and promoting types are judged by what they become.
        if (t == rt || has_flag(r, t, PF_NO_RETURN) || bb_any(r->promotion_zone.at<BB>(t))) continue;
        // The evaluation also needs to know which types never reach: an army
        // of them alone cannot win, however many there are.
        const bool idle = never_reaches_royal<BB>(game, start, t);
        if (idle) r->never_reach_royal |= uint16_t(1u << t);
        const int m = mating_side(r, t);
        if (idle || !mates_alone<BB>(sc, r, t, rt, m, targets[m])) r->flags[t] |= PF_NO_MATE_ALONE;
    }
}

// The pieces of one trial of the pair search: side 1's royal on square 0,
// side 0's royal on k, type i on m and type j on n.
struct pair_trial_t {
    int rt, i, j, k, m, n;
};

// The square of the one piece that mates the lone royal on square lone, or
// -1 when it is no mate or not a single piece's. Inline: it runs for every
// placement of the pair search, and most fail at its first test.
template <class BB> inline int mating_checker(board_t *sc, const rules_t *r, const pair_trial_t &p, int lone) {
    const BB all = geo<BB>::all();
    const BB covered = attacks<BB>(sc, all, all, 0);
    if (!bb_has(covered, lone) || bb_any(attacks<BB>(sc, all, all, 1) & ~covered)) return -1;

    remove_piece<BB>(sc, p.i, p.m);
    const bool checks_without_i = bb_has(attacks<BB>(sc, all, all, 0), lone);
    put<BB>(sc, r, p.i, 0, p.m);
    if (checks_without_i) {
        // A double check, or the royal's own, says nothing about the checker's move.
        remove_piece<BB>(sc, p.j, p.n);
        const bool still = bb_has(attacks<BB>(sc, all, all, 0), lone);
        put<BB>(sc, r, p.j, 0, p.n);
        if (still) return -1;
    }
    return checks_without_i ? p.n : p.m;
}

// A mate by a single checker that its last move could have given: the checker
// came from a square where it already kept the lone royal from getting out.
template <class BB> bool is_pair_mate(board_t *sc, const rules_t *r, const pair_trial_t &p) {
    const BB all = geo<BB>::all();
    const BB corner = bb_square<BB>(0);
    const int c = mating_checker<BB>(sc, r, p, 0);
    if (c < 0) return false;
    const int tc = c == p.n ? p.j : p.i;

    // The squares the lone royal could reach in two moves but for the checker.
    const BB royal_reach = attacks<BB>(sc, bb_square<BB>(p.k), all, 0);
    const BB side0 = sc->side_pieces.at<BB>(0);
    BB flights = attacks<BB>(sc, corner, all, 1) & ~royal_reach & ~side0;
    remove_piece<BB>(sc, p.rt, 0);
    BB beyond{};
    while (bb_any(flights)) {
        int f = bb_pop(flights);
        put<BB>(sc, r, p.rt, 1, f);
        beyond |= attacks<BB>(sc, bb_square<BB>(f), all, 1);
        remove_piece<BB>(sc, p.rt, f);
    }
    put<BB>(sc, r, p.rt, 1, 0);
    BB region = beyond & ~sc->side_pieces.at<BB>(1) & ~royal_reach;
    if (bb_empty(region)) return false;

    const auto reverse = [&](int sq) -> const BB & { return r->reverse_attacks.at<BB>(tc * MAX_SQUARES + sq); };
    BB guarding = all;
    while (bb_any(region)) guarding &= reverse(bb_pop(region));
    const BB came_from = reverse(c) & ~side0 & ~corner & ~reverse(0);
    return bb_any(guarding & came_from);
}

// A mate the lone royal on square lone was driven into: a move before, the
// checker stood one move away without giving check, and the lone royal stood
// on a square from which every other way was covered. Fits a royal of any
// movement, since it looks at single moves, not at a region around the royal.
template <class BB> bool is_driven_mate(board_t *sc, const rules_t *r, const pair_trial_t &p, int lone) {
    const BB all = geo<BB>::all();
    const int c = mating_checker<BB>(sc, r, p, lone);
    if (c < 0) return false;
    const int tc = c == p.n ? p.j : p.i;
    const BB at_lone = bb_square<BB>(lone);
    bool driven = false;
    remove_piece<BB>(sc, tc, c);
    BB before = r->reverse_attacks.at<BB>(tc * MAX_SQUARES + c) & ~sc->side_pieces.at<BB>(0) & ~at_lone &
                ~bb_square<BB>(c);
    while (!driven && bb_any(before)) {
        const int from = bb_pop(before);
        put<BB>(sc, r, tc, 0, from);
        const BB checker_reach = attacks<BB>(sc, bb_square<BB>(from), all, 0);
        if (bb_has(checker_reach, c) && !bb_has(checker_reach, lone)) {
            BB came = attacks<BB>(sc, at_lone, all, 1) & ~sc->side_pieces.at<BB>(0);
            remove_piece<BB>(sc, p.rt, lone);
            while (!driven && bb_any(came)) {
                const int f = bb_pop(came);
                put<BB>(sc, r, p.rt, 1, f);
                const BB ways = attacks<BB>(sc, bb_square<BB>(f), all, 1);
                const BB covered = attacks<BB>(sc, all, all, 0);
                driven = bb_has(ways, lone) && !bb_has(covered, lone) && !bb_has(ways, p.k) &&
                         bb_empty(ways & ~covered & ~at_lone);
                remove_piece<BB>(sc, p.rt, f);
            }
            put<BB>(sc, r, p.rt, 1, lone);
        }
        remove_piece<BB>(sc, tc, from);
    }
    put<BB>(sc, r, tc, 0, c);
    return driven;
}

// Every placement of side 0's royal on k and the pair on m and n around the
// lone royal on square lone, the pieces only where near allows, until the
// test finds a mate.
template <class BB, class Test>
bool pair_mates(board_t *sc, const rules_t *r, int rt, int i, int j, int lone, const BB *near, Test test) {
    const int squares = board_width * board_height;
    bool mate = false;
    put<BB>(sc, r, rt, 1, lone);
    for (int k = 0; k < squares && !mate; k++) {
        if (k == lone) continue;
        put<BB>(sc, r, rt, 0, k);
        if (!is_in_check(sc, 0)) {
            for (int m = 0; m < squares && !mate; m++) {
                if (m == k || m == lone || !bb_has(near[i], m)) continue;
                put<BB>(sc, r, i, 0, m);
                for (int n = i == j ? m + 1 : 0; n < squares && !mate; n++) {
                    if (n == k || n == m || n == lone || !bb_has(near[j], n)) continue;
                    put<BB>(sc, r, j, 0, n);
                    mate = test(pair_trial_t{rt, i, j, k, m, n});
                    remove_piece<BB>(sc, j, n);
                }
                remove_piece<BB>(sc, i, m);
            }
        }
        remove_piece<BB>(sc, rt, k);
    }
    remove_piece<BB>(sc, rt, lone);
    return mate;
}

// A royal none of whose moves ends next to it, as a royal knight's, has no
// box of flight squares around it for the corner test to close; it can be
// mated on any edge square.
template <class BB> bool leaps_away(board_t *sc, const rules_t *r, int rt) {
    const int centre = board_width * (board_height / 2) + board_width / 2;
    put<BB>(sc, r, rt, 0, centre);
    BB moves = attacks<BB>(sc, bb_square<BB>(centre), geo<BB>::all(), 0);
    remove_piece<BB>(sc, rt, centre);
    bool away = bb_any(moves);
    while (away && bb_any(moves)) away = king_distance(centre, bb_pop(moves)) > 1;
    return away;
}

// Mates driven into on the edge, for a royal that leaps away.
template <class BB> bool pair_mates_on_edge(board_t *sc, const rules_t *r, int rt, int i, int j) {
    const BB all = geo<BB>::all();
    const int w = board_width, squares = board_width * board_height;
    for (int lone = 0; lone < squares; lone++) {
        const int file = lone % w, rank = lone / w;
        if (!bb_has(all, lone) || (file > 0 && file < w - 1 && rank > 0 && rank < board_height - 1)) continue;
        // the checker reaches the lone royal, the partner one of its squares
        put<BB>(sc, r, rt, 1, lone);
        BB targets = attacks<BB>(sc, bb_square<BB>(lone), all, 1) | bb_square<BB>(lone);
        remove_piece<BB>(sc, rt, lone);
        BB near[MAX_TYPES] = {};
        while (bb_any(targets)) {
            const int y = bb_pop(targets);
            near[i] |= r->reverse_attacks.at<BB>(i * MAX_SQUARES + y);
            near[j] |= r->reverse_attacks.at<BB>(j * MAX_SQUARES + y);
        }
        const auto test = [&](const pair_trial_t &p) { return is_driven_mate<BB>(sc, r, p, lone); };
        if (pair_mates<BB>(sc, r, rt, i, j, lone, near, test)) return true;
    }
    return false;
}

template <class BB> void mate_pairs(game_t *game) {
    rules_t *r = &game->rules;
    std::memset(r->pair_mate, 0, sizeof r->pair_mate);
    const int rt = royal_type_of(r);
    if (rt < 0) return;
    board_t scratch = game->board;
    board_t *sc = &scratch;
    clear_board(sc);

    // Only squares from which a piece reaches the corner region can take part.
    const int w = board_width, squares = board_width * board_height;
    const int targets[] = {0, 1, 2, w + 1, w + 2, 2 * w + 3};
    BB near_corner[MAX_TYPES] = {};
    for (int t = 0; t < r->num_types; t++)
        for (int y : targets)
            if (y < squares) near_corner[t] |= r->reverse_attacks.at<BB>(t * MAX_SQUARES + y);

    const auto is_pawn = [&](int t) { return t == r->pawn_type[0] || t == r->pawn_type[1]; };
    const auto mark = [&](int i, int j) { r->pair_mate[i][j] = r->pair_mate[j][i] = 1; };
    const int n = std::min(r->num_types, MAX_TYPES);
    const bool edge_mates = leaps_away<BB>(sc, r, rt);
    const auto corner_test = [&](const pair_trial_t &p) { return is_pair_mate<BB>(sc, r, p); };
    for (int i = 0; i < n; i++) {
        if (is_pawn(i) || i == rt) continue;
        for (int j = i; j < n; j++) {
            if (!has_flag(r, i, PF_NO_MATE_ALONE) || !has_flag(r, j, PF_NO_MATE_ALONE)) {
                mark(i, j);
                continue;
            }
            if (is_pawn(j) || j == rt || r->pair_mate[i][j]) continue;
            if (pair_mates<BB>(sc, r, rt, i, j, 0, near_corner, corner_test) ||
                (edge_mates && pair_mates_on_edge<BB>(sc, r, rt, i, j)))
                mark(i, j);
        }
    }
}

}  // namespace

void test_mate_alone(game_t *game) {
    if (game->board.large) mate_alone<bitboard128_t>(game);
    else mate_alone<bitboard64_t>(game);
}

void test_mate_pairs(game_t *game) {
    if (game->board.large) mate_pairs<bitboard128_t>(game);
    else mate_pairs<bitboard64_t>(game);
}
