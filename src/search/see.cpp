#include "search/see.h"
int evaluate_exchange(game_t *, move_t) { return 0; }
