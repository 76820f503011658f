// Position dumps and highlighting, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver.h"
#include "support/fen_text.h"

namespace {

// A console engine without prompt that never thinks, with a game of the variant.
struct Console {
    EngineProcess e;
    int sync_id = 0;

    explicit Console(const std::string &variant = "") {
        e.send("prompt off");
        e.send(variant.empty() ? "new" : "variant " + variant);
        e.send("force");
        output_of("");
    }
    // What the engine writes for the lines, up to the pong that follows them.
    std::string output_of(const std::string &lines) {
        if (!lines.empty()) e.send(lines);
        std::string pong = "pong " + std::to_string(++sync_id);
        e.send("ping " + pong.substr(5));
        EXPECT_EQ(e.wait_line_exact(pong), pong) << lines;
        std::string all = e.output();
        std::string text = all.substr(0, all.rfind(pong + "\n"));
        e.clear_output();
        return text;
    }
};

const char *ORTHODOX_BOARD =
    "White to move\n"
    "White pieces\tBlack pieces\tUnmoved pieces\tRoyal\t\tep\n"
    "........\t11111111\t11111111\t....1...\t........\n"
    "........\t11111111\t........\t........\t........\n"
    "........\t........\t........\t........\t........\n"
    "........\t........\t........\t........\t........\n"
    "........\t........\t........\t........\t........\n"
    "........\t........\t........\t........\t........\n"
    "11111111\t........\t........\t........\t........\n"
    "11111111\t........\t11111111\t....1...\t........\n"
    "\n"
    "Knight    Bishop    Rook      Queen     King      Pawn      Pawn      \n"
    ".1....1.  ..1..1..  1......1  ...1....  ....1...  ........  ........  \n"
    "........  ........  ........  ........  ........  ........  11111111  \n"
    "........  ........  ........  ........  ........  ........  ........  \n"
    "........  ........  ........  ........  ........  ........  ........  \n"
    "........  ........  ........  ........  ........  ........  ........  \n"
    "........  ........  ........  ........  ........  ........  ........  \n"
    "........  ........  ........  ........  ........  11111111  ........  \n"
    ".1....1.  ..1..1..  1......1  ...1....  ....1...  ........  ........  \n";

}  // namespace

TEST(Dumps, NothingWithoutAGame) {
    EngineProcess e;
    e.send("xboard");
    e.send("eval");
    e.send("pieceinfo");
    e.send("board");
    e.send("lift e2");
    e.send("moves");
    e.send("ping 1");
    EXPECT_EQ(e.wait_line_exact("pong 1"), "pong 1");
    // the empty line of "xboard", then only the empty line of "moves"
    EXPECT_EQ(e.output(), "#[-]>\n\npong 1\n");
}

TEST(Dumps, OrthodoxBoard) {
    Console c;
    EXPECT_EQ(c.output_of("board"), ORTHODOX_BOARD);
    // the side to move and the en-passant square after a double step
    c.output_of("e2e4");
    std::string after = c.output_of("board");
    EXPECT_EQ(after.substr(0, 14), "Black to move\n");
    EXPECT_NE(after.find("\n....1...\t........\t........\t........\t........\n"
                         "........\t........\t........\t........\t....1...\n"),
              std::string::npos)
        << after;
}

TEST(Dumps, OrthodoxMoves) {
    Console c;
    EXPECT_EQ(c.output_of("moves"),
              "20 moves\n"
              "Nb1-a3 Nb1-c3 Ng1-f3 Ng1-h3  a2-a3  b2-b3  c2-c3  d2-d3  e2-e3  f2-f3  g2-g3  h2-h3 "
              " a2-a4  b2-b4  c2-c4  d2-d4  e2-e4  f2-f4  g2-g4  h2-h4 \n");
}

TEST(Dumps, LiftHighlightsTargets) {
    struct Case {
        const char *fen;  // empty: the start position
        const char *lift;
        const char *answer;  // empty: no answer at all
    } cases[] = {
        {"", "lift e2", "highlight 8/8/8/8/4Y3/4Y3/8/8"},
        {"", "lift g1", "highlight 8/8/8/8/8/5Y1Y/8/8"},
        {"", "lift e1", "highlight 8/8/8/8/8/8/8/8"},   // the king cannot move
        {"", "lift e4", "highlight 8/8/8/8/8/8/8/8"},   // an empty square
        {"", "lift", ""},                               // no square named
        {"", "lift zz", ""},
        // castling targets are the king's destinations
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "lift e1", "highlight 8/8/8/8/8/8/3YYY2/2YY1YY1"},
        // a capture target is marked R
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "lift e4", "highlight 8/8/8/3RY3/8/8/8/8"},
    };
    for (auto &k : cases) {
        Console c;
        if (*k.fen) c.output_of(std::string("setboard ") + k.fen);
        std::string want = *k.answer ? std::string(k.answer) + "\n" : "";
        EXPECT_EQ(c.output_of(k.lift), want) << k.fen << " " << k.lift;
    }
}

