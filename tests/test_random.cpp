#include <gtest/gtest.h>

#include "board/random.h"

// Expected values come from an independent implementation of the published
// MT19937 with the multiply-by-69069 seeding rule.
TEST(Random, UnseededDrawUsesReferenceSeed) {
    mt_index = 625;
    const uint32_t expected[] = {0xd13c8af5, 0xffc27482, 0x82a6958b, 0x21ac240a, 0x09110bba};
    for (uint32_t e : expected) EXPECT_EQ(draw_random32(), e);
}

TEST(Random, StartupSeedAndRegeneration) {
    seed_random(0x1422CE55u);
    EXPECT_EQ(mt_index, 624);
    const uint32_t first[] = {0xb51754f5, 0xe711b813, 0x705f2cd3, 0x1a63ba65, 0xb7373b22};
    for (uint32_t e : first) EXPECT_EQ(draw_random32(), e);
    for (int i = 5; i < 623; i++) draw_random32();
    EXPECT_EQ(draw_random32(), 0x04d8c088u);  // draw 624: last of the first state
    EXPECT_EQ(mt_index, 624);
    EXPECT_EQ(draw_random32(), 0x8f9a4e45u);  // draw 625 regenerates
    EXPECT_EQ(mt_index, 1);
    EXPECT_EQ(draw_random32(), 0x97747d58u);
}

TEST(Random, HashKeysFollowFromTheSeed) {
    init_hash_keys();
    // high draw first, the low draw never sign-extended
    EXPECT_EQ(piece_key[0][0][0], 0xb51754f5e711b813ull);
    EXPECT_EQ(side_key, 0x3e61c7e8d59e60a6ull);
    uint64_t first = piece_key[15][1][127];
    init_hash_keys();
    EXPECT_EQ(piece_key[15][1][127], first);
}
