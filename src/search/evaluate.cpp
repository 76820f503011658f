#include "search/evaluate.h"
int16_t evaluate_position(game_t *, int, int, int) { return 0; }
