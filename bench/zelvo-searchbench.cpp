// Searches a fixed set of positions of several variants to a fixed depth and
// reports the moves made, the time and the rate.
//
//   zelvo-searchbench [DEPTH]      (default 12)
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/random.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/ttable.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

// The variant text is only printed; the setup function decides which game is searched, so the two
// must agree in every row.
struct bench_position_t {
    const char *variant;
    setup_fn setup;
    const char *fen;  // null: the variant's start position
};

const bench_position_t POSITIONS[] = {
    {"normal", setup_normal, nullptr},
    {"normal", setup_normal, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8"},
    {"normal", setup_normal, "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 0 40"},
    {"shatranj", setup_shatranj, nullptr},
    {"makruk", setup_makruk, nullptr},
    {"xiangqi", setup_xiangqi, nullptr},
    {"capablanca", setup_capablanca, nullptr},
    {"grand", setup_grand, nullptr},
};

// The engine's input poll, made as often as while it plays, so its cost is
// in the figures; what it finds is ignored (the bench's input may be a file).
bool poll_and_go_on(game_t *) {
    (void)input_available();
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 12;
    build_lookup_tables64();
    init_hash_keys();
    uint64_t total_nodes = 0, total_us = 0;
    std::printf("%-12s %5s %12s %10s %12s\n", "variant", "depth", "moves made", "ms", "per second");
    for (const auto &p : POSITIONS) {
        game_t *game = p.setup();
        if (!game) {
            std::printf("%-12s (no set-up)\n", p.variant);
            continue;
        }
        resize_tt(game, 1 << 20);
        reset_game(game);
        game->post_output = nullptr;
        game->error_output = nullptr;
        game->input_poll = poll_and_go_on;
        if (p.fen) parse_fen(game, p.fen);
        const uint64_t start = get_time_us();
        search_root(game, depth);
        const uint64_t us = get_time_us() - start;
        total_nodes += moves_made;
        total_us += us;
        std::printf("%-12s %5d %12llu %10.1f %12.0f\n", p.variant, depth, (unsigned long long)moves_made, us / 1000.0,
                    us ? moves_made * 1e6 / double(us) : 0.0);
        free_game(game);
    }
    std::printf("%-12s %5d %12llu %10.1f %12.0f\n", "total", depth, (unsigned long long)total_nodes, total_us / 1000.0,
                total_us ? total_nodes * 1e6 / double(total_us) : 0.0);
    return 0;
}
