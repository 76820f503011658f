// Static evaluations per second over the positions of a perft run: every
// legal position to the depth is evaluated without the evaluation cache, then
// with it twice (filling it, then mostly hits). The time of a walk without
// evaluations is taken off, so the rates are of the evaluation alone.
//
//   zelvo-evalbench VARIANT DEPTH [FEN]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/check.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/random.h"
#include "frontend/frontend.h"
#include "search/evaluate.h"
#include "support/perft_walk.h"
#include "support/tool_game.h"

namespace {

constexpr int MAX_DEPTH = 8;
[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "zelvo-evalbench: %s\nusage: zelvo-evalbench VARIANT DEPTH [FEN]\n", why);
    std::exit(2);
}

struct tally_t {
    uint64_t evaluations = 0;
    int64_t checksum = 0;  // keeps the calls from being optimised away
};

void walk(game_t *game, int depth, bool evaluate, tally_t *tally) {
    board_t *b = &game->board;
    int side = b->side_to_move;
    if (evaluate) tally->checksum += evaluate_position(game, side, -SCORE_MATE, SCORE_MATE);
    tally->evaluations++;
    if (depth == 0) return;
    sum_over_legal_moves(game, [&](move_t) -> uint64_t {
        walk(game, depth - 1, evaluate, tally);
        return 0;
    });
}

double timed_walk(game_t *game, int depth, bool evaluate, tally_t *tally) {
    auto start = std::chrono::steady_clock::now();
    walk(game, depth, evaluate, tally);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void run(game_t *game, int depth, double walk_ms, const char *label) {
    tally_t tally;
    double ms = timed_walk(game, depth, true, &tally) - walk_ms;
    std::printf("%-9s evaluations %llu ms %.1f evals/s %.0f checksum %lld\n", label,
                (unsigned long long)tally.evaluations, ms, ms > 0 ? tally.evaluations * 1000.0 / ms : 0.0,
                (long long)tally.checksum);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) usage("VARIANT and DEPTH are required");
    char *end = nullptr;
    long depth = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end || depth < 0 || depth > MAX_DEPTH)
        usage(("DEPTH must be a number from 0 to " + std::to_string(MAX_DEPTH)).c_str());
    const std::string fen = joined_words(3, argc, argv);

    game_t *game = tool_game(argv[1], fen, usage);

    tally_t positions;
    double walk_ms = 1e300;
    for (int i = 0; i < 3; i++) {  // the quickest walk is the least disturbed
        positions = tally_t{};
        double ms = timed_walk(game, int(depth), false, &positions);
        if (ms < walk_ms) walk_ms = ms;
    }
    std::printf("positions %llu walk ms %.1f\n", (unsigned long long)positions.evaluations, walk_ms);
    hash_table_t *cache = game->eval_cache;
    game->eval_cache = nullptr;
    run(game, int(depth), walk_ms, "uncached");
    game->eval_cache = cache;
    run(game, int(depth), walk_ms, "filling");
    run(game, int(depth), walk_ms, "cached");
    free_game(game);
    return 0;
}
