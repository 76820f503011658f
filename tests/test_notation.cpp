/*
 * Checks how moves are written as text and how typed text is turned back into a played move. The
 * formatter tests encode moves by hand and compare the long and short strings. The input tests
 * send text through play(), which returns both the verdict and what went to standard error, then
 * inspect the game's ply, last record and board. That error text matters because refusals come in
 * two kinds, with a listing of legal moves and silent. A game can be reused between cases by
 * loading a FEN again, which puts the ply back to 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/game_fixture.h"

namespace {

// Reads one file letter and one rank digit: "e4" gives file 4 and rank 3, so 3 * board_width + 4.
// A second digit is ignored, so "a10" would come out as a1; tests that need the tenth rank compute
// their indices directly.
int sq(const char *name) { return (name[0] - 'a') + (name[1] - '1') * board_width; }

// play_input_move with what it wrote to standard error.
struct input_result_t {
    bool played;
    std::string errors;
};
// The capture has to be closed by GetCapturedStderr before another one starts, since googletest
// allows one stderr capture at a time. Fetching the text here on every call lets tests call play()
// repeatedly.
input_result_t play(game_t *g, const char *text) {
    ::testing::internal::CaptureStderr();
    bool played = play_input_move(g, text);
    return {played, ::testing::internal::GetCapturedStderr()};
}

// ---- texts out -------------------------------------------------------------------

class MoveTexts : public ::testing::Test {
protected:
    void SetUp() override { g = new_game(setup_normal); }
    // The letter's case matters: 'P' and 'p' find the white and the black pawn type.
    int type(char letter) { return find_type(g.get(), letter); }
    game_ptr g;
};

// A pawn has no letter, so both forms of a quiet pawn move begin with a space, while its short
// capture begins with the file it left, as in "exd5". A promotion is encoded by a different type
// arriving than the one that left: P from e7 and Q on e8 give the final Q. The zero move has an
// empty long form but a visible "(null)" short form.
TEST_F(MoveTexts, LongAndShortForms) {
    int n = type('N'), p = type('P'), q = type('Q'), bp = type('p'), k = type('K'), r = type('R');
    struct {
        move_t move;
        const char *long_form, *short_form;
    } cases[] = {
        {encode_quiet(n, 0, sq("g1"), n, sq("f3")), "Ng1-f3", "Nf3"},
        {encode_capture(n, 0, sq("f3"), bp, sq("e5"), n, sq("e5")), "Nf3xe5", "Nxe5"},
        {encode_quiet(p, 0, sq("e2"), p, sq("e4")), " e2-e4", " e4"},
        {encode_capture(p, 0, sq("e4"), bp, sq("d5"), p, sq("d5")), " e4xd5", "exd5"},
        {encode_quiet(p, 0, sq("e7"), q, sq("e8")), " e7-e8Q", " e8Q"},
        {encode_drop(n, 1, sq("f6")), "N@f6", "N@f6"},
        {encode_castle_move(k, sq("e1"), sq("g1"), r, sq("h1"), sq("f1")), "O-O", "O-O"},
        {encode_castle_move(k | 16, sq("e8"), sq("c8"), r | 16, sq("a8"), sq("d8")), "O-O-O", "O-O-O"},
        // named by the rook's side of the king, also where the king stays or steps back
        {encode_castle_move(k, sq("g1"), sq("g1"), r, sq("h1"), sq("f1")), "O-O", "O-O"},
        {encode_castle_move(k, sq("h1"), sq("g1"), r, sq("a1"), sq("h1")), "O-O-O", "O-O-O"},
        {0, "", "(null)"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(format_move_long(c.move), c.long_form);
        EXPECT_STREQ(format_move_short(c.move), c.short_form);
    }
}

// Both pointers are held before either is compared. With one shared buffer the second call would
// overwrite the first text, and a would read as the b1 knight's move.
TEST_F(MoveTexts, EachFormatterKeepsItsOwnBuffer) {
    int n = type('N');
    const char *a = format_move_long(encode_quiet(n, 0, sq("g1"), n, sq("f3")));
    const char *b = format_move_short(encode_quiet(n, 0, sq("b1"), n, sq("c3")));
    EXPECT_STREQ(a, "Ng1-f3");
    EXPECT_STREQ(b, "Nc3");
}

// ---- move input ------------------------------------------------------------------

class MoveInput : public ::testing::Test {
protected:
    void SetUp() override { g = new_game(setup_normal); }
    void load(const char *fen) { parse_fen(g.get(), fen); }
    // The record at ply - 1 holds the move that led to the current position, so at least one move
    // must have been played since the last load.
    move_t last() const { return g->plies[g->ply - 1].move; }
    game_ptr g;
};

// The square is set although no black pawn stands ready to capture on e3, so the expectation
// covers any double step and not just a capturable one.
TEST_F(MoveInput, PawnDoubleStepSetsTheEnPassantSquare) {
    auto r = play(g.get(), "e2e4");
    EXPECT_TRUE(r.played);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(g->ply, 1);
    EXPECT_EQ(g->board.ep_square, sq("e3"));
    EXPECT_EQ(g->board.side_to_move, 1);
}

// Castling may be typed as the king's two squares or as O-O and O-O-O, with an optional trailing
// check sign. Each row starts from a fresh load because the castling before it has moved king and
// rook and passed the turn.
TEST_F(MoveInput, CastlingByTextAndByKingSquares) {
    const char *fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    struct {
        const char *text;
        const char *king_to;
    } cases[] = {{"e1g1", "g1"}, {"O-O", "g1"}, {"O-O+", "g1"}, {"O-O-O", "c1"}, {"O-O-O+", "c1"}, {"e1c1", "c1"}};
    for (const auto &c : cases) {
        load(fen);
        auto r = play(g.get(), c.text);
        ASSERT_TRUE(r.played) << c.text;
        EXPECT_TRUE(is_castling(last())) << c.text;
        // Field 2 of the encoded castling carries the king's target square, which tells the two
        // wings apart: g1 or c1.
        EXPECT_EQ(field_square(move_field(last(), 2)), sq(c.king_to)) << c.text;
    }
    // "O-O-O-O" begins with a valid castling text, so this shows that a matching prefix is not
    // enough.
    load(fen);
    EXPECT_FALSE(play(g.get(), "O-O-O-O").played);
    EXPECT_EQ(g->ply, 0);
}

TEST_F(MoveInput, PromotionLetters) {
    const char *fen = "7k/4P3/8/8/8/8/8/4K3 w - - 0 1";
    int queen = find_type(g.get(), 'Q'), knight = find_type(g.get(), 'N');
    struct {
        const char *text;
        int type;  // -1: refused without a listing
    } cases[] = {{"e7e8q", queen}, {"e7e8Q", queen}, {"e7e8n", knight}, {"e7e8Q+", queen},
                 {"e7e8", -1},     {"e7e8k", -1},    {"e7e8x", -1}};
    for (const auto &c : cases) {
        load(fen);
        auto r = play(g.get(), c.text);
        // A missing letter, or one that names no permitted promotion piece, is refused silently.
        // An empty error text separates this from an unknown move, which prints the listing.
        if (c.type < 0) {
            EXPECT_FALSE(r.played) << c.text;
            EXPECT_EQ(r.errors, "") << c.text;
            EXPECT_EQ(g->ply, 0);
        } else {
            ASSERT_TRUE(r.played) << c.text;
            EXPECT_EQ(g->board.piece_at[sq("e8")], c.type) << c.text;
        }
    }
}

TEST_F(MoveInput, UnknownMoveListsTheMovesAndChangesNothing) {
    uint64_t hash = g->board.hash;
    auto r = play(g.get(), "e2e5");
    EXPECT_FALSE(r.played);
    // rfind with position 0 can match just at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(r.errors.rfind("# Legal moves: ", 0), 0u);
    // The leading space belongs to the long form of a pawn move, and the trailing one separates
    // entries.
    EXPECT_NE(r.errors.find(" e2-e4 "), std::string::npos);
    EXPECT_NE(r.errors.find("Ng1-f3 "), std::string::npos);
    EXPECT_EQ(r.errors.back(), '\n');
    EXPECT_EQ(g->ply, 0);
    EXPECT_EQ(g->board.hash, hash);
}

TEST_F(MoveInput, MalformedTextIsRefusedSafely) {
    // Blank input is refused without a listing, whereas the non-blank nonsense further down gets
    // one.
    for (const char *text : {"", "   "}) {
        auto r = play(g.get(), text);
        EXPECT_FALSE(r.played);
        EXPECT_EQ(r.errors, "");
    }
    EXPECT_FALSE(play_input_move(g.get(), nullptr));
    std::string long_text(5000, 'e');
    for (const char *text : {"e2", "z9z9", "e2e9", "N@", "N@z9", "@@@@", "O-", "O-Ox", "+#!?", long_text.c_str()}) {
        auto r = play(g.get(), text);
        EXPECT_FALSE(r.played) << text;
        EXPECT_EQ(r.errors.rfind("# Legal moves: ", 0), 0u) << text;
    }
    EXPECT_EQ(g->ply, 0);
}

// The bishop on e2 shields its king from the rook on e7, so stepping to d3 would open the e-file.
// Ply and hash must be as before, and the king's move to d1 then shows that the game can still go
// on.
TEST_F(MoveInput, MoveIntoCheckIsRefused) {
    load("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
    uint64_t hash = g->board.hash;
    auto r = play(g.get(), "e2d3");
    EXPECT_FALSE(r.played);
    EXPECT_EQ(r.errors.rfind("# Legal moves: ", 0), 0u);
    EXPECT_EQ(g->ply, 0);
    EXPECT_EQ(g->board.hash, hash);
    EXPECT_TRUE(play(g.get(), "e1d1").played);
}

TEST_F(MoveInput, StaleInCheckFlagHidesNoMove) {
    // a search may leave the flag set; a3 lies off the king's evasion squares
    g->board.in_check = 1;
    EXPECT_TRUE(play(g.get(), "a2a3").played);
}

TEST_F(MoveInput, GameMovesGrowTheRecordsPastTheFirstCapacity) {
    const int64_t first = g->history_size;
    const char *shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Four plies bring both knights home, so the sequence can repeat for any length without
    // running out of legal moves. Repeated positions must not stop the input from being accepted.
    for (int64_t i = 0; i < first + 200; i++) ASSERT_TRUE(play(g.get(), shuffle[i % 4]).played) << "ply " << i;
    EXPECT_EQ(g->ply, first + 200);
    // Index ply is the current position's record, so this asks for room for at least one more
    // beyond it.
    EXPECT_GE(g->history_size, g->ply + 2);
    // Both indices must fall on the same step of the four-move cycle. That holds when the first
    // capacity is a multiple of 4, because first + 199 then leaves remainder 3.
    EXPECT_EQ(g->plies[first + 199].move, g->plies[3].move);  // the records kept across the growth
    // Knight moves without captures never reset this counter, so it equals the number of plies
    // played.
    EXPECT_EQ(g->plies[g->ply].reversible, first + 200);
}

TEST_F(MoveInput, DropTextPlaysADropNotAMove) {
    g->board.has_holdings = 1;
    int n = find_type(g.get(), 'N');
    // The knight on g1 could move to f3, so a refusal here proves that the drop text is not taken
    // for that move.
    EXPECT_FALSE(play(g.get(), "N@f3").played);  // nothing in hand
    g->board.holdings[n][0] = 1;
    auto r = play(g.get(), "N@f3");
    ASSERT_TRUE(r.played);
    EXPECT_TRUE(is_drop(last()));
    EXPECT_EQ(g->board.holdings[n][0], 0);
    // The g1 knight is still at home, so the one on f3 came from the hand.
    EXPECT_EQ(g->board.piece_at[sq("g1")], n);
    EXPECT_EQ(g->board.piece_at[sq("f3")], n);
    // a pawn has no notation letter: its drop is typed with its symbol letter
    int p = find_type(g.get(), 'p');  // black's pawn type
    // The second index is the side, 1 for black, who is to move after white's drop. The capital P
    // typed next must still find black's pawn type.
    g->board.holdings[p][1] = 1;
    r = play(g.get(), "P@e6");
    ASSERT_TRUE(r.played) << r.errors;
    EXPECT_TRUE(is_drop(last()));
    EXPECT_EQ(g->board.piece_at[sq("e6")], p);
    EXPECT_EQ(g->board.holdings[p][1], 0);
}

TEST(MoveInputVariants, DropLetterMatchesTheSideToMovesType) {
    // Burmese: the white and the black elephant are two types with one letter
    game_ptr g = new_game(setup_burmese, "8/8/4k3/8/8/4K3/8/8[Ee] b - - 0 1");
    ASSERT_TRUE(g);
    int black_elephant = find_type(g.get(), 'e');
    ASSERT_NE(black_elephant, find_type(g.get(), 'E'));
    // The hand holds one elephant of each colour, and the capital letter is white's symbol. Black
    // is to move, so the drop has to resolve to the black type.
    auto r = play(g.get(), "E@d7");
    ASSERT_TRUE(r.played) << r.errors;
    EXPECT_EQ(g->board.piece_at[sq("d7")], black_elephant);
    EXPECT_TRUE(bb_has(g->board.side_pieces.at<bitboard64_t>(1), sq("d7")));
}

TEST(MoveInputVariants, PromotionWithoutLetterStaysWhereThatIsAllowed) {
    // Grand chess: promotion is optional on the eighth rank
    const char *fen = "k9/10/10/4P5/10/10/10/10/10/K9 w - - 0 1";
    game_ptr g = new_game(setup_grand, fen);
    ASSERT_TRUE(g);
    int pawn = find_type(g.get(), 'P'), queen = find_type(g.get(), 'Q');
    int e8 = 7 * board_width + 4;
    ASSERT_TRUE(play(g.get(), "e7e8").played);
    EXPECT_EQ(g->board.piece_at[e8], pawn);
    // The same position is loaded again so that the one difference between the two attempts is the
    // letter q.
    parse_fen(g.get(), fen);
    ASSERT_TRUE(play(g.get(), "e7e8q").played);
    EXPECT_EQ(g->board.piece_at[e8], queen);
}

TEST(MoveInputVariants, TenRanksCountFromZeroInXboardMode) {
    game_ptr g = new_game(setup_grand);
    ASSERT_TRUE(g);
    ASSERT_EQ(board_height, 10);
    int from = 2 * board_width + 4, to = 3 * board_width + 4;  // the e-pawn's single step
    // With this flag set, ranks are counted from 0, so "e2" means rank index 2, which the console
    // calls "e3". Both texts must give the same from and to squares.
    g->gui_square_names = 1;
    bool played = play(g.get(), "e2e3").played;
    g->gui_square_names = 0;
    ASSERT_TRUE(played);
    EXPECT_EQ(move_from(g->plies[0].move), from);
    EXPECT_EQ(move_to(g->plies[0].move), to);
    // Taking the move back returns the pawn to its square and lets the second attempt fill record
    // 0 again.
    unmake_move(g.get());
    ASSERT_TRUE(play(g.get(), "e3e4").played);
    EXPECT_EQ(move_from(g->plies[0].move), from);
    EXPECT_EQ(move_to(g->plies[0].move), to);
}

TEST(MoveInputVariants, TenRanksReadOneOrTwoDigitsAtTheConsole) {
    // Grand chess: the console names the top rank's squares a10 to j10
    const char *fen = "9k/4P5/10/10/10/R9/10/10/10/9K w - - 0 1";
    game_ptr g = new_game(setup_grand, fen);
    ASSERT_TRUE(g);
    const int width = board_width;
    auto at = [&](int file, int rank) { return rank * width + file; };
    const int rook = find_type(g.get(), 'R'), queen = find_type(g.get(), 'Q');
    struct {
        const char *text;
        uint8_t xboard;
        int to;    // -1: refused with the listing, -2: refused without it
        int type;  // what stands on the target afterwards
    } cases[] = {
        {"a5a10", 0, at(0, 9), rook}, {"a5a9", 0, at(0, 8), rook}, {"a5a1", 0, at(0, 0), rook},
        {"e9e10q", 0, at(4, 9), queen}, {"e9e10", 0, -2, 0}, {"a5a11", 0, -1, 0},
        {"a5a0", 0, -1, 0}, {"a5a05", 0, -1, 0}, {"a05a6", 0, -1, 0},
        // xboard mode keeps its single characters counted from 0
        {"a4a9", 1, at(0, 9), rook}, {"e8e9q", 1, at(4, 9), queen}, {"a5a10", 1, -1, 0},
    };
    // The rook stands on rank index 4, typed a5 at the console and a4 in xboard mode. So "a5a10"
    // is a move to the top rank in the first mode but starts from an empty square in the second.
    // Rank 0, rank 11 and a leading zero are unknown at the console. "e9e10" is refused silently
    // because it lacks the promotion letter.
    for (const auto &c : cases) {
        parse_fen(g.get(), fen);
        g->gui_square_names = c.xboard;
        auto r = play(g.get(), c.text);
        if (c.to < 0) {
            EXPECT_FALSE(r.played) << c.text;
            // One comparison covers both refusals: the error text must be empty for -2 and filled
            // for -1.
            EXPECT_EQ(r.errors.empty(), c.to == -2) << c.text;
            EXPECT_EQ(g->ply, 0) << c.text;
        } else {
            ASSERT_TRUE(r.played) << c.text;
            EXPECT_EQ(move_to(g->plies[0].move), c.to) << c.text;
            EXPECT_EQ(g->board.piece_at[c.to], c.type) << c.text;
        }
    }
}

}  // namespace
