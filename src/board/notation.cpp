#include "board/notation.h"
bool play_input_move(game_t *, const char *) { return false; }
