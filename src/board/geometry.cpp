#include "board/geometry.h"
// Filled by the geometry work; placeholders keep the program linkable.
void build_lookup_tables64() {}
void init_board_geometry(game_t *, int, int) {}
void exclude_square(game_t *, int) {}
