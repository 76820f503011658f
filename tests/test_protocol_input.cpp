// Input that arrives while the engine thinks, ponders or analyses, through
// the real binary.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <chrono>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "board/random.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "variants/setup.h"

namespace {

// A thinking line: depth, score, centiseconds, nodes, then the line of moves.
bool is_thinking_line(const std::string &line) {
    // A blank line gives npos and is turned down before the index is used. The cast is needed
    // because isdigit is undefined for negative char values.
    size_t i = line.find_first_not_of(' ');
    return i != std::string::npos && std::isdigit(static_cast<unsigned char>(line[i])) &&
           line.find("pong") == std::string::npos;
}

// Skips other output until a thinking line comes. The limit applies to each line waited for, not
// to the whole loop, and after a timeout the last result is handed back, which callers check for
// being empty.
std::string wait_thinking(EngineProcess &e, double seconds = 30) {
    for (;;) {
        std::string line = e.wait_line("", seconds);
        if (e.timed_out() || is_thinking_line(line)) return line;
    }
}

// The elapsed centiseconds that a thinking line reports.
long thinking_time(const std::string &line) {
    long depth, score, time;
    // Only the first three numbers are needed; a line that does not begin with them gives -1.
    if (std::sscanf(line.c_str(), "%ld %ld %ld", &depth, &score, &time) != 3) return -1;
    return time;
}

// Gives the position of the first line that begins with the prefix, or -1, so tests can compare
// the order of two answers or show that one never came.
int index_of(const std::vector<std::string> &lines, const std::string &prefix) {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
}

// An xboard-mode engine that is thinking (as white) about the start position
// with a long fixed time per move.
void start_thinking(EngineProcess &e) {
    // Returns only after a first thinking line, so what the test sends next arrives during the
    // search. A failed ASSERT here leaves just this helper, not the calling test.
    e.send("xboard");
    e.send("new");
    e.send("st 100");
    e.send("go");
    ASSERT_FALSE(wait_thinking(e).empty()) << e.output();
}

// The handlers in this process, with standard input replaced by a pipe.
class Handlers : public ::testing::Test {
protected:
    int saved_stdin = -1, writer = -1;
    game_t *game = nullptr;

    static void SetUpTestSuite() {
        char name[] = "zelvo";
        char *argv[] = {name, nullptr};
        start_up(1, argv);  // standard input unbuffered before any read
    }
    // Puts the read end of a new pipe in place of descriptor 0, so the handlers read what feed
    // writes. The original descriptor is kept for TearDown, and the extra copy of the read end is
    // closed.
    void SetUp() override {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        saved_stdin = dup(0);
        dup2(p[0], 0);
        close(p[0]);
        writer = p[1];
        // End-of-file and error marks stay on the stream when the descriptor beneath it changes,
        // so they are cleared here and again after the switch back.
        std::clearerr(stdin);
        game = setup_normal();
        ASSERT_NE(game, nullptr);
        game->tt_size = 1024;
        reset_game(game);
        current_game = game;
    }
    void TearDown() override {
        char buf[65600];
        // Lines left for the command loop are kept outside the fixture, so they are taken out here
        // or the next test would receive them.
        while (take_pending_line(buf, sizeof buf)) {
        }
        close(writer);
        dup2(saved_stdin, 0);
        close(saved_stdin);
        std::clearerr(stdin);
        // The global is cleared before the game is freed, so it does not point at released memory
        // between tests.
        current_game = nullptr;
        free_game(game);
    }
    // Text is written before a handler reads it, usually on the same thread, so it has to fit into
    // the pipe's buffer. Commands need their own newline.
    void feed(const std::string &text) { ASSERT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size())); }
    // Removes the lines it returns, so a second call gives an empty list. The newline is still on
    // each line.
    std::vector<std::string> pending() {
        std::vector<std::string> lines;
        char buf[65600];
        while (take_pending_line(buf, sizeof buf)) lines.push_back(buf);
        return lines;
    }
};

}  // namespace

