/*
 * Turns a piece type's move descriptor, promotion choices and measured mobility into the weights
 * the evaluation uses. derive_eval_parameters resets and refills the types in one pass, then runs
 * the mating tests. It reads the mobility extremes and averages that analyse_piece_types stores,
 * so that analysis has to come first; build_eval_tables in turn reads the weights set here.
 */
#include "search/evalparams.h"

#include <algorithm>
#include <cmath>

#include "board/geometry.h"
#include "board/movedesc.h"
#include "search/analysis.h"

namespace {

// The double nearest to 128/950: a queen's worth of promotion scores 128.
constexpr double PROMOTION_SCALE = 0.13473684210526315;

bool zone_empty(const game_t *game, int type) {
    if (game->board.large) return bb_empty(game->rules.promotion_zone.at<bitboard128_t>(type));
    return bb_empty(game->rules.promotion_zone.at<bitboard64_t>(type));
}

// Logistic mobility curve: 0 at the fewest moves, up to K at the most. A
// maximum or mean of 0 makes the curve not finite: such entries score -127.
void build_mobility_curve(game_t *game, int type) {
    rules_t *r = &game->rules;
    const int max = r->mobility_max[type], min = r->mobility_min[type];
    const double k = (board_width * board_height) * 5.0 / r->mobility_average[type];
    for (int n = 0; n < MAX_SQUARES && n <= max; n++) {
        // When all squares give the same count the span is 0, so n is divided by max instead. A
        // rook on 8x8 has 14 moves everywhere: k is 320 / 14 = 22.9, and n = 14 gives x = 1, y =
        // 0.46 and a score of 10.
        double x = max == min ? double(n) / max : double(n - min) / (max - min);
        double y = 1.0 / (std::exp(-x) + 1.0) - 0.5;
        y = y + y;
        double v = k * y;
        if (!std::isfinite(v)) v = -127;
        r->mobility_score[type][n] = int8_t(std::clamp(v, -127.0, 127.0));
    }
}

}  // namespace

void derive_eval_parameters(game_t *game) {
    rules_t *r = &game->rules;
    for (int t = 0; t < r->num_types; t++) {
        // Cleared before the royal test, so royals keep zero weights and an all-zero curve.
        r->centre_weight[t] = r->advance_weight[t] = r->promotion_weight[t] = r->second_rank_weight[t] = 0;
        for (int n = 0; n < MAX_SQUARES; n++) r->mobility_score[t][n] = 0;
        if (r->flags[t] & PF_ROYAL) continue;

        if (!zone_empty(game, t)) r->promotion_weight[t] = 4;

        int16_t best = 0;
        for (int j = 0; j < MAX_TYPES; j++)
            if ((r->promotion_choices[t] >> j & 1) && r->value[j] > best) best = r->value[j];
        r->promotion_value[t] = int16_t(best * PROMOTION_SCALE);

        uint32_t m = r->move[t];
        if (m & MD_STEP) {
            r->centre_weight[t] = 2;
            r->advance_weight[t] = 1;
            r->second_rank_weight[t] = 8;
        }
        if (m & MD_LEAP) {
            // Assigned, not added: for a type that both steps and leaps these replace the step
            // weights, while the slide and diagonal lines below add to what stands.
            r->centre_weight[t] = 3;
            r->advance_weight[t] = 1;
            r->second_rank_weight[t] = 0;
            if (game->board.rule_flags & RF_ROYAL_ZONE) {
                r->centre_weight[t] = 1;
                r->advance_weight[t] = 2;
            }
        }
        if (m & MD_SLIDE) r->advance_weight[t] += 1;
        if (m & (LINE_D | LINE_A)) r->centre_weight[t] += 2;

        if (m & (MD_SLIDE | MD_LEAP)) build_mobility_curve(game, t);
    }
    test_mate_alone(game);
    test_mate_pairs(game);
}