TEST(Dumps, PieceinfoOfTheKnightAndKing) {
    Console c;
    std::string info = c.output_of("pieceinfo");
    size_t knight = info.find(" 0 Knight N (N,n)\n");
    ASSERT_NE(knight, std::string::npos) << info;
    size_t next = info.find("\n 1 ", knight);
    std::string block = info.substr(knight, next - knight);
    // a leaper for both descriptors, nothing else
    EXPECT_NE(block.find("   Leaper  10000000 (move)\n   Leaper  10000000 (capture)\n"), std::string::npos) << block;
    for (const char *kind : {"Slider", "Hopper", "Stepper", "Royal", "pawn"})
        EXPECT_EQ(block.find(kind), std::string::npos) << kind;
    EXPECT_NE(block.find("   King attack weight "), std::string::npos);
    EXPECT_NE(info.find(" 4 King K (K,k)\n"), std::string::npos);
    EXPECT_NE(info.find("   Royal\n"), std::string::npos);
    EXPECT_NE(info.find("   White pawn\n"), std::string::npos);
    EXPECT_NE(info.find("   Black pawn\n"), std::string::npos);
}

TEST(Dumps, EvalOfTheStartIsTheTempo) {
    Console c;
    EXPECT_EQ(c.output_of("eval"), "5\n");
}

TEST(Dumps, CapablancaBoardAndLift) {
    Console c("capablanca");
    std::string board = c.output_of("board");
    // the wide form: no side-to-move line, ten columns, names in twelve
    EXPECT_EQ(board.substr(0, board.find("\n\n") + 2),
              "White pieces\tBlack pieces\tUnmoved pieces\tRoyal\t\tep\n"
              "..........\t1111111111\t1111111111\t.....1....\t..........\n"
              "..........\t1111111111\t1111111111\t..........\t..........\n"
              "..........\t..........\t..........\t..........\t..........\n"
              "..........\t..........\t..........\t..........\t..........\n"
              "..........\t..........\t..........\t..........\t..........\n"
              "..........\t..........\t..........\t..........\t..........\n"
              "1111111111\t..........\t1111111111\t..........\t..........\n"
              "1111111111\t..........\t1111111111\t.....1....\t..........\n"
              "\n");
    EXPECT_NE(board.find("\nKnight      Bishop      Rook        Queen       Archbishop  Chancellor  King        \n"
                         ".1......1.  ...1..1...  1........1  ....1.....  ..1.......  .......1..  .....1....  \n"),
              std::string::npos)
        << board;
    // types 7 and 8 in a second group; no names of types that do not exist
    EXPECT_NE(board.find("\n\nPawn        Pawn        \n"), std::string::npos) << board;
    EXPECT_EQ(c.output_of("lift b1"), "highlight 10/10/10/10/10/Y1Y7/10/10\n");
    EXPECT_EQ(c.output_of("lift c1"), "highlight 10/10/10/10/10/1Y1Y6/10/10\n");
    std::string moves = c.output_of("moves");
    EXPECT_EQ(moves.substr(0, 9), "28 moves\n");
}

// "lift" takes a square by its whole name: a1 is not found in a10 or a12.
TEST(Dumps, LiftMatchesWholeSquareNames) {
    const std::string tall = std::string(ZELVO_SOURCE_DIR) + "/tests/data/tall.ini";
    const char *tall_fen = "k7/8/8/R7/8/8/8/8/8/8/8/8/8/8/R7/7K w - - 0 1";
    struct row_t {
        bool xboard;
        const char *variant, *fen, *lift, *highlight;
    } rows[] = {
        // console names from 1: a10 is black's rook, white to move
        {false, "grand", nullptr, "lift a10", "highlight 10/10/10/10/10/10/10/10/10/10"},
        {false, "grand", nullptr, "lift a1", "highlight 10/10/10/10/10/10/10/10/Y9/1YYYYYYYY1"},
        // xboard names of 16 ranks count from 0: a12 is the upper rook, a1 the lower
        {true, "Tall Rooks", tall_fen, "lift a12",
         "highlight R7/Y7/Y7/1YYYYYYY/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/8/8"},
        {true, "Tall Rooks", tall_fen, "lift a1",
         "highlight 8/8/8/8/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/Y7/1YYYYYYY/Y7"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lift);
        EngineProcess e({tall});
        if (row.xboard) e.send("xboard");
        else e.send("prompt off");
        const std::string variant = row.variant;
        if (variant == "grand") e.send("variant grand");
        else {
            e.send("option Variant fairy selects=" + variant);
            e.send("variant fairy");
        }
        e.send("force");
        if (row.fen) e.send(std::string("setboard ") + row.fen);
        e.send(row.lift);
        EXPECT_EQ(e.wait_line("highlight"), row.highlight);
    }
}

