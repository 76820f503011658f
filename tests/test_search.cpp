// The quiescence, alpha-beta and root searches on positions set up in code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "board/check.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/random.h"
#include "search/evaluate.h"
#include "search/search.h"
#include "search/ttable.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

enum { KNIGHT, BISHOP, ROOK, QUEEN, KING, WPAWN, BPAWN };

int sq(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

std::vector<std::string> thinking;

void capture_thinking(const char *format, ...) {
    char text[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    thinking.push_back(text);
}

int printed_depth(const std::string &line) { return std::atoi(line.c_str()); }

struct Search : ::testing::Test {
    game_t *game = nullptr;
    static void SetUpTestSuite() {
        build_lookup_tables64();
        init_hash_keys();
    }
    void TearDown() override { free_game(game); }
    void load(const char *fen, setup_fn setup = setup_normal) {
        free_game(game);
        game = setup();
        ASSERT_NE(game, nullptr);
        resize_tt(game, 1 << 16);
        reset_game(game);
        create_search_tables(game);
        game->error_output = nullptr;
        game->post_output = capture_thinking;
        game->stop_check = nullptr;
        game->input_handler = nullptr;
        if (fen) parse_fen(game, fen);
        thinking.clear();
    }
    void play(std::initializer_list<const char *> moves) {
        for (const char *m : moves) ASSERT_TRUE(play_input_move(game, m)) << m;
    }
};

TEST_F(Search, GameEndsAtTheRoot) {
    struct {
        const char *fen;
        game_end_t kind;
        bool decisive;
        int sign;  // of the end's score for the side to move
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", END_NO_MOVES, true, -1},  // white is mated
        {"3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", END_NO_MOVES, true, -1},  // black is mated
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", END_NO_MOVES, false, 0},         // stalemate
        {"8/8/8/8/8/8/8/4K3 b - - 0 1", END_NO_MOVES, true, -1},            // black has no pieces
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 100 80", END_FIFTY_MOVES, false, 0},
        {"8/8/8/8/8/8/8/k1K5 w - - 0 1", END_ONLY_ROYALS, false, 0},
    };
    for (const auto &c : cases) {
        load(c.fen);
        const int64_t ply = game->ply;
        EXPECT_FALSE(search_root(game, 10)) << c.fen;
        EXPECT_EQ(game_end_kind, c.kind) << c.fen;
        EXPECT_EQ(decisive_result, c.decisive) << c.fen;
        EXPECT_EQ((game_end_score > 0) - (game_end_score < 0), c.sign) << c.fen;
        EXPECT_EQ(game->ply, ply);
        EXPECT_TRUE(thinking.empty());
    }
}

TEST_F(Search, ThirdRepetitionIsADraw) {
    load(nullptr);
    play({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_TRUE(search_root(game, 2));  // twice before: play on
    unmake_move(game);
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_FALSE(search_root(game, 10));
    EXPECT_EQ(game_end_kind, END_REPETITION);
    EXPECT_FALSE(decisive_result);
}

TEST_F(Search, VariantScoresDecideTheWinner) {
    // a stalemate that loses for the stalemated side
    load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    game->rules.stalemate_score = -16000;
    EXPECT_FALSE(search_root(game, 10));
    EXPECT_TRUE(decisive_result);
    EXPECT_LT(game_end_score, 0);

    // a king bare after its own move loses, or wins, by the rule's score (the
    // bare side's); a bare king to move still has its move
    for (int score : {-16000, 16000}) {
        load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
        game->rules.bare_royal_score = int16_t(score);
        EXPECT_FALSE(search_root(game, 10));
        EXPECT_EQ(game_end_kind, END_BARE_ROYAL);
        EXPECT_TRUE(decisive_result);
        EXPECT_EQ(game_end_score, -score);
        load("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
        game->rules.bare_royal_score = int16_t(score);
        EXPECT_TRUE(search_root(game, 3));
    }

    // white has reached its flag square: black, to move, has lost
    load("3K4/8/8/8/8/8/P7/4k3 b - - 0 1");
    game->board.rule_flags |= RF_CAPTURE_ANY_FLAG;
    game->rules.flag_target[0] = bitboard128_t(uint64_t(1) << sq("d8"), 0);
    EXPECT_FALSE(search_root(game, 10));
    EXPECT_EQ(game_end_kind, END_FLAG);
    EXPECT_TRUE(decisive_result);
    EXPECT_LT(game_end_score, 0);
}

TEST_F(Search, FlagOnTheUpperHalfOfALargeBoard) {
    load(nullptr, setup_capablanca);
    if (!game->large) GTEST_SKIP() << "no 10x8 set-up yet";
    parse_fen(game, "4K5/10/10/10/10/10/P9/4k5 b - - 0 1");
    game->board.rule_flags |= RF_CAPTURE_ALL_FLAGS;
    game->rules.flag_target[0] = bitboard128_t(0, uint64_t(1) << (74 - 64));  // e8
    EXPECT_FALSE(search_root(game, 10));
    EXPECT_EQ(game_end_kind, END_FLAG);
    EXPECT_TRUE(decisive_result);
}

TEST_F(Search, OneLegalMoveIsPlayedAtOnce) {
    load("7k/8/8/8/8/8/1q6/K7 w - - 0 1");
    ASSERT_TRUE(search_root(game, 60));
    EXPECT_TRUE(thinking.empty());
    EXPECT_EQ(game->ponder_move, 0u);
    const move_t m = game->plies[game->ply - 1].move;
    EXPECT_EQ(move_from(m), sq("a1"));
    EXPECT_EQ(move_to(m), sq("b2"));
}

TEST_F(Search, DepthLimits) {
    load(nullptr);
    ASSERT_TRUE(search_root(game, 1));  // no iteration: the best-ordered move
    EXPECT_TRUE(thinking.empty());
    EXPECT_EQ(game->ply, 1);

    load(nullptr);
    ASSERT_TRUE(search_root(game, 4));
    ASSERT_EQ(thinking.size(), 3u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(printed_depth(thinking[i]), i + 2) << thinking[i];
    EXPECT_TRUE(is_legal_move(game, game->ponder_move));  // the reply, in the position after the move
    const std::string last = thinking.back();
    EXPECT_EQ(last.back(), '\n');
}

TEST_F(Search, StaleInCheckFlagHidesNoRootMove) {
    // the mate lands on h8, outside the squares a check evasion could reach
    load("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    game->board.in_check = 1;
    ASSERT_TRUE(search_root(game, 3));
    EXPECT_EQ(move_to(game->plies[game->ply - 1].move), sq("h8"));
}

TEST_F(Search, MateInTwoStopsDeepening) {
    load("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1");
    ASSERT_TRUE(search_root(game, 60));
    const move_t m = game->plies[game->ply - 1].move;
    EXPECT_EQ(move_from(m), sq("d5"));
    EXPECT_EQ(move_to(m), sq("f6"));
    ASSERT_FALSE(thinking.empty());
    EXPECT_LE(printed_depth(thinking.back()), 4);
    EXPECT_NE(thinking.back().find(" 15997 "), std::string::npos) << thinking.back();
}

TEST_F(Search, AnalysisDoesNotMove) {
    // while analysing the budget polls standard input: give it one with nothing waiting
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(fds[0], 0), 0);

    load(nullptr);
    game->analysing = 1;
    game->pondering = 1;
    const bool moved = search_root(game, 3);

    dup2(saved, 0);
    close(saved);
    close(fds[0]);
    close(fds[1]);
    ASSERT_TRUE(moved);
    EXPECT_EQ(game->ply, 0);
    EXPECT_EQ(game->ponder_move, 0u);
    EXPECT_EQ(thinking.size(), 2u);
}

// The input poll runs every few thousand nodes with no clock at all, and a
// poll that finds nothing leaves the search exactly as it was.
int input_polls = 0, stop_at_poll = 0;
bool count_polls(game_t *) { return ++input_polls == stop_at_poll; }

TEST_F(Search, InputIsPolledWithoutAClock) {
    // each search starts from the same random state (the root's ordering noise)
    load(nullptr);
    init_hash_keys();
    ASSERT_TRUE(search_root(game, 9));
    const uint64_t unpolled = moves_made, nodes = node_count;
    ASSERT_GT(nodes, 4 * INPUT_POLL_NODES);

    load(nullptr);
    init_hash_keys();
    game->input_poll = count_polls;
    input_polls = 0;
    stop_at_poll = -1;
    ASSERT_TRUE(search_root(game, 9));
    EXPECT_EQ(moves_made, unpolled);
    EXPECT_FALSE(search_interrupted);
    EXPECT_GE(uint64_t(input_polls), nodes / INPUT_POLL_NODES - 1);
    EXPECT_LE(uint64_t(input_polls), nodes / INPUT_POLL_NODES + 1);

    // input that stops the search is noticed within one poll interval
    load(nullptr);
    game->input_poll = count_polls;
    input_polls = 0;
    stop_at_poll = 2;
    ASSERT_TRUE(search_root(game, 60));
    EXPECT_TRUE(search_interrupted);
    EXPECT_EQ(input_polls, 2);
    EXPECT_LE(node_count, 3 * INPUT_POLL_NODES);
    const move_t played = game->plies[game->ply - 1].move;
    unmake_move(game);
    EXPECT_TRUE(is_legal_move(game, played));
}

TEST_F(Search, NodeLimitEndsTheSearch) {
    load(nullptr);
    game->node_limit = 5000;
    ASSERT_TRUE(search_root(game, 60));
    EXPECT_TRUE(search_interrupted);
    EXPECT_LE(moves_made, 5000u);
    EXPECT_EQ(game->ply, 1);
}

TEST_F(Search, SameSearchSameResult) {
    uint64_t nodes[2];
    move_t moves[2];
    for (int run = 0; run < 2; run++) {
        init_hash_keys();  // the ordering noise starts from the fixed seed again
        load(nullptr);
        ASSERT_TRUE(search_root(game, 5));
        nodes[run] = moves_made;
        moves[run] = game->plies[0].move;
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(moves[0], moves[1]);
}

// A table entry whose move the position cannot play must not reach the board,
// the thinking line or the expected reply.
TEST_F(Search, ForeignTableMovesAreNotPlayed) {
    load(nullptr);
    ASSERT_TRUE(play_input_move(game, "e2e4"));
    const uint64_t after_e4 = game->board.hash;
    unmake_move(game);
    const move_t foreign = encode_quiet(KNIGHT, 1, sq("e5"), KNIGHT, sq("c4"));
    store_tt_entry(game->tt, after_e4, 100, -900, TT_EXACT, foreign);
    store_tt_entry(game->tt, game->board.hash, 100, 0, TT_EXACT, foreign);
    ASSERT_TRUE(search_root(game, 4));
    EXPECT_EQ(move_to(game->plies[0].move), sq("e4"));
    EXPECT_EQ(game->ponder_move, 0u);
    for (const auto &line : thinking) EXPECT_EQ(line.find("e5-c4"), std::string::npos) << line;
}

TEST_F(Search, RootPlaysOnlyLegalMoves) {
    const char *fens[] = {
        "4k3/8/8/8/8/8/3r4/R3K2r w - - 0 1",       // in check, most moves illegal
        "4k3/4r3/8/8/8/8/4B3/3QK3 w - - 0 1",      // a pinned bishop
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    };
    for (const char *fen : fens) {
        load(fen);
        const int side = game->board.side_to_move;
        ASSERT_TRUE(search_root(game, 4)) << fen;
        EXPECT_FALSE(is_in_check(&game->board, side)) << fen;
    }
}

TEST_F(Search, QuiescenceStandsPat) {
    struct {
        const char *fen;
        int alpha, beta, qdepth;
        int extra;  // added to the stand-pat score
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", -16000, 16000, 0, 0},  // mated: no mate score here
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", -16000, 16000, 0, 0},     // only a losing capture
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", -16000, 16000, 0, 0},         // nothing to capture
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 3000, 3001, 0, 600},       // hopeless: stand + gain + 500
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", -16000, 16000, -21, 0},    // too deep to take the queen
    };
    for (const auto &c : cases) {
        load(c.fen);
        const int stand = evaluate_position(game, game->board.side_to_move, c.alpha, c.beta);
        EXPECT_EQ(search_quiescence(game, c.alpha, c.beta, c.qdepth, 0), stand + c.extra) << c.fen;
    }
    load("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");  // the same capture at a normal depth
    EXPECT_GT(search_quiescence(game, -16000, 16000, 0, 0), evaluate_position(game, 0, -16000, 16000) + 500);
}

TEST_F(Search, AlphaBetaGameEndScores) {
    struct {
        const char *fen;
        int expected;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", -16000},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
        {"8/8/8/8/8/8/8/k1K5 w - - 0 1", 0},
        {"8/8/8/8/8/8/8/R3K3 b - - 0 1", -16000},  // no pieces at all
    };
    for (const auto &c : cases) {
        load(c.fen);
        search_aborted = false;
        EXPECT_EQ(search_alpha_beta(game, -16000, 16000, 3, 0), c.expected) << c.fen;
    }
}

// A repeated position scores by the variant's rule, unless the side is in check.
TEST_F(Search, RepetitionScoreForTheSideToMove) {
    load(nullptr);
    game->rules.repetition_score = -300;
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    search_aborted = false;
    EXPECT_EQ(search_alpha_beta(game, -16000, 16000, 3, 0), -300);

    load("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1");
    game->rules.repetition_score = -300;
    play({"e1d1", "e2d2", "d1e1", "d2e2"});  // white in check each time
    search_aborted = false;
    EXPECT_NE(search_alpha_beta(game, -16000, 16000, 3, 0), -300);
}

// Chinese chess: a repetition is lost by the side that gave check with every
// one of its moves since the position first occurred; any other is a draw.
// The node answers at once, whether its side is in check or not.
TEST_F(Search, ChineseChessRepetitionIsLostOnlyByThePerpetualChecker) {
    // white's two rooks win; black's rook can only check the king back and forth
    const char *lost = "3k5/9/8R/9/8R/9/9/9/r8/4K4 b - - 0 1";
    const std::vector<const char *> checks = {"a1a0", "e0e1", "a0a1", "e1e0"};
    const std::vector<const char *> checked = {"a1a0", "e0e1", "a0a1", "e1e0", "a1a0"};
    struct {
        const char *fen;  // null: the start position
        std::vector<const char *> moves;
        int ply;       // even: the searching side has just moved
        int expected;  // for the side to move at the repetition
    } cases[] = {
        // the searching side's own perpetual check loses by the rule
        {lost, checks, 1, -SCORE_MATE},
        {lost, checked, 0, SCORE_MATE},
        // the other side's is a draw, as the GUI scores it on that side's claim
        {lost, checks, 0, 0},
        {lost, checked, 1, 0},
        // a quiet move between the checks, and both sides shuffling
        {lost, {"a1a0", "e0e1", "d9d8", "i7i6", "a0a1", "e1e0", "d8d9", "i6i7"}, 1, 0},
        {nullptr, {"h0g2", "h9g7", "g2h0", "g7h9"}, 0, 0},
        {nullptr, {"h0g2", "h9g7", "g2h0", "g7h9", "h0g2"}, 1, 0},
    };
    for (const auto &c : cases) {
        load(c.fen, setup_xiangqi);
        game->gui_square_names = 1;  // xboard's names: ranks from 0
        for (const char *m : c.moves) ASSERT_TRUE(play_input_move(game, m)) << m;
        ASSERT_EQ(count_repetitions(game), 1);
        record_path_checks(game);
        search_aborted = false;
        moves_made = 0;
        EXPECT_EQ(search_alpha_beta(game, -SCORE_MATE, SCORE_MATE, 3, c.ply), c.expected)
            << c.moves.size() << " moves, ply " << c.ply;
        EXPECT_EQ(moves_made, 0u);
    }
}

// Orthodox chess keeps its rule: a repetition is a draw, answered at once.
TEST_F(Search, OrthodoxRepetitionIsADrawAtOnce) {
    load(nullptr);
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    search_aborted = false;
    moves_made = 0;
    EXPECT_EQ(search_alpha_beta(game, -SCORE_MATE, SCORE_MATE, 3, 0), 0);
    EXPECT_EQ(moves_made, 0u);
}

// A game the engine drew by repetitions it took for wins: from its position no
// mate is in sight at any depth, and a lead is not traded for a repetition.
TEST_F(Search, ChineseChessGameShowsNoMateFromRepetitions) {
    std::FILE *file = std::fopen(ZELVO_SOURCE_DIR "/tests/data/xiangqi-repetition-game.txt", "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> moves;
    char word[16];
    while (std::fscanf(file, "%15s", word) == 1) moves.push_back(word);
    std::fclose(file);
    ASSERT_EQ(moves.size(), 165u);
    for (int depth = 3; depth <= 8; depth++) {
        load(nullptr, setup_xiangqi);
        game->gui_square_names = 1;
        for (size_t i = 0; i < 164; i++) ASSERT_TRUE(play_input_move(game, moves[i].c_str())) << moves[i];
        ASSERT_TRUE(search_root(game, depth));
        ASSERT_FALSE(thinking.empty());
        int last = 0;
        for (const std::string &line : thinking) {
            int printed = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &printed, &last), 2) << line;
            EXPECT_LE(last, SCORE_MATE_BAND) << line;
            EXPECT_GE(last, -SCORE_MATE_BAND) << line;
        }
        if (last > 0) {
            EXPECT_EQ(count_repetitions(game), 0) << depth;
        }
    }
}

// Table scores are trusted only while the 50-move counter is low; the move is
// still tried first.
TEST_F(Search, TableScoresIgnoredNearTheFiftyMoveRule) {
    for (int counter : {0, 80}) {
        char fen[80];
        std::snprintf(fen, sizeof fen, "4k3/8/8/8/8/8/8/R3K3 w - - %d 60", counter);
        load(fen);
        store_tt_entry(game->tt, game->board.hash, 50, 1234, TT_EXACT, encode_quiet(ROOK, 0, sq("a1"), ROOK, sq("a7")));
        search_aborted = false;
        const int v = search_alpha_beta(game, -16000, 16000, 3, 0);
        if (counter == 0) {
            EXPECT_EQ(v, 1234);
        } else {
            EXPECT_NE(v, 1234);
            EXPECT_NE(game->best_move[0], 0u);
        }
    }
}

// Windows beyond the fastest mate from this ply: a null window returns its
// bound, a wide one is searched statically with a one-point window.
TEST_F(Search, MateDistanceWindowCollapse) {
    load(nullptr);
    search_aborted = false;
    EXPECT_EQ(search_alpha_beta(game, 15995, 15996, 5, 10), 15995);
    const int quiet = search_quiescence(game, 15996, 15997, 0, 10);
    EXPECT_EQ(search_alpha_beta(game, 15995, 16000, 5, 10), quiet);
    EXPECT_EQ(game->ply, 0);
}

// Nodes at the bottom of the per-ply tables are scored statically, however
// much depth is left (checks on the board keep extending).
TEST_F(Search, DeepestPlyIsScoredStatically) {
    load("3qk3/8/8/8/8/8/8/3QK3 w - - 0 1");
    search_aborted = false;
    const int stand = evaluate_position(game, 0, -16000, 16000);
    EXPECT_EQ(search_alpha_beta(game, -16000, 16000, 40, MAX_SEARCH_PLY), stand);
    EXPECT_EQ(search_quiescence(game, -16000, 16000, -5, MAX_SEARCH_PLY), stand);
    const int v = search_alpha_beta(game, -16000, 16000, 6, MAX_SEARCH_PLY - 3);
    EXPECT_GE(v, -16000);
    EXPECT_LE(v, 16000);
    EXPECT_EQ(game->ply, 0);
}

}  // namespace
