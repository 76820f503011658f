#include "search/analysis.h"
// Placeholder until the piece analysis lands: no pawn types.
void analyse_piece_types(game_t *game) { game->rules.pawn_type[0] = game->rules.pawn_type[1] = -1; }
