// The cross-built Windows program under wine, driven through pipes the way a
// GUI drives it. Runs only when ZELVO_WINDOWS_EXE names the zelvo.exe of a
// cross build; the build's zelvo-pipe-relay.exe puts the engine on Windows
// anonymous pipes (a Unix pipe handed to a wine program cannot be peeked).
// The console half of the poll meets wine's console on a pseudo-terminal.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "driver.h"

namespace {

// wine's first start builds its prefix; later starts take about a second
constexpr double START_SECONDS = 300;
constexpr double REPLY_SECONDS = 60;

std::string directory_of(const std::string &path) { return path.substr(0, path.rfind('/')); }

bool file_exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// A Windows program may end its lines with "\r\n"; the protocol text is the same.
std::string without_cr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void send_crlf(EngineProcess &e, const std::string &line) { e.send_raw(line + "\r\n"); }

// A thinking line: depth, score, time and nodes, then the variation.
bool has_thinking_line(const EngineProcess &e) {
    for (auto &line : e.lines()) {
        int depth, score, centiseconds;
        unsigned long long nodes;
        if (std::sscanf(line.c_str(), "%d %d %d %llu", &depth, &score, &centiseconds, &nodes) == 4) return true;
    }
    return false;
}

class WindowsBuild : public ::testing::Test {
protected:
    std::string exe, relay, perft;

    void SetUp() override {
        const char *named = std::getenv("ZELVO_WINDOWS_EXE");
        if (!named || !*named) GTEST_SKIP() << "ZELVO_WINDOWS_EXE does not name a cross-built zelvo.exe";
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(named, resolved), nullptr) << "ZELVO_WINDOWS_EXE=" << named << " does not exist";
        exe = resolved;
        const std::string dir = directory_of(exe);
        relay = dir + "/zelvo-pipe-relay.exe";
        perft = dir + "/zelvo-perft.exe";
        ASSERT_TRUE(file_exists(relay)) << relay << " is missing: build the whole cross build";
        const std::string prefix = dir + "/wineprefix";
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        // no offer to install .NET or the HTML engine into a new prefix
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        prepare_prefix(prefix);
    }

