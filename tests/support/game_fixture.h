// Games for the board-level tests: set up, without the search's tables (these
// tests need none), freed when they go out of scope.
#pragma once

#include <cstring>
#include <memory>

#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/random.h"
#include "variants/setup.h"

struct game_deleter {
    void operator()(game_t *g) const { free_game(g); }
};
using game_ptr = std::unique_ptr<game_t, game_deleter>;

// The tables every set-up needs, built once.
inline void start_tables() {
    static bool started = [] {
        build_lookup_tables64();
        init_hash_keys();
        return true;
    }();
    (void)started;
}

// A record a set-up made (or null), ready to play at its start position or at the FEN.
inline game_ptr ready_game(game_t *g, const char *fen = nullptr) {
    if (!g) return nullptr;
    reset_game(g);
    if (fen) parse_fen(g, fen);
    return game_ptr(g);
}

// A game of the set-up at its start position or at the FEN.
inline game_ptr new_game(setup_fn setup, const char *fen = nullptr) {
    start_tables();
    return ready_game(setup(), fen);
}

// The piece type written with the letter, or -1.
inline int find_type(const game_t *g, char letter) {
    for (int t = 0; t < g->rules.num_types; t++)
        if (g->rules.symbols[t] && std::strchr(g->rules.symbols[t], letter)) return t;
    return -1;
}
