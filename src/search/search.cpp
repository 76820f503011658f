// Quiescence, alpha-beta and root searches.
#include "search/search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/check.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/random.h"
#include "search/evaluate.h"
#include "search/see.h"
#include "search/timecontrol.h"
#include "search/ttable.h"

// Picks a move by iterative deepening: search_root orders the root moves, runs search_alpha_beta
// on the position after each, and that search hands its leaves to search_quiescence. Scores are
// always from the side to move, so a parent negates what a child returns. The best line travels
// upward through the rows of game->pv, where the node at a given ply fills row ply + 1 and the
// root owns row 0. Once search_aborted is set, each level unmakes its move and returns a value
// that its caller must discard. search_root has to run first, since it resets the counters and
// reserves the ply records that the searches write without growing them.
bool search_aborted;
uint64_t node_count;
uint64_t moves_made;

namespace {

template <class BB> static BB occupied(const board_t *b) { return b->side_pieces.at<BB>(0) | b->side_pieces.at<BB>(1); }

// True when nothing but royal pieces is left on the board. Like the other _t templates here, it is
// written once for both bitboard widths, and a plain wrapper below picks the width from b->large.
template <class BB> static bool only_royals_t(const board_t *b) {
    return bb_empty(occupied<BB>(b) & ~bb_ref<BB>(b->royal));
}
template <class BB> static bool side_bare_t(const board_t *b, int side) {
    return bb_empty(b->side_pieces.at<BB>(side) & ~bb_ref<BB>(b->royal));
}
template <class BB> static bool side_has_pieces_t(const board_t *b, int side) { return bb_any(b->side_pieces.at<BB>(side)); }
template <class BB> static bool flag_reached_t(const board_t *b, int side) {
    const BB target = bb_ref<BB>(b->rules->flag_target[side]);
    // An empty target must be refused here, because the last test would hold for an empty set and
    // report the flags as reached.
    if (bb_empty(target)) return false;
    const BB own = b->side_pieces.at<BB>(side);
    // With RF_CAPTURE_ANY_FLAG one occupied target square is enough; otherwise the side must stand
    // on every target square. With two targets and one piece on them, the first rule is met and
    // the second is not.
    if (b->rule_flags & RF_CAPTURE_ANY_FLAG) return bb_any(own & target);
    return bb_empty(target & ~own);
}
template <class BB> static int type_variety_t(const board_t *b, int side) {
    int n = 0;
    const BB own = b->side_pieces.at<BB>(side);
    // bb_any adds 0 or 1, so the result counts distinct piece types and not pieces: a side with a
    // king, two rooks and five pawns scores 3.
    for (int t = 0; t < b->rules->num_types; t++) n += bb_any(own & b->type_pieces.at<BB>(t));
    return n;
}

bool only_royals(const board_t *b) { return b->large ? only_royals_t<bitboard128_t>(b) : only_royals_t<bitboard64_t>(b); }
bool side_bare(const board_t *b, int side) {
    return b->large ? side_bare_t<bitboard128_t>(b, side) : side_bare_t<bitboard64_t>(b, side);
}
bool side_has_pieces(const board_t *b, int side) {
    return b->large ? side_has_pieces_t<bitboard128_t>(b, side) : side_has_pieces_t<bitboard64_t>(b, side);
}
bool flag_reached(const board_t *b, int side) {
    if (!(b->rule_flags & (RF_CAPTURE_ANY_FLAG | RF_CAPTURE_ALL_FLAGS))) return false;
    return b->large ? flag_reached_t<bitboard128_t>(b, side) : flag_reached_t<bitboard64_t>(b, side);
}
int type_variety(const board_t *b, int side) {
    return b->large ? type_variety_t<bitboard128_t>(b, side) : type_variety_t<bitboard64_t>(b, side);
}

// Chinese chess's repetition rule, whose score no variant file can give: a
// perpetual checker loses, any other repetition is a draw.
bool perpetual_check_rule(const rules_t *rules) { return rules->repetition_score == -SCORE_ILLEGAL; }

// The score of a repeated position under that rule, for the side to move at
// the given ply. Only the searching side's own perpetual check is scored as the
// rule's loss, as if mated at the position (so the distance still counts); the
// other side's is a draw, since a GUI that takes its claim scores it so, and a
// win counted on the rule would be thrown away.
int perpetual_check_score(const game_t *game, bool in_check, int ply) {
    const perpetual_checks_t checks = find_perpetual_checks(game, in_check);
    if (checks.last_mover == checks.side_to_move) return 0;  // neither, or both
    // ply 0 is the position after a root move: the searching side is not to move
    const bool searcher_to_move = (ply & 1) == 1;
    if (checks.side_to_move) return searcher_to_move ? -SCORE_MATE : 0;
    return searcher_to_move ? 0 : SCORE_MATE;
}

// Takes one point off a mate score at each step up the tree, which makes a nearer mate score
// higher than a distant one. SCORE_MATE seen one level down becomes SCORE_MATE - 1, then
// SCORE_MATE - 2; scores inside the band pass unchanged.
int toward_zero(int v) {
    if (v >= SCORE_MATE_BAND) v -= 1;
    if (v <= -SCORE_MATE_BAND) v += 1;
    return v;
}

// Placement change of the moved piece from its own side's view. The table entries of side 1 count
// in the opposite direction, hence the swapped subtraction, which matches the sign given to
// pst_sum in search_alpha_beta.
int pst_gain(move_t m) {
    uint32_t f = move_field(m, 0);
    int t = field_type(f), side = field_side(f), from = field_square(f), to = move_to(m);
    return side == 0 ? piece_square[t][0][to] - piece_square[t][0][from]
                     : piece_square[t][1][from] - piece_square[t][1][to];
}

// Puts m in front of the child's line. pv_length holds the exclusive end column, not a count, and
// row r starts at column r. For ply 2, r is 3: m goes to column 3, and with pv_length[4] == 6
// columns 4 and 5 are copied and the end becomes 6. An empty child row leaves m alone in the row.
void set_pv_row(game_t *game, int ply, move_t m) {
    int r = ply + 1;
    game->pv[r][r] = m;
    int end = game->pv_length[r + 1];
    if (end > SEARCH_PLIES) end = SEARCH_PLIES;
    for (int k = r + 1; k < end; k++) game->pv[r][k] = game->pv[r + 1][k];
    game->pv_length[r] = end > r + 1 ? end : r + 1;
}

// Descending keys; a move goes before the first earlier one whose key is not
// greater, so among equal keys the later-generated move comes first.
[[gnu::always_inline]] inline void sort_by_keys(int *order, const int *keys, int n) {
    for (int i = 0; i < n; i++) order[i] = i;
    for (int i = 1; i < n; i++) {
        int o = order[i], k = keys[o], j = i;
        // The <= is what puts a later move before an earlier equal one: keys 5, 9, 5 give the
        // order 1, 2, 0. Changing it to < alters which of two equal moves is searched first, and
        // so the tree.
        while (j > 0 && keys[order[j - 1]] <= k) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = o;
    }
}

// Node count at which the searches next poll for input.
static uint64_t next_input_poll;

// The node counters, clock and input polls shared by both searches; true = unwind.
static bool hit_limits(game_t *game) {
    // The limit is compared with moves_made, the legal moves played by the searches, and not with
    // node_count.
    if (game->node_limit && moves_made >= game->node_limit) search_aborted = true;
    // The callback runs only when node_count is a multiple of 32768, and the || keeps it from
    // being called again, or from clearing the flag, once an abort is set.
    if (game->stop_check && (node_count & 32767) == 0) search_aborted = search_aborted || game->stop_check(game);
    if (game->input_poll && node_count >= next_input_poll) {
        next_input_poll = node_count + INPUT_POLL_NODES;
        search_aborted = search_aborted || game->input_poll(game);
    }
    return search_aborted;
}

// Asks the processor to load the evaluation cache slot of the current position. It must follow
// make_move so that board.hash is already the child's key. The mask finds the right slot only if
// the cache size is a power of two. It has no effect on results.
static void prefetch_eval(const game_t *game) {
#if defined(__GNUC__) || defined(__clang__)
    const hash_table_t *cache = game->eval_cache;
    if (cache && cache->entries)
        __builtin_prefetch(static_cast<const eval_cache_entry_t *>(cache->entries) + (game->board.hash & (cache->size - 1)));
#else
    (void)game;
#endif
}

// Generates captures first, then for each type with a promotion zone its moves into that zone.
// Squares held by the opponent are cut out of the second pass because the first has already
// produced those captures; without that they would be listed twice.
template <class BB> static void generate_tactical(move_list_t *list, const board_t *b, int side) {
    const BB own = b->side_pieces.at<BB>(side);
    const BB opp = b->side_pieces.at<BB>(side ^ 1);
    const auto gen = [&](BB from, BB to) {
        if constexpr (is_large_v<BB>) generate_moves128(list, b, from, to, side);
        else generate_moves64(list, b, from, to, side);
    };
    gen(own, opp);
    for (int t = 0; t < b->rules->num_types; t++) {
        const BB zone = b->rules->promotion_zone.at<BB>(t);
        if (bb_any(zone)) gen(own & b->type_pieces.at<BB>(t), zone & ~opp);
    }
}

}  // namespace

