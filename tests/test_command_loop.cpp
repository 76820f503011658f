/*
 * Pins which table row classify_command picks for a line, and how the two text helpers treat the
 * ends of their input. Row 43 is what remains for lines no other row takes, such as a move or an
 * empty line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/frontend.h"

// Some rows need the whole line, so "new" gives 8 but "new game" gives 43. Rows 18 and 20 also
// match inside a line: "xsd 8" counts as sd, and the "st " within "Just a test" gives 20.
TEST(CommandLoop, DispatchOrder) {
    struct Case {
        const char *line;
        int row;
    } cases[] = {
        {"xboard", 1},        {"xboard now", 43},  {"protover 2", 2},  {"variants", 6},
        {"variant capablanca", 7}, {"new", 8},        {"new game", 43},   {"memory 64", 9},
        {"analyze", 10},      {"analyse", 10},         {"nopost", 29},     {"post", 30},
        {"sd 8", 18},         {"xsd 8", 18},           {"st 5", 20},       {"name Just a test", 20},
        {"prompt onx", 22},   {"prompt off", 23},      {"xprompt on", 43}, {"?", 31},
        {"ping 7", 34},       {"quit", 40},            {"quit now", 43},   {"board", 41},
        {"moves", 42},        {"e2e4", 43},            {"", 43},           {"go", 19},
        {"easy", 27},         {"ponder on", 28},       {"otim 100", 33},   {"time 100", 36},
        {"level 40 5 0", 39}, {"maxnodes 1000", 38},   {"nps 100", 37},    {"result 1-0", 35},
        {"readepd f", 17},    {"eval", 16},            {"pieceinfo", 15},  {"setboard 8/8 w", 14},
        {"remove", 13},       {"undo", 12},            {"force", 11},      {"accepted x", 3},
        {"rejected x", 4},    {"option a=1", 5},       {"computer", 21},   {"lift e2", 24},
        {"put e2", 25},       {"random", 26},          {"hint", 32},
    };
    for (auto &c : cases) EXPECT_EQ(classify_command(c.line), c.row) << c.line;
}

// Trailing blanks go only when a newline ends the line. An offset beyond the text, such as 5 in
// "ping", gives an empty string, as null does.
TEST(CommandLoop, TrimAndOffsets) {
    char a[] = "  quit \t\r\n";
    EXPECT_STREQ(trim_line(a), "quit");
    char b[] = "no newline  ";
    EXPECT_STREQ(trim_line(b), "no newline  ");
    char c[] = " \n";
    EXPECT_STREQ(trim_line(c), "");
    EXPECT_STREQ(text_after("ping", 5), "");
    EXPECT_STREQ(text_after("ping 7", 5), "7");
    EXPECT_STREQ(text_after(nullptr, 3), "");
}
