/*
 * Compares the super-piece masks, which join the queen lines of a square with the registered leaps
 * from it, against lines walked square by square. The order matters: set the geometry, clear the
 * slots, parse the leaps, exclude squares, then build the masks. All these tables are global, so
 * the fixture's board() starts a fresh round even in the middle of a test.
 */
#include <gtest/gtest.h>

#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/superpiece.h"

namespace {

struct SuperPieceTest : ::testing::Test {
    game_t *game = allocate_game();
    ~SuperPieceTest() override { free_game(game); }
    void board(int w, int h) {
        init_board_geometry(game, w, h);
        // Without this the leaps parsed for the previous board would still count in the next
        // masks.
        reset_movement_slots();
    }
};

// Queen lines by coordinates, q excluded.
bitboard128_t brute_queen(int w, int h, int q) {
    bitboard128_t set;
    int f0 = q % w, r0 = q / w;
    for (int df = -1; df <= 1; df++)
        for (int dr = -1; dr <= 1; dr++) {
            if (!df && !dr) continue;
            // File and rank are bounded separately, so a ray stops at the edge instead of wrapping
            // into the next row.
            for (int f = f0 + df, r = r0 + dr; f >= 0 && f < w && r >= 0 && r < h; f += df, r += dr)
                set |= bb_square<bitboard128_t>(r * w + f);
        }
    return set;
}

}  // namespace

TEST_F(SuperPieceTest, OrthodoxMasks) {
    board(8, 8);
    parse_leap_move("leap (2,1)");
    parse_leap_move("leap (0,1)|(1,1)");
    EXPECT_EQ(super_piece64[0], ~0ull);  // whole board until built
    build_super_piece_masks();
    EXPECT_EQ(bb_popcount(super_piece64[0]), 23);
    EXPECT_TRUE(bb_has(super_piece64[0], 17));  // b3
    EXPECT_TRUE(bb_has(super_piece64[0], 10));  // c2
    EXPECT_FALSE(bb_has(super_piece64[0], 0));
    EXPECT_EQ(bb_popcount(super_piece64[27]), 35);
    // Slot 0 is the knight, parsed first. The king's slot can be left out because its leaps are on
    // queen lines.
    for (int q = 0; q < 64; q++) EXPECT_EQ(super_piece64[q], brute_queen(8, 8, q).lo | leaper_table64[0][q]) << q;
}

TEST_F(SuperPieceTest, LargeBoardsMatchBruteForce) {
    // 16x8 uses all 128 bits, while 1x16 has no horizontal or diagonal lines.
    const int shapes[][2] = {{10, 8}, {9, 10}, {16, 8}, {1, 16}, {8, 4}};
    for (const auto &shape : shapes) {
        int w = shape[0], h = shape[1];
        board(w, h);
        parse_leap_move("leap (3,1)");
        parse_leap_move("aleap (0,2)");  // side-dependent: only its side-0 targets count
        build_super_piece_masks();
        for (int q = 0; q < w * h; q++)
            EXPECT_EQ(super_piece128[q], brute_queen(w, h, q) | leaper_table128[0][q] | leaper_table128[1][q])
                << w << "x" << h << " square " << q;
    }
    board(10, 8);
    // No leap was parsed since board(), so the masks are queen lines alone.
    build_super_piece_masks();
    EXPECT_TRUE(bb_has(super_piece128[0], 70));  // a8
    EXPECT_TRUE(bb_has(super_piece128[0], 9));   // j1
    EXPECT_TRUE(bb_has(super_piece128[0], 77));  // h8
    EXPECT_EQ(super_piece128[0], brute_queen(10, 8, 0));
}

TEST_F(SuperPieceTest, ExcludedSquaresDropOut) {
    board(8, 8);
    parse_leap_move("leap (2,1)");
    exclude_square(game, 27);
    build_super_piece_masks();
    for (int q = 0; q < 64; q++) EXPECT_FALSE(bb_has(super_piece64[q], 27)) << q;
    board(10, 8);
    parse_leap_move("leap (2,1)");
    exclude_square(game, 44);
    build_super_piece_masks();
    for (int q = 0; q < 80; q++) EXPECT_FALSE(bb_has(super_piece128[q], 44)) << q;
    // an excluded corner must not cut the diagonals folded through file a
    board(10, 8);
    exclude_square(game, 0);
    build_super_piece_masks();
    EXPECT_TRUE(bb_has(super_piece128[33], 6));   // d4 sees g1
    EXPECT_FALSE(bb_has(super_piece128[33], 0));  // but not the excluded a1
    // New geometry puts the masks back to the whole board, so lines of the old shape cannot
    // linger.
    init_board_geometry(game, 10, 8);
    EXPECT_EQ(super_piece128[0], all_squares128);
}
