/*
 * Tests the registry of piece types: adding types, finding them by letter and confining them to a
 * zone. The fixture owns one game per test, and board must run before types are added because it
 * sets the geometry and resets the shared movement slots. Types are numbered in the order they are
 * added, and the expected values rest on that numbering. Small boards are checked through the
 * 64-bit side of the zones and larger ones through the 128-bit side.
 */
#include <gtest/gtest.h>

#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"

namespace {

struct PiecesTest : ::testing::Test {
    game_t *game = allocate_game();
    ~PiecesTest() override { free_game(game); }
    // Resetting the slots matters because they live outside the game: without it, slot numbers
    // would depend on which tests ran earlier.
    void board(int w, int h) {
        init_board_geometry(game, w, h);
        reset_movement_slots();
    }
    // Registers a type with the same descriptor for moving and capturing and with no promotion
    // zone. The result is 1 on success and 0 on refusal.
    int add(const char *symbols, uint8_t flags = 0, const char *promotions = "", const char *notation = "X",
            move_desc_t move = 0) {
        return add_piece_type(game, move, move, flags, {}, promotions, "Piece", symbols, notation);
    }
    // The order gives N 0, B 1, R 2, Q 3, K 4, white pawn 5 and black pawn 6. The pawns come last
    // because promotion letters are resolved against types already present. In a symbol text the
    // part before the comma is white's and the part after it black's, so "P" belongs to white only
    // and ",p" to black only.
    void orthodox() {
        board(8, 8);
        bitboard128_t last_rank{rank_mask64[7], 0}, first_rank{rank_mask64[0], 0};
        move_desc_t knight = parse_leap_move("leap (2,1)");
        add_piece_type(game, knight, knight, 0, {}, "", "Knight", "N,n", "N");
        add_piece_type(game, 0xc, 0xc, 0, {}, "", "Bishop", "B,b", "B");
        add_piece_type(game, 0x3, 0x3, 0, {}, "", "Rook", "R,r", "R");
        add_piece_type(game, 0xf, 0xf, 0, {}, "", "Queen", "Q,q", "Q");
        move_desc_t king = parse_leap_move("leap (0,1)|(1,1)");
        add_piece_type(game, king, king, PF_ROYAL | PF_CASTLE, {}, "", "King", "K,k", "K");
        move_desc_t white_move = parse_step_move("step N"), white_capture = parse_step_move("step NE,NW");
        add_piece_type(game, white_move, white_capture, PF_SET_EP | PF_TAKE_EP, last_rank, "QRBN", "Pawn", "P", " ");
        move_desc_t black_move = parse_step_move("step S"), black_capture = parse_step_move("step SE,SW");
        add_piece_type(game, black_move, black_capture, PF_SET_EP | PF_TAKE_EP, first_rank, "QRBN", "Pawn", ",p", " ");
    }
};

}  // namespace

TEST_F(PiecesTest, OrthodoxRegistry) {
    orthodox();
    const rules_t &r = game->rules;
    ASSERT_EQ(r.num_types, 7);
    // "QRBN" names types 3, 2, 1 and 0, so bits 0 to 3 are set; the order of the letters does not
    // matter.
    EXPECT_EQ(r.promotion_choices[5], 0x000f);
    EXPECT_EQ(r.promotion_choices[6], 0x000f);
    EXPECT_STREQ(piece_letters, "NBRQK  ");
    for (int t = 0; t < 7; t++) {
        // The king, the royal type here, is limited to one per side; the others get 128.
        int limit = t == 4 ? 1 : 128;
        EXPECT_EQ(r.max_count[t][0], limit) << t;
        EXPECT_EQ(r.max_count[t][1], limit) << t;
        EXPECT_EQ(r.allowed_zone.at<bitboard64_t>(t), ~0ull);
        EXPECT_EQ(r.drop_zone.at<bitboard64_t>(t), ~0ull);
    }
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(5), 0xff00000000000000ull);
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(6), 0xffull);
    EXPECT_EQ(r.flags[4], PF_ROYAL | PF_CASTLE);
    EXPECT_EQ(r.move[5], 0x100u);
    EXPECT_EQ(r.capture[5], 0x200u);
    EXPECT_STREQ(r.name[3], "Queen");
    EXPECT_STREQ(r.symbols[6], ",p");
    EXPECT_STREQ(r.notation[5], " ");
}