TEST_F(Handlers, ThinkingTable) {
    struct Case {
        const char *line;
        bool stops;
        bool left_for_loop;
    } cases[] = {
        {"?", true, false},         {"? now", true, false},      {"ping 3", false, true},
        {"otim 100", false, false}, {"time 100", false, false},  {"result 1-0 {x}", false, false},
        {"force", true, true},      {"new", true, true},         {"undo", true, true},
        {"e2e4", true, true},       {"setboard 8/8 w", true, true}, {"quit now", true, true},
        {" quit", true, true},      {"drawn", true, true},
        // lines that change nothing the search uses wait for the loop without stopping it
        {"", false, true},          {" \t", false, true},         {"draw", false, true},
        {"computer", false, true},  {"bk", false, true},           {"hint", false, true},
        {"accepted setboard", false, true}, {"rejected usermove", false, true},
        {"name Just a test", false, true},  {"rating 2100 1900", false, true},
        {"ics freechess.org", false, true}, {" draw", false, true},
        // told by the first word: a position holding "bk" still changes the game
        {"setboard 8/8/8/8/8/8/8/bk5K w - - 0 1", true, true},
    };
    for (auto &c : cases) {
        feed(std::string(c.line) + "\n");
        EXPECT_EQ(handle_think_input(game), c.stops) << c.line;
        auto left = pending();
        EXPECT_EQ(left, c.left_for_loop ? std::vector<std::string>{std::string(c.line) + "\n"}
                                         : std::vector<std::string>{})
            << c.line;
    }
    // nothing waiting: the search goes on
    EXPECT_FALSE(handle_think_input(game));
}

// These commands take effect in the middle of a search without stopping it, and nothing is left
// for the loop. Output of thinking is switched through a function pointer, null meaning none.
TEST_F(Handlers, ThinkingSettings) {
    feed("hard\n");
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_EQ(ponder_enabled, 1);
    feed("easy\n");
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_EQ(ponder_enabled, 0);
    feed("nopost\n");
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_EQ(post_output, nullptr);
    feed("post\n");
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_EQ(post_output, send_output);
    // Drawing a number first moves the generator on, so that the index checked below is the work
    // of the command and not the state before first use.
    draw_random32();
    feed("random\n");
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_EQ(mt_index, 624);
    EXPECT_TRUE(pending().empty());
}

TEST_F(Handlers, LeftLinesKeepTheirOrder) {
    feed("ping 1\nping 2\nforce\nping 3\n");
    // Each call takes one line, so three calls reach "force" and "ping 3" is still in the pipe.
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_FALSE(handle_think_input(game));
    EXPECT_TRUE(handle_think_input(game));
    // the rest stays unread for the loop
    EXPECT_EQ(pending(), (std::vector<std::string>{"ping 1\n", "ping 2\n", "force\n"}));
    EXPECT_TRUE(input_available());
}

TEST_F(Handlers, LeftLinesCountAsInputWaiting) {
    feed("ping 1\n");
    EXPECT_FALSE(handle_think_input(game));
    // a ponder search that starts after the move must stop for the line
    EXPECT_FALSE(input_available());
    // The two queries differ here: input_available looks at standard input alone and finds it
    // empty, while input_waiting also counts the line that was set aside. Once that line is taken,
    // stop_on_input lets a search go on.
    EXPECT_TRUE(input_waiting());
    EXPECT_TRUE(stop_on_input(game));
    EXPECT_EQ(pending(), std::vector<std::string>{"ping 1\n"});
    EXPECT_FALSE(stop_on_input(game));
}

TEST_F(Handlers, PauseHoldsUntilResume) {
    game->search_start = 1000;
    feed("pause\nping 9\ngo\n");
    // The handler does not return before it reads "resume", so a second thread has to send it.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        feed("resume\n");
    });
    EXPECT_FALSE(handle_think_input(game));
    late.join();
    // the paused time is added to the start; the lines in the pause are gone
    EXPECT_GE(game->search_start, uint64_t(1000 + 60000));
    EXPECT_TRUE(pending().empty());
    EXPECT_FALSE(input_available());
}

