#include "search/evaltables.h"
int16_t piece_square[16][2][128];
int king_safety_curve[65];
void build_king_safety_curve() {}
void build_eval_tables(game_t *) {}
