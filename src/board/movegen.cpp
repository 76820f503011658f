#include "board/movegen.h"
void generate_moves(move_list_t *list, const board_t *, int) { list->count = 0; }
