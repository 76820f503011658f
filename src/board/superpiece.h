// Super-piece masks: what a queen plus every leaper of the variant reaches.
#pragma once

#include "board/game.h"

void build_super_piece_masks();
// Flags the types whose leaps reach a square from outside its mask (run
// after the masks are built); the check test looks at those everywhere.
void mark_unmasked_attackers(game_t *game);
