#include "board/fen.h"
void parse_fen(game_t *, const char *) {}
