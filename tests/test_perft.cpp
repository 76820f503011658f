// Shallow perft through the zelvo-perft tool; the deep runs are in bench/perft-deep.sh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A status of -1 means that the pipe could not be opened or that the process did not exit
// normally; otherwise it is the exit code.
struct run_result_t {
    int status;
    std::string output;
};

// Makes one shell word of any text, which FENs and variant names with spaces need. Nothing can be
// escaped inside single quotes, so a quote closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool with the arguments; "stderr" selects which stream is read.
run_result_t run_perft(const std::vector<std::string> &args, bool read_stderr = false) {
    std::string cmd = quoted(ZELVO_PERFT_BINARY);
    for (const auto &a : args) {
        cmd += ' ';
        cmd += quoted(a);
    }
    // The order of the redirections matters. Standard error is first pointed at the pipe, and then
    // standard output is discarded; the other way round both would end in /dev/null.
    cmd += read_stderr ? " 2>&1 >/dev/null" : " 2>/dev/null";
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // The output has been read to its end by now, so the tool cannot be stuck on a full pipe while
    // pclose waits for it.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// getline drops the newline, and a final newline adds no empty entry, so the number of entries
// equals the number of lines printed.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct perft_case_t {
    const char *name;
    const char *variant;
    const char *fen;  // empty: the variant's start position
    std::vector<uint64_t> counts;  // depths 1, 2, ...
};

// Orthodox figures are the published ones; the others come from
// fairy-stockfish's "go perft" on the same positions (the variants' own
// suite is test_variant_perft.cpp).
const perft_case_t PERFT_CASES[] = {
    {"start", "normal", "", {20, 400, 8902, 197281}},
    {"kiwipete", "normal", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {48, 2039, 97862}},
    {"endgame", "normal", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238, 674624}},
    {"promotions", "normal", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"promotions_mirrored", "normal", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", {6, 264, 9467}},
    {"talkchess", "normal", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"capablanca", "capablanca", "", {28, 784, 25228}},
    {"pocketknight", "pocketknight", "", {52, 2565, 88617}},
    {"capablanca_middlegame", "capablanca",
     "r1b2ka2r/1p3pppp1/p1n1q5/2Pp1c2P1/1P6Bp/3Q1N4/P2PPPP2P/R1B2KC2R w KQkq d6 0 1", {45, 2640, 115843}},
};

// googletest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const perft_case_t &c, std::ostream *os) { *os << c.name; }

class Perft : public ::testing::TestWithParam<perft_case_t> {};

