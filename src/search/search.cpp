#include "search/search.h"
bool search_aborted;
uint64_t node_count;
uint64_t moves_made;
int search_quiescence(game_t *, int, int, int, int) { return 0; }
int search_alpha_beta(game_t *, int, int, int, int) { return 0; }
bool search_root(game_t *, int) { return false; }