// What a quiet position may gain beyond its best capture or promotion.
constexpr int DELTA_MARGIN = 500;

// Searches captures and promotions, or every generated move when in check, until the position is
// quiet. The static score serves as a floor: the side may decline to capture, so best never falls
// below it. The result may lie outside the window given by alpha and beta.
int search_quiescence(game_t *game, int alpha, int beta, int qdepth, int ply) {
    board_t *board = &game->board;
    const int side = board->side_to_move;
    if (ply >= MAX_SEARCH_PLY) {
        // no table rows left below this node
        if (ply + 1 < SEARCH_PLIES) game->pv_length[ply + 1] = ply + 1;
        return evaluate_position(game, side, alpha, beta);
    }
    // Empties this node's line before anything can return, so that a parent copying the row does
    // not pick up moves left by a sibling.
    game->pv_length[ply + 1] = ply + 1;
    if (hit_limits(game)) return 0;

    const bool in_check = is_in_check(board, side);
    game->plies[game->ply].in_check = in_check;

    const int stand = int16_t(evaluate_position(game, side, alpha, beta));
    node_count++;
    if (stand > alpha) {
        // qdepth starts at 0 and drops by one per ply, so from -21 on a static score above alpha
        // is returned without trying more captures. This bounds long exchange sequences.
        if (stand >= beta || qdepth < -20) return stand;
        alpha = stand;
    }

    move_list_t list;
    list.count = 0;
    if (in_check) {
        board->in_check = 1;
        generate_moves(&list, board, side);
    } else if (board->large) {
        generate_tactical<bitboard128_t>(&list, board, side);
    } else {
        generate_tactical<bitboard64_t>(&list, board, side);
    }
    const int n = list.count;
    // With no move generated the static score is returned, even in check. Mate and stalemate
    // scores are given by search_alpha_beta and the root, not here.
    if (n == 0) return stand;

    int keys[MOVE_LIST_CAPACITY];
    int gain = 0;
    bool any_positive = false;
    for (int i = 0; i < n; i++) {
        move_t m = list.moves[i];
        int key;
        if (is_capture(m)) {
            key = evaluate_exchange(game, m);
            if (key > gain) gain = key;
        } else if (is_promotion(m)) {
            // The fields of a move list its pick-ups first and then its drops, so index
            // move_pickups(m) is the first piece put down, the promoted one, and index 0 is the
            // piece that moved. The key is the value gained by the exchange of the two.
            key = board->rules->value[field_type(move_field(m, move_pickups(m)))] -
                  board->rules->value[field_type(move_field(m, 0))];
            if (key > gain) gain = key;
        } else {
            // A quiet move gets a negative key, so it sorts behind captures that hold their
            // material. Out of check the loop below stops before it; in check it is still
            // searched.
            key = -100;
        }
        keys[i] = key;
        any_positive = any_positive || key > 0;
    }
    if (!in_check) {
        if (!any_positive) return stand;
        // Even the largest single gain plus the margin does not reach alpha, so that optimistic
        // total is returned as the score. With stand 100, gain 300 and alpha 950, 100 + 300 + 500
        // = 900 is below 950 and 900 comes back.
        if (gain + stand + DELTA_MARGIN < alpha) return gain + stand + DELTA_MARGIN;
    }

    int order[MOVE_LIST_CAPACITY];
    sort_by_keys(order, keys, n);

    int best = stand;
    for (int i = 0; i < n; i++) {
        const int idx = order[i];
        if (!in_check && keys[idx] < 0) break;  // sorted: the rest lose material
        const move_t m = list.moves[idx];
        make_move(game, m);
        prefetch_eval(game);
        // The generators may list moves that leave the own royal attacked, so legality is tested
        // on the board after the move. Such moves are taken back and not counted in moves_made.
        if (is_in_check(board, side)) {
            unmake_move(game);
            continue;
        }
        moves_made++;
        const int v = -search_quiescence(game, -beta, -alpha, qdepth - 1, ply + 1);
        unmake_move(game);
        // The test comes after unmake_move so that an abort still leaves the board as it was; the
        // value v is meaningless at this point.
        if (search_aborted) return 0;
        if (v > best) {
            if (v > alpha) {
                if (v >= beta) {
                    best = v;
                    break;
                }
                set_pv_row(game, ply, m);
                best = alpha = v;
            } else {
                best = v;
            }
        }
    }
    return best;
}