// The number of listed counts is the depth asked for. Four counts for the start position mean a
// run to depth 4 and five lines: one for each depth and a summary.
TEST_P(Perft, CountsMatchIndependentFigures) {
    const perft_case_t &c = GetParam();
    std::vector<std::string> args = {c.variant, std::to_string(c.counts.size())};
    if (*c.fen) args.push_back(c.fen);
    run_result_t r = run_perft(args);
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> lines = lines_of(r.output);
    // Stops the test before the loop below could index past the lines that were printed.
    ASSERT_EQ(lines.size(), c.counts.size() + 1) << r.output;
    for (size_t d = 0; d < c.counts.size(); d++)
        EXPECT_EQ(lines[d], "perft " + std::to_string(d + 1) + " " + std::to_string(c.counts[d]));
    // The summary repeats the deepest count, not the sum over the depths. Time and speed differ
    // between runs, so the comparison ends at " ms ".
    EXPECT_EQ(lines.back().rfind("nodes " + std::to_string(c.counts.back()) + " ms ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" nps "), std::string::npos);
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(PERFT_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PerftTool, DivideListsEachRootMoveInTheEnginesNotation) {
    run_result_t r = run_perft({"--divide", "normal", "2", "r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq - 0 1"});
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> lines = lines_of(r.output);
    ASSERT_GE(lines.size(), 3u);
    uint64_t sum = 0;
    bool castled = false, promoted = false;
    // The last three lines are left out: the totals for depths 1 and 2 and the summary. The lines
    // before them hold a move and its node count, and those counts must add up to the depth 2
    // total.
    for (size_t i = 0; i + 3 < lines.size(); i++) {
        std::istringstream in(lines[i]);
        std::string move;
        uint64_t n = 0;
        in >> move >> n;
        sum += n;
        castled |= move == "O-O";
        // The pawn on b2 takes the rook on a1 and becomes a queen. Root moves are written as
        // coordinates with a small promotion letter, but castling as O-O.
        promoted |= move == "b2a1q";
    }
    EXPECT_TRUE(castled);
    EXPECT_TRUE(promoted);
    const std::string &total = lines[lines.size() - 2];
    EXPECT_EQ(total, "perft 2 " + std::to_string(sum));
}

// The depth must be a whole number of at least 1 with nothing after it, so "0", "x3" and "3junk"
// all fail. Standard error is read here because the message is checked along with the status.
TEST(PerftTool, BadArgumentsExitWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"normal"},
        {"normal", "0"},
        {"normal", "x3"},
        {"normal", "3junk"},
        {"no-such-variant", "2"},
        {"normal", "2", "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"normal", "2", "4k3/8/8/8/8/8/8/4R1K1 w - -"},  // the side not to move is in check
        {"--divide"},
    };
    for (const auto &args : cases) {
        run_result_t r = run_perft(args, true);
        // The empty argument list has no first element to print.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.output.find("zelvo-perft: "), std::string::npos) << r.output;
    }
}

// Castlings of a configuration file off the orthodox squares; figures of
// fairy-stockfish (its chess960 castling for the king on g1, and castling
// files b and f for a king on d1).
TEST(PerftTool, FileCastlingsKeepTheirOwnSquaresAndNames) {
    const std::string config = std::string(ZELVO_SOURCE_DIR) + "/tests/data/castling.ini";
    // The rows with rights removed isolate single castlings: for the king on g1, 22 moves without
    // rights become 23 when White has just the Q.
    const struct {
        const char *variant;
        const char *fen;  // empty: the start position
        std::vector<uint64_t> counts;  // depths 1, 2, ...
    } cases[] = {
        {"Shifted Castling", "", {26, 568, 13744}},
        {"Castling In Place", "", {24, 479, 11069}},
        // counted by hand: a missing letter takes away just its own wing
        {"Shifted Castling", "r2k3r/8/8/8/8/8/8/R2K3R w Kkq -", {25}},
        {"Castling In Place", "r5kr/8/8/8/8/8/8/R5KR w Qkq -", {23}},
        {"Castling In Place", "r5kr/8/8/8/8/8/8/R5KR w - -", {22}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--config", config, c.variant, std::to_string(c.counts.size())};
        if (*c.fen) args.push_back(c.fen);
        run_result_t r = run_perft(args);
        ASSERT_EQ(r.status, 0) << c.variant;
        std::vector<std::string> lines = lines_of(r.output);
        ASSERT_GT(lines.size(), c.counts.size()) << r.output;
        for (size_t d = 1; d <= c.counts.size(); d++)
            EXPECT_EQ(lines[d - 1], "perft " + std::to_string(d) + " " + std::to_string(c.counts[d - 1])) << c.variant;
    }
    // both wings are listed, each under its own name
    for (const char *variant : {"Shifted Castling", "Castling In Place"}) {
        // At depth 1 each root move counts one node. The newline in front of the searched text is
        // needed because "O-O-O 1" itself ends in "O-O 1", so without it the long castling would
        // satisfy both checks.
        std::string divide = run_perft({"--divide", "--config", config, variant, "1"}).output;
        EXPECT_NE(divide.find("\nO-O 1\n"), std::string::npos) << divide;
        EXPECT_NE(divide.find("\nO-O-O 1\n"), std::string::npos) << divide;
    }
}

// The tool has to join the four words into one FEN. The count of 191 is the depth 2 figure of the
// "endgame" case, which passes the same position as a single argument.
TEST(PerftTool, FenMayComeAsSeparateWords) {
    run_result_t r = run_perft({"normal", "2", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.output)[1], "perft 2 191");
}

}  // namespace