TEST_F(Handlers, AnalysisTable) {
    game->analysing = 1;
    struct Case {
        const char *line;
        bool stops;
        int ply_after;
    } cases[] = {
        {"e2e4", true, 1},  {"xyz", false, 1},     {".", false, 1},     {"bk", false, 1},
        {"hint", false, 1}, {"ping 5", false, 1},  {"", true, 1},       {"undo", true, 0},
        {"undo", false, 0}, {"setboard", false, 0}, {"d2d4", true, 1},
        {"setboard  8/8/8/8/8/8/8/K6k w - - 0 1", true, 0},
        // a blank but no position changes nothing, as in the command loop
        {"setboard ", false, 0},    {"setboard \t ", false, 0},
    };
    for (auto &c : cases) {
        feed(std::string(c.line) + "\n");
        EXPECT_EQ(handle_analysis_input(game), c.stops) << c.line;
        EXPECT_EQ(game->ply, c.ply_after) << c.line;
        EXPECT_EQ(game->analysing, 1) << c.line;
    }
    EXPECT_EQ(game->board.side_pieces.at<bitboard64_t>(0), bitboard64_t(1));  // the king on a1
    EXPECT_EQ(game->board.side_pieces.at<bitboard64_t>(1), bitboard64_t(1) << 7);  // and the one on h1
    feed("exit\n");
    EXPECT_TRUE(handle_analysis_input(game));
    EXPECT_EQ(game->analysing, 0);
    game->analysing = 1;
    feed("new\n");
    EXPECT_TRUE(handle_analysis_input(game));
    EXPECT_EQ(game->analysing, 0);
    // after the end of the analysis the next line is left to the command loop
    feed("go\n");
    EXPECT_FALSE(handle_analysis_input(game));
    EXPECT_TRUE(input_available());
    EXPECT_TRUE(pending().empty());
}

TEST(SearchInput, MoveNowGivesTheBestMoveSoFar) {
    EngineProcess e;
    start_thinking(e);
    e.send("?");
    // The wait of 30 seconds is well below the 100 seconds allowed for the move, so a move in time
    // is due to "?".
    EXPECT_NE(e.wait_line("move ", 30), "") << e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchInput, PingIsAnsweredAfterTheMove) {
    EngineProcess e;
    start_thinking(e);
    e.send("ping 3");
    e.send("?");
    EXPECT_EQ(e.wait_line_exact("pong 3", 30), "pong 3") << e.output();
    auto lines = e.lines();
    int move = index_of(lines, "move ");
    ASSERT_GE(move, 0) << e.output();
    // The ping was sent first but is answered directly after the move, with no other line between
    // them.
    EXPECT_EQ(index_of(lines, "pong 3"), move + 1);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchInput, QuitEndsAtOnceWithoutAMove) {
    EngineProcess e;
    start_thinking(e);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    // Checked after the exit, when no further output can follow.
    EXPECT_EQ(index_of(e.lines(), "move "), -1);
}

// The end of input stops the search as "?" does: the move, then the answers
// to the lines already read, then a normal end.
TEST(SearchInput, EndOfInputMovesAnswersAndEnds) {
    const std::vector<std::vector<std::string>> scripts = {
        {"xboard", "new", "sd 5", "go", "ping 1"},                 // all of it in the pipe at once
        {"xboard", "new", "st 100", "go", "ping 1", "draw"},       // a long budget
        {"xboard", "new", "st 100", "go", "ping 1", "pause"},      // the end comes in a pause
    };
    for (const auto &script : scripts) {
        EngineProcess e;
        for (const auto &line : script) e.send(line);
        if (script[2] != "sd 5") {
            ASSERT_FALSE(wait_thinking(e).empty()) << e.output();
        }
        e.close_input();
        EXPECT_EQ(e.wait_exit(10), 0) << script.back() << "\n" << e.output();
        auto lines = e.lines();
        const int move = index_of(lines, "move ");
        ASSERT_GE(move, 0) << script.back() << "\n" << e.output();
        EXPECT_GT(index_of(lines, "pong 1"), move) << script.back() << "\n" << e.output();
    }
}

