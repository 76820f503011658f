// Counts the legal move sequences of a position to a depth, the way the
// searches decide legality: generate, make, drop the move when it leaves the
// mover's royal piece attacked, take back.
//
//   zelvo-perft [--divide] VARIANT DEPTH [FEN]
#include <cctype>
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
#include "board/move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/random.h"
#include "frontend/frontend.h"

namespace {

constexpr int MAX_DEPTH = 64;
bool fen_error = false;

void report_fen_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    fen_error = true;
}

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "zelvo-perft: %s\nusage: zelvo-perft [--divide] VARIANT DEPTH [FEN]\n", why);
    std::exit(2);
}

uint64_t perft(game_t *game, int depth) {
    board_t *b = &game->board;
    int side = b->side_to_move;
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; i++) {
        make_move(game, list.moves[i]);
        if (!is_in_check(b, side)) nodes += depth > 1 ? perft(game, depth - 1) : 1;
        unmake_move(game);
    }
    return nodes;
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
    board_t *b = &game->board;
    int side = b->side_to_move;
    b->in_check = is_in_check(b, side);
    move_list_t list;
    generate_moves(&list, b, side);
    for (int i = 0; i < list.count; i++) {
        make_move(game, list.moves[i]);
        if (!is_in_check(b, side))
            std::printf("%s %llu\n", move_text(list.moves[i]).c_str(),
                        (unsigned long long)(depth > 1 ? perft(game, depth - 1) : 1));
        unmake_move(game);
    }
}

}  // namespace

int main(int argc, char **argv) {
    int arg = 1;
    bool want_divide = false;
    if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
        want_divide = true;
        arg++;
    }
    if (argc - arg < 2) usage("VARIANT and DEPTH are required");
    const char *variant = argv[arg++];
    const char *depth_text = argv[arg++];
    char *end = nullptr;
    long depth = std::strtol(depth_text, &end, 10);
    if (end == depth_text || *end || depth < 1 || depth > MAX_DEPTH)
        usage(("DEPTH must be a number from 1 to " + std::to_string(MAX_DEPTH) + ", not '" + depth_text + "'").c_str());
    // the FEN may come quoted or as separate words
    std::string fen;
    for (; arg < argc; arg++) {
        if (!fen.empty()) fen += ' ';
        fen += argv[arg];
    }

    build_lookup_tables64();
    init_hash_keys();
    setup_fn setup = find_setup_by_name(variant);
    game_t *game = setup ? setup() : nullptr;
    if (!game) usage((std::string("unknown variant '") + variant + "'").c_str());
    game->tt_size = 1024;  // perft needs no transposition table
    reset_game(game);
    if (!fen.empty()) {
        game->error_output = report_fen_error;
        parse_fen(game, fen.c_str());
        if (fen_error) {
            free_game(game);
            usage(("bad FEN '" + fen + "'").c_str());
        }
    }
    if (is_in_check(&game->board, next_side[game->board.side_to_move])) {
        free_game(game);
        usage("bad position: the side not to move is in check");
    }

    if (want_divide) divide(game, int(depth));
    uint64_t nodes = 0;
    double ms = 0;
    for (int d = 1; d <= depth; d++) {
        auto start = std::chrono::steady_clock::now();
        nodes = perft(game, d);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("perft %d %llu\n", d, (unsigned long long)nodes);
        std::fflush(stdout);
    }
    std::printf("nodes %llu ms %llu nps %llu\n", (unsigned long long)nodes, (unsigned long long)ms,
                (unsigned long long)(ms > 0 ? double(nodes) * 1000.0 / ms : 0));
    free_game(game);
    return 0;
}
