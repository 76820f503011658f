// Through the real binary: the GUI's piece letters in xboard mode (Shatranj,
// Knightmate, Grand), refused positions that leave the game alone, and drop texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "board/legal.h"
#include "board/move.h"
#include "board/geometry.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "support/game_fixture.h"
#include "variants/builtin.h"

namespace {

bool is_thinking_line(const std::string &line) {
    int depth, score;
    unsigned long centis, nodes;
    return std::sscanf(line.c_str(), "%d %d %lu %lu", &depth, &score, &centis, &nodes) == 4;
}

// An engine in xboard mode or at the console; lines are answered in order,
// so a ping marks where the reply to the commands before it ends.
struct Session {
    EngineProcess e;
    int pings = 0;
    explicit Session(bool xboard) {
        if (xboard) e.send("xboard");
    }
    // Sends the commands and answers the output they gave.
    std::string run(const std::vector<std::string> &commands) {
        size_t mark = e.output().size();
        for (const auto &c : commands) e.send(c);
        const std::string pong = "pong " + std::to_string(++pings);
        e.send("ping " + std::to_string(pings));
        EXPECT_NE(e.wait_line(pong), "") << commands.back();
        return e.output().substr(mark);
    }
    // The first line after "go" that is not a thinking line.
    std::string answer() {
        for (;;) {
            std::string line = e.wait_line("", 30);
            if (e.timed_out() || !is_thinking_line(line)) return line;
        }
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// In xboard mode the GUI's letters name the pieces, at the console the engine's.
// Each row sets a position and lists moves that must (or must not) be legal
// then, in the engine's notation of "moves".
TEST(GuiLetters, SetboardReadsTheLettersOfTheMode) {
    struct row_t {
        bool xboard;
        const char *variant;
        const char *fen;
        bool refused;
        std::vector<std::string> legal, not_legal;
    } rows[] = {
        // Shatranj: the GUI's B and Q are the engine's alfil E and ferz F
        {true, "shatranj", "4k3/8/8/8/8/8/8/2B1KQ2 w - - 0 1", false, {"Ec1-a3", "Ff1-g2"}, {}},
        {true, "shatranj", "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR b - - 0 1", false, {"Ec8-a6", "Ef8-h6"}, {}},
        {true, "shatranj", "4k3/8/8/8/8/8/8/2E1K3 w - - 0 1", true, {}, {}},
        {false, "shatranj", "4k3/8/8/8/8/8/8/2E1KF2 w - - 0 1", false, {"Ec1-a3", "Ff1-g2"}, {}},
        {false, "shatranj", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, {}, {}},
        // Knightmate: the GUI's K is the royal knight (the engine's N), its M the
        // engine's plain king-mover K; the castling field keeps its K and Q
        {true, "knightmate", "4k3/8/8/8/8/8/8/R3K1M1 w Q - 0 1", false, {"Ne1-d3", "Kg1-h2", "O-O-O"}, {"Ke1-d1"}},
        {true, "knightmate", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true, {}, {}},
        {false, "knightmate", "4n3/8/8/8/8/8/8/4N1K1 w - - 0 1", false, {"Ne1-d3", "Kg1-h2"}, {}},
        {false, "knightmate", "4k3/8/8/8/8/8/8/4K1M1 w - - 0 1", true, {}, {}},
        // Grand: the GUI's C is the marshal (the engine's M), its A the cardinal (C)
        {true, "grand", "r8r/1nbqkcabn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKCABN1/R8R w - - 0 1", false,
         {"Mf1-f0", "Cg1-f0", "Mf1-e3"}, {"Cg1-g0"}},
        {true, "grand", "r8r/1nbqkmcbn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKMCBN1/R8R w - - 0 1", true, {}, {}},
        {false, "grand", "r8r/1nbqkmcbn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKMCBN1/R8R w - - 0 1", false,
         {"Mf2-f1", "Cg2-f1"}, {"Cg2-g1"}},
        {false, "grand", "r8r/1nbqkcabn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKCABN1/R8R w - - 0 1", true, {}, {}},
        // every other variant reads the same letters in both modes
        {true, "makruk", "4k3/8/8/8/8/8/8/2SMK3 w - - 0 1", false, {"Sc1-c2", "Md1-e2"}, {}},
    };
    for (const auto &row : rows) {
        Session s(row.xboard);
        const std::string fen = row.fen;
        const std::string reply = s.run({std::string("variant ") + row.variant, "force", "setboard " + fen});
        EXPECT_EQ(has(reply, "Error: unknown piece type"), row.refused) << fen << "\n" << reply;
        if (row.refused) {
            // quoted as the GUI wrote it
            EXPECT_TRUE(has(reply, "(bad FEN " + fen + ")")) << reply;
            continue;
        }
        const std::string moves = s.run({"moves"});
        for (const auto &m : row.legal) EXPECT_TRUE(has(moves, " " + m + " ") || has(moves, "\n" + m + " ")) << fen << ": " << m;
        for (const auto &m : row.not_legal) EXPECT_FALSE(has(moves, m)) << fen << ": " << m;
    }
}

// The promotion letter of a move is the GUI's in xboard mode, the engine's at
// the console; a row's move either plays or is answered as illegal.
TEST(GuiLetters, MoveInputReadsTheLettersOfTheMode) {
    const char *shatranj = "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1";
    // the royal knights in the letters of each mode
    const char *knightmate = "4k3/1P6/8/8/8/8/8/R3K3 w - - 0 1";
    const char *knightmate_console = "4n3/1P6/8/8/8/8/8/R3N3 w - - 0 1";
    struct row_t {
        bool xboard;
        const char *variant, *fen, *move;
        bool legal;
        const char *then;  // a white move the promoted piece has, or null
    } rows[] = {
        {true, "shatranj", shatranj, "b7b8q", true, "Fb8-a7"},
        {true, "shatranj", shatranj, "b7b8f", false, nullptr},
        {false, "shatranj", shatranj, "b7b8f", true, "Fb8-a7"},
        {false, "shatranj", shatranj, "b7b8q", false, nullptr},
        {true, "knightmate", knightmate, "b7b8m", true, "Kb8-b7"},
        {true, "knightmate", knightmate, "b7b8q", true, "Qb8-b1"},
        {true, "knightmate", knightmate, "b7b8k", false, nullptr},
        {false, "knightmate", knightmate_console, "b7b8k", true, "Kb8-b7"},
        {false, "knightmate", knightmate_console, "b7b8m", false, nullptr},
        // a castling's text holds no piece letter to translate
        {true, "knightmate", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O-O", true, nullptr},
    };
    for (const auto &row : rows) {
        Session s(row.xboard);
        s.run({std::string("variant ") + row.variant, "force", std::string("setboard ") + row.fen});
        const std::string reply = s.run({row.move});
        EXPECT_EQ(has(reply, std::string("Illegal move: ") + row.move), !row.legal) << row.variant << " " << row.move;
        if (!row.then) continue;
        // black moves its royal piece, then the promoted piece shows in white's moves
        const std::string moves = s.run({row.variant == std::string("shatranj") ? "e8d8" : "e8f6", "moves"});
        EXPECT_TRUE(has(moves, row.then)) << row.move << "\n" << moves;
    }
}

// Grand's promotion letters: in xboard mode c makes a marshal, which then moves
// along the file, and a a cardinal, which cannot; the console keeps m and c.
TEST(GuiLetters, GrandPromotionLettersNameThePiecesOfTheMode) {
    struct row_t {
        bool xboard;
        std::vector<std::string> moves;
        int refused;  // the index of the move refused, or -1
    } rows[] = {
        {true, {"a8a9c", "h9h8", "a9a1"}, -1},
        {true, {"a8a9a", "h9h8", "a9a1"}, 2},
        {true, {"a8a9m"}, 0},  // xboard's M is no piece of Grand
        {false, {"a9a10m", "h10h9", "a10a2"}, -1},
        {false, {"a9a10c", "h10h9", "a10a2"}, 2},
    };
    for (const auto &row : rows) {
        Session s(row.xboard);
        s.run({"variant grand", "force", "setboard 7k2/P9/10/10/10/10/10/10/4K5/10 w - - 0 1"});
        for (size_t i = 0; i < row.moves.size(); i++) {
            const std::string &m = row.moves[i];
            EXPECT_EQ(has(s.run({m}), "Illegal move: " + m), int(i) == row.refused) << row.xboard << " " << m;
        }
    }
}

// The GUI answers its own letter for the engine's promotion and refuses any other.
TEST(GuiLetters, PromotionOutputWritesTheLettersOfTheMode) {
    struct row_t {
        bool xboard;
        const char *variant, *fen, *move;
    } rows[] = {
        {true, "shatranj", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "move b7a8q"},
        {false, "shatranj", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "move b7a8f"},
        {true, "shatranj", "4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", "move g2h1q"},
        {true, "knightmate", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "move b7a8q"},
        // the queen is there already: the marshal, checking and hitting the rook
        {true, "grand", "9k/P9/10/10/10/10/10/10/4K4Q/r9 w - - 0 1", "move a8a9c"},
        {false, "grand", "9k/P9/10/10/10/10/10/10/4K4Q/r9 w - - 0 1", "move a9a10m"},
    };
    for (const auto &row : rows) {
        Session s(row.xboard);
        s.run({std::string("variant ") + row.variant, "force", "sd 3", std::string("setboard ") + row.fen});
        s.e.send("go");
        EXPECT_TRUE(has(s.e.wait_line("move "), row.move)) << row.fen;
    }
}

// A position command whose FEN is refused reports it and changes nothing: the
// moves played before stand and the engine still plays from that position.
TEST(RefusedPosition, LeavesTheGameAsItWas) {
    char path[] = "/tmp/zelvo-badfenXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string bad = "rnZqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    ASSERT_EQ(write(fd, (bad + "\n").data(), bad.size() + 1), ssize_t(bad.size() + 1));
    close(fd);
    const std::vector<std::string> commands = {"setboard " + bad, std::string("readfen ") + path,
                                               "setboard 8/8/8/8/8/8/8/4K3/8 w - - 0 1"};  // a rank too many
    for (bool xboard : {true, false})
        for (const auto &command : commands) {
            Session s(xboard);
            s.run({"new", "force", "e2e4"});
            const std::string reply = s.run({command});
            EXPECT_TRUE(has(reply, "telluser Error: ")) << command << "\n" << reply;
            // black is still to move after e2e4: its pawn move is legal, white's is not
            EXPECT_FALSE(has(s.run({"e7e5"}), "Illegal")) << command;
            EXPECT_TRUE(has(s.run({"undo", "d2d4"}), "Illegal")) << command;
            if (!xboard) continue;
            s.run({"sd 2"});
            s.e.send("go");
            EXPECT_EQ(s.answer().rfind("move ", 0), 0u) << command;
        }
    unlink(path);
}

// While analysing too, a refused FEN keeps the position under analysis.
TEST(RefusedPosition, DuringAnalysisKeepsThePosition) {
    Session s(true);
    s.run({"new", "force", "e2e4", "post", "analyze"});
    s.run({"setboard rnZqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"});
    const std::string reply = s.run({"e7e5", "exit"});
    EXPECT_FALSE(has(reply, "Illegal")) << reply;
}

// A type without a notation letter (a pawn) is written with its symbol letter
// when dropped, wherever the engine writes the drop, and is read back that way.
TEST(DropText, CarriesThePieceLetter) {
    const char *fen = "setboard k7/8/8/8/8/8/8/R6K[PPPP] w - - 0 1";
    for (bool xboard : {true, false}) {
        Session s(xboard);
        s.run({"variant burmese", "force", fen});
        const std::string moves = s.run({"moves"});
        EXPECT_TRUE(has(moves, "P@d3 ")) << moves;
        EXPECT_FALSE(has(moves, " @")) << moves;
        s.run({"sd 3"});
        s.e.send("go");
        const std::string move = s.e.wait_line("move ");
        EXPECT_EQ(move.rfind("move P@", 0), 0u) << move;
        const std::string thinking = s.e.output();
        EXPECT_TRUE(has(thinking, " P@")) << thinking;
        EXPECT_FALSE(has(thinking, " @")) << thinking;
        // the engine's own text is a move it takes
        s.run({"force", "undo"});
        EXPECT_FALSE(has(s.run({move.substr(5)}), "Illegal")) << move;
        EXPECT_FALSE(has(s.run({"undo", "P@d3"}), "Illegal"));
    }
}

// The thinking lines name the pieces as moves do: in the GUI's letters in
// xboard mode, in the engine's at the console. In each position one capture
// is plainly best.
TEST(GuiLetters, ThinkingLinesWriteTheLettersOfTheMode) {
    struct row_t {
        bool xboard;
        const char *variant, *fen, *shown, *not_shown;
    } rows[] = {
        {true, "shatranj", "4k3/8/8/8/8/4r3/8/2B1K3 w - - 0 1", " Bc1xe3 ", "Ec1xe3"},
        {false, "shatranj", "4k3/8/8/8/8/4r3/8/2E1K3 w - - 0 1", " Ec1xe3 ", "Bc1xe3"},
        {true, "knightmate", "4k3/8/8/8/8/8/3q4/4M1K1 w - - 0 1", " Me1xd2 ", "Ke1xd2"},
        {false, "knightmate", "4n3/8/8/8/8/8/3q4/4K1N1 w - - 0 1", " Ke1xd2 ", "Me1xd2"},
        {true, "grand", "k9/10/10/10/10/10/4r5/10/10/4C4K w - - 0 1", " Ce0xe3 ", "Me0xe3"},
        {false, "grand", "k9/10/10/10/10/10/4r5/10/10/4M4K w - - 0 1", " Me1xe4 ", "Ce1xe4"},
        {true, "grand", "k9/10/10/10/10/10/4r5/10/10/1A7K w - - 0 1", " Ab0xe3 ", "Cb0xe3"},
        {false, "grand", "k9/10/10/10/10/10/4r5/10/10/1C7K w - - 0 1", " Cb1xe4 ", "Ab1xe4"},
    };
    for (const auto &row : rows) {
        Session s(row.xboard);
        s.run({std::string("variant ") + row.variant, "force", std::string("setboard ") + row.fen, "post", "sd 3"});
        const size_t mark = s.e.output().size();
        s.e.send("go");
        EXPECT_FALSE(s.answer().empty()) << row.fen;
        const std::string thinking = s.e.output().substr(mark);
        EXPECT_TRUE(has(thinking, row.shown)) << row.fen << "\n" << thinking;
        EXPECT_FALSE(has(thinking, row.not_shown)) << row.fen << "\n" << thinking;
    }
}

// The hint names its move as the thinking lines do: in the GUI's letters in
// xboard mode, in the engine's at the console.
TEST(GuiLetters, HintWritesTheLettersOfTheThinkingLines) {
    struct row_t {
        bool xboard;
        const char *variant, *fen;
        const char *hint_start;  // the only piece black can move, or null
    } rows[] = {
        {true, "shatranj", nullptr, nullptr},
        {true, "knightmate", "7k/8/8/8/8/8/8/R3K3 w - - 0 1", "Hint: K"},
        {false, "knightmate", "7n/8/8/8/8/8/8/R3N3 w - - 0 1", "Hint: N"},
        {true, "grand", "k9/10/10/10/10/10/10/10/3P6/c3K5 w - - 0 1", nullptr},
        {false, "grand", "k9/10/10/10/10/10/10/10/3P6/m3K5 w - - 0 1", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.variant);
        Session s(row.xboard);
        s.run({std::string("variant ") + row.variant, "force", "post", "sd 4"});
        if (row.fen) s.run({std::string("setboard ") + row.fen});
        const size_t mark = s.e.output().size();
        s.e.send("go");
        ASSERT_NE(s.e.wait_line("move ", 30), "");
        std::string last;
        std::istringstream thinking(s.e.output().substr(mark));
        for (std::string line; std::getline(thinking, line);)
            if (is_thinking_line(line)) last = line;
        const std::string reply_line = s.run({"hint"});
        const std::string hint = reply_line.substr(0, reply_line.find('\n'));
        ASSERT_EQ(hint.rfind("Hint: ", 0), 0u) << reply_line;
        // the move after the engine's own in the last line; each is a letter
        // (a pawn's is a blank) and a text without blanks
        int depth, score;
        unsigned long centis, nodes;
        int pv = 0;
        std::sscanf(last.c_str(), "%d %d %lu %lu %n", &depth, &score, &centis, &nodes, &pv);
        const size_t second = last.find(' ', pv + 1) + 1;
        EXPECT_EQ(last.compare(second, hint.size() - 6, hint, 6), 0) << hint << "\n" << last;
        if (row.hint_start) {
            EXPECT_EQ(hint.rfind(row.hint_start, 0), 0u) << hint;
        }
        // the alfil and the ferz are B and Q to the GUI
        if (row.variant == std::string("shatranj")) {
            EXPECT_TRUE(hint[6] != 'E' && hint[6] != 'F') << hint;
        }
    }
}

// Grand chess: a pawn that enters its zone and stays a pawn is written, and
// read, with the pawn's letter behind it in xboard mode, since the GUI takes
// the move without a letter for a promotion to a queen.
TEST(GuiLetters, GrandPawnStayingInTheZoneCarriesItsLetter) {
    start_tables();
    const uint8_t saved_mode = xboard_mode;
    const setup_fn saved_setup = current_setup;
    current_setup = setup_grand;
    game_ptr g = new_game(setup_grand, "k9/10/10/5P4/3P6/10/10/10/10/K9 w - - 0 1");
    ASSERT_TRUE(g);
    move_list_t list;
    generate_legal_moves(&list, g.get());
    const int f7 = 6 * board_width + 5, f8 = 7 * board_width + 5, d6 = 5 * board_width + 3, d7 = 6 * board_width + 3;
    const auto letter_of = [&](int from, int to, bool promotion) {
        for (int i = 0; i < list.count; i++) {
            move_t m = list.moves[i];
            if (move_from(m) == from && move_to(m) == to && is_promotion(m) == promotion) return int(gui_stay_letter(g.get(), m));
        }
        return -1;
    };
    xboard_mode = 1;
    EXPECT_EQ(letter_of(f7, f8, false), 'p');
    EXPECT_EQ(letter_of(f7, f8, true), 0);   // a promotion has its own letter
    EXPECT_EQ(letter_of(d6, d7, false), 0);  // outside the zone
    xboard_mode = 0;
    EXPECT_EQ(letter_of(f7, f8, false), 0);
    current_setup = setup_capablanca;  // another GUI reading
    xboard_mode = 1;
    EXPECT_EQ(letter_of(f7, f8, false), 0);
    xboard_mode = saved_mode;
    current_setup = saved_setup;

    // the GUI's move with the pawn letter keeps the pawn; no letter means the same
    struct row_t {
        const char *move, *shown;
    } rows[] = {{"f6f7p", " f7-f8"}, {"f6f7", " f7-f8"}, {"f6f7q", "Qf7-"}};
    for (const auto &row : rows) {
        Session s(true);
        s.run({"variant grand", "force", "setboard k9/10/10/5P4/10/10/10/10/10/K9 w - - 0 1"});
        EXPECT_FALSE(has(s.run({row.move}), "Illegal")) << row.move;
        const std::string moves = s.run({"a9a8", "moves"});
        EXPECT_TRUE(has(moves, row.shown)) << row.move << "\n" << moves;
    }
}

}  // namespace