// The null move: the side passes, with the histories kept as a make keeps them.
static void make_null_move(game_t *game) {
    board_t *b = &game->board;
    const int64_t p = game->ply;
    ply_record_t &rec = game->plies[p];
    rec.hash = b->hash;
    rec.unmoved = b->unmoved;
    rec.ep_square = b->ep_square;
    rec.ep_victim = b->ep_victim;
    rec.castled = b->castled[b->side_to_move & 1];
    // A zero move marks the pass. The child reads it as prev, and so makes no second pass in a
    // row, looks up no counter move and applies no depth-based late reductions.
    rec.move = 0;
    b->side_to_move ^= 1;
    b->hash ^= side_key;
    // unmake_null_move does not restore this flag. That works because a pass is tried only out of
    // check, and search_alpha_beta sets the flag again before generating moves.
    b->in_check = 0;
    // Counted under the key after side_key has been flipped. The undo must therefore decrement
    // before it flips the key back, or it would lower the count of another position.
    game->repetition_count[b->hash & 0xFFFF]++;
    game->ply = p + 1;
    game->plies[p + 1].reversible = rec.reversible + 1;
    b->ep_square = 0;
}

static void unmake_null_move(game_t *game) {
    board_t *b = &game->board;
    game->repetition_count[b->hash & 0xFFFF]--;
    const ply_record_t &rec = game->plies[--game->ply];
    b->side_to_move ^= 1;
    b->hash ^= side_key;
    b->unmoved = rec.unmoved;
    b->ep_square = rec.ep_square;
    b->ep_victim = rec.ep_victim;
    // Uses side_to_move after it has been flipped back, so it restores the same entry that was
    // saved before the pass.
    b->castled[b->side_to_move & 1] = rec.castled;
}

// A zero word means no move, so empty killer, counter or threat slots never match anything.
static bool same_move(move_t a, move_t b) { return a && a == b; }

