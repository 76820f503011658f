/*
 * Covers a game record from allocation through clearing and reset to release, then the arithmetic
 * of the 128-bit bitboard. The record tests pair each allocate_game with a free_game of their own
 * instead of a smart pointer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/game.h"

TEST(GameRecord, ClearBoardKeepsExactlyFiveMembers) {
    game_t *game = allocate_game();
    board_t &b = game->board;
    // A non-zero pattern exposes members that clear_board leaves untouched. It also destroys the
    // rules pointer, which is why the five kept members are set afterwards.
    std::memset(static_cast<void *>(&b), 0x5a, sizeof b);
    b.rules = &game->rules;
    b.rule_flags = RF_TABOO | RF_DROPS_FIRST;
    b.has_holdings = 1;
    b.large = 1;
    b.drop_mask.w128[0] = {1, 2};
    b.drop_mask.w128[1] = {3, 4};
    clear_board(&b);
    EXPECT_EQ(b.rules, &game->rules);
    EXPECT_EQ(b.rule_flags, RF_TABOO | RF_DROPS_FIRST);
    EXPECT_EQ(b.has_holdings, 1);
    EXPECT_EQ(b.large, 1);
    EXPECT_EQ(b.drop_mask.w128[0], bitboard128_t(1, 2));
    EXPECT_EQ(b.drop_mask.w128[1], bitboard128_t(3, 4));
    EXPECT_EQ(b.hash, 0u);
    EXPECT_EQ(b.pawn_hash, 0u);
    EXPECT_EQ(b.material[0], 0);
    EXPECT_EQ(b.holdings[3][1], 0);
    EXPECT_TRUE(bb_empty(b.side_pieces.w128[0]));
    EXPECT_TRUE(bb_empty(b.royal));
    EXPECT_EQ(b.side_to_move, 0);
    free_game(game);
}

TEST(GameRecord, FreeNullAndNeverResetRecords) {
    free_game(nullptr);
    game_t *game = allocate_game();
    game->rules.name[0] = copy_string("Knight");
    free_game(game);  // no histories, no tables: releases only what exists
}

TEST(GameRecord, ResetWithoutStartPositionLeavesTheTablesToTheSearch) {
    game_t *game = allocate_game();
    reset_game(&*game);
    EXPECT_EQ(game->history_size, 1000);
    EXPECT_EQ(game->board.side_to_move, 0);
    EXPECT_NE(game->plies, nullptr);
    EXPECT_EQ(game->tt, nullptr);
    EXPECT_EQ(game->eval_cache, nullptr);
    reset_game(game);  // a played record resets again without leaking
    free_game(game);
}

TEST(Bitboard128, ShiftsMultiplyAndScans) {
    bitboard128_t one(1, 0);
    for (int n = 0; n < 128; n++) {
        bitboard128_t s = one << n;
        EXPECT_EQ(bb_popcount(s), 1);
        EXPECT_EQ(bb_lowest(s), n);
        EXPECT_EQ(s >> n, one);
    }
    // Counts of 128 and more must give an empty set, whereas such a shift on a built-in integer
    // would be undefined.
    EXPECT_TRUE(bb_empty(one << 128));
    EXPECT_TRUE(bb_empty(bitboard128_t(~0ull, ~0ull) >> 200));
    // (2^64 + 3) * (2^64 + 5) mod 2^128 = 8 * 2^64 + 15
    EXPECT_EQ(bitboard128_t(3, 1) * bitboard128_t(5, 1), bitboard128_t(15, 8));
    // carries across the halves
    EXPECT_EQ(bitboard128_t(~0ull, 0) * bitboard128_t(~0ull, 0), bitboard128_t(1, ~0ull - 1));
    // visiting order: 64..127 before 0..63
    bitboard128_t s(1, 1);
    // bb_pop also removes the bit it returns, so the second call finds bit 0 and the third check
    // an empty set.
    EXPECT_EQ(bb_pop(s), 64);
    EXPECT_EQ(bb_pop(s), 0);
    EXPECT_TRUE(bb_empty(s));
}
