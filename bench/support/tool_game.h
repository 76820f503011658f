// The game a command-line measuring tool works on: the variant at its start
// position or at a FEN given as the remaining words of the command line.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/random.h"
#include "frontend/frontend.h"
#include "search/ttable.h"

inline bool tool_fen_error = false;

inline void tool_report_fen_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    tool_fen_error = true;
}

// The words argv[from..argc) joined by spaces: the FEN may come quoted or as separate words.
inline std::string joined_words(int from, int argc, char **argv) {
    std::string text;
    for (int arg = from; arg < argc; arg++) {
        if (!text.empty()) text += ' ';
        text += argv[arg];
    }
    return text;
}

// A record a set-up made, with a small transposition table, at its start position
// or at the FEN. A FEN fault goes to usage, which does not return; a record
// that reports to tool_report_fen_error already has its start position checked.
inline game_t *tool_ready_game(game_t *game, const std::string &fen, void (*usage)(const char *why)) {
    game->tt_size = 1024;
    reset_game(game);
    create_search_tables(game);
    if (!fen.empty()) {
        game->error_output = tool_report_fen_error;
        parse_fen(game, fen.c_str());
    }
    if (tool_fen_error) {
        free_game(game);
        usage(fen.empty() ? "bad FEN" : ("bad FEN '" + fen + "'").c_str());
        return nullptr;
    }
    return game;
}

// The game, with a small transposition table; an unknown variant or a bad FEN
// goes to usage, which does not return.
inline game_t *tool_game(const char *variant, const std::string &fen, void (*usage)(const char *why)) {
    build_lookup_tables64();
    init_hash_keys();
    setup_fn setup = find_setup_by_name(variant);
    game_t *game = setup ? setup() : nullptr;
    if (!game) {
        usage((std::string("unknown variant '") + variant + "'").c_str());
        return nullptr;
    }
    return tool_ready_game(game, fen, usage);
}
