#include "search/ttable.h"

void resize_tt(game_t *game, uint64_t requested) {
    if (!game) return;
    free_hash_table(game->tt);
    // create_hash_table halves a size the machine cannot give, so a working
    // table is kept; only when not even one bucket exists does tt stay null,
    // which probes and stores accept.
    game->tt = create_hash_table(requested, sizeof(tt_entry_t));
    uint64_t size = 1;
    while (requested && size <= requested / 2) size *= 2;
    game->tt_size = game->tt ? game->tt->size : size;
}

void create_search_tables(game_t *game) {
    if (game->tt_size == 0) game->tt_size = DEFAULT_TT_ENTRIES;
    resize_tt(game, game->tt_size);
    free_hash_table(game->eval_cache);
    game->eval_cache = create_hash_table(EVAL_CACHE_ENTRIES, sizeof(eval_cache_entry_t));
}

static tt_entry_t *bucket_of(hash_table_t *table, uint64_t key) {
    return static_cast<tt_entry_t *>(table->entries) + (key & (table->size - 1));
}

tt_entry_t *probe_tt(hash_table_t *table, uint64_t key) {
    if (!table || !table->entries) return nullptr;
    tt_entry_t *bucket = bucket_of(table, key);
    for (int i = 0; i < 3; i++) {
        if (bucket[i].key == key) {
            bucket[i].generation = table->generation;
            return &bucket[i];
        }
    }
    return nullptr;
}

void store_tt_entry(hash_table_t *table, uint64_t key, int16_t depth, int32_t score, uint8_t bound, move_t move) {
    if (!table || !table->entries) return;
    tt_entry_t *bucket = bucket_of(table, key);
    tt_entry_t *slot = nullptr;
    for (int i = 0; i < 3 && !slot; i++)
        if (bucket[i].key == key) slot = &bucket[i];
    for (int i = 0; i < 3 && !slot; i++)
        if (bucket[i].generation < table->generation && bucket[i].depth <= 999) slot = &bucket[i];
    for (int i = 0; i < 3 && !slot; i++)
        if (bucket[i].depth <= 999) slot = &bucket[i];
    // Three entries deeper than any search stores: keep them, drop this one.
    if (!slot) return;
    slot->key = key;
    slot->depth = depth;
    slot->score = score;
    slot->bound = bound;
    slot->move = move;
    slot->generation = table->generation;
    table->stores++;
}

void age_tt(hash_table_t *table) {
    if (!table) return;
    table->generation++;
    table->stores = 0;
}