TEST(Dumps, DropVariantHoldingsAndDropTargets) {
    Console c("pocketknight");
    std::string board = c.output_of("board");
    EXPECT_NE(board.find("\nWhite holdings [ N: 01 ]\nBlack holdings [ N: 01 ]\n"), std::string::npos) << board;
    // an empty square a piece can be dropped on marks itself
    EXPECT_EQ(c.output_of("lift e4"), "highlight 8/8/8/8/4Y3/8/8/8\n");
    EXPECT_EQ(c.output_of("lift e7"), "highlight 8/8/8/8/8/8/8/8\n");  // a black pawn, white to move
}

namespace {

// "eval" of the side to move in a position of the variant.
int eval_at(EngineProcess &e, const std::string &variant, const std::string &fen) {
    e.send("prompt off");
    e.send("variant " + variant);
    e.send("force");
    e.send("setboard " + fen);
    e.send("ping 9");
    e.wait_line_exact("pong 9");
    e.clear_output();
    e.send("eval");
    return std::stoi(e.wait_line(""));
}

// A position and its colour mirror score the same for the side to move, even
// with side-bound pieces; a material lead beyond 16 bits stays a lead.
TEST(Dumps, EvalOfTheColourMirrorIsTheSameForTheOtherSide) {
    const std::string values = std::string(ZELVO_SOURCE_DIR) + "/tests/data/values.ini";
    const struct {
        const char *variant, *fen, *mirror;
        int low, high;  // bounds of the score
    } cases[] = {
        {"xiangqi", "9/4k4/9/9/9/9/9/4E4/4K4/9 w - - 0 1", "9/4k4/4e4/9/9/9/9/9/4K4/9 b - - 0 1", -15000, 15000},
        {"burmese", "8/4k3/8/8/8/8/3E4/4K3 w - - 0 1", "4k3/3e4/8/8/8/8/4K3/8 b - - 0 1", -15000, 15000},
        {"Heavy Pieces", "4k3/8/8/8/8/8/8/2GGK3 w - - 0 1", "2ggk3/8/8/8/8/8/8/4K3 b - - 0 1", 10000, 15000},
        {"Wide Heavy Pieces", "5k4/10/10/10/10/10/10/3GGK4 w - - 0 1", "3ggk4/10/10/10/10/10/10/5K4 b - - 0 1", 10000,
         15000},
        {"Heavy Pieces", "4k3/8/8/8/8/8/8/2GGK3 b - - 0 1", "2ggk3/8/8/8/8/8/8/4K3 w - - 0 1", -15000, -10000},
        {"Heavy Pieces", "2ggk3/8/8/8/8/8/8/GGGGK3 w - - 0 1", "ggggk3/8/8/8/8/8/8/2GGK3 b - - 0 1", 10000, 15000},
    };
    for (const auto &c : cases) {
        EngineProcess e({values});
        const int here = eval_at(e, c.variant, c.fen);
        EXPECT_EQ(eval_at(e, c.variant, c.mirror), here) << c.variant << " " << c.fen;
        EXPECT_GE(here, c.low) << c.variant << " " << c.fen;
        EXPECT_LE(here, c.high) << c.variant << " " << c.fen;
    }
}

// Endgames that the mate analysis decides, each with its colour mirror:
// Chinese chess elephants and guards never win, however many, and do with a
// horse; two bishops and the royal knight mate a lone royal knight; king,
// bishop and knight against the king keep their scores.
TEST(Dumps, EvalOfEndgamesTheMateAnalysisDecides) {
    const struct {
        bool xboard;
        const char *variant, *fen;
        int low, high;  // bounds of the score
    } cases[] = {
        {false, "xiangqi", "4k4/9/9/9/9/9/9/9/4A4/2E1K1E2 w - - 0 1", -60, 60},
        {false, "xiangqi", "4k4/9/9/9/9/9/9/9/9/2EAKAE2 w - - 0 1", -60, 60},
        {false, "xiangqi", "4k4/9/9/9/9/9/9/9/9/1HEAKAE2 w - - 0 1", 500, 15000},
        // xboard's letters: K is the royal knight
        {true, "knightmate", "8/8/8/K7/5b2/7b/5k2/8 w - - 0 1", -15000, -300},
        {false, "normal", "8/8/8/4k3/8/8/8/KBN5 w - - 0 1", 625, 625},
        {false, "normal", "4k3/8/8/8/8/8/8/KBN5 w - - 0 1", 787, 787},
    };
    for (const auto &c : cases) {
        EngineProcess e;
        if (c.xboard) e.send("xboard");
        const std::string fen = c.fen;
        const int height = int(std::count(fen.begin(), fen.begin() + fen.find(' '), '/')) + 1;
        const int here = eval_at(e, c.variant, fen);
        EXPECT_EQ(eval_at(e, c.variant, mirror_fen(fen, height)), here) << c.variant << " " << fen;
        EXPECT_GE(here, c.low) << c.variant << " " << fen;
        EXPECT_LE(here, c.high) << c.variant << " " << fen;
    }
}

}  // namespace
