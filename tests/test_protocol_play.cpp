// The engine plays through the real binary: thinking lines, move and result
// lines, search limits, take-backs and the position commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"

namespace {

bool is_thinking_line(const std::string &line) {
    int depth, score;
    unsigned long centis, nodes;
    return std::sscanf(line.c_str(), "%d %d %lu %lu", &depth, &score, &centis, &nodes) == 4;
}

std::vector<std::string> thinking_lines(const EngineProcess &e) {
    std::vector<std::string> result;
    for (const auto &l : e.lines())
        if (is_thinking_line(l)) result.push_back(l);
    return result;
}

// In xboard mode: no prompt, and lines arrive exactly as the engine sends them.
struct Play : ::testing::Test {
    EngineProcess e;
    void SetUp() override {
        e.send("xboard");
        e.send("new");
        e.send("force");
        sync("0");
    }
    // The first line after "go" that is not a thinking line.
    std::string answer(double seconds = 30) {
        for (;;) {
            std::string line = e.wait_line("", seconds);
            if (e.timed_out() || !is_thinking_line(line)) return line;
        }
    }
    double seconds_to_answer(const std::string &command) {
        auto start = std::chrono::steady_clock::now();
        e.send(command);
        std::string line = answer();
        EXPECT_EQ(line.rfind("move ", 0), 0u) << line;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void sync(const std::string &tag = "9") {
        e.send("ping " + tag);
        ASSERT_EQ(e.wait_line("pong " + tag), "pong " + tag);
    }
};

TEST_F(Play, DepthLimitedSearchThinksAndMoves) {
    e.send("sd 4");
    e.send("go");
    std::string move = answer();
    ASSERT_EQ(move.rfind("move ", 0), 0u) << move;
    std::vector<int> depths;
    for (const auto &l : thinking_lines(e)) depths.push_back(std::atoi(l.c_str()));
    EXPECT_EQ(depths, (std::vector<int>{2, 3, 4}));

    // the move is one the position allows: typed back in after a take-back it is accepted
    e.send("force");
    e.send("undo");
    e.send(move.substr(5));
    sync();
    EXPECT_EQ(e.output().find("Illegal move"), std::string::npos) << e.output();
}

TEST_F(Play, FindsMateInTwo) {
    e.send("setboard r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1");
    e.send("go");
    EXPECT_EQ(answer(), "move d5f6 ");
    bool mate_seen = false;
    for (const auto &l : thinking_lines(e)) mate_seen = mate_seen || l.find(" 15997 ") != std::string::npos;
    EXPECT_TRUE(mate_seen) << e.output();
}

TEST_F(Play, ResultLines) {
    struct {
        std::vector<std::string> commands;
        const char *result;
    } cases[] = {
        {{"setboard 6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1"}, "0-1 {Black mates}"},
        {{"setboard 3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1"}, "1-0 {White mates}"},
        {{"setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}, "1/2-1/2 {Stalemate}"},
        {{"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 100 80"}, "1/2-1/2 {Draw by 50 move rule}"},
        {{"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         "1/2-1/2 {Draw by repetition rule}"},
        {{"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1"}, "1/2-1/2 {Insufficient material}"},
        // a bare king that could not bare back loses in shatranj: the winner follows the
        // rule's score (last: the variant stays)
        {{"variant shatranj", "force", "setboard 4k3/8/8/8/8/8/3R4/4K3 w - - 0 1"}, "1-0 {White mates}"},
    };
    for (const auto &c : cases) {
        e.send("new");
        e.send("force");
        for (const auto &command : c.commands) e.send(command);
        e.send("go");
        EXPECT_EQ(answer(), c.result);
    }
}

// Shatranj's bare king loses only when it cannot bare the other king back at
// once: to move, it plays its move, and claims nothing.
TEST_F(Play, BareKingToMoveHasItsReply) {
    struct {
        const char *fen;  // in xboard's letters: Q is the ferz
        const char *move;
        bool loses;  // the search's score says so
    } cases[] = {
        {"1Qk5/8/8/8/8/8/6K1/8 b - - 0 4", "move c8b8", false},
        {"4k3/8/8/8/8/8/3R4/4K3 b - - 0 1", "move ", true},
    };
    for (const auto &c : cases) {
        e.send("variant shatranj");
        e.send("force");
        e.send(std::string("setboard ") + c.fen);
        e.send("post");
        e.send("sd 4");
        sync();
        e.clear_output();
        e.send("go");
        const std::string move = answer();
        EXPECT_EQ(move.rfind(c.move, 0), 0u) << c.fen << ": " << move;
        const auto lines = thinking_lines(e);
        ASSERT_FALSE(lines.empty()) << c.fen;
        int depth = 0, score = 0;
        std::sscanf(lines.back().c_str(), "%d %d", &depth, &score);
        EXPECT_EQ(score <= -15000, c.loses) << lines.back();
        e.send("force");
    }
}

TEST_F(Play, GamesGoOnPastAThousandPlies) {
    // knights out and back, then a pawn move, so no rule has ended the game
    const char *shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 1200; ply++) e.send(shuffle[ply % 4]);
    e.send("e2e4");
    sync();
    e.send("sd 3");
    e.send("go");
    const std::string move = answer();
    EXPECT_EQ(move.rfind("move ", 0), 0u) << move;
    e.send("go");  // and the engine's own moves go on being recorded
    EXPECT_EQ(answer().rfind("move ", 0), 0u);
    EXPECT_EQ(e.output().find("Illegal move"), std::string::npos);
    EXPECT_EQ(e.output().find("Game too long"), std::string::npos);
}

TEST_F(Play, MoveLineForms) {
    struct {
        std::vector<std::string> commands;
        const char *move;
    } cases[] = {
        {{"new", "force", "setboard 6br/5Ppk/6pp/8/8/8/8/K7 w - - 0 1"}, "move f7f8n"},  // mates as a knight only
        {{"new", "force", "sd 1", "setboard 3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1"}, "move e7d8q"},  // takes a queen
        {{"new", "force", "sd 1", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1"}, "move O-O"},
        {{"new", "force", "sd 1", "setboard r3k3/8/8/8/8/8/8/4K3 b q - 0 1"}, "move O-O-O"},
        {{"new", "force", "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"}, "move d1d8 "},  // ends in a blank
    };
    for (const auto &c : cases) {
        for (const auto &command : c.commands) e.send(command);
        e.send("go");
        EXPECT_EQ(answer(), c.move);
    }
    // a drop: letter, "@" and square, without a promotion character
    e.send("variant burmese");
    e.send("force");
    e.send("sd 1");
    e.send("go");
    const std::string drop = e.wait_line("move ");
    EXPECT_EQ(drop.find('@'), 6u) << drop;
    EXPECT_NE(drop.back(), ' ') << drop;
}

TEST_F(Play, SingleLegalMoveIsPlayedWithoutThinking) {
    e.send("post");
    e.send("new");
    e.send("force");
    e.send("setboard 7k/8/8/8/8/8/1q6/K7 w - - 0 1");
    e.send("go");
    EXPECT_EQ(answer(), "move a1b2 ");
    EXPECT_TRUE(thinking_lines(e).empty()) << e.output();
}

TEST_F(Play, FixedTimePerMove) {
    e.send("st 1");
    EXPECT_LT(seconds_to_answer("go"), 1.6);  // the second, with room for a loaded machine
}

// xboard's -st sends "st" once, then "time" and "otim" before every move: the
// fixed time holds (no iteration begins after its half, none runs past it)
// whether "go" or the opponent's move starts the search. "level" ends it.
TEST_F(Play, FixedTimePerMoveOutlastsTheClockCommands) {
    struct {
        bool force;           // else the engine plays black and answers the move
        const char *trigger;
    } cases[] = {{true, "go"}, {false, "e2e4"}};
    for (const auto &c : cases) {
        e.send("new");
        if (c.force) e.send("force");
        e.send("st 2");
        e.send("time 200");
        e.send("otim 200");
        sync();
        const double used = seconds_to_answer(c.trigger);
        EXPECT_GE(used, 0.8) << c.trigger;
        EXPECT_LE(used, 2.2) << c.trigger;
    }
    e.send("new");
    e.send("force");
    e.send("st 2");
    e.send("level 40 1 0");
    e.send("time 200");
    e.send("otim 200");
    sync();
    EXPECT_LT(seconds_to_answer("go"), 0.8);  // a fortieth of the 1.8 s on the clock
}

TEST_F(Play, ClockOfFortyMovesInOneMinute) {
    e.send("level 40 1 0");
    e.send("time 6000");
    // a fortieth of the clock is about 1.5 s
    EXPECT_LT(seconds_to_answer("go"), 2.2);
}

TEST_F(Play, PingIsAnswered) {
    e.send("ping 3");
    EXPECT_EQ(e.wait_line("pong"), "pong 3");
}

TEST_F(Play, HintNamesTheExpectedReply) {
    e.send("hint");
    sync("1");
    e.send("sd 4");
    e.send("go");
    ASSERT_EQ(answer().rfind("move ", 0), 0u);
    e.send("hint");
    EXPECT_EQ(e.wait_line("Hint").rfind("Hint: ", 0), 0u);
    // a take-back forgets it
    e.send("force");
    e.send("undo");
    e.send("hint");
    sync("2");
    int hints = 0;
    for (const auto &l : e.lines()) hints += l.rfind("Hint: ", 0) == 0;
    EXPECT_EQ(hints, 1) << e.output();
}

TEST_F(Play, DeterministicAcrossRuns) {
    std::vector<std::string> runs[2];
    for (auto &run : runs) {
        EngineProcess p;
        p.send("xboard");
        p.send("ping 0");
        ASSERT_EQ(p.wait_line("pong"), "pong 0");
        p.send("new");
        p.send("sd 5");
        p.send("go");
        std::string line;
        do {
            line = p.wait_line("", 30);
            ASSERT_FALSE(p.timed_out());
            int depth, score;
            unsigned long centis, nodes;
            if (std::sscanf(line.c_str(), "%d %d %lu %lu", &depth, &score, &centis, &nodes) == 4)
                run.push_back(std::to_string(depth) + " " + std::to_string(score) + " " + std::to_string(nodes));
            else
                run.push_back(line);
        } while (line.rfind("move ", 0) != 0);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// The console prompt shows the ply, so take-backs are seen there.
TEST(PlayConsole, TakeBacksOnlyTakeBackMovesThatExist) {
    EngineProcess e;
    e.send("new");
    e.send("force");
    e.send("undo");
    e.send("remove");
    e.send("ping 1");
    ASSERT_NE(e.wait_line("pong 1"), "");
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    e.send("e2e4");
    e.send("remove");
    e.send("ping 2");
    ASSERT_NE(e.wait_line("pong 2"), "");
    EXPECT_EQ(e.output().find("1b>"), e.output().rfind("1b>"));  // shown once, then back to 0
    e.send("board");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.output().substr(e.output().size() - 12), "#[Chess] 0w>");
}

TEST(PlayConsole, PositionCommands) {
    char path[] = "/tmp/zelvo-readfenXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string fen = "4k3/8/8/8/8/8/8/4K2R b K - 0 1\r\n";
    ASSERT_EQ(write(fd, fen.data(), fen.size()), ssize_t(fen.size()));
    close(fd);

    EngineProcess e;
    e.send("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // creates the game
    e.send("ping 1");
    ASSERT_NE(e.wait_line("pong 1"), "");
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    EXPECT_EQ(e.output().find("setup"), std::string::npos);
    e.send("force");
    e.send("setboard");       // no FEN: nothing
    e.send("readfen /tmp");   // a directory: nothing
    e.send("readfen /nonexistent/file");
    e.send("ping 2");
    ASSERT_NE(e.wait_line("pong 2"), "");
    e.send(std::string("readfen ") + path);
    e.send("ping 3");
    ASSERT_NE(e.wait_line("pong 3"), "");
    EXPECT_TRUE(e.wait_text("#[Chess] 0b>"));
    e.send("e8d8");  // black to move, as the file says
    e.send("O-O");
    e.send("ping 4");
    ASSERT_NE(e.wait_line("pong 4"), "");
    EXPECT_EQ(e.output().find("Illegal move"), std::string::npos) << e.output();
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    unlink(path);
}

TEST(PlayConsole, AnalysisNeverMoves) {
    EngineProcess e;
    e.send("new");
    e.send("setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");  // mate in one
    e.send("post");
    e.send("analyze");
    e.drain(1.0);
    // a search that ended by itself is not run again until a line arrives
    size_t lines = 0;
    for (const auto &l : e.lines()) lines += is_thinking_line(l.substr(l.rfind('>') + 1));
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 2u) << e.output();
    e.send("exit");
    e.send("g1h1");  // the engine stays inactive: no reply
    e.send("ping 1");
    ASSERT_NE(e.wait_line("pong 1"), "");

    // "new" read during a search of the start position
    e.send("analyze");
    e.drain(0.3);
    e.send("new");
    e.send("ping 2");
    ASSERT_NE(e.wait_line("pong 2"), "");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.output().find("move "), std::string::npos) << e.output();
    EXPECT_EQ(e.output().substr(e.output().size() - 12), "#[Chess] 0w>");
}

TEST(PlayConsole, PonderingFollowsTheGame) {
    EngineProcess e;
    e.send("new");
    e.send("hard");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_EQ(e.wait_line("move ", 5).find("move "), 0u);
    e.drain(0.3);  // pondering now
    e.send("remove");
    e.send("ping 1");
    EXPECT_NE(e.wait_line("pong 1", 2), "");
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    e.send("d2d4");
    ASSERT_NE(e.wait_line("move ", 5), "");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
