// Transposition table, and the search tables a game gets after its reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/game.h"

constexpr uint64_t DEFAULT_TT_ENTRIES = 1048576;
constexpr uint64_t EVAL_CACHE_ENTRIES = 65536;

void resize_tt(game_t *game, uint64_t requested);
// Fresh tables for a game that reset_game has prepared: a transposition table
// of game->tt_size entries (DEFAULT_TT_ENTRIES when unset) and an evaluation cache.
void create_search_tables(game_t *game);
tt_entry_t *probe_tt(hash_table_t *table, uint64_t key);
void store_tt_entry(hash_table_t *table, uint64_t key, int16_t depth, int32_t score, uint8_t bound, move_t move);
// Start of a search: entries stored before now count as older.
void age_tt(hash_table_t *table);
