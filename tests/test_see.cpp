#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "search/see.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

enum { KNIGHT, BISHOP, ROOK, QUEEN, KING, WPAWN, BPAWN };

int sq(const char *name, int width = 8) { return (name[1] - '1') * width + (name[0] - 'a'); }

struct StaticExchange : ::testing::Test {
    game_t *game = nullptr;
    void TearDown() override { free_game(game); }
    void load(setup_fn setup, const char *fen) {
        free_game(game);
        game = setup();
        reset_game(game);
        clear_board(&game->board);
        parse_fen(game, fen);
    }
};

TEST_F(StaticExchange, OrthodoxExamples) {
    struct {
        const char *fen;
        move_t move;
        int expected;
    } cases[] = {
        // a pawn takes an undefended knight: returned at once
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", encode_capture(WPAWN, 0, sq("e4"), KNIGHT, sq("d5"), WPAWN, sq("d5")), 320},
        // a queen takes a pawn defended by a pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", encode_capture(QUEEN, 0, sq("d1"), BPAWN, sq("d5"), QUEEN, sq("d5")), -850},
        // the rook behind the defending rook is not seen
        {"3r3k/3r4/8/3p4/8/1B6/8/3R3K w - - 0 1", encode_capture(ROOK, 0, sq("d1"), BPAWN, sq("d5"), ROOK, sq("d5")), 100},
        // a quiet move onto a square a side-1 pawn attacks from above
        {"4k3/8/8/8/4p3/8/8/6NK w - - 0 1", encode_quiet(KNIGHT, 0, sq("g1"), KNIGHT, sq("f3")), -320},
        // nothing attacks the destination
        {"4k3/8/8/8/8/8/8/6NK w - - 0 1", encode_quiet(KNIGHT, 0, sq("g1"), KNIGHT, sq("f3")), 0},
        // a promotion with nothing around: queen minus pawn
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", encode_quiet(WPAWN, 0, sq("e7"), QUEEN, sq("e8")), 850},
        // en passant: the fight is on d6, where the bishop retakes
        {"4k3/2b5/8/3pP3/8/8/8/4K3 w - d6 0 1", encode_capture(WPAWN, 0, sq("e5"), BPAWN, sq("d5"), WPAWN, sq("d6")), 0},
        // side 1 moves: values from its own view
        {"4k3/8/8/3n4/4P3/8/8/4K3 b - - 0 1", encode_capture(KNIGHT, 1, sq("d5"), WPAWN, sq("e4"), KNIGHT, sq("e4")), 100},
        {"4k3/8/8/3n4/4P3/5P2/8/4K3 b - - 0 1", encode_capture(KNIGHT, 1, sq("d5"), WPAWN, sq("e4"), KNIGHT, sq("e4")), -220},
        // a drop onto a square an enemy pawn attacks ends at 0, not at minus the knight
        {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", encode_drop(KNIGHT, 0, sq("d4")), 0},
    };
    for (const auto &c : cases) {
        load(setup_normal, c.fen);
        std::vector<unsigned char> before(sizeof(board_t));
        std::memcpy(before.data(), &game->board, sizeof(board_t));
        EXPECT_EQ(evaluate_exchange(game, c.move), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(before.data(), &game->board, sizeof(board_t)), 0) << c.fen;
    }
}

// Steppers attack from one step away only, in their own capture directions.
TEST_F(StaticExchange, PawnsDefendOnlyDiagonallyForward) {
    const move_t push = encode_quiet(BPAWN, 1, sq("d4"), BPAWN, sq("d3"));
    load(setup_normal, "4k3/8/8/8/3p4/8/3P4/4K3 b - - 0 1");  // d2 looks straight at d3
    EXPECT_EQ(evaluate_exchange(game, push), 0);
    load(setup_normal, "4k3/8/8/8/3p4/8/4P3/4K3 b - - 0 1");  // e2 takes on d3
    EXPECT_EQ(evaluate_exchange(game, push), -100);
}

TEST_F(StaticExchange, WideBoardLeaperDefends) {
    load(setup_capablanca, "4k5/10/3n6/10/4p5/10/10/4R4K w - - 0 1");
    ASSERT_TRUE(game->large);
    const int w = board_width;
    move_t m = encode_capture(game->board.piece_at[sq("e1", w)], 0, sq("e1", w), game->board.piece_at[sq("e4", w)],
                              sq("e4", w), game->board.piece_at[sq("e1", w)], sq("e4", w));
    EXPECT_EQ(evaluate_exchange(game, m), 100 - game->rules.value[game->board.piece_at[sq("e1", w)]]);
}

// A side-dependent leaper defends by its own side's table: a silver general
// guards the square ahead of it as its side sees ahead, and the diagonals.
TEST_F(StaticExchange, SideDependentLeapersDefendByTheirOwnTables) {
    struct {
        const char *fen, *from, *to;
        int expected;
    } cases[] = {
        {"4k3/8/8/4s3/4p3/8/8/4R1K1 w - - 0 1", "e1", "e4", 100 - 500},   // the silver ahead of e4 (seen from below)
        {"4r1k1/8/8/4P3/4S3/8/8/4K3 b - - 0 1", "e8", "e5", 100 - 500},   // its mirror
        {"4k3/8/8/8/R3p3/4s3/8/6K1 w - - 0 1", "a4", "e4", 100},          // e3 is behind a black silver
        {"6k1/8/4S3/r3P3/8/8/8/4K3 b - - 0 1", "a5", "e5", 100},          // its mirror
    };
    for (const auto &c : cases) {
        load(setup_makruk, c.fen);
        const int mover = game->board.side_to_move;
        const int rook = game->board.piece_at[sq(c.from)], pawn = game->board.piece_at[sq(c.to)];
        EXPECT_EQ(evaluate_exchange(game, encode_capture(rook, mover, sq(c.from), pawn, sq(c.to), rook, sq(c.to))),
                  c.expected)
            << c.fen;
    }
}

// A type whose capture is a leap of its own defends by that leap, not by the
// leaps of its move (here none: the move's empty slot is the king's).
TEST_F(StaticExchange, CaptureLeapsAreTheCapturesOwn) {
    free_game(game);
    game = new_variant_record();
    init_board_geometry(game, 8, 8);
    reset_piece_slots();
    move_desc_t king = parse_move_description("leap (0,1)|(1,1)"), rook = parse_move_description("slide (H,V)");
    add_piece_type(game, king, king, PF_ROYAL, {}, "", "King", "K,k", "K");
    add_piece_type(game, rook, rook, 0, {}, "", "Rook", "R,r", "R");
    add_piece_type(game, parse_move_description("slide (D,A)"), parse_move_description("leap (2,1)"), 0, {}, "",
                   "Bishop-knight", "X,x", "X");
    const int x = find_piece_type(&game->rules, 'X'), r = find_piece_type(&game->rules, 'R');
    game->rules.value[r] = 500;
    game->rules.value[x] = 300;
    finish_variant_setup(game);
    reset_game(game);
    const move_t take = encode_capture(r, 0, sq("e1"), x, sq("e4"), r, sq("e4"));
    parse_fen(game, "4k3/8/5x2/8/4x3/8/8/4R1K1 w - - 0 1");  // f6 covers e4 by its leap
    EXPECT_EQ(evaluate_exchange(game, take), 300 - 500);
    parse_fen(game, "4k3/8/4x3/8/4x3/8/8/4R1K1 w - - 0 1");  // e6 does not
    EXPECT_EQ(evaluate_exchange(game, take), 300);
}

// A cannon recaptures over a screen: the second piece along the line.
TEST_F(StaticExchange, HopperRecapturesOverAScreen) {
    load(setup_xiangqi, "4k4/9/9/9/9/4c4/9/4p4/4R4/4K4 w - - 0 1");
    const int w = board_width;
    int rook = game->board.piece_at[sq("e2", w)], pawn = game->board.piece_at[sq("e3", w)];
    move_t m = encode_capture(rook, 0, sq("e2", w), pawn, sq("e3", w), rook, sq("e3", w));
    int pawn_value = game->rules.value[pawn], rook_value = game->rules.value[rook];
    // e5 cannon hops over nothing to reach e3 (e4 is empty): no recapture
    EXPECT_EQ(evaluate_exchange(game, m), pawn_value);
    load(setup_xiangqi, "4k4/9/9/9/4c4/9/4h4/4p4/4R4/4K4 w - - 0 1");
    // e6 cannon hops over the e4 piece onto e3
    EXPECT_EQ(evaluate_exchange(game, m), pawn_value - rook_value);
}

}  // namespace
