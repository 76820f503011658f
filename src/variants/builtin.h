// Built-in variant set-ups beyond orthodox chess.
#pragma once

#include "board/game.h"

// Null means that no record was built, so callers must test the result before they read the start
// position, rules or board from it.
game_t *setup_knightmate();
game_t *setup_berolina();
game_t *setup_amazon();
game_t *setup_maharaja();
game_t *setup_pocket_knight();
game_t *setup_spartan();
game_t *setup_shatranj();
game_t *setup_makruk();
game_t *setup_burmese();
game_t *setup_courier();
game_t *setup_xiangqi();
game_t *setup_capablanca();
game_t *setup_gothic();
game_t *setup_janus();
game_t *setup_grand();
game_t *setup_indian_grand();
