/*
 * Pins the bit layout of a packed move word, first by exact values, then through the accessors and
 * classifiers that read the same words back. The low five bits hold the number of pieces picked
 * up, the number put down and the holdings flag; 12-bit piece fields follow from bit 5, pick-ups
 * before put-downs. A field is type + 16 * side + 32 * square. The last test covers the bounded
 * append to a move list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/move.h"

TEST(MoveWord, QuietMoveFields) {
    move_t m = encode_quiet(1, 0, 6, 1, 21);
    // 5 is one pick-up plus one put-down times 4. The factors 32 and 131072 place the fields at
    // bits 5 and 17: 1 + 6 * 32 = 193 and 1 + 21 * 32 = 673.
    EXPECT_EQ(m, 0x5u + (1u + 6 * 32) * 32 + (1ull + 21 * 32) * 131072);
    EXPECT_EQ(m, 0x5421825u);
    EXPECT_EQ(move_pickups(m), 1);
    EXPECT_EQ(move_drops(m), 1);
    EXPECT_EQ(move_from(m), 6);
    EXPECT_EQ(move_to(m), 21);
    EXPECT_EQ(field_type(move_field(m, 1)), 1);
    EXPECT_EQ(field_side(move_field(m, 1)), 0);
}

TEST(MoveWord, DropCarriesHoldingsRecord) {
    move_t m = encode_drop(3, 0, 20);
    // The low bits 0x14 are one put-down (4) and the holdings flag (16), with no pick-up.
    EXPECT_EQ(m, 0x465074u);
    EXPECT_TRUE(m & MOVE_HOLDINGS);
    EXPECT_EQ(move_to(m), 20);
    // record behind the one piece field: type 3, side 0, count -1 stored as +1
    EXPECT_EQ((m >> 17) & 0x7f, 3u + 32);
    // a black drop records the black hand
    EXPECT_EQ((encode_drop(2, 1, 70) >> 17) & 0x7f, 2u + 16 + 32);
    EXPECT_EQ(move_to(encode_drop(2, 1, 70)), 70);
}

TEST(MoveWord, CaptureFieldsAndHighSquares) {
    // Square 127 uses all seven square bits: 127 * 32 + 16 + 5 = 4085 still fits in 12 bits.
    move_t m = encode_capture(5, 1, 127, 3, 111, 5, 111);
    EXPECT_EQ(move_pickups(m), 2);
    EXPECT_EQ(move_drops(m), 1);
    EXPECT_EQ(move_from(m), 127);
    EXPECT_EQ(move_to(m), 111);
    EXPECT_EQ(field_side(move_field(m, 1)), 0);  // the victim belongs to the other side
    EXPECT_EQ(m >> 41, 0u);                      // nothing beyond the three fields
}

TEST(MoveWord, Classification) {
    // King 4 and rook 2 leave squares 4 and 7 and land on 6 and 5.
    move_t castle = 0xA | move_t(make_field(4, 0, 4)) << 5 | move_t(make_field(2, 0, 7)) << 17 |
                    move_t(make_field(4, 0, 6)) << 29 | move_t(make_field(2, 0, 5)) << 41 | MOVE_IRREVERSIBLE;
    struct row_t {
        const char *what;
        move_t m;
        bool capture, castling, drop, promotion;
    } rows[] = {
        {"quiet", encode_quiet(1, 0, 6, 1, 21), false, false, false, false},
        {"capture", encode_capture(2, 0, 0, 3, 56, 2, 56), true, false, false, false},
        {"castling", castle, false, true, false, false},
        {"drop", encode_drop(3, 0, 20), false, false, true, false},
        {"promotion", encode_quiet(5, 0, 52, 4, 60), false, false, false, true},
        {"capture promotion", encode_capture(5, 0, 52, 2, 59, 3, 59), true, false, false, true},
        // a pawn taking a queen and becoming a queen is still a promotion
        {"promotion to the victim's type", encode_capture(5, 0, 52, 3, 59, 3, 59), true, false, false, true},
        {"no move", 0, false, false, false, false},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(is_capture(r.m), r.capture);
        EXPECT_EQ(is_castling(r.m), r.castling);
        EXPECT_EQ(is_drop(r.m), r.drop);
        EXPECT_EQ(is_promotion(r.m), r.promotion);
    }
    EXPECT_TRUE(castle & MOVE_IRREVERSIBLE);
    EXPECT_FALSE(encode_capture(2, 0, 0, 3, 56, 2, 56) & (MOVE_IRREVERSIBLE | MOVE_KEEP_SIDE | MOVE_SET_EP));
}

TEST(MoveWord, ListAppendStopsAtCapacity) {
    auto list = std::make_unique<move_list_t>();
    list->moves[MOVE_LIST_CAPACITY - 1] = 0;
    int count = 0;
    for (int i = 0; i < MOVE_LIST_CAPACITY; i++) ASSERT_TRUE(list_append(list.get(), count, move_t(i + 1)));
    // A refused append must leave both the count and the last stored move alone.
    EXPECT_FALSE(list_append(list.get(), count, 99999));
    EXPECT_EQ(count, MOVE_LIST_CAPACITY);
    EXPECT_EQ(list->moves[MOVE_LIST_CAPACITY - 1], move_t(MOVE_LIST_CAPACITY));
}
