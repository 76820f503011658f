#include "variants/setup.h"
// Placeholder until the set-up skeleton lands.
int piece_sort_key[16];
game_t *setup_normal() { return nullptr; }
