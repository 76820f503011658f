// Static evaluations per second over the positions of a perft run: every
// legal position to the depth is evaluated without the evaluation cache, then
// with it twice (filling it, then mostly hits). The time of a walk without
// evaluations is taken off, so the rates are of the evaluation alone.
//
//   zelvo-evalbench VARIANT DEPTH [FEN]
#include <chrono>
#include <cstdarg>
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

namespace {

constexpr int MAX_DEPTH = 8;
bool fen_error = false;

void report_fen_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    fen_error = true;
}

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
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    for (int i = 0; i < list.count; i++) {
        make_move(game, list.moves[i]);
        if (!is_in_check(b, side)) walk(game, depth - 1, evaluate, tally);
        unmake_move(game);
    }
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
    std::string fen;
    for (int arg = 3; arg < argc; arg++) {
        if (!fen.empty()) fen += ' ';
        fen += argv[arg];
    }

    build_lookup_tables64();
    init_hash_keys();
    setup_fn setup = find_setup_by_name(argv[1]);
    game_t *game = setup ? setup() : nullptr;
    if (!game) usage((std::string("unknown variant '") + argv[1] + "'").c_str());
    game->tt_size = 1024;
    reset_game(game);
    if (!fen.empty()) {
        game->error_output = report_fen_error;
        parse_fen(game, fen.c_str());
        if (fen_error) {
            free_game(game);
            usage(("bad FEN '" + fen + "'").c_str());
        }
    }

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