TEST(SearchInput, ForceIsHandledRightAfterTheMove) {
    EngineProcess e;
    start_thinking(e);
    e.send("force");
    e.send("ping 4");
    EXPECT_EQ(e.wait_line_exact("pong 4", 30), "pong 4") << e.output();
    auto lines = e.lines();
    int move = index_of(lines, "move ");
    ASSERT_GE(move, 0) << e.output();
    EXPECT_LT(move, index_of(lines, "pong 4"));
    // force took effect: black to move now, and the engine stays silent
    e.clear_output();
    e.send("e7e5");
    e.send("ping 5");
    EXPECT_EQ(e.wait_line_exact("pong 5"), "pong 5");
    // An exact comparison: a reply to e7e5 or a complaint about it would add a line before the
    // pong.
    EXPECT_EQ(e.output(), "pong 5\n");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchInput, PauseDoesNotCountAgainstTheBudget) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("st 2");
    e.send("go");
    ASSERT_FALSE(wait_thinking(e).empty());
    e.send("pause");
    e.send("ping 6");  // read and discarded while paused
    // Longer than the two seconds allowed for the move, so a clock that kept running would produce
    // a move within this wait.
    e.drain(3.5);
    EXPECT_EQ(index_of(e.lines(), "move "), -1) << "moved while paused";
    EXPECT_EQ(e.output().find("pong 6"), std::string::npos);
    size_t paused_at = e.lines().size();
    e.send("resume");
    EXPECT_NE(e.wait_line("move ", 30), "") << e.output();
    // the thinking lines after the pause measure from a start moved by it
    auto lines = e.lines();
    for (size_t i = paused_at; i < lines.size(); i++) {
        if (!is_thinking_line(lines[i])) continue;
        // The pause alone lasts 350 centiseconds, so a line that counted it would report at least
        // that much.
        EXPECT_LT(thinking_time(lines[i]), 350) << lines[i];
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchInput, QuitEndsAPause) {
    EngineProcess e;
    start_thinking(e);
    e.send("pause");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(index_of(e.lines(), "move "), -1);
}

TEST(SearchInput, AnalysisCommands) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("force");
    e.send("analyze");
    ASSERT_FALSE(wait_thinking(e).empty());
    e.send("e2e4");
    e.send("ping 1");  // answered at once, not taken as a move
    EXPECT_EQ(e.wait_line_exact("pong 1"), "pong 1");
    e.send("?");
    EXPECT_EQ(e.wait_line("Illegal move"), "Illegal move: ?");
    e.send("undo");
    e.send("undo");  // nothing left to take back: ignored
    e.send(".");
    e.send("setboard 4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    e.send("setboard");  // no position: ignored
    e.send("ping 2");
    EXPECT_EQ(e.wait_line_exact("pong 2"), "pong 2");
    ASSERT_FALSE(wait_thinking(e).empty());
    e.send("exit");
    e.send("moves");
    // Confirms that the last valid setboard is still in place: the king on e1 has 5 moves and the
    // rook on h1 has 9, seven up the file and two along the rank, with no castling right in the
    // position.
    EXPECT_EQ(e.wait_line(" moves"), "14 moves") << e.output();
    EXPECT_EQ(index_of(e.lines(), "move "), -1) << e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchInput, EndOfInputEndsAnAnalysis) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("analyze");
    ASSERT_FALSE(wait_thinking(e).empty());
    e.close_input();
    EXPECT_EQ(e.wait_exit(3), 0);
}

// After "new" the engine plays black, so e2e4 is answered without "go", and "hard" lets it think
// on in the opponent's time.
TEST(SearchInput, PonderingAnswersMovesAndPings) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("hard");
    e.send("st 1");
    e.send("e2e4");
    EXPECT_NE(e.wait_line("move ", 30), "") << e.output();
    // now pondering: a ping stops the ponder search for the line
    e.send("ping 9");
    EXPECT_EQ(e.wait_line_exact("pong 9", 5), "pong 9") << e.output();
    // Dropping the earlier output leaves only what follows g1f3 for the check on "Illegal" at the
    // end.
    e.clear_output();
    e.send("g1f3");  // legal whatever black replied
    EXPECT_NE(e.wait_line("move ", 30), "") << e.output();
    e.send("ping 10");
    EXPECT_EQ(e.wait_line_exact("pong 10", 5), "pong 10");
    EXPECT_EQ(e.output().find("Illegal"), std::string::npos) << e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// Lines that change nothing the search uses wait for the move without
