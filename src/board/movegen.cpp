#include "board/movegen.h"
void generate_moves(move_list_t *list, const board_t *, int) { list->count = 0; }
void generate_moves64(move_list_t *, const board_t *, bitboard64_t, bitboard64_t, int) {}
void generate_moves128(move_list_t *, const board_t *, bitboard128_t, bitboard128_t, int) {}