// The first type names letters that nobody holds yet, its own included, and gets 0. The third asks
// for "n" and matches type 0 but not itself. The last asks for "nQ": "n" brings in types 0 and 2
// and "Q" type 1, so the mask is 1 + 4 + 2 = 7.
TEST_F(PiecesTest, PromotionChoicesSeeOnlyEarlierTypes) {
    board(8, 8);
    add("N,n", 0, "QRBN");
    add("Q,q", 0, "N");
    add("A,n", 0, "n,");  // two types hold "n"; the comma is no letter
    EXPECT_EQ(game->rules.promotion_choices[0], 0);
    EXPECT_EQ(game->rules.promotion_choices[1], 0x1);
    EXPECT_EQ(game->rules.promotion_choices[2], 0x1);
    add("P", 0, "nQ");
    EXPECT_EQ(game->rules.promotion_choices[3], 0x7);
}

// The refused type must change neither the count nor the letter text, whose terminator stays at
// index 16. A null game is refused in the same way.
TEST_F(PiecesTest, SeventeenthTypeRefused) {
    board(8, 8);
    for (int i = 0; i < 16; i++) EXPECT_EQ(add("X,x"), 1);
    EXPECT_EQ(add("Y,y"), 0);
    EXPECT_EQ(game->rules.num_types, 16);
    EXPECT_EQ(piece_letters[16], '\0');
    EXPECT_EQ(add_piece_type(nullptr, 0, 0, 0, {}, "", "A", "A", "A"), 0);
}

TEST_F(PiecesTest, LargeBoardZones) {
    board(10, 8);
    add("P", 0, "", " ");
    bitboard128_t special = rank_mask128[1];
    // Set between the two additions to show that adding type 1 leaves type 0's zone alone and
    // starts with an empty one of its own.
    game->rules.special_zone.at<bitboard128_t>(0) = special;
    bitboard128_t promotion = rank_mask128[7];
    add_piece_type(game, 0, 0, 0, promotion, "", "Pawn", ",p", " ");
    EXPECT_EQ(game->rules.special_zone.at<bitboard128_t>(0), special);
    EXPECT_EQ(game->rules.special_zone.at<bitboard128_t>(1), bitboard128_t{});
    EXPECT_EQ(game->rules.drop_zone.at<bitboard128_t>(1), all_squares128);
    EXPECT_EQ(game->rules.allowed_zone.at<bitboard128_t>(1), all_squares128);
    EXPECT_EQ(game->rules.promotion_zone.at<bitboard128_t>(1), promotion);
}

