#include <gtest/gtest.h>

#include "driver.h"

TEST(Protocol, XboardGivesEmptyLineAndNoPrompt) {
    EngineProcess e;
    EXPECT_TRUE(e.wait_text("#[-]>"));
    e.send("xboard");
    e.send("ping 7");
    EXPECT_EQ(e.wait_line("pong"), "pong 7");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    // after the first prompt: the empty line, then the pong, and no prompt again
    EXPECT_EQ(e.output(), "#[-]>\npong 7\n");
}

TEST(Protocol, QuitIsExactAfterTrimming) {
    EngineProcess e;
    e.send("quit now");
    EXPECT_EQ(e.wait_line("Illegal move"), "#[-]>Illegal move: quit now");
    e.send("");
    EXPECT_NE(e.wait_line("Illegal move: "), "");
    e.send(" quit ");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Protocol, EndOfInputEndsNormally) {
    EngineProcess e;
    e.send("ping 1");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_NE(e.output().find("pong 1\n"), std::string::npos);
}

TEST(Protocol, OverlongLineIsReadInPieces) {
    EngineProcess e;
    e.send("xboard");
    e.send(std::string(70000, 'x'));
    e.send("ping 2");
    EXPECT_EQ(e.wait_line("pong"), "pong 2");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    // two pieces, each answered as a line of its own
    int answers = 0;
    for (auto &l : e.lines()) answers += l.rfind("Illegal move: x", 0) == 0;
    EXPECT_EQ(answers, 2);
}
