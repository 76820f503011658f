// Moves typed at the real binary: played, refused, promotions and castlings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace {

// A fresh orthodox game in force mode with the moves played; answers the
// prompt the engine shows after the last of them.
class GameAtPrompt : public ::testing::Test {
protected:
    void start(const std::vector<std::string> &moves) {
        e.send("new");
        e.send("force");
        for (const auto &m : moves) e.send(m);
        e.send("ping 1");
        ASSERT_NE(e.wait_line("pong 1"), "");
    }
    // Output from the last command on, the trailing prompt included.
    std::string reply_to(const std::string &line, const std::string &until) {
        size_t mark = e.output().size();
        e.send(line);
        EXPECT_TRUE(e.wait_text(until)) << line;
        return e.output().substr(mark);
    }
    EngineProcess e;
};

TEST_F(GameAtPrompt, LegalMoveIsPlayedSilently) {
    start({});
    std::string reply = reply_to("e2e4", "#[Chess] 1b>");
    EXPECT_EQ(reply.find("Illegal"), std::string::npos) << reply;
}

TEST_F(GameAtPrompt, UnknownMoveIsAnsweredAndTheLegalMovesListed) {
    start({});
    e.send("e2e5");
    EXPECT_NE(e.wait_line("Illegal move: e2e5"), "");
    EXPECT_TRUE(e.wait_stderr("# Legal moves: "));
    EXPECT_TRUE(e.wait_stderr(" e2-e4 "));
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
}

TEST_F(GameAtPrompt, MoveLeavingTheKingInCheckIsRefused) {
    start({"e2e4", "d7d5", "f1b5"});
    e.send("a7a6");
    EXPECT_NE(e.wait_line("Illegal move: a7a6"), "");
    std::string reply = reply_to("c7c6", "#[Chess] 4w>");
    EXPECT_EQ(reply.find("Illegal"), std::string::npos) << reply;
}

TEST_F(GameAtPrompt, PromotionNeedsAChoiceLetter) {
    const std::vector<std::string> to_seventh = {"h2h4", "g7g5", "h4g5", "f8g7", "g5g6", "g8f6", "g6h7", "h8g8"};
    start(to_seventh);
    e.send("h7g8");
    EXPECT_NE(e.wait_line("Illegal move: h7g8"), "");
    e.send("h7g8k");
    EXPECT_NE(e.wait_line("Illegal move: h7g8k"), "");
    // a queen on g8 checks the king on e8, a knight does not
    reply_to("h7g8q", "#[Chess] 9b+>");
    start(to_seventh);
    std::string reply = reply_to("h7g8N", "#[Chess] 9b>");
    EXPECT_EQ(reply.find("Illegal"), std::string::npos) << reply;
}

TEST_F(GameAtPrompt, CastlingByNameAndByKingSquares) {
    const std::vector<std::string> open_both = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "d7d6", "d2d3", "c8e6", "b1c3", "d8d7",
                                                "c1e3"};
    start(open_both);
    reply_to("O-O-O", "#[Chess] 12w>");
    reply_to("O-O", "#[Chess] 13b>");
    e.send("moves");
    EXPECT_NE(e.wait_line("Kc8-b8"), "");
    e.send("a7a6");
    e.send("moves");
    EXPECT_NE(e.wait_line("Kg1-h1"), "");
    start(open_both);
    reply_to("e8c8", "#[Chess] 12w>");
    e.send("e1g1");
    e.send("moves");
    // black's king went to c8 and its rook to d8
    EXPECT_NE(e.wait_line("Kc8-b8"), "");
}

TEST(ConsoleMoves, TenthRankSquareIsTypedAsTheEngineShowsIt) {
    EngineProcess e;
    e.send("variant grand");
    e.send("force");
    e.send("setboard 9k/10/10/10/10/R9/10/10/10/9K w - - 0 1");
    e.send("a5a10");
    e.send("moves");
    // the rook on a10 checks the king on j10 along the top rank
    EXPECT_TRUE(e.wait_text("1b+>"));
    EXPECT_NE(e.wait_line("Kj10-i10"), "");
    EXPECT_EQ(e.output().find("Illegal"), std::string::npos) << e.output();
}

