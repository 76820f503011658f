#include <gtest/gtest.h>

#include "board/game.h"
#include "search/ttable.h"

namespace {

struct TranspositionTable : ::testing::Test {
    game_t *game = allocate_game();
    void TearDown() override { free_game(game); }
    tt_entry_t *entries() { return static_cast<tt_entry_t *>(game->tt->entries); }
};

TEST_F(TranspositionTable, ResizeRoundsDownToAPowerOfTwo) {
    struct {
        uint64_t requested, size;
    } cases[] = {{0, 1}, {1, 1}, {3, 2}, {1000000, 524288}, {1u << 20, 1u << 20}};
    for (auto c : cases) {
        resize_tt(game, c.requested);
        ASSERT_NE(game->tt, nullptr);
        EXPECT_EQ(game->tt->size, c.size) << c.requested;
        EXPECT_EQ(game->tt_size, c.size) << c.requested;
        EXPECT_EQ(game->tt->generation, 0);
        // size + 3 entries are usable and zero-filled
        for (uint64_t i = 0; i < c.size + 3 && i < 16; i++) EXPECT_EQ(entries()[c.size + 3 - 1 - i].key, 0u);
    }
    resize_tt(nullptr, 16);  // no game: nothing happens
}

TEST_F(TranspositionTable, ResizeDropsOldContents) {
    resize_tt(game, 64);
    store_tt_entry(game->tt, 5, 3, 10, TT_EXACT, 7);
    ASSERT_NE(probe_tt(game->tt, 5), nullptr);
    resize_tt(game, 64);
    EXPECT_EQ(probe_tt(game->tt, 5), nullptr);
}

// A request the machine cannot give (or whose byte count overflows) still
// leaves a working table.
TEST_F(TranspositionTable, ImpossibleSizeStillGivesATable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator aborts on impossible sizes instead of failing";
#endif
    resize_tt(game, ~uint64_t(0));
    ASSERT_NE(game->tt, nullptr);
    EXPECT_GE(game->tt->size, 1u);
    EXPECT_EQ(game->tt_size, game->tt->size);
    EXPECT_EQ(game->tt->size & (game->tt->size - 1), 0u);
    store_tt_entry(game->tt, 12345, 1, 2, TT_LOWER, 3);
    tt_entry_t *e = probe_tt(game->tt, 12345);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, 2);
}

// What a game gets after its reset: tables of the size the front end left
// (the default when none), empty even when the game had played.
TEST_F(TranspositionTable, SearchTablesAreFreshAndSizedAsLeft) {
    game->tt_size = 1024;
    create_search_tables(game);
    ASSERT_NE(game->tt, nullptr);
    EXPECT_EQ(game->tt->size, 1024u);
    EXPECT_EQ(game->tt->generation, 0);
    ASSERT_NE(game->eval_cache, nullptr);
    EXPECT_EQ(game->eval_cache->size, EVAL_CACHE_ENTRIES);
    store_tt_entry(game->tt, 5, 3, 10, TT_EXACT, 7);
    create_search_tables(game);
    EXPECT_EQ(probe_tt(game->tt, 5), nullptr);

    game_t *unsized = allocate_game();
    create_search_tables(unsized);
    EXPECT_EQ(unsized->tt_size, DEFAULT_TT_ENTRIES);
    free_game(unsized);
}

TEST_F(TranspositionTable, MissingTableFindsNothingAndStoresNothing) {
    EXPECT_EQ(probe_tt(nullptr, 1), nullptr);
    store_tt_entry(nullptr, 1, 1, 1, TT_EXACT, 1);
    age_tt(nullptr);
}

TEST_F(TranspositionTable, StoreAndProbeRoundTrip) {
    resize_tt(game, 16);
    store_tt_entry(game->tt, 0x1234, -3, -1500, TT_UPPER, 0);
    tt_entry_t *e = probe_tt(game->tt, 0x1234);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->key, 0x1234u);
    EXPECT_EQ(e->depth, -3);
    EXPECT_EQ(e->score, -1500);
    EXPECT_EQ(e->bound, TT_UPPER);
    EXPECT_EQ(e->move, 0u);
    EXPECT_EQ(game->tt->stores, 1u);
    EXPECT_EQ(probe_tt(game->tt, 0x1235), nullptr);
}

