// Transposition table and the hash-table descriptor shared with the evaluation cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/game.h"

// A table of the largest power of two entries not above size (at least 1),
// with 3 spare entries, zero-filled. Halves the size until the allocation
// succeeds; null only when not even one entry can be had.
hash_table_t *create_hash_table(uint64_t size, size_t entry_size);
void free_hash_table(hash_table_t *table);

void resize_tt(game_t *game, uint64_t requested);
tt_entry_t *probe_tt(hash_table_t *table, uint64_t key);
void store_tt_entry(hash_table_t *table, uint64_t key, int16_t depth, int32_t score, uint8_t bound, move_t move);
// Start of a search: entries stored before now count as older.
void age_tt(hash_table_t *table);
