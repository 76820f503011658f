/*
 * Checks how move texts become packed descriptors and what the tables behind them then hold.
 * Slides and hops fit in the descriptor's low byte; steps and leaps take numbered slots, whose
 * numbers go into the nibble at bit 8 for steps and into those at bits 16, 20 and 24 for a leap's
 * first leg, second leg and mask. Slots are global and handed out in order, so the expected
 * numbers depend on what a test parsed since its last reset. Leap tables are built for the current
 * board, so geometry comes before parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/geometry.h"
#include "board/movedesc.h"

namespace {

// Each test starts on 8x8 with no slots taken. Calling board() again changes the size and restarts
// the numbering, since tables built for the old size no longer fit.
struct MoveDescTest : ::testing::Test {
    game_t *game = allocate_game();
    void SetUp() override { board(8, 8); }
    ~MoveDescTest() override { free_game(game); }
    void board(int w, int h) {
        init_board_geometry(game, w, h);
        reset_movement_slots();
    }
    // Square of a name like "e2" on the current board.
    static int sq(const char *name) { return (std::stoi(name + 1) - 1) * board_width + (name[0] - 'a'); }
    // Square numbers depend on board_width, so a set must be built after board(): e2 is 12 on 8x8
    // but 13 on 9x10.
    static bitboard64_t set64(std::initializer_list<const char *> names) {
        bitboard64_t b = 0;
        for (const char *n : names) b |= bb_square<bitboard64_t>(sq(n));
        return b;
    }
    static bitboard128_t set128(std::initializer_list<const char *> names) {
        bitboard128_t b;
        for (const char *n : names) b |= bb_square<bitboard128_t>(sq(n));
        return b;
    }
};

// Returned when a leap finds no free slot or its text is null; a malformed text yields 0 instead.
constexpr move_desc_t FAILED = 0xffffffffu;

}  // namespace

TEST_F(MoveDescTest, TextsWithoutSlots) {
    struct {
        const char *text;
        move_desc_t desc;
    } cases[] = {
        {"none", 0},         {"", 0},          {"  \t\n", 0},           {"knight (2,1)", 0},
        {"Slide (H,V)", 0},  {"slide (H,V)", 0x3}, {"slide (D,A)", 0xc}, {"slide (H,V,D,A)", 0xf},
        {"hop (H,V)", 0x30}, {"  slide (H)", 0x1}, {"slide (H,V) hop (D,A)", 0xc3}, {"hop (H) slide (V)", 0x12},
        {"slide (v,h)", 0},
    };
    // H is 1, V is 2, D with A is 12, and hops use the same bits shifted left by four: "hop (H)
    // slide (V)" is 0x10 + 2.
    for (const auto &c : cases) {
        EXPECT_EQ(parse_move_description(c.text), c.desc) << '"' << c.text << '"';
    }
    EXPECT_EQ(parse_move_description(nullptr), 0u);
    EXPECT_EQ(leaper_count, 0);
    // Step slot 0 stays reserved, so a zero step nibble can mean no steps.
    EXPECT_EQ(step_count, 1);
}

TEST_F(MoveDescTest, StepSlots) {
    EXPECT_EQ(parse_step_move("step N"), 0x100u);
    EXPECT_EQ(step_desc[1], 1u);
    EXPECT_EQ(parse_step_move("step NE, NW"), 0x200u);
    // Each direction owns three bits for its count, clockwise from N at bit 0 to NW at bit 21. One
    // step NE and one NW give (1 << 3) + (1 << 21) = 0x200008.
    EXPECT_EQ(step_desc[2], 0x200008u);
    EXPECT_EQ(parse_move_description("step 2N"), 0x300u);
    EXPECT_EQ(step_desc[3], 2u);
    EXPECT_EQ(parse_step_move("step W,E"), 0x400u);
    EXPECT_EQ(step_desc[4], (1u << 18) | (1u << 6));
    EXPECT_EQ(parse_step_move("step 2NE,2NW"), 0x500u);
    EXPECT_EQ(step_desc[5], (2u << 3) | (2u << 21));
    EXPECT_EQ(parse_step_move("step N,NW,NE,SW,SE"), 0x600u);
    EXPECT_EQ(step_desc[6], 1u | 1u << 21 | 1u << 3 | 1u << 15 | 1u << 9);
    EXPECT_EQ(parse_step_move("step 7S, 1S, X"), 0x700u);  // counts ORed; an unknown direction is N
    EXPECT_EQ(step_desc[7], 7u << 12 | 1u);
    EXPECT_EQ(parse_step_move("step "), 0x800u);  // takes a slot with no steps
    EXPECT_EQ(step_desc[8], 0u);
    EXPECT_EQ(step_count, 9);
    // no slot taken by these
    const char *const refused[] = {"step\tN", "step", "stepN", "steps N", "step 8N", "step N,12E", nullptr};
    // Seven is the largest count that three bits hold, so 8N and 12E are refused. In "N,12E" the
    // valid first part is dropped with the rest.
    for (const char *text : refused)
        EXPECT_EQ(parse_step_move(text), 0u) << (text ? text : "null");
    EXPECT_EQ(step_count, 9);
}

TEST_F(MoveDescTest, SixteenthStepDescriptionFails) {
    // Equal step texts are not shared, so fifteen of them use up slots 1 to 15, all that the
    // nibble can name besides 0.
    for (int i = 1; i <= 15; i++) EXPECT_EQ(parse_step_move("step N"), move_desc_t(i) << 8);
    // A full step table gives 0, the same as a refused text, where leaps give FAILED.
    EXPECT_EQ(parse_step_move("step N"), 0u);
    EXPECT_EQ(step_count, 16);
    reset_movement_slots();
    EXPECT_EQ(parse_step_move("step S"), 0x100u);
}

TEST_F(MoveDescTest, SymmetricLeapsAndReuse) {
    move_desc_t knight = parse_leap_move("leap (2,1)");
    EXPECT_EQ(knight, MD_LEAP);
    EXPECT_EQ(leaper_desc[0], 2 + 16 * 1);
    EXPECT_EQ(leaper_table64[0][sq("a1")], set64({"b3", "c2"}));
    EXPECT_EQ(bb_popcount(leaper_table64[0][sq("d4")]), 8);
    EXPECT_EQ(parse_leap_move("leap (1,2)"), knight);
    EXPECT_EQ(parse_move_description("  leap (2,1)"), knight);
    EXPECT_EQ(leaper_count, 1);

    move_desc_t list = parse_leap_move("leap (0,1)|(1,1)");
    EXPECT_EQ(list, MD_LEAP | 1u << 16);
    // 255 marks a table that no later text may share, as its targets cannot be told from one pair
    // of numbers.
    EXPECT_EQ(leaper_desc[1], 255);
    EXPECT_EQ(leaper_table64[1][sq("a1")], set64({"a2", "b1", "b2"}));
    EXPECT_EQ(parse_leap_move("leap (0,1)|(1,1)"), MD_LEAP | 2u << 16);  // lists are never shared
    EXPECT_EQ(parse_leap_move("leap (0,1)"), MD_LEAP | 3u << 16);
    EXPECT_EQ(parse_leap_move("leap (1,0)|leap (2,0)"), MD_LEAP | 4u << 16);
    EXPECT_EQ(leaper_table64[4][sq("a1")], set64({"a2", "a3", "b1", "c1"}));
    EXPECT_EQ(parse_leap_move("leap (15,15)"), MD_LEAP | 5u << 16);  // its numbers read as the list marker
    EXPECT_EQ(leaper_count, 6);
}

TEST_F(MoveDescTest, RefusedLeapTexts) {
    struct {
        const char *text;
        move_desc_t desc;
    } cases[] = {
        {"leap", 0}, {"leap x", 0}, {"leap (2)", 0}, {"leap (16,1)", 0}, {"leap (1,1)|(1,99)", 0},
        {"leap ((1,1)+(1,20))", 0}, {nullptr, FAILED},
    };
    for (const auto &c : cases) EXPECT_EQ(parse_leap_move(c.text), c.desc) << (c.text ? c.text : "null");
    // One bad number voids the whole text: "(1,1)|(1,99)" must not leave a slot taken for its good
    // first part.
    EXPECT_EQ(leaper_count, 0);
}

TEST_F(MoveDescTest, TwoStageAndMaskedLeaps) {
    move_desc_t horse = parse_leap_move("leap ((0,1)+(1,1))&(2,1)");
    // Slots are taken in reading order: (0,1) is 0, (1,1) is 1 and the mask (2,1) is 2. The
    // elephant then uses slot 1 for both legs and adds only slot 3.
    EXPECT_EQ(horse, MD_LEAP | MD_LEAP_SECOND | MD_LEAP_MASKED | 0u << 16 | 1u << 20 | 2u << 24);
    move_desc_t elephant = parse_leap_move("leap ((1,1)+(1,1))&(2,2)");
    EXPECT_EQ(elephant, MD_LEAP | MD_LEAP_SECOND | MD_LEAP_MASKED | 1u << 16 | 1u << 20 | 3u << 24);
    EXPECT_EQ(leaper_count, 4);
    EXPECT_EQ(parse_leap_move("leap (1,1)&(2,2)"), MD_LEAP | MD_LEAP_MASKED | 1u << 16 | 3u << 24);
    EXPECT_EQ(parse_leap_move("leap ((0,1)+(0,1))"), MD_LEAP | MD_LEAP_SECOND | 0u << 16 | 0u << 20);
    EXPECT_EQ(leaper_count, 4);
}

TEST_F(MoveDescTest, NewLegSlotStartsEmpty) {
    // an earlier variant fills slots 0 to 2 with many targets
    parse_leap_move("leap (1,0)|(2,0)|(3,0)");
    parse_leap_move("leap (1,1)|(2,2)|(3,3)");
    parse_leap_move("leap (2,1)|(3,1)");
    reset_movement_slots();
    parse_leap_move("leap (0,1)|(1,0)");
    move_desc_t d = parse_leap_move("leap ((1,1)+(2,2))&(3,3)");
    ASSERT_EQ(d, MD_LEAP | MD_LEAP_SECOND | MD_LEAP_MASKED | 1u << 16 | 2u << 20 | 3u << 24);
    // Slot 2 held (2,1)|(3,1) before the reset, so a1 had b3, c2, b4 and d2. Comparing the whole
    // set shows that none of them is left beside c3.
    EXPECT_EQ(leaper_table64[2][sq("a1")], set64({"c3"}));
    EXPECT_EQ(leaper_table64[3][sq("a1")], set64({"d4"}));
}

TEST_F(MoveDescTest, SideDependentLeaps) {
    move_desc_t pawn = parse_leap_move("aleap (0,1)|(-1,0)|(1,0)");
    EXPECT_EQ(pawn, MD_ASYMMETRIC | MD_LEAP);
    EXPECT_EQ(leaper_desc[0], 255);
    // One slot serves both sides: side 0 takes the offsets as written, side 1 with the rank
    // direction reversed. From e2, (0,1) is e3 for one and e1 for the other.
    EXPECT_EQ(leaper_table<bitboard64_t>(0, sq("e2"), 0), set64({"e3", "d2", "f2"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(0, sq("e2"), 1), set64({"e1", "d2", "f2"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(0, sq("e1"), 1), set64({"d1", "f1"}));
    EXPECT_EQ(parse_leap_move("leap (0,1)"), MD_LEAP | 1u << 16);  // not served by the one-sided slot

    move_desc_t ferz = parse_leap_move("aleap (0,1)|(1,1)|(1,-1)|(-1,-1)|(-1,1)");
    EXPECT_EQ(ferz, MD_ASYMMETRIC | MD_LEAP | 2u << 16);
    EXPECT_EQ(leaper_table<bitboard64_t>(2, sq("e1"), 1), set64({"d2", "f2"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(2, sq("e1"), 0), set64({"e2", "d2", "f2"}));

    // a mask group of a side-dependent text gets one-sided tables of its own
    move_desc_t masked = parse_leap_move("aleap (0,2)&(0,1)");
    EXPECT_EQ(masked, MD_ASYMMETRIC | MD_LEAP | MD_LEAP_MASKED | 3u << 16 | 1u << 24);  // reuses "leap (0,1)"
    EXPECT_EQ(parse_leap_move("aleap (0,2)&(0,3)"), MD_ASYMMETRIC | MD_LEAP | MD_LEAP_MASKED | 4u << 16 | 5u << 24);
    EXPECT_EQ(leaper_table<bitboard64_t>(5, sq("e4"), 0), set64({"e7"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(5, sq("e4"), 1), set64({"e1"}));
    EXPECT_EQ(parse_leap_move("aleap (1,+1)|(2,1)"), MD_ASYMMETRIC | MD_LEAP | 6u << 16);  // a sign, no second leg
    // One-sided tables are marked 255 too, so a symmetric text with the same numbers cannot pick
    // them up.
    EXPECT_EQ(leaper_desc[5], 255);

    board(9, 10);
    parse_leap_move("aleap (0,1)|(-1,0)|(1,0)");
    EXPECT_EQ(leaper_table<bitboard128_t>(0, sq("e5"), 0), set128({"e6", "d5", "f5"}));
    EXPECT_EQ(leaper_table<bitboard128_t>(0, sq("e5"), 1), set128({"e4", "d5", "f5"}));
    EXPECT_EQ(leaper_table<bitboard128_t>(0, sq("i10"), 0), set128({"h10"}));
}

TEST_F(MoveDescTest, SeventeenthLeaperSlotFails) {
    for (int i = 0; i < 16; i++) {
        // The first number stays below 8 and the second is 8 or 9, so no two pairs match even when
        // swapped, and none shares a slot. Leaps this long have no target on 8x8 but still take
        // one.
        std::string text = "leap (" + std::to_string(i % 8) + "," + std::to_string(i / 8 + 8) + ")";
        EXPECT_EQ(parse_leap_move(text.c_str()), MD_LEAP | move_desc_t(i) << 16) << text;
    }
    EXPECT_EQ(parse_leap_move("leap (0,8)"), FAILED);  // even one an existing slot could serve
    EXPECT_EQ(parse_leap_move("aleap (0,1)"), FAILED);
    EXPECT_EQ(restrict_leaper_table64(MD_LEAP, ~0ull), FAILED);
    EXPECT_EQ(leaper_count, 16);

    reset_movement_slots();
    for (int i = 0; i < 15; i++) parse_leap_move(("leap (" + std::to_string(i) + ",15)").c_str());
    // (1,2) takes the last slot before (2,2) fails. That slot is not given back, so the count ends
    // at 16.
    EXPECT_EQ(parse_leap_move("leap ((1,2)+(2,2))&(0,15)"), FAILED);  // second leg finds no slot
    EXPECT_EQ(leaper_count, 16);
}

TEST_F(MoveDescTest, LeapsOnLargeBoards) {
    board(10, 8);
    parse_leap_move("leap (2,1)");
    EXPECT_EQ(leaper_table128[0][sq("a1")], set128({"b3", "c2"}));
    EXPECT_EQ(leaper_table128[0][sq("j8")], set128({"i6", "h7"}));
    EXPECT_EQ(bb_popcount(leaper_table128[0][sq("e4")]), 8);
    // Only 16 squares, yet this shape uses the 128-bit tables. The sideways leaps of (0,3) fall
    // off the single file.
    board(1, 16);
    parse_leap_move("leap (0,3)");
    EXPECT_EQ(leaper_table128[0][sq("a1")], set128({"a4"}));
    EXPECT_EQ(leaper_table128[0][sq("a16")], set128({"a13"}));
}

TEST_F(MoveDescTest, RestrictedCopies) {
    bitboard64_t zone = rank_mask64[0] | rank_mask64[1];
    move_desc_t king = parse_leap_move("leap (0,1)|(1,1)");
    move_desc_t r = restrict_leaper_table64(king, zone);
    EXPECT_EQ(r, MD_LEAP | 1u << 16);
    // The copy keeps the leaps that land in the zone: e2 loses d3, e3 and f3.
    EXPECT_EQ(leaper_table64[1][sq("e2")], set64({"d1", "e1", "f1", "d2", "f2"}));
    EXPECT_EQ(leaper_desc[1], 255);

    move_desc_t horse = parse_leap_move("leap ((0,1)+(1,1))&(2,1)");  // slots 2, 3, 4
    r = restrict_leaper_table64(horse, zone);
    // Only the mask moves to a new slot. The legs stay whole, because the square between them may
    // lie outside the zone.
    EXPECT_EQ(r, (horse & ~(15u << 24)) | 5u << 24);
    EXPECT_EQ(leaper_table64[5][sq("a1")], set64({"c2"}));

    move_desc_t two_stage = parse_leap_move("leap ((0,1)+(0,1))");
    r = restrict_leaper_table64(two_stage, zone);
    // With no mask to narrow, one is added whose entry is the zone itself, even for h8 far outside
    // it.
    EXPECT_EQ(r, two_stage | MD_LEAP_MASKED | 6u << 24);
    EXPECT_EQ(leaper_table64[6][sq("h8")], zone);

    move_desc_t pawn = parse_leap_move("aleap (0,1)|(-1,0)|(1,0)");
    r = restrict_leaper_table64(pawn, rank_mask64[1]);
    // The pawn is in slot 7 and its copy in 8, with both sides cut: e3 and e1 lie off rank 2, so
    // either side keeps just d2 and f2.
    EXPECT_EQ(r, MD_ASYMMETRIC | MD_LEAP | 8u << 16);
    EXPECT_EQ(leaper_table<bitboard64_t>(8, sq("e2"), 0), set64({"d2", "f2"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(8, sq("e2"), 1), set64({"d2", "f2"}));
    EXPECT_EQ(leaper_table<bitboard64_t>(8, sq("e1"), 0), set64({"e2"}));

    // a descriptor without leaps has nothing to copy
    EXPECT_EQ(restrict_leaper_table64(0x3, zone), 0x3u);
    EXPECT_EQ(leaper_count, 9);

    board(9, 10);
    move_desc_t guard = parse_leap_move("leap (1,1)");
    bitboard128_t palace = set128({"d1", "e1", "f1", "d2", "e2", "f2", "d3", "e3", "f3"});
    r = restrict_leaper_table128(guard, palace);
    EXPECT_EQ(r, MD_LEAP | 1u << 16);
    EXPECT_EQ(leaper_table128[1][sq("e2")], set128({"d1", "f1", "d3", "f3"}));
    EXPECT_EQ(leaper_table128[1][sq("d1")], set128({"e2"}));
    EXPECT_EQ(leaper_table128[0][sq("d1")], set128({"c2", "e2"}));  // the source stays
}