// Keys 1, 17, 33, 49 share the bucket starting at 1 of a 16-entry table.
TEST_F(TranspositionTable, ReplacementPrefersSameKeyThenOlderThenFirst) {
    resize_tt(game, 16);
    hash_table_t *tt = game->tt;
    tt_entry_t *b = entries() + 1;
    store_tt_entry(tt, 1, 5, 1, TT_EXACT, 0);   // empty slots: first
    age_tt(tt);
    store_tt_entry(tt, 17, 9, 2, TT_EXACT, 0);  // slot 0 is older: replaced
    EXPECT_EQ(b[0].key, 17u);
    store_tt_entry(tt, 33, 1, 3, TT_EXACT, 0);  // slots 1, 2 (zero-filled, generation 0) are older
    EXPECT_EQ(b[1].key, 33u);
    store_tt_entry(tt, 49, 1, 4, TT_EXACT, 0);
    EXPECT_EQ(b[2].key, 49u);
    // all of this search: the first slot goes, whatever its depth
    store_tt_entry(tt, 65, 0, 5, TT_EXACT, 0);
    EXPECT_EQ(b[0].key, 65u);
    EXPECT_EQ(b[0].depth, 0);
    // an existing key is updated in place even with an older entry around
    age_tt(tt);
    store_tt_entry(tt, 49, 2, 6, TT_LOWER, 9);
    EXPECT_EQ(b[2].key, 49u);
    EXPECT_EQ(b[2].score, 6);
    EXPECT_EQ(b[0].key, 65u);
    EXPECT_EQ(b[1].key, 33u);
}

TEST_F(TranspositionTable, ProbeRefreshesGenerationSoTheEntryIsKept) {
    resize_tt(game, 16);
    hash_table_t *tt = game->tt;
    tt_entry_t *b = entries() + 2;
    store_tt_entry(tt, 2, 1, 0, TT_EXACT, 0);
    store_tt_entry(tt, 3, 1, 0, TT_EXACT, 0);  // bucket 3 starts at b[1]
    age_tt(tt);
    EXPECT_EQ(tt->generation, 1);
    EXPECT_EQ(tt->stores, 0u);
    ASSERT_NE(probe_tt(tt, 2), nullptr);
    EXPECT_EQ(b[0].generation, 1);
    store_tt_entry(tt, 18, 1, 0, TT_EXACT, 0);  // the found entry is no longer older
    EXPECT_EQ(b[0].key, 2u);
    EXPECT_EQ(b[1].key, 18u);
    // without the probe the first older entry goes
    age_tt(tt);
    store_tt_entry(tt, 34, 1, 0, TT_EXACT, 0);
    EXPECT_EQ(b[0].key, 34u);
}

TEST_F(TranspositionTable, GenerationWrapsAndEightBitComparisonFollows) {
    resize_tt(game, 16);
    hash_table_t *tt = game->tt;
    tt_entry_t *b = entries() + 3;
    for (int i = 0; i < 255; i++) age_tt(tt);
    EXPECT_EQ(tt->generation, 255);
    store_tt_entry(tt, 3, 1, 0, TT_EXACT, 0);
    store_tt_entry(tt, 19, 1, 0, TT_EXACT, 0);
    store_tt_entry(tt, 35, 1, 0, TT_EXACT, 0);
    age_tt(tt);
    EXPECT_EQ(tt->generation, 0);
    // 255 is not below 0: no entry counts as older, the first slot goes
    store_tt_entry(tt, 51, 1, 0, TT_EXACT, 0);
    EXPECT_EQ(b[0].key, 51u);
}

TEST_F(TranspositionTable, KeyZeroMatchesAnUnusedEntryWithoutBound) {
    resize_tt(game, 16);
    tt_entry_t *e = probe_tt(game->tt, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bound, 0);
    EXPECT_EQ(e->depth, 0);
    EXPECT_EQ(e->move, 0u);
}

TEST_F(TranspositionTable, BucketOfVeryDeepEntriesDropsTheStore) {
    resize_tt(game, 16);
    hash_table_t *tt = game->tt;
    store_tt_entry(tt, 4, 1000, 1, TT_EXACT, 0);
    store_tt_entry(tt, 20, 1000, 2, TT_EXACT, 0);
    store_tt_entry(tt, 36, 1000, 3, TT_EXACT, 0);
    store_tt_entry(tt, 52, 1, 4, TT_EXACT, 0);
    EXPECT_EQ(probe_tt(tt, 52), nullptr);
    EXPECT_NE(probe_tt(tt, 4), nullptr);
    EXPECT_NE(probe_tt(tt, 20), nullptr);
    EXPECT_NE(probe_tt(tt, 36), nullptr);
}

}  // namespace