// The FEN's en-passant square is named as moves are: from rank 0 under xboard
// on ten ranks, from rank 1 at the console. White's pawn has just gone e2-e4
// (xboard's names), and black's d-pawn takes it en passant.
TEST(ConsoleMoves, EnPassantFieldIsReadWithTheNamesOfMoves) {
    struct row_t {
        bool xboard;
        const char *fen, *capture;
    } rows[] = {
        {true, "r8r/1nbqkcabn1/ppp1pppppp/10/10/3pP5/10/PPPP1PPPPP/1NBQKCABN1/R8R b - e3 0 1", "d4e3"},
        {false, "r8r/1nbqkmcbn1/ppp1pppppp/10/10/3pP5/10/PPPP1PPPPP/1NBQKMCBN1/R8R b - e4 0 1", "d5e4"},
    };
    for (const auto &row : rows) {
        EngineProcess e;
        e.send(row.xboard ? "xboard" : "prompt off");
        e.send("variant grand");
        e.send("force");
        e.send(std::string("setboard ") + row.fen);
        e.send(row.capture);
        e.send("ping 1");
        ASSERT_NE(e.wait_line("pong 1"), "");
        EXPECT_EQ(e.output().find("Illegal"), std::string::npos) << e.output();
        EXPECT_EQ(e.output().find("Error"), std::string::npos) << e.output();
    }
}

}  // namespace

namespace {

// The count line of "moves" after the commands.
std::string move_count_after(EngineProcess &e, const std::vector<std::string> &commands) {
    e.send("prompt off");
    for (const auto &c : commands) e.send(c);
    e.send("moves");
    std::string line = e.wait_line(" moves");
    return line.substr(line.rfind('>') + 1);  // behind the start-up prompt
}

TEST(CastlingRights, RookFilesOfOnePositionDoNotOutliveIt) {
    const struct {
        const char *variant, *rook_files, *plain, *count;
    } cases[] = {
        {"normal", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "26 moves"},
        {"capablanca", "r5k2r/10/10/10/10/10/10/R5K2R w JAja - 0 1", "r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1",
         "28 moves"},
    };
    for (const auto &c : cases) {
        EngineProcess e;
        std::string variant = std::string("variant ") + c.variant;
        EXPECT_EQ(move_count_after(e, {variant, "force", std::string("setboard ") + c.rook_files,
                                       std::string("setboard ") + c.plain}),
                  c.count)
            << c.variant;
    }
}

// Every castling text the engine lists is one it accepts, and plays that
// castling: here a king that castles short stays on g1.
TEST(CastlingRights, CastlingTextsTheEngineWritesAreAccepted) {
    EngineProcess e({std::string(ZELVO_SOURCE_DIR) + "/tests/data/castling.ini"});
    move_count_after(e, {"variant Castling In Place", "force"});
    std::string listed = e.wait_line("Ra1");
    EXPECT_NE(listed.find(" O-O "), std::string::npos) << listed;
    EXPECT_NE(listed.find(" O-O-O "), std::string::npos) << listed;
    e.send("O-O-O");
    e.send("O-O");
    e.send("moves");
    e.wait_line(" moves");
    const std::string after_castling = e.wait_line("Kc1");
    // the same position set up directly: white on c1 and d1, black on g8 and f8
    e.send("setboard r4rk1/8/8/8/8/8/8/2KR3R w - - 0 3");
    e.send("moves");
    e.wait_line(" moves");
    EXPECT_EQ(e.wait_line("Kc1"), after_castling);
    EXPECT_EQ(e.errors().find("Illegal"), std::string::npos) << e.errors();
    EXPECT_EQ(e.output().find("Illegal"), std::string::npos) << e.output();
}

}  // namespace
