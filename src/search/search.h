// Quiescence, alpha-beta and root searches.
#pragma once

#include <cstdint>

#include "board/game.h"

// Deepest node index the per-ply tables can serve: a node there is scored
// statically, so rows p + 1 and p + 2 of the tables always exist.
constexpr int MAX_SEARCH_PLY = SEARCH_PLIES - 2;

// Nodes between two calls of game_t.input_poll: a poll is one system call,
// and a few thousand nodes take a few milliseconds.
constexpr uint64_t INPUT_POLL_NODES = 4096;

extern bool search_aborted;
extern uint64_t node_count;
extern uint64_t moves_made;
extern bool decisive_result;

// Why the last search_root found no move to play.
enum game_end_t {
    END_NONE,
    END_FIFTY_MOVES,
    END_REPETITION,
    END_NO_MOVES,       // mate, stalemate or no pieces
    END_FLAG,
    END_ONLY_ROYALS,    // nothing but royal pieces on the board: a draw
    END_BARE_ROYAL,
    END_OUT_OF_MEMORY,  // the game record could not grow for another search
};
extern game_end_t game_end_kind;
// Score of that end for the side to move (its sign names the winner of a decisive end).
extern int game_end_score;
// The last search_root stopped on its clock, node limit or input handler
// rather than at its depth limit, a mate or a single legal move.
extern bool search_interrupted;

int search_quiescence(game_t *game, int alpha, int beta, int qdepth, int ply);
int search_alpha_beta(game_t *game, int alpha, int beta, int depth, int ply);
bool search_root(game_t *game, int max_depth);