// cutting the search short, and keep their order with the pings among them.
TEST(SearchInput, HarmlessLinesDoNotCutTheSearchShort) {
    EngineProcess e;
    start_thinking(e);
    for (const char *line : {"draw", "ping 1", "", "computer", "bk", "accepted ping", "name Tester",
                             "rating 2100 1900", "ics -", "ping 2"})
        e.send(line);
    e.drain(2);
    EXPECT_EQ(index_of(e.lines(), "move "), -1) << e.output();
    EXPECT_EQ(index_of(e.lines(), "pong"), -1) << e.output();
    e.send("?");
    EXPECT_EQ(e.wait_line_exact("pong 2", 30), "pong 2") << e.output();
    auto lines = e.lines();
    const int move = index_of(lines, "move ");
    ASSERT_GE(move, 0) << e.output();
    EXPECT_GT(index_of(lines, "pong 1"), move);
    EXPECT_LT(index_of(lines, "pong 1"), index_of(lines, "pong 2"));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// One iteration can last for minutes (here the root's first ordering already
// sits in the quiescence search): input is still noticed at once, whether a
// clock is set or not.
TEST(SearchInput, InputIsNoticedInsideALongIteration) {
    const char *crowded = "setboard k7/qqqqqqqq/QQQQQQQQ/8/8/8/8/K7 w - -";
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        bool close_input;
        bool expect_move;
    } cases[] = {
        {"move now", {"xboard", crowded, "sd 1", "go", "?", "ping 1"}, false, true},
        {"end of input", {"xboard", crowded, "sd 1", "go", "ping 1"}, true, true},
        {"quit", {"xboard", crowded, "sd 1", "go", "quit"}, false, false},
        {"analysis", {"xboard", "force", crowded, "analyze", "ping 1"}, false, false},
        {"analysis ends", {"xboard", "force", crowded, "analyze", "ping 1"}, true, false},
    };
    for (const auto &c : cases) {
        EngineProcess e;
        for (const auto &line : c.lines) e.send(line);
        if (c.close_input) e.close_input();
        if (c.lines.back() == "ping 1") {
            EXPECT_EQ(e.wait_line_exact("pong 1", 5), "pong 1") << c.name << "\n" << e.output();
        }
        if (c.close_input || c.lines.back() == "quit") {
            EXPECT_EQ(e.wait_exit(5), 0) << c.name;
        }
        const int move = index_of(e.lines(), "move ");
        if (c.expect_move) {
            EXPECT_GE(move, 0) << c.name << "\n" << e.output();
            EXPECT_LT(move, index_of(e.lines(), "pong 1")) << c.name;
        } else {
            EXPECT_EQ(move, -1) << c.name;
        }
    }
}

// A GUI that has gone: the next failed write ends the engine at once with
// status 0, not by the broken-pipe signal, whatever it was doing.
TEST(SearchInput, ClosedOutputEndsTheProgram) {
    const std::vector<std::vector<std::string>> scripts = {
        {"xboard", "new", "st 100", "go"},       // thinking lines
        {"xboard", "new", "force", "analyze"},  // analysis lines
        {"xboard", "new", "force"},             // waiting for a command
    };
    for (const auto &script : scripts) {
        EngineProcess e;
        for (const auto &line : script) e.send(line);
        if (script.back() != "force") {
            ASSERT_FALSE(wait_thinking(e).empty()) << e.output();
        }
        e.close_output();
        if (script.back() == "force") e.send("ping 1");
        EXPECT_EQ(e.wait_exit(30), 0) << script.back();
    }
}
