/*
 * Produces 32-bit random words from a shared state refilled 624 at a time, and fills the hash keys
 * from that stream. Key values depend on the exact order and number of draws.
 */
#include "board/random.h"

uint32_t mt_state[624];
int mt_index = 625;

uint64_t piece_key[16][2][128];
uint64_t side_key;

void seed_random(uint32_t seed) {
    mt_state[0] = seed;
    for (int i = 1; i < 624; i++) mt_state[i] = mt_state[i - 1] * 69069u;
    mt_index = 624;
}

uint32_t draw_random32() {
    // A draw before any seeding falls back to a fixed seed, so it is repeatable.
    if (mt_index == 625) seed_random(4357);
    if (mt_index >= 624) {
        for (int k = 0; k < 624; k++) {
            uint32_t y = (mt_state[k] & 0x80000000u) | (mt_state[(k + 1) % 624] & 0x7fffffffu);
            mt_state[k] = mt_state[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0u);
        }
        mt_index = 0;
    }
    uint32_t y = mt_state[mt_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

static uint64_t draw_key() {
    uint64_t high = draw_random32();
    uint64_t low = draw_random32();
    return (high << 32) | low;
}

void init_hash_keys() {
    seed_random(0x1422CE55u);
    for (int t = 0; t < 16; t++)
        for (int s = 0; s < 2; s++)
            for (int q = 0; q < 128; q++) piece_key[t][s][q] = draw_key();
    // Each key takes two words, so these 144 discarded keys use up 288.
    for (int i = 0; i < 144; i++) draw_key();
    side_key = draw_key();
}