// Negamax search of one node. Cheap endings are tested first, then the table, the leaf hand-over,
// internal deepening, the null move and at last the move loop. Ply 0 is the position after a root
// move. Besides the score it leaves its line in pv row ply + 1 and its move in best_move[ply],
// which internal deepening and the parent's null move read.
int search_alpha_beta(game_t *game, int alpha, int beta, int depth, int ply) {
    board_t *board = &game->board;
    rules_t *rules = &game->rules;
    const int side = board->side_to_move;
    const int p = ply;
    if (p >= MAX_SEARCH_PLY) {
        if (p + 1 < SEARCH_PLIES) game->pv_length[p + 1] = p + 1;
        return evaluate_position(game, side, alpha, beta);
    }

    // the row, draws by rule, material ends
    game->pv_length[p + 1] = p + 1;
    const int64_t gply = game->ply;
    if (game->plies[gply].reversible > 100) return 0;
    bool repeated = false;
    // The 16-bit bucket is a cheap filter: different positions can share it, so count_repetitions
    // confirms. One earlier occurrence is enough inside the tree, whereas the root waits for more
    // than two.
    if (game->repetition_count[board->hash & 0xFFFF] > 1 && count_repetitions(game) >= 1) {
        if (rules->repetition_score == 0) return 0;
        if (perpetual_check_rule(rules)) return perpetual_check_score(game, is_in_check(board, side), ply);
        // Other repetition scores wait until it is known whether the side to move is in check; a
        // repeated position in check is searched on instead of scored.
        repeated = true;
    }
    if (only_royals(board)) return 0;
    // The rule's score belongs to the bare side, which is the one that just moved, so its sign is
    // turned for the side to move.
    if (rules->bare_royal_score != 0 && side_bare(board, side ^ 1)) return 1 - rules->bare_royal_score;

    // node limit and clock poll
    if (hit_limits(game)) return 0;

    // no window wider than the fastest mate allows
    const int alpha_in = alpha, beta_in = beta;
    const bool pv = alpha + 1 < beta;
    int a = alpha < mated_in(p) ? mated_in(p + 1) : alpha;
    int b = beta < mate_in(p + 1) ? beta : mate_in(p + 1);
    if (a >= b) {
        if (!pv) return a;
        // A node with an open window is not cut off here. Depth 0 sends it on to quiescence,
        // unless the check extension lifts it to 1.
        depth = 0;
    }
    // widened by a point in the band, where the child's score moves by one
    if (a < -SCORE_MATE_BAND) a -= 1;
    if (b < -SCORE_MATE_BAND) b -= 1;
    if (a > SCORE_MATE_BAND) a += 1;
    if (b > SCORE_MATE_BAND) b += 1;
    if (b > mate_in(p + 1)) b = mate_in(p + 1);
    if (a < mated_in(p)) a = mated_in(p + 1);
    if (a >= b) {
        if (!pv) return a;
        b = a + 1;
        depth = 0;
    }
    alpha = a;
    beta = b;

    // flag rules, for the side that just moved
    if (flag_reached(board, side ^ 1)) return rules->flag_score;

    // transposition table
    const uint64_t hash = board->hash;
    move_t table_move = 0;
    bool null_veto = false;
    if (const tt_entry_t *e = probe_tt(game->tt, hash)) {
        table_move = e->move;
        // The stored score knows nothing of how many reversible moves led here, so from 80 such
        // plies on it is not returned, and the position is searched with the draw limit in sight.
        // The table move is still available for ordering.
        if (e->depth >= depth && game->plies[gply].reversible <= 79) {
            if (e->bound == TT_EXACT) {
                // The node returns without searching, so the stored move is the whole line that
                // can be handed up.
                if (table_move) {
                    game->pv[p + 1][p + 1] = table_move;
                    game->pv_length[p + 1] = p + 2;
                }
                return e->score;
            }
            if (e->bound == TT_UPPER && alpha >= e->score) return e->score;
            if (e->bound == TT_LOWER && e->score >= beta) return e->score;
        } else {
            if (e->depth >= 4 && depth <= 3 && (e->bound == TT_EXACT || e->bound == TT_LOWER) && e->score < beta)
                null_veto = true;
            if (e->bound == TT_UPPER) table_move = 0;
        }
    }

    // check extension
    const bool in_check = is_in_check(board, side);
    game->plies[gply].in_check = in_check;
    // Done before the leaf test, so a checked position at depth 0 gets one full ply with all
    // evasions instead of quiescence.
    if (in_check) depth++;
    if (repeated && !in_check) return rules->repetition_score;

    // leaves
    if (depth < 1) return search_quiescence(game, alpha, beta, 0, p);

    // the cheap material and placement balance
    const int lazy = board->material[side] - board->material[side ^ 1] + (side ? -board->pst_sum : board->pst_sum);
    node_count++;

    // internal iterative deepening finds a move to try first
    if (!table_move && depth > 4) {
        // Cleared first because the shallower search can return before it sets a move, and a stale
        // one from another position would then be tried as the table move. At depth 8 the helper
        // search runs at 8 / 2 + 1 = 5, which in turn can start one at 3.
        game->best_move[p] = 0;
        search_alpha_beta(game, alpha_in, beta_in, depth / 2 + 1, p);
        if (search_aborted) return 0;
        table_move = game->best_move[p];
    }

    // null move
    const move_t prev = gply > 0 ? game->plies[gply - 1].move : 0;
    const bool prev_in_check = gply > 0 && game->plies[gply - 1].in_check;
    bool threatened = false;
    // Passing gives a lower bound only where having the move is worth something. Four distinct own
    // piece types are asked for because with few pieces left the duty to move can itself be
    // harmful. Open windows, checks and mate bounds are left out too.
    if (!null_veto && !pv && !in_check && !prev_in_check && prev && beta >= -SCORE_MATE_BAND && beta <= SCORE_MATE_BAND &&
        type_variety(board, side) >= 4) {
        const int r = depth >= 6 ? 4 : 3;
        make_null_move(game);
        // A window one point wide around beta is enough, since the only question is whether
        // passing still reaches beta. At depth 6 the reply is searched at 2, at depth 5 also at 2;
        // depth 3 or less goes to the leaf code.
        const int v = -search_alpha_beta(game, -beta, 1 - beta, depth - r, p + 1);
        unmake_null_move(game);
        if (search_aborted) return 0;
        // Mate scores do not cut off here, because they were reached through a pass that cannot be
        // played. An ordinary cutoff is stored at this node's full depth, without a move.
        if (v >= beta && v >= -SCORE_MATE_BAND && v <= SCORE_MATE_BAND) {
            store_tt_entry(game->tt, hash, int16_t(depth), v, TT_LOWER, 0);
            return v;
        }
        // The reply that answered the pass shows what the opponent wants to do. If it is not a
        // capture it is kept for the next ply, where it earns KEY_THREAT_BONUS in the ordering.
        if (!is_capture(game->best_move[p + 1])) game->threat_move[p + 1] = game->best_move[p + 1];
        // A mate score after the pass at low depth marks the node as threatened: its first legal
        // move is searched one ply deeper and the depth-based reductions are turned off.
        if ((v < -SCORE_MATE_BAND || v > SCORE_MATE_BAND) && depth <= 5) {
            threatened = true;
            if (v >= SCORE_MATE_BAND) game->mate_killer[p + 1] = game->best_move[p + 1];
        }
    }

    // generation
    move_list_t list;
    // The generator reads this flag to restrict itself to check evasions, and earlier searches or
    // the null move may have left it wrong.
    board->in_check = in_check;
    generate_moves(&list, board, side);
    const int n = list.count;
    if (n == 0) {
        if (in_check) return rules->checkmate_score;
        return side_has_pieces(board, side) ? rules->stalemate_score : rules->no_pieces_score;
    }

    // ordering keys
    int keys[MOVE_LIST_CAPACITY];
    const move_t threat = game->threat_move[p];
    move_t counter = 0;
    if (prev) counter = game->counter_move[move_from(prev)][move_to(prev)][side & 1];
    for (int i = 0; i < n; i++) {
        const move_t m = list.moves[i];
        int key;
        // Added only to older killers, castling and plain quiet moves; the keys tested before them
        // rank without it.
        const int threat_bonus = same_move(m, threat) ? KEY_THREAT_BONUS : 0;
        if (same_move(m, table_move)) key = KEY_TABLE_MOVE;
        else if (same_move(m, game->mate_killer[p])) key = KEY_MATE_KILLER;
        else if (is_promotion(m)) key = rules->value[field_type(move_field(m, move_pickups(m)))] + KEY_PROMOTION;
        else if (is_capture(m)) {
            if (same_move(m, game->capture_killer1[p]) || same_move(m, game->capture_killer2[p])) key = KEY_CAPTURE_KILLER;
            else {
                int s = evaluate_exchange(game, m);
                // A winning exchange is lifted above the quiet moves, while an even or losing one
                // keeps its raw value. A capture that loses 200 thus sorts behind a quiet move
                // with a placement gain of 10.
                key = s > 0 ? s + KEY_GOOD_CAPTURE : s;
            }
        } else if (same_move(m, game->killer1[p])) key = KEY_KILLER1;
        else if (same_move(m, game->killer2[p])) key = KEY_KILLER2;
        else if (same_move(m, counter)) key = KEY_COUNTER_MOVE;
        else if (p > 2 && same_move(m, game->killer1[p - 2])) key = KEY_OLD_KILLER1 + threat_bonus;
        else if (p > 2 && same_move(m, game->killer2[p - 2])) key = KEY_OLD_KILLER2 + threat_bonus;
        else if (is_castling(m)) key = KEY_CASTLING + threat_bonus;
        else key = pst_gain(m) + threat_bonus;
        keys[i] = key;
    }
    int order[MOVE_LIST_CAPACITY];
    sort_by_keys(order, keys, n);

    // the move loop
    int best = -SCORE_MATE;
    move_t best_m = 0;
    uint8_t bound = TT_UPPER;
    // Upper bound of the first search of the next move: beta for the first one, then alpha + 1,
    // which only asks whether the move beats the best so far.
    int cut = beta;
    bool searched = false;
    int legal = n;
    for (int pos = 0, i = 0; i < n; i++) {
        const int idx = order[i];
        const move_t m = list.moves[idx];
        const int key = keys[idx];
        const uint32_t mover = move_field(m, 0);
        const int mtype = field_type(mover), mto = move_to(m);
        const bool tactical = is_capture(m) || is_promotion(m);

        int ext;
        // ext is added to depth - 1. The first legal move is never reduced here, because its score
        // sets the mark for the others.
        if (!searched) ext = threatened ? 1 : 0;
        else if (key >= KEY_SINGLED_OUT) ext = 0;
        else if (!threatened && depth > 2 && prev) {
            // Late moves at depth 3 or more lose one ply, quiet ones two unless a check is
            // involved. At depth 6 a late quiet move is first searched at 6 - 1 - 2 = 3.
            if (tactical) ext = -1;
            else ext = in_check || prev_in_check ? -1 : -2;
        } else {
            // At low depth, after a pass or under threat, a quiet move is reduced only once its
            // history has dropped below 50. Setting it to 50 then restarts the count: a failure
            // makes 49 and allows the next reduction, a success makes 55, and six further failures
            // are needed to reach 49 again.
            int32_t &h = game->history[mtype][side & 1][mto];
            if (depth == 1 || is_capture(m) || in_check || prev_in_check || lazy > alpha + 24 || h > 49) ext = 0;
            else {
                h = 50;
                ext = -1;
            }
        }

        make_move(game, m);
        if (is_in_check(board, side)) {
            unmake_move(game);
            legal--;
            // An illegal move still advances pos and narrows cut, while searched stays false. The
            // first legal move after it is therefore treated as first for its depth but starts
            // with a narrow window; the pos > 0 search below opens the window when its score lies
            // between alpha and beta.
            pos++;
            cut = alpha + 1;
            continue;
        }
        moves_made++;
        // The node has already been deepened for the check. Captures with a high key start one ply
        // shallower to limit the growth of exchanges with check, and the next search restores the
        // ply if they beat alpha.
        if (in_check && is_capture(m) && key > KEY_SINGLED_OUT) ext = -1;

        // Up to three searches per move: reduced depth with the narrow window, full depth with the
        // same window if a reduced move beat alpha, and full depth up to beta if the score falls
        // inside the window. For a late quiet move at depth 6 the depths are 3, 5 and 5.
        int v = -search_alpha_beta(game, -cut, -alpha, depth - 1 + ext, p + 1);
        if (v > alpha && ext < 0) v = -search_alpha_beta(game, -cut, -alpha, depth - 1, p + 1);
        if (v > alpha && v < beta && pos > 0) v = -search_alpha_beta(game, -beta, -alpha, depth - 1, p + 1);
        unmake_move(game);
        if (search_aborted) return 0;

        // The raw v is compared with the window above, the adjusted V with alpha below. The window
        // was widened by a point in the mate band to allow for this step.
        const int V = toward_zero(v);
        // One success outweighs five failures. The table is shared by the whole tree and indexed
        // by piece type, side and target square, not by the square of origin.
        game->history[mtype][side & 1][mto] += V > alpha ? 5 : -1;
        searched = true;
        if (V > best) {
            if (V <= alpha) {
                best = V;
                best_m = m;
            } else {
                if (!in_check && !tactical && prev) game->counter_move[move_from(prev)][move_to(prev)][side & 1] = m;
                set_pv_row(game, p, m);
                if (V >= cut) {
                    // The comparison with killer1 keeps both slots from holding the same move,
                    // which would waste the second one.
                    if (!in_check && !tactical && m != game->killer1[p]) {
                        game->killer2[p] = game->killer1[p];
                        game->killer1[p] = m;
                    }
                    if (V >= SCORE_MATE_BAND) game->mate_killer[p] = m;
                    // Captures keyed above KEY_GOOD_CAPTURE, such as winning exchanges, are tried
                    // early already and take no new slot. The second test lets a move in slot 2
                    // climb to slot 1.
                    if (is_capture(m) && (key <= KEY_GOOD_CAPTURE || (m == game->capture_killer2[p] && m != game->capture_killer1[p])) &&
                        m != game->capture_killer1[p]) {
                        game->capture_killer2[p] = game->capture_killer1[p];
                        game->capture_killer1[p] = m;
                    }
                    best = V;
                    best_m = m;
                    bound = TT_LOWER;
                    break;
                }
                best = alpha = V;
                best_m = m;
                bound = TT_EXACT;
            }
        }
        pos++;
        cut = alpha + 1;
    }

    // the result
    if (legal == 0) {
        game->best_move[p] = 0;
        return in_check ? rules->checkmate_score : rules->stalemate_score;
    }
    // When no move beat alpha, the scores are only upper bounds and do not show which move is
    // best, so none is stored or passed on.
    if (bound == TT_UPPER) best_m = 0;
    game->best_move[p] = best_m;
    if (search_aborted) return best;
    store_tt_entry(game->tt, hash, int16_t(depth), best, bound, best_m);
    return best;
}

