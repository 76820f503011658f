// Behaviour no single rule names: the search's node count over the benchmark
// positions, and the exact columns of the thinking line a GUI parses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "support/run_tool.h"

namespace {

struct signature_t {
    int depth = 0;
    unsigned long long moves = 0;
};

// The recorded figure: the first line that is not a comment, "DEPTH MOVES".
signature_t recorded_signature() {
    std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/bench/search-signature.txt");
    signature_t s;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream(line) >> s.depth >> s.moves;
        break;
    }
    return s;
}

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A square at s[i] ("e4", "a10"); moves i behind it.
bool square_at(const std::string &s, size_t &i) {
    if (i + 1 >= s.size() || !is_lower(s[i]) || !is_digit(s[i + 1])) return false;
    for (i++; i < s.size() && is_digit(s[i]); i++) {}
    return true;
}

// Moves in long notation, each with one blank behind it: a piece letter (a
// blank for a pawn), from-square, '-' or 'x', to-square, a promotion letter;
// or castling, or a drop "N@e4".
bool is_move_sequence(const std::string &s) {
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 6, "O-O-O ") == 0) i += 5;
        else if (s.compare(i, 4, "O-O ") == 0) i += 3;
        else if (i + 1 < s.size() && is_upper(s[i]) && s[i + 1] == '@') {
            i += 2;
            if (!square_at(s, i)) return false;
        } else {
            if (s[i] != ' ' && !is_upper(s[i])) return false;
            i++;
            if (!square_at(s, i) || i >= s.size() || (s[i] != '-' && s[i] != 'x')) return false;
            i++;
            if (!square_at(s, i)) return false;
            if (i < s.size() && (is_upper(s[i]) || is_lower(s[i]))) i++;
        }
        if (i >= s.size() || s[i] != ' ') return false;
        i++;
    }
    return !s.empty();
}

}  // namespace

TEST(SearchSignature, BenchmarkAtTheRecordedDepthMakesTheRecordedMoves) {
    const signature_t want = recorded_signature();
    ASSERT_GT(want.depth, 0) << "bench/search-signature.txt holds no figure";
    run_result_t r = run_tool(ZELVO_SEARCHBENCH_BINARY, {std::to_string(want.depth)});
    ASSERT_EQ(r.status, 0);
    unsigned long long moves = 0;
    for (const std::string &line : lines_of(r.output)) {
        int depth = 0;
        if (std::sscanf(line.c_str(), "total %d %llu", &depth, &moves) == 2) break;
    }
    // a changed count means changed search behaviour: re-record it with the reason
    EXPECT_EQ(moves, want.moves) << r.output;
}

// Depth, score, centiseconds and nodes in fixed columns, then each move of the
// line in long notation with a blank behind it (a pawn's letter is a blank).
// A mate score is wide enough to show the blank the score's column keeps for
// a sign.
TEST(ThinkingOutput, LinesHaveTheFixedColumnsAndTheMovesBehind) {
    struct {
        const char *position;  // a command that sets it up
        int depth;
        bool mate;
    } cases[] = {
        {"new", 6, false},
        {"setboard 1k6/ppp5/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, true},
    };
    for (const auto &c : cases) {
        EngineProcess e;
        e.send("xboard");
        e.send(c.position);
        e.send("sd " + std::to_string(c.depth));
        e.send("go");
        ASSERT_FALSE(e.wait_line("move ", 30).empty()) << e.output();
        int lines = 0, last_depth = 0;
        bool mate_seen = false;
        for (const std::string &line : e.lines()) {
            int depth, score, used = 0;
            unsigned long centis, nodes;
            if (std::sscanf(line.c_str(), "%d %d %lu %lu %n", &depth, &score, &centis, &nodes, &used) != 4 || !used)
                continue;
            char columns[64];
            const int width = std::snprintf(columns, sizeof columns, "% 3d % 4d %5lu %9lu ", depth, score, centis, nodes);
            ASSERT_EQ(line.substr(0, size_t(width)), columns) << c.position;
            EXPECT_TRUE(is_move_sequence(line.substr(size_t(width)))) << line;
            if (lines++ > 0) {
                EXPECT_EQ(depth, last_depth + 1) << line;
            }
            last_depth = depth;
            mate_seen = mate_seen || score > 15000;
        }
        EXPECT_GT(lines, 0) << e.output();
        EXPECT_EQ(mate_seen, c.mate) << e.output();
        if (!c.mate) {
            EXPECT_EQ(last_depth, c.depth) << e.output();
        }
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}
