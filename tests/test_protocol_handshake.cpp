/*
 * Checks how the engine introduces itself to a GUI and how a word picks the variant of the next
 * game. Most tests talk to the real binary through EngineProcess and compare its text; three
 * others call the frontend functions in-process and read the globals behind them. In both, an
 * option line stores a fairy or drop choice first, and a later variant word turns that choice into
 * a game, so the order of the lines matters. The in-process tests share those globals with the
 * rest of the test program, so they put the variant choices back at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/geometry.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

#if defined(__x86_64__) || defined(_M_X64)
// The first feature line ends its myversion text with this label. It is chosen by the target the
// test is compiled for, so the test and the engine binary must be built for the same architecture.
const char *const LABEL = "(x86_64)";
#elif defined(__i386__) || defined(_M_IX86)
const char *const LABEL = "(i386)";
#else
const char *const LABEL = "(unknown)";
#endif

// Two tests compare these lines with the engine's output character by character, so the order
// counts and so do the blanks: the fairy list ends with a blank before its closing quote, the
// seirawan list does not.
const std::vector<std::string> OPTION_LINES = {
    "feature option=\"Variant configuration file -file \"",
    "feature option=\"Variant fairy selects -combo Normal (8x8) /// Amazon (8x8) /// Grand (10x10) /// Indian Grand "
    "(10x10) /// Maharaja (8x8) /// Pocket Knight (8x8+1) \"",
    "feature option=\"Variant seirawan selects -combo None /// Pocket Knight /// Burmese\"",
    "feature option=\"Load variants -reset\"",
};

// The lines after the one that equals first (exclusive).
std::vector<std::string> lines_after(const EngineProcess &e, const std::string &first) {
    std::vector<std::string> all = e.lines(), tail;
    bool seen = false;
    // The line is stored before it is compared, which keeps the first match itself out of the
    // result while later repeats of it stay in: a, b, a, c after "a" gives b, a, c. Without a
    // match the result is empty.
    for (const std::string &l : all) {
        if (seen) tail.push_back(l);
        if (l == first) seen = true;
    }
    return tail;
}

}  // namespace

// The seven are the general features, the variant words, the four options and the closing done=1.
TEST(ProtocolHandshake, ProtoverSendsSevenFeatureLines) {
    EngineProcess e;
    e.send("xboard");
    e.send("protover 2");
    ASSERT_NE(e.wait_line_exact("feature done=1"), "");
    // The console prompt is written before the engine has read "xboard", so it stands in front of
    // the features even in this mode.
    std::string expected = "#[-]>\n";
    expected += std::string("feature setboard=1 time=1 sigint=0 colors=0 highlight=1 analyze=1 ping=1 memory=1 pause=1 "
                            "nps=1 myname=\"Zelvo $Rev: 463 $\" myversion=\"[$Rev: 463 $ Jan 23 2012] ") +
                LABEL + "\"\n";
    expected += "feature variants=\"normal,berolina,spartan,amazon,knightmate,maharaja,makruk,shatranj,fischerandom,"
                "seirawan,capablanca,gothic,janus,10x8+0_janus,caparandom,courier,xiangqi,grand,10x8+0_fairy,10x10+0_fairy,"
                "9x9+0_fairy,8x8+2_fairy,fairy\"\n";
    for (const std::string &l : OPTION_LINES) expected += l + "\n";
    expected += "feature done=1\n";
    // Ending the input and waiting for the exit first means the comparison covers the whole
    // output, so anything written after done=1 fails the test too.
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.output(), expected);
}

// A reload is framed by done=0 and done=1 and repeats just the options, not the general features
// or the variant words. As done=0 must directly follow the prompt line, this also shows that
// "accepted setboard" is answered with nothing.
TEST(ProtocolHandshake, LoadVariantsResendsTheOptions) {
    EngineProcess e;
    e.send("xboard");
    e.send("accepted setboard");
    e.send("option Load variants");
    ASSERT_NE(e.wait_line_exact("feature done=1"), "");
    std::vector<std::string> expected = {"feature done=0"};
    expected.insert(expected.end(), OPTION_LINES.begin(), OPTION_LINES.end());
    expected.push_back("feature done=1");
    EXPECT_EQ(lines_after(e, "#[-]>"), expected);
}

TEST(ProtocolHandshake, VariantsListsEveryName) {
    EngineProcess e;
    e.send("xboard");
    e.send("variants");
    // This is the last name of the list, so once it arrives the names before it are there to
    // compare.
    ASSERT_NE(e.wait_line_exact("Pocket Knight (8x8+1)"), "");
    std::vector<std::string> expected = {
        "normal",       "berolina",     "spartan",       "amazon",   "knightmate", "maharaja",
        "makruk",       "shatranj",     "fischerandom",  "seirawan", "capablanca", "gothic",
        "janus",        "10x8+0_janus", "caparandom",   "courier",       "xiangqi",  "grand",      "Normal (8x8)",
        "Amazon (8x8)", "Grand (10x10)", "Indian Grand (10x10)", "Maharaja (8x8)", "Pocket Knight (8x8+1)",
    };
    // The list has 18 protocol words and then the 6 labels of the fairy menu. Words that stand for
    // a menu choice, such as "fairy" or "8x8+2_fairy", are offered in the features but do not
    // appear here.
    EXPECT_EQ(lines_after(e, "#[-]>"), expected);
}

TEST(ProtocolHandshake, NewStartsOrthodoxChess) {
    EngineProcess e;
    e.send("new");
    // A prompt has no line end, so it has to be awaited as text, not as a line.
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    EXPECT_EQ(e.output().find("setup "), std::string::npos);  // orthodox chess has no piece string
}

// Names are read differently in the two modes: "Amazon" is unknown to xboard mode, which has
// "amazon", but starts a game at the console. The message differs as well, since only xboard mode
// adds that it falls back to normal.
TEST(ProtocolHandshake, VariantMessages) {
    struct row_t {
        bool xboard;
        std::vector<std::string> lines;
        std::string reply;
    } rows[] = {
        {true, {"variant Amazon"}, "telluser Unknown variant 'Amazon' selected, defaulting to normal"},
        {false, {"variant Bogus"}, "telluser Unknown variant 'Bogus'"},
        {false, {"variant Bogus", "variant fairy"}, "telluser No fairy variant chosen, defaulting to normal"},
        {true, {"variant seirawan"},
         "telluser Variant 'seirawan' is not supported, but can be used to play a number of games that involve drops. "
         "Please select a variant from the menu."},
        {true, {"option Variant fairy selects=Bogus"}, "telluser Warning: could not find variant 'Bogus'"},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.lines.back());
        EngineProcess e;
        if (r.xboard) e.send("xboard");
        for (const std::string &l : r.lines) e.send(l);
        // Waiting for the reply's own text skips other output, such as the message for "Bogus" in
        // the row that goes on to "variant fairy".
        std::string got = e.wait_line(r.reply);
        EXPECT_TRUE(got.ends_with(r.reply)) << got;  // behind the console prompt
        // A complaint must not end the session: the engine still answers a ping and exits with 0.
        e.send("ping 1");
        EXPECT_NE(e.wait_line("pong 1"), "");
        e.close_input();
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

// Several words can lead to one game: fischerandom starts plain chess and caparandom plain
// Capablanca chess. The size in a fairy word does not filter the choice, as 10x10+0_fairy starts
// the 8x8 Maharaja when that is selected.
TEST(ProtocolHandshake, VariantWordsStartTheirGames) {
    struct row_t {
        std::vector<std::string> lines;
        std::string prompt;
    } rows[] = {
        {{"variant fischerandom"}, "#[Chess] 0w>"},
        {{"variant caparandom"}, "#[Capablanca chess] 0w>"},
        {{"variant 10x8+0_janus"}, "#[Janus chess] 0w>"},
        {{"variant pocketknight"}, "#[Pocket Knight Chess] 0w>"},
        {{"option Variant seirawan selects=Burmese", "variant seirawan"}, "#[Burmese chess] 0w>"},
        {{"option Variant fairy selects=Maharaja (8x8)", "variant 10x10+0_fairy"}, "#[Maharaja and the Sepoys] 0w>"},
        // console names
        {{"variant Amazon"}, "#[Amazon chess] 0w>"},
        {{"variant Indian Grand (10x10)"}, "#[Indian Grand chess] 0w>"},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.lines.back());
        EngineProcess e;
        for (const std::string &l : r.lines) e.send(l);
        EXPECT_TRUE(e.wait_text(r.prompt));
        e.close_input();
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

TEST(ProtocolHandshake, ConsoleNamesAndUnknownWordsKeepAGame) {
    EngineProcess e;
    e.send("variant Bogus");  // console: message, and a game of the current variant
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
}

// ---- in-process: the set-up pointers ---------------------------------------------

TEST(ProtocolHandshake, FindSetupByName) {
    // Both pointers feed the lookup: the fairy words return whatever fairy_setup holds, here
    // Grand, and "seirawan" returns drop_variant_setup, which is null at first.
    setup_fn saved_fairy = fairy_setup, saved_drop = drop_variant_setup;
    fairy_setup = setup_grand;
    drop_variant_setup = nullptr;
    struct row_t {
        const char *name;
        setup_fn setup;
    } rows[] = {
        {"normal", setup_normal},
        {"fischerandom", setup_normal},
        {"berolina", setup_berolina},
        {"pocketknight", setup_pocket_knight},
        {"knightmate", setup_knightmate},
        {"janus", setup_janus},
        {"10x8+0_janus", setup_janus},
        {"caparandom", setup_capablanca},
        {"burmese", setup_burmese},
        {"grand", setup_grand},
        {"10x10+0_fairy", setup_grand},
        {"fairy", setup_grand},
        {"seirawan", nullptr},
        {"Normal (8x8)", setup_normal},
        {"Indian Grand (10x10)", setup_indian_grand},
        {"Grand (10x10)", setup_grand},
        {"Pocket Knight (8x8+1)", setup_pocket_knight},
        {"Amazon", setup_amazon},
        {"bogus", nullptr},
        {"", nullptr},
    };
    // EXPECT goes on after a mismatch, so the pointers are still restored below when a row fails.
    for (const row_t &r : rows) EXPECT_EQ(find_setup_by_name(r.name), r.setup) << r.name;
    drop_variant_setup = setup_burmese;
    // The same word that gave null in the table now finds Burmese, so the lookup reads the pointer
    // at each call.
    EXPECT_EQ(find_setup_by_name("seirawan"), setup_burmese);
    EXPECT_EQ(find_setup_by_name(nullptr), nullptr);
    fairy_setup = saved_fairy;
    drop_variant_setup = saved_drop;
}

TEST(ProtocolHandshake, FairyOptionFollowsOnlyAFairyChoice) {
    setup_fn saved_current = current_setup, saved_fairy = fairy_setup;
    bool saved_flag = current_is_fairy;
    // a replayed option must not replace a variant the GUI chose by name
    current_setup = fairy_setup = setup_capablanca;
    // With the flag off, the unknown name resets the fairy choice to normal but leaves the current
    // variant at Capablanca.
    current_is_fairy = false;
    handle_option("option Variant fairy selects=Bogus");
    EXPECT_EQ(current_setup, setup_capablanca);
    EXPECT_EQ(fairy_setup, setup_normal);
    // a variant chosen through "fairy" follows the fairy choice
    current_setup = fairy_setup = setup_capablanca;
    // The same line with the flag on resets both pointers.
    current_is_fairy = true;
    handle_option("option Variant fairy selects=Bogus");
    EXPECT_EQ(current_setup, setup_normal);
    // a built-in label changes the fairy choice only
    handle_option("option Variant fairy selects=Indian Grand (10x10)");
    EXPECT_EQ(fairy_setup, setup_indian_grand);
    // The flag is still on here, so it is the label being known that leaves the current variant
    // alone.
    EXPECT_EQ(current_setup, setup_normal);
    handle_option("option Variant seirawan selects=Burmese");
    EXPECT_EQ(drop_variant_setup, setup_burmese);
    handle_option("option Variant seirawan selects=None");
    EXPECT_EQ(drop_variant_setup, nullptr);
    current_setup = saved_current;
    fairy_setup = saved_fairy;
    current_is_fairy = saved_flag;
}

TEST(ProtocolHandshake, NewGameStateAndGuiSquareNames) {
    setup_fn saved_current = current_setup;
    uint8_t saved_xboard = xboard_mode;
    uint64_t saved_hash = hash_entries;
    // The values set here differ from those checked after handle_new, so the checks cannot pass on
    // leftovers. The hash entries are the exception: they are a setting the new game must take
    // over as its table size.
    hash_entries = 1024;
    depth_limit = 5;
    nps_setting = 100;
    engine_active = false;
    engine_side = 0;
    current_setup = setup_normal;
    handle_new();
    ASSERT_NE(current_game, nullptr);
    EXPECT_EQ(depth_limit, 60);
    EXPECT_EQ(nps_setting, -1);
    EXPECT_TRUE(engine_active);
    EXPECT_EQ(engine_side, 1);
    EXPECT_EQ(current_game->tt_size, 1024u);
    EXPECT_EQ(current_game->history_size, 1000);

    // ten ranks: the GUI counts them from 0, the console from 1
    current_setup = setup_grand;
    xboard_mode = 1;
    // Square names are written when a game is created, so the mode has to be set before this call,
    // and a change of mode needs a new game to show.
    ASSERT_TRUE(create_game(true));
    ASSERT_EQ(board_height, 10);
    EXPECT_STREQ(square_name[0], "a0");
    // Index 99 is the last square of the ten by ten board, 9 * 10 + 9: file j on the top rank,
    // called 9 when counting from 0 and 10 when counting from 1.
    EXPECT_STREQ(square_name[99], "j9");
    EXPECT_EQ(current_game->gui_square_names, 1);  // move input reads them the same way
    xboard_mode = 0;
    ASSERT_TRUE(create_game(true));
    EXPECT_STREQ(square_name[0], "a1");
    EXPECT_STREQ(square_name[99], "j10");
    EXPECT_EQ(current_game->gui_square_names, 0);

    free_game(current_game);
    // The pointer is global, so it must not keep pointing at the freed game when a later test
    // runs.
    current_game = nullptr;
    current_setup = saved_current;
    xboard_mode = saved_xboard;
    hash_entries = saved_hash;
    depth_limit = 60;
    nps_setting = -1;
}

TEST(ProtocolHandshake, ConfigurationPathInTheOptionLine) {
    EngineProcess e({"/nonexistent/start.ini"});
    e.send("xboard");
    e.send("rejected option Load variants");
    // a rejected reset button makes the engine resend the options itself
    e.send("option Variant configuration file=  /nonexistent/other.ini \t");
    // The blanks before the path and the blank and tab behind it are cut off. The path is offered
    // although no such file exists.
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file /nonexistent/other.ini\"");
    // a path that would break the feature line is not echoed
    e.send("option Variant configuration file=/tmp/a\"b");
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file \"");
    e.send("option Load variants");
    // A refused path leaves the option empty: neither the path given at the start nor the accepted
    // other.ini comes back on a reload.
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file \"");
    // nor one so long that the output cut would drop its closing quote
    e.send("option Variant configuration file=/" + std::string(65490, 'a'));
    // The path has 65491 characters; with the 49 in front of it and the closing quote the line
    // would reach 65541.
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file \"");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(ProtocolHandshake, StartPathIsOffered) {
    EngineProcess e({"/nonexistent/start.ini"});
    e.send("xboard");
    e.send("protover 2");
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file /nonexistent/start.ini\"");
}

TEST(ProtocolHandshake, FairyChoiceAppliesOnlyToVariantFairy) {
    EngineProcess e;
    e.send("option Variant fairy selects=Grand (10x10)");
    // The option alone does not touch the current variant, so this still starts chess.
    e.send("new");
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    e.send("variant fairy");
    EXPECT_TRUE(e.wait_text("#[Grand chess] 0w>"));
    e.send("new");
    e.send("ping 3");
    // The Grand prompt is already in the output from the command before, so waiting for its text
    // again would prove nothing; the pong marks the prompt that belongs to this "new".
    ASSERT_NE(e.wait_line("pong 3"), "");
    // "new" keeps the variant, the prompt before the pong shows it
    EXPECT_NE(e.output().rfind("#[Grand chess] 0w>pong 3"), std::string::npos);
}