// ---- root ------------------------------------------------------------------------

bool decisive_result;
game_end_t game_end_kind;
// Seen from the side to move at the root. It stays 0 together with decisive_result false for
// endings that are plain draws, such as only royals left.
int game_end_score;
// Set when an abort, the input handler or the time budget ends the deepening loop; reaching the
// depth limit, a settled mate or a single legal move leaves it false.
bool search_interrupted;

namespace {

// Move indices by descending key; equal keys keep their order, on every C library.
void sort_root_moves(int *order, int n, const int64_t *keys) {
    std::stable_sort(order, order + n, [keys](int a, int b) { return keys[a] > keys[b]; });
}

// Per-call tables of the root, one entry per generated move (the root does not nest).
struct root_table_t {
    move_list_t list;
    // Holds indices into the other arrays, which stay in generation order. After the illegal moves
    // are dropped only the first legal entries count.
    int order[MOVE_LIST_CAPACITY];
    int64_t key[MOVE_LIST_CAPACITY];
    int score[MOVE_LIST_CAPACITY];
    int64_t subtree[MOVE_LIST_CAPACITY];
    bool gives_check[MOVE_LIST_CAPACITY];
    bool legal[MOVE_LIST_CAPACITY];
};
root_table_t root;

bool on_unmoved_inner_square(const board_t *b, int sq) {
    if (b->large) return bb_has(b->unmoved, sq) && !bb_has(edge_squares128, sq);
    return bb_has(b->unmoved.lo, sq) && !bb_has(edge_squares64, sq);
}

// Early-game preferences: central pawn advances, develop the unmoved pieces.
int opening_term(const game_t *game, move_t m, int root_side) {
    const rules_t *rules = &game->rules;
    const uint32_t f0 = move_field(m, 0);
    const int t = field_type(f0), from = field_square(f0), to = move_to(m);
    int key = 0;
    if (t == rules->pawn_type[root_side]) {
        const int w = board_width / 2, f = square_info[from] & 15, r = square_info[from] >> 4;
        // Ranks are counted from 0, so on a board of height 8 these are ranks 1 and 6, the second
        // rank from either end.
        const bool home = r == 1 || r == board_height - 2;
        if (f < w && home) key -= 100;
        if (f > w + 1 && home) key -= 100;
        const int rank_to = square_info[to] >> 4;
        if (w <= f && f <= w + 1 && (rank_to - r > 2 || r - rank_to > 2)) key += 500;
    } else if (!(rules->flags[t] & PF_ROYAL)) {
        // Holds back strong attackers: a weight of 10 costs 200, which just cancels the bonus
        // below for leaving an unmoved inner square, while a weight of 8 costs nothing.
        if (rules->king_attack_weight[t] > 8) key -= 20 * rules->king_attack_weight[t];
        if (on_unmoved_inner_square(&game->board, from)) key += 200;
    }
    return key;
}

// Keeps the leading part of the root line that is a legal sequence here: a
// line taken from the table may hold a word the position cannot play.
int playable_prefix(game_t *game, const move_t *line, int len) {
    board_t *b = &game->board;
    const uint8_t in_check = b->in_check;
    int made = 0;
    // Each move has to be played before the next can be judged, since legality depends on the
    // position reached. All are then taken back, and the in_check flag is restored because playing
    // the line may change it.
    for (; made < len && is_legal_move(game, line[made]); made++) make_move(game, line[made]);
    for (int k = 0; k < made; k++) unmake_move(game);
    b->in_check = in_check;
    return made;
}

// Derives the key after a move without touching the board. XOR with a piece key both removes and
// adds a piece, so pick-ups and drops need no separate handling.
uint64_t key_after(uint64_t key, move_t m) {
    const int fields = move_pickups(m) + move_drops(m);
    for (int i = 0; i < fields; i++) {
        const uint32_t f = move_field(m, i);
        key ^= piece_key[field_type(f)][field_side(f)][field_square(f)];
    }
    if (!(m & MOVE_KEEP_SIDE)) key ^= side_key;
    return key;
}

void post_thinking(game_t *game, int depth, int score, uint64_t time_base) {
    char text[4096];
    size_t len = 0;
    const uint64_t centis = (get_time_us() - time_base) / 10000;
    int n = std::snprintf(text, sizeof text, "% 3d % 4d %5lu %9lu ", depth, score, (unsigned long)centis,
                          (unsigned long)moves_made);
    if (n > 0) len = size_t(n) < sizeof text ? size_t(n) : sizeof text - 1;
    for (int k = 0; k < game->pv_length[0]; k++) {
        n = std::snprintf(text + len, sizeof text - len, "%s ", format_move_thinking(game->pv[0][k]));
        // snprintf returns the length it wanted to write, so this detects a move that no longer
        // fits, and the line ends there instead of running past the buffer.
        if (n < 0 || size_t(n) >= sizeof text - len - 1) break;
        len += size_t(n);
    }
    game->post_output("%s\n", text);
}

// The game-end tests of the root after its moves are known; true = game over.
bool root_game_over(game_t *game, int legal) {
    const board_t *b = &game->board;
    const rules_t *rules = &game->rules;
    const int side = b->side_to_move;
    if (legal == 0) {
        game_end_kind = END_NO_MOVES;
        // Having no move is decisive in check; otherwise it depends on whether the variant gives
        // stalemate, or a side without pieces, a score other than 0.
        const bool in_check = is_in_check(b, side);
        if (side_has_pieces(b, side)) {
            decisive_result = rules->stalemate_score != 0 || in_check;
            game_end_score = in_check ? rules->checkmate_score : rules->stalemate_score;
        } else {
            decisive_result = rules->no_pieces_score != 0;
            game_end_score = rules->no_pieces_score;
        }
        return true;
    }
    for (int s : {side, side ^ 1}) {
        if (flag_reached(b, s)) {
            game_end_kind = END_FLAG;
            decisive_result = rules->flag_score != 0;
            // the flag score is that of the side facing the flag-bearer
            game_end_score = s == side ? -rules->flag_score : rules->flag_score;
            return true;
        }
    }
    if (only_royals(b)) {
        game_end_kind = END_ONLY_ROYALS;
        return true;
    }
    // as below the root: a bare side to move still plays its move (it may bare
    // the other side back); the game ends when the side that just moved is bare
    if (rules->bare_royal_score != 0 && side_bare(b, side ^ 1)) {
        game_end_kind = END_BARE_ROYAL;
        decisive_result = true;
        // the rule's score is the bare side's
        game_end_score = -rules->bare_royal_score;
        return true;
    }
    return false;
}

}  // namespace

