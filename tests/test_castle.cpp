/*
 * Tests the castling masks, which are globals: for each side and wing, the squares of king and
 * rook, the squares that must be empty, and the squares the king must find unattacked.
 * init_board_geometry fills in defaults and define_castle then overwrites one wing of one side, so
 * the geometry call has to come first. The tests compare those masks and the king's destinations
 * with hand-made sets, on the 8x8 board and on 10x8.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/castle.h"
#include "board/geometry.h"

namespace {

struct CastleTest : ::testing::Test {
    game_t *game = allocate_game();
    ~CastleTest() override { free_game(game); }
    static bitboard128_t set128(std::initializer_list<int> squares) {
        bitboard128_t b;
        for (int s : squares) b |= bb_square<bitboard128_t>(s);
        return b;
    }
};

// The two arrays are compared separately because the struct may end in padding after the four
// bytes of to, and its content is not defined.
struct masks64_t {
    bitboard64_t v[12];
    uint8_t to[4];
    bool operator==(const masks64_t &o) const {
        return std::memcmp(v, o.v, sizeof v) == 0 && std::memcmp(to, o.to, sizeof to) == 0;
    }
};
// Each side takes six masks, short wing first, so side 1's long empty mask is v[6 + 4] = v[10].
// Copies are needed because define_castle writes to the globals themselves.
masks64_t snapshot64() {
    masks64_t m;
    for (int s = 0; s < 2; s++) {
        m.v[6 * s + 0] = castle_short_pieces64[s];
        m.v[6 * s + 1] = castle_short_empty64[s];
        m.v[6 * s + 2] = castle_short_safe64[s];
        m.v[6 * s + 3] = castle_long_pieces64[s];
        m.v[6 * s + 4] = castle_long_empty64[s];
        m.v[6 * s + 5] = castle_long_safe64[s];
        m.to[2 * s] = castle_short_king_to[s];
        m.to[2 * s + 1] = castle_long_king_to[s];
    }
    return m;
}

}  // namespace

TEST_F(CastleTest, OrthodoxDefinitionsEqualTheDefaults) {
    init_board_geometry(game, 8, 8);
    EXPECT_EQ(castle_short_pieces64[0], 0x90u);
    // Bits 61 and 62 are f8 and g8. On the long wing b1 must be empty for the rook, but it is not
    // in the safe set because the king does not cross it.
    EXPECT_EQ(castle_short_empty64[1], 0x6000000000000000ull);
    EXPECT_EQ(castle_long_safe64[1], 0x1c00000000000000ull);
    EXPECT_EQ(castle_long_empty64[0], 0x0eu);
    EXPECT_STREQ(castle_short_name, "O-O");
    EXPECT_STREQ(castle_long_name, "O-O-O");
    masks64_t defaults = snapshot64();
    define_castle(false, 0, 4, 6, 7);
    define_castle(false, 0, 4, 2, 0);
    define_castle(false, 1, 60, 62, 63);
    define_castle(false, 1, 60, 58, 56);
    EXPECT_TRUE(snapshot64() == defaults);
    EXPECT_EQ(castle_short_pieces128[0], set128({4, 7}));  // both widths written
}

TEST_F(CastleTest, LargeBoardDefaultsAreEmpty) {
    init_board_geometry(game, 10, 8);
    for (int s = 0; s < 2; s++) {
        for (const bitboard128_t *m : {castle_short_pieces128, castle_short_empty128, castle_short_safe128,
                                       castle_long_pieces128, castle_long_empty128, castle_long_safe128})
            EXPECT_TRUE(bb_empty(m[s]));
    }
    // The destinations have defaults even though the masks are empty: 75 is 7 * 10 + 5, the f-file
    // on the eighth rank.
    EXPECT_EQ(castle_short_king_to[0], 5);
    EXPECT_EQ(castle_short_king_to[1], 75);
    EXPECT_EQ(castle_long_king_to[0], 2);
    EXPECT_EQ(castle_long_king_to[1], 72);
}

TEST_F(CastleTest, LargeBoardDefinitions) {
    struct {
        int w, h, side, king_from, king_to, rook_from;
        bool is_short;
        std::initializer_list<int> empty, safe;
    } cases[] = {
        {10, 8, 0, 5, 8, 9, true, {6, 7, 8}, {5, 6, 7, 8}},           // Capablanca short
        {10, 8, 0, 5, 2, 0, false, {1, 2, 3, 4}, {2, 3, 4, 5}},       // Capablanca long
        {10, 8, 1, 75, 78, 79, true, {76, 77, 78}, {75, 76, 77, 78}},
        {10, 8, 0, 4, 1, 0, false, {1, 2, 3}, {1, 2, 3, 4}},          // Janus long
        {10, 8, 0, 4, 8, 9, true, {5, 6, 7, 8}, {4, 5, 6, 7, 8}},     // Janus short
    };
    for (const auto &c : cases) {
        // Setting the geometry again clears the wing defined by the previous case. Otherwise the
        // short wing of the first case would still be there when the second expects it to be
        // empty.
        init_board_geometry(game, c.w, c.h);
        define_castle(true, c.side, c.king_from, c.king_to, c.rook_from);
        SCOPED_TRACE(c.king_to);
        const bitboard128_t *pieces = c.is_short ? castle_short_pieces128 : castle_long_pieces128;
        const bitboard128_t *empty = c.is_short ? castle_short_empty128 : castle_long_empty128;
        const bitboard128_t *safe = c.is_short ? castle_short_safe128 : castle_long_safe128;
        EXPECT_EQ(pieces[c.side], set128({c.king_from, c.rook_from}));
        EXPECT_EQ(empty[c.side], set128(c.empty));
        EXPECT_EQ(safe[c.side], set128(c.safe));
        EXPECT_EQ((c.is_short ? castle_short_king_to : castle_long_king_to)[c.side], c.king_to);
        // the other wing and the other side keep their defaults
        EXPECT_TRUE(bb_empty((c.is_short ? castle_long_pieces128 : castle_short_pieces128)[c.side]));
        EXPECT_TRUE(bb_empty(castle_short_pieces128[1 - c.side] | castle_long_pieces128[1 - c.side]));
    }
}

TEST_F(CastleTest, KingOutsideTheRookPath) {
    init_board_geometry(game, 8, 8);
    // king h1 to g1 with the a1 rook (to f1): counts as short; the rook's path must be clear too
    define_castle(false, 0, 7, 6, 0);
    // The rook stands to the king's left, yet the castle is stored as short, so the wing does not
    // follow from the rook's side. The king goes from 7 to 6 and the rook from 0 to 5, which makes
    // bits 1 to 6, or 0x7e, the squares to be clear.
    EXPECT_EQ(castle_short_pieces64[0], 0x81u);
    EXPECT_EQ(castle_short_empty64[0], 0x7eu);
    EXPECT_EQ(castle_short_safe64[0], 0xc0u);
    // king b1 to c1 with the a1 rook (to d1)
    define_castle(false, 0, 1, 2, 0);
    // The rook passes over b1, but the king itself stands there, so only c1 and d1 have to be
    // empty: bits 2 and 3, or 0x0c.
    EXPECT_EQ(castle_long_empty64[0], 0x0cu);
    EXPECT_EQ(castle_long_safe64[0], 0x06u);
    EXPECT_EQ(castle_long_king_to[0], 2);
}

TEST_F(CastleTest, BadSquaresAreIgnored) {
    init_board_geometry(game, 10, 8);
    define_castle(true, 0, 5, 8, 80);    // rook off the board
    define_castle(true, 0, 5, 18, 19);   // destination on another rank
    define_castle(true, 0, 5, 8, 19);    // rook on another rank
    define_castle(true, 0, -1, 8, 9);
    define_castle(true, 2, 5, 8, 9);     // no such side
    // The calls ask for king destinations 8 or 18, so the default of 5 shows that a rejected
    // definition writes neither masks nor destination.
    for (int s = 0; s < 2; s++) EXPECT_TRUE(bb_empty(castle_short_pieces128[s] | castle_short_empty128[s]));
    EXPECT_EQ(castle_short_king_to[0], 5);
}