// A letter held by two types yields the lowest index: "n" belongs to types 0 and 3 and finds 0.
// The side lookup accepts only that side's part of the symbols, so "N" gives -1 for black. The
// comma and the terminator match nothing.
TEST_F(PiecesTest, LetterLookup) {
    board(8, 8);
    add("N,n");
    add("P");
    add(",p");
    add("Q,n");
    struct {
        char letter;
        int any, white, black;
    } cases[] = {
        {'N', 0, 0, -1}, {'n', 0, -1, 0}, {'P', 1, 1, -1}, {'p', 2, -1, 2},
        {'Q', 3, 3, -1}, {',', -1, -1, -1}, {'\0', -1, -1, -1}, {'z', -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(find_piece_type(&game->rules, c.letter), c.any);
        EXPECT_EQ(find_piece_type_for_side(&game->rules, c.letter, 0), c.white);
        EXPECT_EQ(find_piece_type_for_side(&game->rules, c.letter, 1), c.black);
    }
}

TEST_F(PiecesTest, ConfineXiangqiPieces) {
    board(9, 10);
    move_desc_t guard = parse_leap_move("leap (1,1)");
    add_piece_type(game, guard, guard, 0, {}, "", "Guard", "A,a", "G");
    move_desc_t king = parse_leap_move("leap (0,1)");
    add_piece_type(game, king, king, PF_ROYAL, {}, "", "King", "K,k", "K");
    bitboard128_t palace;
    // Files d to f on the three ranks at each end, so both palaces are in one mask of 18 squares.
    for (int r : {0, 1, 2, 7, 8, 9})
        for (int f = 3; f <= 5; f++) palace |= bb_square<bitboard128_t>(r * 9 + f);
    int before = leaper_count;

    EXPECT_EQ(confine_piece_to_zone(game, "A", palace), 1);
    const rules_t &r = game->rules;
    // Confining builds a new leaper table in the next free slot and stores its number from bit 16
    // up. Move and capture were equal, so they share that one slot and the count grows by one.
    EXPECT_EQ(r.move[0], MD_LEAP | move_desc_t(before) << 16);
    EXPECT_EQ(r.capture[0], r.move[0]);
    EXPECT_EQ(leaper_count, before + 1);
    for (int s = 0; s < 90; s++) EXPECT_TRUE(bb_empty(leaper_table128[before][s] & ~palace)) << s;
    // From the palace centre all four diagonal steps stay inside, so none is cut away.
    EXPECT_EQ(bb_popcount(leaper_table128[before][4 + 9]), 4);  // e2
    EXPECT_EQ(r.allowed_zone.at<bitboard128_t>(0), palace);
    EXPECT_EQ(game->board.rule_flags & RF_ROYAL_ZONE, 0);

    EXPECT_EQ(confine_piece_to_zone(game, "K", palace), 1);
    // Only confining a royal type raises this flag; the guard above left it clear.
    EXPECT_NE(game->board.rule_flags & RF_ROYAL_ZONE, 0);

    EXPECT_EQ(confine_piece_to_zone(game, "Z", palace), 0);
    EXPECT_EQ(confine_piece_to_zone(game, nullptr, palace), 0);
    // The two successful calls took one slot each, and the failed ones took none.
    EXPECT_EQ(leaper_count, before + 2);
}

// The leaps occupy slots 0 and 1. Since move and capture differ, confinement needs two new slots,
// 2 for the move and 3 for the capture.
TEST_F(PiecesTest, ConfineSplitsMoveAndCapture) {
    board(8, 8);
    move_desc_t step_leap = parse_leap_move("leap (0,1)");
    move_desc_t knight = parse_leap_move("leap (2,1)");
    add_piece_type(game, step_leap, knight, 0, {}, "", "Odd", "O,o", "O");
    bitboard128_t zone{rank_mask64[0] | rank_mask64[1] | rank_mask64[2], 0};
    EXPECT_EQ(confine_piece_to_zone(game, "o", zone), 1);
    EXPECT_EQ(game->rules.move[0], MD_LEAP | 2u << 16);
    EXPECT_EQ(game->rules.capture[0], MD_LEAP | 3u << 16);
    EXPECT_EQ(leaper_table64[3][1], 1ull << 16 | 1ull << 18 | 1ull << 11);  // b1: a3, c3, d2
    EXPECT_EQ(game->rules.allowed_zone.at<bitboard64_t>(0), zone.lo);

    // slots exhausted: the type stays as it was
    while (leaper_count < 16) parse_leap_move("leap (0,1)|(0,2)");
    EXPECT_EQ(confine_piece_to_zone(game, "O", zone), 0);
    EXPECT_EQ(game->rules.move[0], MD_LEAP | 2u << 16);
}
