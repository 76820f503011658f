#include "search/evalparams.h"
void derive_eval_parameters(game_t *) {}
