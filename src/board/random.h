// Mersenne-Twister generator (MT19937) and the Zobrist keys drawn from it.
#pragma once

#include <cstdint>

extern uint32_t mt_state[624];
extern int mt_index;  // 625: never seeded

uint32_t draw_random32();
// Seeds with the reference rule: each word is the previous one times 69069.
void seed_random(uint32_t seed);

extern uint64_t piece_key[16][2][128];
extern uint64_t side_key;

// Seeds with the fixed start-up seed and draws piece_key, 288 unused words and side_key.
void init_hash_keys();
