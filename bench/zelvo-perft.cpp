// Counts the legal move sequences of a position to a depth, the way the
// searches decide legality: generate, make, drop the move when it leaves the
// mover's royal piece attacked, take back.
//
//   zelvo-perft [--divide] [--config FILE] VARIANT DEPTH [FEN]
//
// With --config, a VARIANT that the configuration file names is read from it.
#include <cctype>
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
#include "board/move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/random.h"
#include "frontend/frontend.h"
#include "support/perft_walk.h"
#include "support/tool_game.h"
#include "variants/varfile.h"

namespace {

constexpr int MAX_DEPTH = 64;
[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "zelvo-perft: %s\nusage: zelvo-perft [--divide] [--config FILE] VARIANT DEPTH [FEN]\n", why);
    std::exit(2);
}

// The move as the engine sends it on its "move" line.
std::string move_text(move_t m) {
    if (is_castling(m) || is_drop(m)) return format_move_long(m);
    std::string text = square_name[move_from(m)];
    text += square_name[move_to(m)];
    if (is_promotion(m)) text += char(std::tolower(static_cast<unsigned char>(piece_letters[field_type(move_field(m, move_pickups(m)))])));
    return text;
}

void divide(game_t *game, int depth) {
    sum_over_legal_moves(game, [&](move_t m) -> uint64_t {
        uint64_t nodes = depth > 1 ? perft_count(game, depth - 1) : 1;
        std::printf("%s %llu\n", move_text(m).c_str(), (unsigned long long)nodes);
        return nodes;
    });
}

// The game of a configuration-file variant, or null when the file does not name it.
game_t *file_game(const char *variant, const std::string &fen) {
    const int index = find_file_variant(variant);
    if (index < 0) return nullptr;
    build_lookup_tables64();
    init_hash_keys();
    file_variant_index = index;
    game_t *game = setup_file_variant();
    if (!game) usage((std::string("variant '") + variant + "' cannot be set up from the file").c_str());
    // the file's own start position is checked too
    game->error_output = tool_report_fen_error;
    return tool_ready_game(game, fen, usage);
}

}  // namespace

int main(int argc, char **argv) {
    int arg = 1;
    bool want_divide = false;
    if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
        want_divide = true;
        arg++;
    }
    if (arg + 1 < argc && std::strcmp(argv[arg], "--config") == 0) {
        config_path = copy_string(argv[arg + 1]);
        read_variant_names(config_path);
        if (file_variant_names.empty()) usage((std::string("no variants in '") + argv[arg + 1] + "'").c_str());
        arg += 2;
    }
    if (argc - arg < 2) usage("VARIANT and DEPTH are required");
    const char *variant = argv[arg++];
    const char *depth_text = argv[arg++];
    char *end = nullptr;
    long depth = std::strtol(depth_text, &end, 10);
    if (end == depth_text || *end || depth < 1 || depth > MAX_DEPTH)
        usage(("DEPTH must be a number from 1 to " + std::to_string(MAX_DEPTH) + ", not '" + depth_text + "'").c_str());
    const std::string fen = joined_words(arg, argc, argv);

    game_t *game = file_game(variant, fen);
    if (!game) game = tool_game(variant, fen, usage);
    if (is_in_check(&game->board, next_side[game->board.side_to_move])) {
        free_game(game);
        usage("bad position: the side not to move is in check");
    }

    if (want_divide) divide(game, int(depth));
    uint64_t nodes = 0;
    double ms = 0;
    for (int d = 1; d <= depth; d++) {
        auto start = std::chrono::steady_clock::now();
        nodes = perft_count(game, d);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("perft %d %llu\n", d, (unsigned long long)nodes);
        std::fflush(stdout);
    }
    std::printf("nodes %llu ms %llu nps %llu\n", (unsigned long long)nodes, (unsigned long long)ms,
                (unsigned long long)(ms > 0 ? double(nodes) * 1000.0 / ms : 0));
    free_game(game);
    return 0;
}
