/*
 * Checks what a game record holds after setup: first the defaults of a bare record, then the piece
 * types, values, zones and double steps that setup_normal fills in, then a small variant built by
 * hand. A type is known by its index in the order it was added, and that number also indexes
 * symbols, value, flags and the zone arrays. The slot counts, step_desc and super_piece64 are
 * globals outside the record, so they are read right after the setup they belong to.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "variants/setup.h"
#include "support/game_fixture.h"

namespace {

// Bit 0 is a1 and each rank takes eight bits, so rank 2 is bits 8 to 15 and rank 7 bits 48 to 55.
constexpr bitboard64_t RANK2 = 0xff00ull, RANK7 = 0xff000000000000ull;

}  // namespace

TEST(SetupSkeleton, NewRecordDefaults) {
    game_ptr g(new_variant_record());
    ASSERT_TRUE(g);
    const rules_t &r = g->rules;
    // The board points into its own record; a bytewise copy of the record would still point at the
    // old one's rules.
    EXPECT_EQ(g->board.rules, &g->rules);
    EXPECT_EQ(r.checkmate_score, -16000);
    EXPECT_EQ(r.stalemate_score, 0);
    EXPECT_EQ(r.repetition_score, 0);
    EXPECT_EQ(r.bare_royal_score, 0);
    EXPECT_EQ(r.no_pieces_score, -16000);
    EXPECT_EQ(r.flag_score, -16000);
    EXPECT_EQ(g->tt_size, 1048576u);
    // -1 stands for no pawn type, since 0 is a valid type index.
    EXPECT_EQ(r.pawn_type[0], -1);
    EXPECT_EQ(r.pawn_type[1], -1);
    EXPECT_EQ(g->board.rule_flags, 0);
    EXPECT_EQ(g->board.has_holdings, 0);
    // both sides may drop everywhere in either width
    EXPECT_EQ(g->board.drop_mask.w64[0], ~0ull);
    EXPECT_EQ(g->board.drop_mask.w64[1], ~0ull);
    EXPECT_EQ(g->board.drop_mask.w128[1], bitboard128_t(~0ull, ~0ull));
}

TEST(SetupSkeleton, OrthodoxTypes) {
    game_ptr g(setup_normal());
    ASSERT_TRUE(g);
    const rules_t &r = g->rules;
    EXPECT_EQ(g->large, 0);
    ASSERT_EQ(r.num_types, 7);
    // White's letter, a comma, black's letter. The two pawns are separate types, so each leaves
    // the other side's place empty.
    const char *symbols[] = {"N,n", "B,b", "R,r", "Q,q", "K,k", "P", ",p"};
    const int values[] = {320, 325, 500, 950, 0, 100, 100};
    for (int t = 0; t < 7; t++) {
        EXPECT_STREQ(r.symbols[t], symbols[t]);
        EXPECT_EQ(r.value[t], values[t]);
    }
    EXPECT_EQ(r.flags[4], PF_ROYAL | PF_CASTLE);
    // Only the low four flag bits are compared here.
    EXPECT_EQ(r.flags[5] & 0x0f, PF_SET_EP | PF_TAKE_EP);
    EXPECT_EQ(r.promotion_choices[5], 0x000f);
    EXPECT_EQ(r.promotion_choices[6], 0x000f);
    EXPECT_EQ(r.promotion_zone.w64[5], 0xff00000000000000ull);
    EXPECT_EQ(r.promotion_zone.w64[6], 0xffull);
    // Ascending by value: pawns 100 and 100, then 320, 325, 500, 950. The king's value is 0, yet
    // it comes last.
    const int order[] = {5, 6, 0, 1, 2, 3, 4};
    for (int i = 0; i < 7; i++) EXPECT_EQ(r.value_order[i], order[i]) << i;
    EXPECT_STREQ(g->start_fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_STREQ(g->variant_name, "Chess");
    EXPECT_EQ(g->piece_string, nullptr);
    EXPECT_EQ(g->tt_size, 1048576u);
    EXPECT_EQ(r.checkmate_score, -16000);
    EXPECT_EQ(r.no_pieces_score, -16000);
}

TEST(SetupSkeleton, OnlyPawnsHaveTheDoubleStep) {
    game_ptr g(setup_normal());
    ASSERT_TRUE(g);
    const rules_t &r = g->rules;
    for (int t = 0; t < 5; t++) {
        EXPECT_EQ(r.special[t], 0u) << t;
        EXPECT_EQ(r.special_zone.w64[t], 0u) << t;
    }
    EXPECT_EQ(r.special_zone.w64[5], RANK2);
    EXPECT_EQ(r.special_zone.w64[6], RANK7);
    // "step 2N" and "step 2S": two squares north, two squares south
    ASSERT_NE(md_step_slot(r.special[5]), 0);
    ASSERT_NE(md_step_slot(r.special[6]), 0);
    // The count north sits in the lowest bits and the count south from bit 12 up, so two squares
    // south read 0x2000.
    EXPECT_EQ(step_desc[md_step_slot(r.special[5])], 2u);
    EXPECT_EQ(step_desc[md_step_slot(r.special[6])], 2u << 12);
}

TEST(SetupSkeleton, SlotCountingRestartsWithEverySetup) {
    game_ptr first(setup_normal());
    int leapers = leaper_count, steps = step_count;
    EXPECT_EQ(leapers, 2);  // knight, king
    // Without a restart the second setup would add to the first one's slots and count four
    // leapers.
    game_ptr second(setup_normal());
    EXPECT_EQ(leaper_count, leapers);
    EXPECT_EQ(step_count, steps);
}

TEST(SetupSkeleton, LettersOfNoTypeChangeNothing) {
    game_ptr g(setup_normal());
    ASSERT_TRUE(g);
    rules_t before = g->rules;
    // The comma and the terminating zero do occur in a symbol string such as "N,n", so a plain
    // character search would wrongly match them.
    for (char letter : {'Z', ',', '\0'}) {
        EXPECT_FALSE(set_special_by_letter(g.get(), letter, bitboard128_t(~0ull, 0), 0x100));
        EXPECT_FALSE(set_value_by_letter(g.get(), letter, 7));
    }
    EXPECT_EQ(std::memcmp(&before, &g->rules, sizeof before), 0);
    // a black letter finds the shared type
    EXPECT_TRUE(set_value_by_letter(g.get(), 'n', 300));
    EXPECT_EQ(g->rules.value[0], 300);
}

TEST(SetupSkeleton, ValueOrderIsStableAndRoyalsLast) {
    game_ptr g(new_variant_record());
    ASSERT_TRUE(g);
    init_board_geometry(g.get(), 8, 8);
    reset_piece_slots();
    move_desc_t king = parse_leap_move("leap (0,1)|(1,1)");
    move_desc_t rook = parse_slide_hop_move("slide (H,V)");
    add_piece_type(g.get(), king, king, PF_ROYAL, {}, "", "King", "K,k", "K");
    add_piece_type(g.get(), rook, rook, 0, {}, "", "Rook", "R,r", "R");
    add_piece_type(g.get(), rook, rook, 0, {}, "", "Chariot", "C,c", "C");
    add_piece_type(g.get(), rook, rook, 0, {}, "", "Wagon", "W,w", "W");
    // The king gets the lowest value, so sorting by value alone would put it first; R and W tie at
    // 500.
    set_value_by_letter(g.get(), 'K', 200);
    set_value_by_letter(g.get(), 'R', 500);
    set_value_by_letter(g.get(), 'C', 400);
    set_value_by_letter(g.get(), 'W', 500);
    finish_variant_setup(g.get());
    // C (400), then R before W because it was added earlier, then the royal K.
    const int order[] = {2, 1, 3, 0};
    for (int i = 0; i < 4; i++) EXPECT_EQ(g->rules.value_order[i], order[i]) << i;
    EXPECT_EQ(g->rules.value[0], 200);
}

TEST(SetupSkeleton, OrthodoxSuperPieceMasks) {
    game_ptr g(setup_normal());
    ASSERT_TRUE(g);
    // From a1: 14 rook squares, 7 bishop squares and 2 knight leaps. From d4: 14, 13 and 8.
    EXPECT_EQ(bb_popcount(super_piece64[0]), 23);   // a1
    EXPECT_EQ(bb_popcount(super_piece64[27]), 35);  // d4
    EXPECT_TRUE(bb_has(super_piece64[0], 17));      // b3, a knight's leap
    EXPECT_FALSE(bb_has(super_piece64[0], 0));
}
