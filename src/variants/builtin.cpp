/*
 * Defines each set-up named here as a stub that allocates nothing and returns null. A caller
 * therefore sees the same result as from a set-up that ran out of memory, and must test it before
 * use.
 */
#include "variants/builtin.h"
// Placeholders: a set-up that does not exist yet yields no record.
game_t *setup_knightmate() { return nullptr; }
game_t *setup_berolina() { return nullptr; }
game_t *setup_amazon() { return nullptr; }
game_t *setup_maharaja() { return nullptr; }
game_t *setup_pocket_knight() { return nullptr; }
game_t *setup_spartan() { return nullptr; }
game_t *setup_shatranj() { return nullptr; }
game_t *setup_makruk() { return nullptr; }
game_t *setup_burmese() { return nullptr; }
game_t *setup_courier() { return nullptr; }
game_t *setup_xiangqi() { return nullptr; }
game_t *setup_capablanca() { return nullptr; }
game_t *setup_gothic() { return nullptr; }
game_t *setup_janus() { return nullptr; }
game_t *setup_grand() { return nullptr; }
game_t *setup_indian_grand() { return nullptr; }
