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

}  // namespace
