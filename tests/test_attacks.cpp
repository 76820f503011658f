/*
 * Checks two attack queries, one that finds the squares a side attacks within a target set and one
 * that collects attacks, in their 64-bit and 128-bit forms. Small variants are built from movement
 * texts by setup_pieces, ready places a position on them, and squares turns square names into the
 * expected set. The collecting query drops empty slide and hop squares but keeps empty step and
 * leap squares. The last test compares both queries with a plain board walk on seven wide shapes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/pieces.h"
#include "board/random.h"
#include "variants/setup.h"
#include "support/game_fixture.h"

namespace {

game_ptr ready(game_t *g, const char *fen) {
    // The caller builds the variant in the argument, so g is already set up when the tables are
    // started.
    start_tables();
    return ready_game(g, *fen ? fen : nullptr);
}

// A square's index depends on the board width (b3 is 17 on eight files, 19 on nine), so names are
// looked up in the global table, and only after the variant's geometry is set.
int sq(const char *name) {
    for (int s = 0; s < 128; s++)
        if (square_name[s] && std::strcmp(square_name[s], name) == 0) return s;
    // An unknown name marks the test as failed but does not stop it; the caller goes on with
    // square 0.
    ADD_FAILURE() << "no square " << name;
    return 0;
}

// The squares are ORed together, so a name listed twice counts once.
template <class BB> BB squares(std::initializer_list<const char *> names) {
    BB set{};
    for (const char *n : names) set |= bb_square<BB>(sq(n));
    return set;
}

// One piece type per movement, plus an inert blocker "X".
game_t *setup_pieces(int width, int height, std::initializer_list<const char *> moves) {
    // Types are numbered in the order they are added: the first text becomes type 0 and the
    // blocker comes last. There are seven letters, so at most seven texts fit.
    game_t *g = new_variant_record();
    init_board_geometry(g, width, height);
    reset_piece_slots();
    const char *letters = "ABCDEFG";
    int i = 0;
    for (const char *text : moves) {
        // The two cases of a letter stand for the two sides: 'A' is 65, and 65 + 32 is 'a', which
        // gives "A,a".
        char symbols[4] = {letters[i], ',', char(letters[i] + 32), 0};
        // "MOVE / CAPTURE" gives the two descriptors separately
        const char *bar = std::strstr(text, " / ");
        move_desc_t move, capture;
        if (bar) {
            // For "leap (2,1) / leap (1,1)" m becomes "leap (2,1)", and bar + 3 skips the
            // separator's three characters to reach "leap (1,1)".
            std::string m(text, bar - text);
            move = parse_move_description(m.c_str());
            capture = parse_move_description(bar + 3);
        } else {
            move = capture = parse_move_description(text);
        }
        add_piece_type(g, move, capture, 0, {}, "", "Piece", symbols, "A");
        i++;
    }
    add_piece_type(g, 0, 0, 0, {}, "", "Blocker", "X,x", "X");
    finish_variant_setup(g);
    return g;
}

}  // namespace

TEST(AttackSets, SliderOnEightByEight) {
    game_ptr g = ready(setup_pieces(8, 8, {"slide (H,V)"}), "8/8/3x4/8/1X1A2x1/8/8/3x4 w - -");
    const board_t *b = &g->board;
    bitboard64_t rook = squares<bitboard64_t>({"d4"});
    // b4 holds side 0's own blocker and is still in the set: a slide attacks the first piece it
    // meets, whichever side owns it.
    EXPECT_EQ(find_attacked_squares64(b, rook, all_squares64, 0),
              squares<bitboard64_t>({"b4", "c4", "e4", "f4", "g4", "d5", "d6", "d3", "d2", "d1"}));
    EXPECT_EQ(collect_attacks64(b, 0, rook, 0), squares<bitboard64_t>({"b4", "g4", "d6", "d1"}));
    // the target set filters; the wrong side or an empty from-set gives nothing
    EXPECT_EQ(find_attacked_squares64(b, rook, squares<bitboard64_t>({"d6", "a1"}), 0), squares<bitboard64_t>({"d6"}));
    EXPECT_EQ(find_attacked_squares64(b, rook, all_squares64, 1), 0u);
    EXPECT_EQ(collect_attacks64(b, 0, squares<bitboard64_t>({"a1"}), 0), 0u);
    // an extra blocker on e4 is attacked and hides f4 and g4
    EXPECT_EQ(collect_attacks64(b, squares<bitboard64_t>({"e4"}), rook, 0),
              squares<bitboard64_t>({"b4", "e4", "d6", "d1"}));
}

TEST(AttackSets, HopperOnNineByTen) {
    game_ptr g = ready(setup_pieces(9, 10, {"hop (H,V)"}), "9/9/1x7/9/9/1x7/9/1A2x2x1/9/9 w - -");
    const board_t *b = &g->board;
    // Ninety squares do not fit in 64 bits, so the 128-bit calls below rely on the large layout.
    ASSERT_TRUE(b->large);
    bitboard128_t hopper = squares<bitboard128_t>({"b3"});
    // The screen on b5 opens b6, b7 and the piece on b8; the one on e3 opens f3, g3 and h3. The
    // screens themselves are not attacked, and the lines to the left and down have none.
    EXPECT_EQ(find_attacked_squares128(b, hopper, all_squares128, 0),
              squares<bitboard128_t>({"b6", "b7", "b8", "f3", "g3", "h3"}));
    EXPECT_EQ(collect_attacks128(b, {}, hopper, 0), squares<bitboard128_t>({"b8", "h3"}));
}

TEST(AttackSets, StepsAttackTheirFirstSquareWhateverStandsThere) {
    // "step 2N": b3 is attacked although an own piece stands on it, b4 is not
    game_ptr g = ready(setup_pieces(8, 8, {"step 2N", "step 2E"}), "8/8/8/8/8/1X6/1A6/4B3 w - -");
    const board_t *b = &g->board;
    EXPECT_EQ(find_attacked_squares64(b, all_squares64, all_squares64, 0),
              squares<bitboard64_t>({"b3", "f1", "g1"}));
    // f1 and g1 are empty yet stay in the collected set: steps are not cut down to occupied
    // squares as slides are.
    EXPECT_EQ(collect_attacks64(b, 0, all_squares64, 0), squares<bitboard64_t>({"b3", "f1", "g1"}));
}

TEST(AttackSets, CaptureLeapsUseTheirOwnSlots) {
    game_ptr g = ready(setup_pieces(10, 8, {"leap (2,1) / leap (1,1)", "slide (H) / leap (1,1)"}),
                       "10/10/10/10/10/10/10/A8B w - -");
    const board_t *b = &g->board;
    // neither the move descriptor's knight slot nor slot 0 when the move has no leap
    EXPECT_EQ(collect_attacks128(b, {}, squares<bitboard128_t>({"a1"}), 0), squares<bitboard128_t>({"b2"}));
    // The piece on j1 moves by sliding and has a leap only for capturing; from the edge file, i2
    // is the one (1,1) target on the board.
    EXPECT_EQ(collect_attacks128(b, {}, squares<bitboard128_t>({"j1"}), 0), squares<bitboard128_t>({"i2"}));
    EXPECT_EQ(find_attacked_squares128(b, squares<bitboard128_t>({"a1"}), all_squares128, 0),
              squares<bitboard128_t>({"b2"}));
}

TEST(AttackSets, SideDependentLeaps) {
    game_ptr g = ready(setup_pieces(8, 8, {"aleap (0,1)|(-1,0)|(1,0)"}), "8/8/8/8/8/8/4a3/4A3 w - -");
    const board_t *b = &g->board;
    // (0,1) takes side 0 from e1 up to e2, but side 1 from e2 down to e1; the sideways leaps look
    // the same for both.
    EXPECT_EQ(find_attacked_squares64(b, all_squares64, all_squares64, 0),
              squares<bitboard64_t>({"d1", "f1", "e2"}));
    EXPECT_EQ(find_attacked_squares64(b, all_squares64, all_squares64, 1),
              squares<bitboard64_t>({"d2", "f2", "e1"}));
    EXPECT_EQ(collect_attacks64(b, 0, all_squares64, 1), squares<bitboard64_t>({"d2", "f2", "e1"}));
}

TEST(AttackSets, TwoStageLeapGrowsFromEmptySquaresOnly) {
    // first leg one square orthogonally, second leg one diagonal step (a
    // xiangqi horse without its mask): from d4 the legs start at d5, e4, d3, c4
    game_t *g = new_variant_record();
    init_board_geometry(g, 8, 8);
    reset_piece_slots();
    move_desc_t horse = parse_leap_move("leap ((0,1)+(1,1))");
    // Without this flag the horse would leap in one stage, and the position below would prove
    // nothing about the second leg.
    ASSERT_TRUE(horse & MD_LEAP_SECOND);
    add_piece_type(g, horse, horse, 0, {}, "", "Horse", "H,h", "H");
    add_piece_type(g, 0, 0, 0, {}, "", "Blocker", "X,x", "X");
    finish_variant_setup(g);
    game_ptr game = ready(g, "8/8/8/3x4/2xH4/3x4/8/8 w - -");
    bitboard64_t from = squares<bitboard64_t>({"d4"});
    // only e4 is empty: the first stage plus e4's diagonal neighbours
    EXPECT_EQ(collect_attacks64(&game->board, 0, from, 0),
              squares<bitboard64_t>({"d5", "e4", "d3", "c4", "d5", "f5", "f3", "d3"}));
}

TEST(AttackSets, HopperOnEightByEightAddsItsHopSetToo) {
    game_ptr g = ready(setup_pieces(8, 8, {"hop (H,V)"}), "8/1x6/8/1x6/8/1A2x1x1/8/8 w - -");
    const board_t *b = &g->board;
    bitboard64_t hopper = squares<bitboard64_t>({"b3"});
    // The hops pass over b5 and e3 and end on the next pieces, b7 and g3, which are all that the
    // collecting call returns.
    EXPECT_EQ(find_attacked_squares64(b, hopper, all_squares64, 0), squares<bitboard64_t>({"b6", "b7", "f3", "g3"}));
    EXPECT_EQ(collect_attacks64(b, 0, hopper, 0), squares<bitboard64_t>({"b7", "g3"}));
}

namespace {

// Queen attacks by walking the board square by square.
bitboard128_t walked_queen(int w, int h, int s, const bitboard128_t &occ) {
    static const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    bitboard128_t set{};
    for (const auto &d : steps) {
        // Each ray starts one step away from s, so the queen's own square is not in the set, and a
        // ray that begins off the board adds nothing.
        int f = s % w + d[0], r = s / w + d[1];
        for (; f >= 0 && f < w && r >= 0 && r < h; f += d[0], r += d[1]) {
            set |= bb_square<bitboard128_t>(r * w + f);
            // The square is added before this test, so the first occupied square counts as
            // attacked and ends the ray.
            if (bb_has(occ, r * w + f)) break;
        }
    }
    return set;
}

}  // namespace

TEST(AttackSets, WideLineLookupsMatchAWalkOnEveryShape) {
    // The shapes have 72 to 128 squares: too many for 64 bits, and at most exactly filling 128.
    const int shapes[][2] = {{10, 8}, {9, 10}, {8, 16}, {5, 16}, {16, 8}, {12, 10}, {8, 9}};
    uint64_t seed = 12345;
    auto next = [&] {
        // The fixed seed gives the same boards on every run. The shift keeps the upper 31 bits,
        // because the low bits of such a generator repeat in short cycles and the remainders taken
        // below would show it.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 33;
    };
    for (const auto &shape : shapes) {
        int w = shape[0], h = shape[1];
        game_ptr g = ready(setup_pieces(w, h, {"slide (H,V,D,A)"}), "");
        board_t *b = &g->board;
        int queen = 0, blocker = 1;
        for (int trial = 0; trial < 40; trial++) {
            clear_board(b);
            bitboard128_t blockers{};
            for (int s = 0; s < w * h; s++)
                if (next() % 4 == 0) blockers |= bb_square<bitboard128_t>(s);
            int q = int(next() % unsigned(w * h));
            // Otherwise the queen's square could belong to both sides and both types at once.
            blockers &= ~bb_square<bitboard128_t>(q);
            // The position is written straight into the board, so the side sets, the type sets and
            // piece_at must be filled to agree with each other.
            b->side_pieces.at<bitboard128_t>(1) = blockers;
            b->type_pieces.at<bitboard128_t>(blocker) = blockers;
            bb_for_each(blockers, [&](int s) { b->piece_at[s] = uint8_t(blocker); });
            b->side_pieces.at<bitboard128_t>(0) = bb_square<bitboard128_t>(q);
            b->type_pieces.at<bitboard128_t>(queen) = bb_square<bitboard128_t>(q);
            b->piece_at[q] = uint8_t(queen);
            bitboard128_t expected = walked_queen(w, h, q, blockers);
            // Every square is offered as an origin, but the query is for side 0 and the blockers
            // are side 1, so only the queen attacks.
            ASSERT_EQ(find_attacked_squares128(b, all_squares128, all_squares128, 0), expected)
                << w << "x" << h << " square " << q;
            ASSERT_EQ(collect_attacks128(b, {}, all_squares128, 0), expected & blockers)
                << w << "x" << h << " square " << q;
        }
    }
}
