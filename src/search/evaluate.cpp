#include "search/evaluate.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int TEMPO = 5;
constexpr int LAZY_MARGIN = 500;
// Material leads saturate here: a lead this large wins anyway, and the
// bound keeps the score with all its terms in 16 bits and clear of the mate
// scores, where a cut difference would turn the sign.
constexpr int MATERIAL_BOUND = 12000;

int16_t from_view(int e, int side) { return int16_t(side == 0 ? e + TEMPO : TEMPO - e); }
// The two endgame exits: plain negation, no tempo.
int16_t from_view_plain(int e, int side) { return int16_t(side == 0 ? e : -e); }

void store(hash_table_t *cache, uint64_t key, int e) {
    // The mask picks an index only if size is a power of two. A bucket is three entries long from
    // there, so the array needs two entries beyond size for the last index.
    eval_cache_entry_t *b = static_cast<eval_cache_entry_t *>(cache->entries) + (key & (cache->size - 1));
    const int32_t g = cache->generation;
    // Entry b is never compared with the key; with the generation staying 0
    // a store lands on b+2 unless b+1 holds the key.
    eval_cache_entry_t *slot;
    if (b[1].key == key) slot = &b[1];
    else if (b[2].key == key || b[2].generation < g || b[2].generation == 0) slot = &b[2];
    else slot = (b[1].generation < g || b[1].generation == 0) ? &b[1] : &b[0];
    slot->key = key;
    slot->score = int16_t(e);
    slot->generation = g;
    cache->stores++;
}

// Material, positional sum and the other terms joined, with the draw-ish
// scalings of pawnless and unwinnable material.
int combine(const game_t *game, const eval_work_t *w) {
    const int p0 = w->pawn_count[0], p1 = w->pawn_count[1];
    const int n = w->piece_count[0] + w->piece_count[1] - p0 - p1;
    const int16_t t = int16_t(w->king_place + game->board.pst_sum);
    int g = w->loose_score + w->king_score + w->balance + (w->line_score + w->pawn_score + w->development) +
            (t + w->mobility) / 4;
    if (n <= 5) {
        // few pieces: the side ahead wants pawns on and pieces off
        if (w->balance > 0) g += 4 * (p0 + p1) - 2 * n;
        else if (w->balance < 0) g += 2 * n - 4 * (p0 + p1);
    }
    // Fewer than five pawns cost 5 points for each one missing, and having none costs 5 more:
    // three pawns give -10 and none gives -30, mirrored for side 1.
    if (p0 <= 4) g += 5 * (p0 - 5) - (p0 == 0 ? 5 : 0);
    if (p1 <= 4) g += 5 * (5 - p1) + (p1 == 0 ? 5 : 0);
    const int positional = t / 16;
    g = int16_t(g);
    if (g <= 0) {
        if (g == 0) return 0;
        if (p0 == 0 && p1 == 0 && w->type_count[0] > 1 && w->mating_count[1] <= 1) g /= 2;
    }
    if (g > 0) {
        if (p0 == 0 && p1 == 0 && w->type_count[1] > 1 && w->mating_count[0] < 2) {
            g >>= 1;
            if (g == 0) return 0;
        }
        // A side ahead that cannot win keeps just the small positional share: with can_win[0]
        // false and t at 160, a lead of 300 becomes 10.
        if (w->can_win[0]) return g;
        g = positional;
    }
    return (g < 0 && !w->can_win[1]) ? positional : g;
}

template <class BB> int16_t evaluate(game_t *game, int side, int alpha, int beta) {
    const board_t *b = &game->board;
    hash_table_t *cache = game->eval_cache;
    if (cache) {
        eval_cache_entry_t *bucket = static_cast<eval_cache_entry_t *>(cache->entries) + (b->hash & (cache->size - 1));
        for (int i = 0; i < 3; i++) {
            if (bucket[i].key == b->hash) {
                bucket[i].generation = cache->generation;
                return from_view(eval_fade(game, int16_t(bucket[i].score)), side);
            }
        }
    }

    eval_work_t w;
    eval_start<BB>(game, &w);
    const int16_t d = w.balance;
    const int own = side == 0 ? d : -d;
    // Material more than 500 outside the window ends the evaluation early: own = 900 with beta =
    // 300 returns at once. With two pieces or fewer on a side the full run always happens, since
    // the endgame steps can overturn the material count.
    const bool full = (alpha <= own + LAZY_MARGIN && own - LAZY_MARGIN <= beta) || w.piece_count[0] <= 2 ||
                      w.piece_count[1] <= 2;
    if (!full) return from_view(d, side);

    eval_piece_pass<BB>(game, &w);
    if (!eval_mating_material(game, &w)) return from_view_plain(b->pst_sum / 16, side);
    if (b->rule_flags & RF_ROYALS_OPPOSED) eval_wrong_corner<BB>(game, &w);
    int16_t mop_up;
    if (eval_bare_royal<BB>(game, &w, &mop_up)) return from_view_plain(mop_up, side);
    eval_royal_terms<BB>(game, &w);

    const int e = combine(game, &w);
    if (cache) store(cache, b->hash, e);
    return from_view(eval_fade(game, e), side);
}

}  // namespace

// Scores fade towards 0 as the 50-move rule nears: unchanged up to 80
// reversible plies, 0 from 101 on (the factor would turn negative there).
int eval_fade(const game_t *game, int e) {
    if (!game->plies) return e;
    int r = game->plies[game->ply].reversible;
    if (r <= 80) return e;
    int factor = 101 - r;
    if (factor < 0) factor = 0;
    return int16_t(factor * e / 20);
}

template <class BB> void eval_start(const game_t *game, eval_work_t *w) {
    const board_t *b = &game->board;
    std::memset(static_cast<void *>(w), 0, sizeof *w);
    for (int s = 0; s < 2; s++) {
        const BB &own = b->side_pieces.template at<BB>(s);
        w->piece_count[s] = bb_popcount(own);
        w->royal_count[s] = bb_popcount(own & bb_ref<BB>(b->royal));
    }
    w->balance = int16_t(std::clamp(b->material[0] - b->material[1], -MATERIAL_BOUND, MATERIAL_BOUND));
}
template void eval_start<bitboard64_t>(const game_t *, eval_work_t *);
template void eval_start<bitboard128_t>(const game_t *, eval_work_t *);

int16_t evaluate_position(game_t *game, int side, int alpha, int beta) {
    side = side == 0 ? 0 : 1;
    if (game->board.large) return evaluate<bitboard128_t>(game, side, alpha, beta);
    return evaluate<bitboard64_t>(game, side, alpha, beta);
}
