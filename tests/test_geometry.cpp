/*
 * Checks the square masks, names, directions and line-attack tables that init_board_geometry
 * derives from a board's width and height. The tables are globals shared by the whole process, so
 * each shape replaces the one before, and a test has to build the geometry it wants before reading
 * them. Only 8x8 uses the 64-bit tables; other shapes use the 128-bit ones. Small cases compare
 * against written-out constants, while the large line tables are compared with a slow walk over
 * coordinates that shares no code with them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/geometry.h"

namespace {

// googletest builds a new fixture for each test, so each gets its own game, released in the
// destructor even after a failed assertion. The geometry globals are not reset between tests.
struct GeometryTest : ::testing::Test {
    game_t *game = allocate_game();
    ~GeometryTest() override { free_game(game); }
};

bitboard128_t squares128(std::initializer_list<int> list) {
    bitboard128_t b;
    for (int s : list) b |= bb_square<bitboard128_t>(s);
    return b;
}

// Independent scan of one line of the board by coordinates: the four line sets
// for a piece at (file, rank) moving by (df, dr), with occupancy given per square.
struct line_sets128_t {
    bitboard128_t slide, slide_capture, hop, hop_capture;
};
// Walks away from the piece in both senses of (df, dr). Squares up to and including the first
// blocker go into slide, those after it up to and including the second go into hop, and the
// blockers themselves also go into the capture sets. On 8 files with the piece on file 4 and files
// 0 and 2 occupied, slide is 0xec, slide_capture 0x04, hop 0x03 and hop_capture 0x01. The walk
// starts one step away, so the piece's own square never matters.
line_sets128_t brute_line(int w, int h, int file, int rank, int df, int dr, const bitboard128_t &occupied) {
    line_sets128_t r;
    for (int sign = -1; sign <= 1; sign += 2) {
        int blockers = 0;
        for (int f = file + sign * df, k = rank + sign * dr; f >= 0 && f < w && k >= 0 && k < h;
             f += sign * df, k += sign * dr) {
            int s = k * w + f;
            bool occ = bb_has(occupied, s);
            if (blockers == 0) r.slide |= bb_square<bitboard128_t>(s);
            else r.hop |= bb_square<bitboard128_t>(s);
            if (occ) {
                if (blockers == 0) r.slide_capture |= bb_square<bitboard128_t>(s);
                else r.hop_capture |= bb_square<bitboard128_t>(s);
                if (++blockers == 2) break;
            }
        }
    }
    return r;
}

}  // namespace

TEST_F(GeometryTest, EightByEightMasksAndNames) {
    init_board_geometry(game, 8, 8);
    EXPECT_EQ(game->board.large, 0);
    EXPECT_EQ(game->large, 0);
    EXPECT_EQ(all_squares64, ~0ull);
    EXPECT_EQ(rank_mask64[7], 0xff00000000000000ull);
    EXPECT_EQ(file_mask64[7], 0x8080808080808080ull);
    EXPECT_EQ(edge_squares64, 0xff818181818181ffull);
    EXPECT_EQ(dark_squares64, 0xaa55aa55aa55aa55ull);
    EXPECT_EQ(light_squares64, 0x55aa55aa55aa55aaull);
    // Diagonals are numbered rank - file + 7, so h1 is 0, the long one from a1 is 7 and a8 is 14.
    // Anti-diagonals are numbered rank + file. An 8x8 board has 15 of each, which leaves entry 15
    // empty.
    EXPECT_EQ(diagonal_mask64[7], 0x8040201008040201ull);
    EXPECT_EQ(diagonal_mask64[0], 1ull << 7);
    EXPECT_EQ(diagonal_mask64[14], 1ull << 56);
    EXPECT_EQ(anti_diagonal_mask64[7], 0x0102040810204080ull);
    EXPECT_EQ(diagonal_mask64[15], 0u);
    EXPECT_EQ(anti_diagonal_mask64[15], 0u);
    EXPECT_STREQ(square_name[0], "a1");
    EXPECT_STREQ(square_name[63], "h8");
    EXPECT_EQ(square_name[64], nullptr);
    // Rank sits in the high four bits and file in the low four: h8 is rank 7, file 7.
    EXPECT_EQ(square_info[63], 0x77);
    EXPECT_EQ(square_bit64[37], 1ull << 37);
    for (int s = 0; s < 64; s++) EXPECT_EQ(super_piece64[s], ~0ull);
}

TEST_F(GeometryTest, RankTables64) {
    build_lookup_tables64();
    struct {
        int file;
        int occupancy;
        uint64_t slide, slide_capture, hop, hop_capture;
    } cases[] = {
        {4, 0x00, 0xef, 0x00, 0x00, 0x00},
        {4, 0x81, 0xef, 0x81, 0x00, 0x00},
        {4, 0x05, 0xec, 0x04, 0x03, 0x01},
        {4, 0x15, 0xec, 0x04, 0x03, 0x01},  // own square ignored
        {0, 0x12, 0x02, 0x02, 0x1c, 0x10},
        {7, 0x00, 0x7f, 0x00, 0x00, 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.occupancy);
        // The first index is the piece's file and the second the occupancy of its rank, one bit
        // per file. With the piece on file 0 and occupancy 0x12, the slide stops on file 1 and the
        // hop covers files 2 to 4, giving 0x1c.
        EXPECT_EQ(rank_slide64[c.file][c.occupancy], c.slide);
        EXPECT_EQ(rank_slide_capture64[c.file][c.occupancy], c.slide_capture);
        EXPECT_EQ(rank_hop64[c.file][c.occupancy], c.hop);
        EXPECT_EQ(rank_hop_capture64[c.file][c.occupancy], c.hop_capture);
    }
}

TEST_F(GeometryTest, TenByEightIsLarge) {
    init_board_geometry(game, 10, 8);
    EXPECT_EQ(game->board.large, 1);
    EXPECT_EQ(game->large, 1);
    bitboard128_t all;
    for (int s = 0; s < 80; s++) all |= bb_square<bitboard128_t>(s);
    EXPECT_EQ(all_squares128, all);
    EXPECT_EQ(file_a128, squares128({0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(last_file128, squares128({9, 19, 29, 39, 49, 59, 69, 79}));
    // Directions run clockwise from north. On a board 10 wide, a step up a rank adds 10 and a step
    // east adds 1, so north-east is 11 and south-east is -9.
    const int deltas[8] = {10, 11, 1, -9, -10, -11, -1, 9};
    for (int d = 0; d < 8; d++) EXPECT_EQ(direction_delta128[d], deltas[d]);
    // The wrap mask names the squares a step may start from. Without it, a north-east step from
    // j1, square 9, would land on square 20, which is a3. Due south cannot wrap, so its mask is
    // the whole board.
    EXPECT_EQ(direction_wrap128[1], ~last_file128);
    EXPECT_EQ(direction_wrap128[6], ~file_a128);
    EXPECT_EQ(direction_wrap128[4], all_squares128);
    EXPECT_EQ(rank_index_mask, 0x3ff);
    EXPECT_STREQ(square_name[79], "j8");
    EXPECT_EQ(square_name[80], nullptr);
    EXPECT_EQ(square_info[79], 0x79);
    // Two ranks of 10 and two files of 8 share four corners: 20 + 16 - 4 = 32.
    EXPECT_EQ(bb_popcount(edge_squares128), 32);
    EXPECT_EQ(bb_popcount(dark_squares128), 40);
    EXPECT_TRUE(bb_has(dark_squares128, 0));
    EXPECT_TRUE(bb_has(light_squares128, 10));  // a2
    EXPECT_TRUE(bb_empty(rank_mask128[8]));
    EXPECT_TRUE(bb_empty(file_mask128[10]));
    EXPECT_EQ(ranks_below128[0], bitboard128_t{});
    EXPECT_EQ(ranks_above128[6], rank_mask128[7]);
    EXPECT_EQ(ranks_below128[2], rank_mask128[0] | rank_mask128[1]);
    for (int s = 0; s < 80; s++) EXPECT_EQ(super_piece128[s], all_squares128);
    EXPECT_EQ(large_tables_built, 1);
}

TEST_F(GeometryTest, NineByTenDiagonalsAndHalves) {
    init_board_geometry(game, 9, 10);
    // On this shape the diagonal number is rank - file + 9: square 0 gives 9 and square 8, the end
    // of the first rank, gives 1, so entry 0 stays empty. Square 89 is file 8, rank 9, and its
    // anti-diagonal is 8 + 9 = 17.
    EXPECT_EQ(diagonal_of[0], 9);
    EXPECT_EQ(anti_diagonal_of[89], 17);
    EXPECT_EQ(lower_half128, rank_mask128[0] | rank_mask128[1] | rank_mask128[2] | rank_mask128[3] | rank_mask128[4]);
    EXPECT_EQ(upper_half128, all_squares128 & ~lower_half128);
    EXPECT_EQ(diagonal_mask128[9], squares128({0, 10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(anti_diagonal_mask128[17], squares128({89}));
    EXPECT_EQ(diagonal_mask128[1], squares128({8}));
    EXPECT_TRUE(bb_empty(diagonal_mask128[0]));
}

TEST_F(GeometryTest, OnlyEightByEightIsSmall) {
    const int shapes[][2] = {{8, 9}, {8, 4}, {6, 6}, {7, 8}, {1, 16}};
    for (const auto &shape : shapes) {
        init_board_geometry(game, shape[0], shape[1]);
        // The choice depends on the shape and not on the number of squares: 8x4 has just 32 and is
        // still large.
        EXPECT_EQ(game->large, 1) << shape[0] << "x" << shape[1];
        EXPECT_EQ(bb_popcount(all_squares128), shape[0] * shape[1]);
    }
    init_board_geometry(game, 12, 12);  // more than 128 squares: refused, the geometry stays
    // The width is still 1 from the 1x16 board, the last shape accepted before the refusal.
    EXPECT_EQ(board_width, 1);
    init_board_geometry(game, 8, 8);
    EXPECT_EQ(game->large, 0);
    EXPECT_EQ(large_tables_built, 1);  // never cleared
}

TEST_F(GeometryTest, LineTables128MatchBruteForce) {
    const int shapes[][2] = {{10, 8}, {16, 8}, {12, 10}, {8, 16}, {1, 16}};
    std::mt19937 rng(7);
    for (const auto &shape : shapes) {
        int w = shape[0], h = shape[1];
        init_board_geometry(game, w, h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Cleared at the first mismatch, which ends the exhaustive loops. With 16 files there are
        // 16 * 65536 combinations, and a broken table would otherwise flood the log.
        bool ok = true;
        // every occupancy of the first rank and of the first file
        for (int p = 0; p < w && ok; p++) {
            for (uint32_t o = 0; o < (1u << w) && ok; o++) {
                bitboard128_t occ;
                for (int k = 0; k < w; k++)
                    if (o >> k & 1) occ |= bb_square<bitboard128_t>(k);
                line_sets128_t e = brute_line(w, h, p, 0, 1, 0, occ);
                // Occupancies that include the piece's own square are tried too, so the table must
                // give the same answer whether or not that bit is set.
                ok = rank_slide128[p][o] == e.slide && rank_slide_capture128[p][o] == e.slide_capture &&
                     rank_hop128[p][o] == e.hop && rank_hop_capture128[p][o] == e.hop_capture;
                EXPECT_TRUE(ok) << "rank, file " << p << " occupancy " << o;
            }
        }
        for (int p = 0; p < h && ok; p++) {
            for (uint32_t o = 0; o < (1u << h) && ok; o++) {
                bitboard128_t occ;
                for (int k = 0; k < h; k++)
                    if (o >> k & 1) occ |= bb_square<bitboard128_t>(k * w);
                // File tables hold their result on file 0, where rank k is square k * w, although
                // the occupancy index packs the ranks into adjacent bits.
                line_sets128_t e = brute_line(w, h, 0, p, 0, 1, occ);
                ok = file_slide128[p][o] == e.slide && file_slide_capture128[p][o] == e.slide_capture &&
                     file_hop128[p][o] == e.hop && file_hop_capture128[p][o] == e.hop_capture;
                EXPECT_TRUE(ok) << "file, rank " << p << " occupancy " << o;
            }
        }
        // shifted onto other lines of random positions
        for (int trial = 0; trial < 200; trial++) {
            // The generator gives 32 bits a call, so two draws make up each half. The mask drops
            // bits beyond the last square.
            bitboard128_t occ = bitboard128_t(rng() | uint64_t(rng()) << 32, rng() | uint64_t(rng()) << 32) &
                                all_squares128;
            int s = int(rng() % uint32_t(w * h)), r = s / w, f = s % w;
            uint32_t rank_occ = 0, file_occ = 0;
            // Both occupancies are gathered down to bit 0, because the tables describe only the
            // first rank and the first file. The looked-up set is then moved into place: by r * w
            // for a rank, so 30 for rank 3 on a board 10 wide, and by f for a file.
            for (int k = 0; k < w; k++) rank_occ |= uint32_t(bb_has(occ, r * w + k)) << k;
            for (int k = 0; k < h; k++) file_occ |= uint32_t(bb_has(occ, k * w + f)) << k;
            line_sets128_t er = brute_line(w, h, f, r, 1, 0, occ), ef = brute_line(w, h, f, r, 0, 1, occ);
            EXPECT_EQ(rank_slide128[f][rank_occ] << (r * w), er.slide);
            EXPECT_EQ(rank_hop_capture128[f][rank_occ] << (r * w), er.hop_capture);
            EXPECT_EQ(file_slide128[r][file_occ] << f, ef.slide);
            EXPECT_EQ(file_hop128[r][file_occ] << f, ef.hop);
        }
    }
}

TEST_F(GeometryTest, ExcludeSquare) {
    init_board_geometry(game, 8, 8);
    exclude_square(game, 0);
    EXPECT_FALSE(bb_has(all_squares64, 0));
    EXPECT_FALSE(bb_has(edge_squares64, 0));
    EXPECT_FALSE(bb_has(dark_squares64, 0));
    EXPECT_FALSE(bb_has(rank_mask64[0], 0));
    // Exclusion does not touch every mask: the 8x8 file masks keep the square, while the large
    // file masks checked below lose it.
    EXPECT_TRUE(bb_has(file_mask64[0], 0));
    exclude_square(game, 64);  // off the board: ignored
    exclude_square(game, -1);
    EXPECT_EQ(bb_popcount(all_squares64), 63);
    init_board_geometry(game, 8, 8);
    EXPECT_EQ(all_squares64, ~0ull);

    init_board_geometry(game, 10, 8);
    exclude_square(game, 0);
    // Squares 80 and 127 fit in a 128-bit set but lie beyond the 80 squares of this board, so the
    // count stays 79.
    exclude_square(game, 80);
    exclude_square(game, 127);
    EXPECT_EQ(bb_popcount(all_squares128), 79);
    EXPECT_FALSE(bb_has(file_mask128[0], 0));
    EXPECT_TRUE(bb_has(file_a128, 0));  // kept whole for the diagonal folding
    EXPECT_FALSE(bb_has(lower_half128, 0));
    EXPECT_FALSE(bb_has(ranks_below128[1], 0));
    EXPECT_TRUE(bb_has(dark_squares128, 0));
    EXPECT_TRUE(bb_has(diagonal_mask128[diagonal_of[0]], 0));
}

TEST_F(GeometryTest, StepSetKeepsToTheBoard) {
    init_board_geometry(game, 10, 8);
    // a stepper on the last file stepping east leaves nothing
    EXPECT_TRUE(bb_empty(step_set(last_file128, 2) & all_squares128));
    // Compared without masking by the board, so a west step from file a must leave no stray bit at
    // all.
    EXPECT_EQ(step_set(file_a128, 6), bitboard128_t{});
    EXPECT_EQ(step_set(squares128({0}), 1), squares128({11}));
    init_board_geometry(game, 8, 8);
    EXPECT_EQ(step_set(file_mask64[7], 2), 0u);
    EXPECT_EQ(step_set(bitboard64_t(1), 1), 1ull << 9);
}