    // Creates the private prefix once, also when tests run in parallel.
    void prepare_prefix(const std::string &prefix) {
        int lock = open((prefix + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        flock(lock, LOCK_EX);
        if (!file_exists(prefix + "/system.reg")) {
            EngineProcess e("wine", {exe});
            e.send("quit");
            EXPECT_EQ(e.wait_exit(START_SECONDS), 0) << e.errors();
        }
        flock(lock, LOCK_UN);
        close(lock);
    }

    std::unique_ptr<EngineProcess> start_engine() {
        return std::make_unique<EngineProcess>("wine", std::vector<std::string>{relay, exe});
    }

    // Starts the engine and completes the handshake, lines ended as on Windows.
    std::unique_ptr<EngineProcess> start_xboard() {
        auto e = start_engine();
        send_crlf(*e, "xboard");
        send_crlf(*e, "protover 2");
        EXPECT_NE(e->wait_line("feature done=1", START_SECONDS), "") << e->output() << e->errors();
        return e;
    }
};

// On a terminal wine gives a program a console of its own, so the console
// half of the poll can be driven through a pseudo-terminal. The text keeps
// what wine draws, without its escape sequences; cursor steps become blanks.
class ConsoleSession {
public:
    explicit ConsoleSession(const std::string &exe) {
        // raw from the start: keys typed before wine sets up its console
        // must not have their carriage return turned into a line feed
        termios raw{};
        cfmakeraw(&raw);
        pid_ = forkpty(&fd_, nullptr, &raw, nullptr);
        if (pid_ == 0) {
            execlp("wine", "wine", exe.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~ConsoleSession() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    ConsoleSession(const ConsoleSession &) = delete;
    ConsoleSession &operator=(const ConsoleSession &) = delete;

    bool started() const { return pid_ > 0; }
    void type(const std::string &keys) {
        if (write(fd_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type " << keys;
    }
    const std::string &text() const { return text_; }

    bool wait_for(const std::function<bool()> &done, double seconds) {
        for (int ms = int(seconds * 1000); !done(); ms -= 50)
            if (ms <= 0 || !pump(50)) return done();
        return true;
    }
    bool wait_text(const std::string &want, size_t from, double seconds) {
        return wait_for([&] { return text_.find(want, from) != std::string::npos; }, seconds);
    }
    int wait_exit(double seconds) {
        for (int ms = int(seconds * 1000); ms > 0; ms -= 50) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pump(50);
        }
        return -1;
    }

private:
    bool pump(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return true;
        char buffer[4096];
        ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) return false;
        for (ssize_t i = 0; i < got; i++) take(buffer[i]);
        return true;
    }
    void take(char c) {
        if (state_ == 0) {
            if (c == 27) state_ = 1;
            else if (c != '\r') text_ += c;
        } else if (state_ == 1) {
            state_ = c == '[' ? 2 : 0;
            parameter_.clear();
        } else if (c >= 0x40 && c <= 0x7e) {
            if (c == 'C') text_.append(parameter_.empty() ? 1 : size_t(std::atoi(parameter_.c_str())), ' ');
            state_ = 0;
        } else {
            parameter_ += c;
        }
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    int state_ = 0;  // plain text, after ESC, inside a control sequence
    std::string parameter_, text_;
};

std::string wait_move(EngineProcess &e, double seconds) {
    std::string line = without_cr(e.wait_line("move ", seconds));
    return line.rfind("move ", 0) == 0 ? line.substr(5, line.find_last_not_of(' ') - 4) : "";
}

// The native engine's verdict on a move after a sequence of moves.
bool native_accepts(const std::vector<std::string> &moves, const std::string &move) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("force");
    for (auto &m : moves) e.send(m);
    e.send(move);
    e.send("ping 1");
    EXPECT_NE(e.wait_line_exact("pong 1"), "");
    return e.output().find("Illegal move") == std::string::npos;
}

TEST_F(WindowsBuild, HandshakeAndMovesWithWindowsLineEnds) {
    auto e = start_xboard();
    bool features = false;
    for (auto &line : e->lines())
        if (without_cr(line).rfind("feature setboard=1 time=1 sigint=0 colors=0 highlight=1 analyze=1 ping=1", 0) == 0)
            features = true;
    EXPECT_TRUE(features) << e->output();

    const std::vector<std::string> opening = {"e2e4", "e7e5", "g1f3"};
    send_crlf(*e, "new");
    send_crlf(*e, "force");
    for (auto &m : opening) send_crlf(*e, m);
    send_crlf(*e, "  ping 1 \t");
    EXPECT_EQ(without_cr(e->wait_line("pong", REPLY_SECONDS)), "pong 1");
    send_crlf(*e, "sd 4");
    send_crlf(*e, "go");
    const std::string reply = wait_move(*e, REPLY_SECONDS);
    ASSERT_FALSE(reply.empty()) << e->output();
    EXPECT_EQ(e->output().find("Illegal move"), std::string::npos) << e->output();
    EXPECT_TRUE(native_accepts(opening, reply)) << reply;
    send_crlf(*e, "quit");
    EXPECT_EQ(e->wait_exit(REPLY_SECONDS), 0);
}

TEST_F(WindowsBuild, PerftMatchesPublishedCounts) {
    ASSERT_TRUE(file_exists(perft)) << perft;
    struct case_t {
        std::vector<std::string> args;
        const char *want;
    } cases[] = {
        {{"normal", "4"}, "perft 4 197281"},
        {{"normal", "3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1"},
         "perft 3 97862"},
        {{"capablanca", "3"}, "perft 3 25228"},  // a 10x8 board: the 128-bit path
    };
    for (auto &c : cases) {
        std::vector<std::string> args = {perft};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EngineProcess p("wine", args);
        EXPECT_EQ(without_cr(p.wait_line(std::string(c.want, 8), REPLY_SECONDS)), c.want) << c.args[0];
        EXPECT_EQ(p.wait_exit(REPLY_SECONDS), 0);
    }
}

// With "st 60" the engine would think at least 30 seconds: an earlier move
// shows that the poll saw the line on the pipe.
TEST_F(WindowsBuild, MoveNowWhileThinking) {
    auto e = start_xboard();
    send_crlf(*e, "new");
    send_crlf(*e, "post");
    send_crlf(*e, "st 60");
    send_crlf(*e, "go");
    e->drain(2);
    ASSERT_TRUE(has_thinking_line(*e)) << "no thinking output:\n" << e->output();
    send_crlf(*e, "?");
    EXPECT_NE(wait_move(*e, 20), "") << e->output();
}

// "quit" is matched exactly inside the search: the carriage return of a
// Windows line end must not reach the handler.
TEST_F(WindowsBuild, QuitWhileThinkingEndsAtOnce) {
    auto e = start_xboard();
    send_crlf(*e, "new");
    send_crlf(*e, "st 60");
    send_crlf(*e, "go");
    e->drain(2);
    send_crlf(*e, "quit");
    EXPECT_EQ(e->wait_exit(20), 0);
    EXPECT_EQ(e->output().find("move "), std::string::npos) << e->output();
}

TEST_F(WindowsBuild, AnalysisTakesMovesAndExits) {
    auto e = start_xboard();
    send_crlf(*e, "new");
    send_crlf(*e, "analyze");
    e->drain(2);
    ASSERT_TRUE(has_thinking_line(*e)) << "no analysis output:\n" << e->output();
    send_crlf(*e, "e2e4");
    e->drain(1);
    send_crlf(*e, "exit");
    send_crlf(*e, "ping 3");
    EXPECT_EQ(without_cr(e->wait_line("pong", 20)), "pong 3") << e->output();
    EXPECT_EQ(e->output().find("Illegal move"), std::string::npos) << e->output();
    // the analysis played e2e4: now it is Black's turn
    send_crlf(*e, "e2e4");
    EXPECT_EQ(without_cr(e->wait_line("Illegal move", REPLY_SECONDS)), "Illegal move: e2e4");
}

// The ponder search runs until input arrives; only the poll can end it.
TEST_F(WindowsBuild, PonderingNoticesTheOpponentsMove) {
    auto e = start_xboard();
    send_crlf(*e, "new");
    send_crlf(*e, "hard");
    send_crlf(*e, "post");
    send_crlf(*e, "st 1");
    send_crlf(*e, "e2e4");
    ASSERT_NE(wait_move(*e, REPLY_SECONDS), "") << e->output();
    e->clear_output();
    e->drain(2);
    ASSERT_TRUE(has_thinking_line(*e)) << "no ponder output:\n" << e->output();
    send_crlf(*e, "g1f3");  // legal after any first Black move
    EXPECT_NE(wait_move(*e, 30), "") << e->output();
}

// A GUI that goes away closes the pipe: the next poll reports it and the
// read that follows ends the program, while thinking and while analysing.
TEST_F(WindowsBuild, WriterGoneEndsTheProgram) {
    const std::vector<std::vector<std::string>> scripts = {{"new", "st 120", "go"}, {"new", "analyze"}};
    for (auto &script : scripts) {
        auto e = start_xboard();
        for (auto &line : script) send_crlf(*e, line);
        e->drain(2);
        e->close_input();
        EXPECT_EQ(e->wait_exit(45), 0) << script.back() << "\n" << e->output();
    }
}

// Typed keys reach the poll as key events while the engine analyses; an
// idle console does not stop it. Wine's console stands in for a real one.
TEST_F(WindowsBuild, ConsoleKeysReachTheAnalysis) {
    ConsoleSession c(exe);
    ASSERT_TRUE(c.started());
    ASSERT_TRUE(c.wait_text("#[-]>", 0, START_SECONDS)) << c.text();
    c.type("new\r");
    c.type("analyze\r");
    const size_t start = c.text().size();
    // a poll that saw input where there is none would hold the analysis in a read
    const auto lines_since = [&](size_t from) {
        size_t n = 0;
        for (size_t i = from; i < c.text().size(); i++) n += c.text()[i] == '\n';
        return n;
    };
    EXPECT_TRUE(c.wait_for([&] { return lines_since(start) >= 6; }, 30)) << c.text();
    // a line read during the analysis leaves its key releases behind: they
    // must not count as input, or the next read would hold the analysis
    const size_t before_ping = c.text().size();
    c.type("ping 4\r");
    ASSERT_TRUE(c.wait_text("pong 4", before_ping, 30)) << c.text();
    const size_t after_pong = c.text().find("pong 4", before_ping) + 6;
    EXPECT_TRUE(c.wait_for([&] { return lines_since(after_pong) >= 4; }, 30)) << c.text().substr(before_ping);
    c.type("exit\r");
    const size_t after_exit = c.text().size();
    c.type("ping 5\r");
    EXPECT_TRUE(c.wait_text("pong 5", after_exit, 30)) << c.text();
    c.type("quit\r");
    EXPECT_EQ(c.wait_exit(30), 0);
}

}  // namespace