// Returns false when the game is already over or the ply records cannot grow, with the reason in
// game_end_kind and the position unchanged. Otherwise it returns true and, unless analysing, has
// played the chosen move on the board.
bool search_root(game_t *game, int max_depth) {
    board_t *board = &game->board;
    const rules_t *rules = &game->rules;
    const int side = board->side_to_move;
    // what a handler does to the record during the search must not change what
    // the search does at its end ("exit" or "new" while analysing)
    const bool analysing = game->analysing, pondering = game->pondering;

    // start
    game->extra_time = 0;
    game->clock_side = side;
    game->root_ply = int32_t(game->ply);
    game->ponder_move = 0;
    search_aborted = false;
    node_count = 0;
    next_input_poll = INPUT_POLL_NODES;
    moves_made = 0;
    decisive_result = false;
    game_end_kind = END_NONE;
    game_end_score = 0;
    search_interrupted = false;

    // room for the deepest search path; the searches themselves never grow the records
    if (!reserve_plies(game, game->ply + SEARCH_HEADROOM)) {
        game_end_kind = END_OUT_OF_MEMORY;
        return false;
    }

    // draws by rule
    if (game->plies[game->ply].reversible > 99) {
        game_end_kind = END_FIFTY_MOVES;
        return false;
    }
    if (count_repetitions(game) > 2) {
        game_end_kind = END_REPETITION;
        return false;
    }

    // preparation
    game->search_start = get_time_us();
    age_tt(game->tt);
    game->root_board = *board;
    std::memset(game->pv, 0, sizeof game->pv);
    game->pv_length[0] = 0;
    // Starting at 100 means a quiet move must fail 51 times net, down to 49, before
    // search_alpha_beta reduces it on its history.
    for (auto &types : game->history)
        for (auto &sides : types)
            for (auto &h : sides) h = 100;
    move_list_t &list = root.list;
    // the repetition rule reads who gave check on the way here
    if (perpetual_check_rule(rules)) record_path_checks(game);
    // a flag a search left set would narrow the root's moves to check evasions
    board->in_check = is_in_check(board, side);
    generate_moves(&list, board, side);
    const int n = list.count;
    int legal = n;
    move_t tt_move = 0;
    int tt_score = 0;
    if (const tt_entry_t *e = probe_tt(game->tt, board->hash)) {
        tt_move = e->move;
        tt_score = e->score;
    }

    // a quiescence score and an ordering key for every move
    for (int i = 0; i < n; i++) {
        const move_t m = list.moves[i];
        root.order[i] = i;
        make_move(game, m);
        const bool illegal = is_in_check(board, side);
        root.gives_check[i] = is_in_check(board, side ^ 1);
        int score = 0;
        // Depth 0 goes to quiescence, or one ply further if the move gives check. The full window
        // yields an exact score to order by and to centre the first iteration on.
        if (!illegal) score = -search_alpha_beta(game, -SCORE_MATE, SCORE_MATE, 0, 0);
        unmake_move(game);
        root.subtree[i] = 0;
        root.legal[i] = !illegal;
        if (illegal) {
            legal--;
            root.key[i] = ROOT_KEY_ILLEGAL;
            root.subtree[i] = ROOT_KEY_ILLEGAL;
            root.score[i] = 0;
            continue;
        }
        int64_t key = score;
        if (tt_move && m == tt_move) {
            score = tt_score;
            key = int64_t(tt_score) + ROOT_KEY_TABLE_MOVE;
        } else if (is_promotion(m)) {
            key += rules->value[field_type(move_field(m, move_pickups(m)))] + ROOT_KEY_PROMOTION;
        } else if (is_castling(m)) {
            key += ROOT_KEY_CASTLING;
        } else {
            if (game->ply < 10) key += opening_term(game, m, side);
            if (is_capture(m)) key += evaluate_exchange(game, m) + ROOT_KEY_CAPTURE;
            key += 4 * pst_gain(m);
            // Adds 0 to 511 to the ordering key only, in the first ten plies of the game, so that
            // openings vary. The score itself is untouched, but order matters because a later move
            // must be strictly better to replace an earlier one.
            if (game->ply < 10) key += draw_random32() & 511;
        }
        root.score[i] = score;
        root.key[i] = key;
    }

    // game ends
    if (root_game_over(game, legal)) return false;

    // order the legal moves; the illegal ones leave the list
    const bool root_in_check = is_in_check(board, side);
    // The searches at ply 0 read this record as prev_in_check.
    game->plies[game->ply].in_check = root_in_check;
    int kept = 0;
    for (int i = 0; i < n; i++)
        if (root.legal[i]) root.order[kept++] = i;
    legal = kept;
    sort_root_moves(root.order, legal, root.key);

    // The loop runs while d is below last, so a max_depth of 60 or more ends with iteration 59.
    const int last = max_depth < 60 ? max_depth : 60;
    int best = root.order[0];
    int printed = 2;
    int mate_distance = -1;
    uint64_t time_base = game->search_start;

    // A single legal move is not searched at all: best already points to it and it is played at
    // once.
    for (int d = 1; legal > 1 && d < last;) {
        // one iteration
        const int prev = root.score[best];
        int best_score = prev;
        game->pv[0][0] = list.moves[best];
        game->pv_length[0] = 1;
        game->pv_length[1] = 1;
        for (int j = 0; j < legal; j++) {
            const int idx = root.order[j];
            const move_t m = list.moves[idx];
            int lower, upper;
            // The first move is searched in a window around the last score: with prev 30 at d 3 it
            // is 22 to 38. Every other move only has to show whether it beats best_score, so one
            // point is enough.
            if (j == 0) {
                if (prev <= SCORE_MATE_BAND) {
                    lower = prev - (d == 1 ? 50 : 8);
                    upper = prev + (d == 1 ? 50 : 8);
                } else {
                    lower = prev;
                    upper = prev + 1;
                }
            } else {
                lower = best_score;
                upper = best_score + 1;
            }
            // Late moves get one or two plies less: j 3 at d 3 gives 1, j 11 at d 7 gives 2.
            // Captures, promotions and moves involving check keep the full depth.
            int r = (j > 2 && d > 2) + (j > 10 && d > 6);
            if (is_capture(m) || is_promotion(m) || root_in_check || root.gives_check[idx]) r = 0;

            const uint64_t before = moves_made;
            make_move(game, m);
            int s = 0, up = 1, down = 1, k = 0;
            for (;;) {
                if (upper < -SCORE_MATE_BAND || upper > SCORE_MATE_BAND) upper += up == 1 ? 1 : 2;
                if (lower < -SCORE_MATE_BAND || lower > SCORE_MATE_BAND) lower -= down == 1 ? 1 : 2;
                const int v = -search_alpha_beta(game, -upper, -lower, d - r, 0);
                if (v < -SCORE_MATE || v > SCORE_MATE) {
                    s = -SCORE_ILLEGAL;  // the move loses by a rule's illegal outcome
                    break;
                }
                s = toward_zero(v);
                if (search_aborted) break;
                const bool fail_low = j == 0 && s <= lower;
                // For a mate score outside the window, the window is set two points either side of
                // it, at most three times per move. After that the general widening below takes
                // over, so the loop cannot circle here.
                if (k <= 2 && (s < -SCORE_MATE_BAND || s > SCORE_MATE_BAND) && (s > upper || fail_low)) {
                    lower = s - 2 > -SCORE_MATE ? s - 2 : -SCORE_MATE;
                    upper = s + 2 < SCORE_MATE ? s + 2 : SCORE_MATE;
                    k++;
                    continue;
                }
                if (fail_low) {
                    if (s > SCORE_MATE_BAND) lower = s - 2;
                    else {
                        // Each further failure widens a hundredfold. With lower 22 and s 20 the
                        // bound becomes 19; if the next search returns 18, it becomes 18 - 100 =
                        // -82. The bound stops at -SCORE_MATE.
                        lower = s - down > -SCORE_MATE ? s - down : -SCORE_MATE;
                        down *= 100;
                    }
                    // The move expected to be best is getting worse, so the clock is given extra
                    // time to find another.
                    game->extra_time = fail_low_extra_time(game);
                    r = 0;
                    continue;
                }
                // Below upper the score is settled: exact for the first move, and for the others
                // proof that they do not beat best_score. A score at or above upper widens the
                // window and drops the reduction before the move can be accepted.
                if (s < upper) break;
                if (s > SCORE_MATE_BAND) upper = s + d < SCORE_MATE ? s + d : SCORE_MATE;
                else {
                    upper = s + up < SCORE_MATE ? s + up : SCORE_MATE;
                    up *= 100;
                }
                r = 0;
            }
            unmake_move(game);
            // The move cut short gives no usable score, so best and its line stay those of the
            // last move that was finished.
            if (search_aborted) break;

            root.score[idx] = s;
            root.subtree[idx] = int64_t(moves_made - before);
            // The first move is taken even when its score has dropped below prev, so that
            // best_score reflects this iteration and the others are measured against the new
            // value.
            if (s > best_score || j == 0) {
                best = idx;
                best_score = s;
                game->pv[0][0] = m;
                for (int q = 1; q < game->pv_length[1] && q < SEARCH_PLIES; q++) game->pv[0][q] = game->pv[1][q];
                game->pv_length[0] = game->pv_length[1] > 1 ? game->pv_length[1] : 1;
            }
        }

        // end of the iteration (an aborted one too): table, thinking line, new order
        game->pv_length[0] = playable_prefix(game, game->pv[0], game->pv_length[0]);
        if (best_score != 0) {
            uint64_t key = board->hash;
            const int len = game->pv_length[0];
            for (int q = 0; q < len; q++) {
                const move_t m = game->pv[0][q];
                // Puts the quiet moves of the line back where their entries were lost, so that the
                // next iteration follows it. With four moves the depths are 4, 3, 2, 1 and the
                // score changes sign at each ply. The key advances past captures as well.
                if (!probe_tt(game->tt, key) && !is_capture(m))
                    store_tt_entry(game->tt, key, int16_t(len - q), q % 2 == 0 ? best_score : -best_score, TT_EXACT, m);
                key = key_after(key, m);
            }
        }
        if (game->post_output) post_thinking(game, printed, best_score, time_base);

        // The other moves are ordered by the size of their subtree, since a move that was hard to
        // refute is more likely to become best. No subtree can exceed moves_made, so the added 1
        // puts the best move first.
        root.subtree[best] = int64_t(moves_made) + 1;
        sort_root_moves(root.order, legal, root.subtree);

        if (is_mate_score(best_score)) {
            // A score of SCORE_MATE - 5 is a mate in 5 plies. Deepening stops once d reaches the
            // shortest distance found or the line is exactly that long, as a deeper search would
            // hardly improve it.
            const int plies = SCORE_MATE - (best_score < 0 ? -best_score : best_score);
            mate_distance = mate_distance < 0 || plies < mate_distance ? plies : mate_distance;
            if (d >= mate_distance || game->pv_length[0] == mate_distance) break;
        }
        if (search_aborted || (game->input_handler && game->input_handler(game))) {
            search_interrupted = true;
            break;
        }
        // Starts no new iteration once more than half of the time is used, since the next one
        // usually costs more than those before. With 4000 allotted, 2001 elapsed ends the search.
        if (allot_move_time(game) / 2 < elapsed_ms(game)) {
            search_interrupted = true;
            break;
        }
        time_base = game->search_start;
        d++;
        printed++;
    }

    // finish
    if (!analysing) make_move(game, list.moves[best]);
    // The second move of the line is the expected reply. If the line was cut to fewer than two
    // moves, ponder_move stays 0.
    if (!pondering && game->pv_length[0] >= 2) game->ponder_move = game->pv[0][1];
    return true;
}
