/*
 * Checks the static evaluation from the bottom up: the global square tables and king safety curve,
 * then the weights and mobility scores kept in a game's rules, then the score evaluate_position
 * returns. A variant's setup call fills the shared tables, so they describe the variant set up
 * last. Scores are seen from the side asked for and include a tempo of 5, while a cache entry
 * holds side 0's score without it. The closing tests walk positions of many variants, comparing
 * mirrored boards and cached with uncached results.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "board/check.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "board/random.h"
#include "search/evalparams.h"
#include "search/evaltables.h"
#include "search/evaluate.h"
#include "search/ttable.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/fen_text.h"
#include "support/perft_walk.h"

namespace {

// Computes the index for boards eight files wide only: "e2" gives 1 * 8 + 4 = 12. The name is not
// checked.
int sq(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Type numbers in the order setup_normal has them; other variants number their pieces differently.
enum { KNIGHT, BISHOP, ROOK, QUEEN, KING, WPAWN, BPAWN };

// ---- tables ------------------------------------------------------------------

TEST(EvalTables, KingSafetyCurve) {
    build_king_safety_curve();
    const int expected[41] = {0,   2,   5,   8,   12,  16,  20,  25,  31,  37,  44,  51,  59,  67,
                              76,  85,  95,  104, 114, 124, 134, 143, 152, 161, 170, 177, 185, 191,
                              198, 203, 208, 213, 217, 220, 224, 226, 229, 231, 233, 235, 236};
    for (int i = 0; i <= 40; i++) EXPECT_EQ(king_safety_curve[i], expected[i]) << i;
    EXPECT_EQ(king_safety_curve[41], 237);
    EXPECT_EQ(king_safety_curve[64], 245);
    // The first step compares entry 41 with entry 40, so the tail may not drop below the 236 that
    // ends the exact list.
    for (int i = 41; i <= 64; i++) EXPECT_GE(king_safety_curve[i], king_safety_curve[i - 1]) << i;
}

// Holds the one game a test works on. Each test assigns it, and TearDown frees whatever it points
// to last, so a test that switches variants must free the earlier game itself.
struct EvalFixture : ::testing::Test {
    game_t *game = nullptr;
    static void SetUpTestSuite() { init_hash_keys(); }
    void TearDown() override { free_game(game); }
    const rules_t &r() const { return game->rules; }
    void load(const char *fen) {
        // Clearing first keeps pieces of the previous position from mixing with the new one.
        clear_board(&game->board);
        parse_fen(game, fen);
    }
};

using EvalTablesOrthodox = EvalFixture;

TEST_F(EvalTablesOrthodox, SquareTerms) {
    game = setup_normal();
    // The expected values follow simple patterns with files and ranks counted from 0. Centre is
    // the distance to the nearest side edge plus that to the nearest top or bottom edge, so d4
    // gives 3 + 3 = 6. Distance is 12 * (7 - centre), so d2 gives 12 * 3 = 36. Corner is 5 * |file
    // + rank - 7|, so a2 gives 5 * 6 = 30. The second-rank term is 1 on the listed squares of that
    // rank except e2 and f2.
    struct {
        const char *square;
        int centre, distance, corner, second;
    } cases[] = {{"d4", 6, 12, 5, 0},  {"e5", 6, 12, 5, 0},  {"a1", 0, 84, 35, 0}, {"h8", 0, 84, 35, 0},
                 {"h1", 0, 84, 0, 0},  {"a8", 0, 84, 0, 0},  {"a2", 1, 72, 30, 1}, {"d2", 4, 36, 15, 1},
                 {"e2", 4, 36, 10, 0}, {"f2", 3, 48, 5, 0},  {"g2", 2, 60, 0, 1},  {"h2", 1, 72, 5, 1}};
    for (auto c : cases) {
        int s = sq(c.square);
        EXPECT_EQ(centre_term[s], c.centre) << c.square;
        EXPECT_EQ(centre_distance_term[s], c.distance) << c.square;
        EXPECT_EQ(colour_corner_term[s], c.corner) << c.square;
        EXPECT_EQ(second_rank_term[s], c.second) << c.square;
        EXPECT_EQ(promotion_term[s], 0) << c.square;
    }
    const int passer[8] = {0, 3, 8, 15, 24, 33, 44, 55};
    // Both terms depend on the rank here, so one file, the d-file, is sampled.
    for (int rank = 0; rank < 8; rank++) {
        EXPECT_EQ(passer_term[rank * 8 + 3], passer[rank]) << rank;
        EXPECT_EQ(rank_term[rank * 8 + 3], rank) << rank;
    }
    // Side 1 sees the board with its ranks reversed and its files unchanged.
    EXPECT_EQ(side_view[1][sq("e2")], sq("e7"));
    // No royal piece is confined in this variant, so neither side has a zone.
    EXPECT_TRUE(bb_empty(royal_zone[0]) && bb_empty(royal_zone[1]));
}

TEST_F(EvalTablesOrthodox, PawnTableAndMirroredSides) {
    game = setup_normal();
    // With a centre term of 4 this is 1 + 8 - 15 = -6. On a2 the centre term is 1 and the
    // second-rank bonus of 8 applies, giving 1 + 2 + 8 = 11.
    EXPECT_EQ(piece_square[WPAWN][0][sq("e2")], 1 + 2 * centre_term[sq("e2")] - 15);
    EXPECT_EQ(piece_square[WPAWN][0][sq("a2")], 1 + 2 * centre_term[sq("a2")] + 8);
    // every 64-bit table depends only on the square as the side sees it
    for (int t = 0; t < r().num_types; t++) {
        // White and black pawns are separate types, so they trade places in the mirror; the other
        // types stand for themselves. Side 1's values are negative because both sides add into one
        // sum seen from side 0, and s ^ 56 flips only the rank: e2 (12) becomes e7 (52).
        int mirror_type = t == WPAWN ? BPAWN : t == BPAWN ? WPAWN : t;
        for (int s = 0; s < 64; s++)
            EXPECT_EQ(piece_square[mirror_type][1][s ^ 56], -piece_square[t][0][s]) << t << " " << s;
    }
}

TEST(EvalTables, OddWidthCentreAndNoZoneOnWideBoards) {
    game_t *game = setup_xiangqi();
    ASSERT_EQ(board_width, 9);
    int best = 0;
    for (int s = 0; s < 90; s++)
        if (centre_term[s] > best) best = centre_term[s];
    // On nine files one file lies in the middle, so the highest centre value may appear only on
    // file 4.
    for (int s = 0; s < 90; s++) {
        if (centre_term[s] == best) {
            EXPECT_EQ(s % 9, 4) << s;
        }
    }
    // the confined general: its palace on each side
    ASSERT_TRUE(game->board.rule_flags & RF_ROYAL_ZONE);
    bitboard128_t lower{}, upper{};
    for (int rank = 0; rank < 3; rank++)
        for (int file = 3; file < 6; file++) {
            lower |= bb_square<bitboard128_t>(rank * 9 + file);
            // Ranks 9, 8 and 7 counted from 0, the mirror image of the lower palace.
            upper |= bb_square<bitboard128_t>((9 - rank) * 9 + file);
        }
    EXPECT_EQ(royal_zone[0], lower);
    EXPECT_EQ(royal_zone[1], upper);
    free_game(game);
    // The zones are global, so this also shows that setting up a variant without a confined royal
    // empties those left by the previous one.
    game = setup_capablanca();
    EXPECT_TRUE(bb_empty(royal_zone[0]) && bb_empty(royal_zone[1]));
    free_game(game);
}

// ---- parameters --------------------------------------------------------------

using EvalParams = EvalFixture;

TEST_F(EvalParams, OrthodoxMobilityCurves) {
    game = setup_normal();
    const std::vector<int> knight = {-10, -5, 0, 5, 10, 15, 20, 25, 29};
    const std::vector<int> bishop = {-21, -18, -15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15, 18};
    const std::vector<int> rook = {0, 0, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 9, 10};
    struct {
        int type;
        const std::vector<int> *curve;
    } cases[] = {{KNIGHT, &knight}, {BISHOP, &bishop}, {ROOK, &rook}};
    // All 128 entries are checked: counts past the end of a curve must be 0. The knight's curve
    // has 9 entries, for 0 to 8 reachable squares, the bishop's 14 and the rook's 15.
    for (auto c : cases)
        for (int n = 0; n < 128; n++)
            EXPECT_EQ(r().mobility_score[c.type][n], n < int(c.curve->size()) ? (*c.curve)[n] : 0)
                << c.type << " " << n;
    // Pawns and the king get no mobility score at all.
    for (int n = 0; n < 128; n++) {
        EXPECT_EQ(r().mobility_score[WPAWN][n], 0);
        EXPECT_EQ(r().mobility_score[KING][n], 0);
    }
}

TEST_F(EvalParams, OrthodoxWeightsAndPromotionValues) {
    game = setup_normal();
    struct {
        int type, centre, advance, second, promotion, value;
    } cases[] = {{KNIGHT, 3, 1, 0, 0, 0}, {BISHOP, 2, 1, 0, 0, 0},   {ROOK, 0, 1, 0, 0, 0},  {QUEEN, 2, 1, 0, 0, 0},
                 {KING, 0, 0, 0, 0, 0},   {WPAWN, 2, 1, 8, 4, 128}, {BPAWN, 2, 1, 8, 4, 128}};
    for (auto c : cases) {
        EXPECT_EQ(r().centre_weight[c.type], c.centre) << c.type;
        EXPECT_EQ(r().advance_weight[c.type], c.advance) << c.type;
        EXPECT_EQ(r().second_rank_weight[c.type], c.second) << c.type;
        EXPECT_EQ(r().promotion_weight[c.type], c.promotion) << c.type;
        EXPECT_EQ(r().promotion_value[c.type], c.value) << c.type;
    }
    // a confined royal makes leapers go forward rather than to the centre
    game->board.rule_flags |= RF_ROYAL_ZONE;
    // The weights are stored in the rules rather than worked out on use, so they must be derived
    // again after the flag changes. The knight's centre weight falls from 3 to 1 and its advance
    // weight rises from 1 to 2.
    derive_eval_parameters(game);
    EXPECT_EQ(r().centre_weight[KNIGHT], 1);
    EXPECT_EQ(r().advance_weight[KNIGHT], 2);
    EXPECT_EQ(r().second_rank_weight[KNIGHT], 0);
}

// Builds an 8x8 variant whose piece types come from the callback. The callback has to run after
// the slots are reset and before the setup is finished; its types are numbered from 0 in the order
// it adds them.
template <class F> game_t *custom_variant(F add) {
    game_t *g = new_variant_record();
    init_board_geometry(g, 8, 8);
    reset_piece_slots();
    add(g);
    finish_variant_setup(g);
    return g;
}

TEST_F(EvalParams, PromotionValuesAndMixedMovers) {
    game = custom_variant([](game_t *g) {
        move_desc_t d = parse_slide_hop_move("slide (H,V)");
        add_piece_type(g, d, d, 0, {}, "", "Rook", "R,r", "R");
        d = parse_leap_move("leap (2,1)");
        add_piece_type(g, d, d, 0, {}, "", "Knight", "N,n", "N");
        // One descriptor holds both a step and a slide, which makes type 2 a mixed mover with
        // weights of its own.
        d = parse_step_move("step N, E, S, W") | parse_slide_hop_move("slide (H,V)");
        // The zone's first word covers squares 0 to 63, so the top byte is the eighth rank, where
        // the upward movers promote; 0xff further down is the first rank, for the downward pawn.
        add_piece_type(g, d, d, 0, bitboard128_t(0xff00000000000000ull, 0), "RN", "Mixed", "M,m", "M");
        d = parse_step_move("step N");
        add_piece_type(g, d, d, 0, bitboard128_t(0xff00000000000000ull, 0), "N", "Pawn", "P", " ");
        d = parse_step_move("step S");
        add_piece_type(g, d, d, 0, bitboard128_t(0xffull, 0), "", "Pawn", ",p", " ");
        // The values are set inside the callback, before the setup is finished, because the
        // promotion values checked below depend on them.
        set_value_by_letter(g, 'R', 500);
        set_value_by_letter(g, 'N', 320);
    });
    EXPECT_EQ(r().centre_weight[2], 2);
    EXPECT_EQ(r().advance_weight[2], 2);
    EXPECT_EQ(r().second_rank_weight[2], 8);
    EXPECT_EQ(r().promotion_value[2], 67);  // the rook, 500
    EXPECT_EQ(r().promotion_value[3], 43);  // the knight, 320
    EXPECT_EQ(r().promotion_value[4], 0);   // no choices
}

// A leaper that fits nowhere (maximum, minimum and mean 0), and one confined
// to two squares (an integer mean of 0): where the curve is not finite its
// entries are -127, up to the maximum; beyond it they stay 0.
TEST_F(EvalParams, DegenerateMobilityScoresTheLowestEntry) {
    game = custom_variant([](game_t *g) {
        move_desc_t d = parse_leap_move("leap (9,9)");
        add_piece_type(g, d, d, 0, {}, "", "Nowhere", "W,w", "W");
        d = parse_leap_move("leap (1,1)");
        add_piece_type(g, d, d, 0, {}, "", "Guard", "G,g", "G");
        confine_piece_to_zone(g, "G", bitboard128_t(0x201ull, 0));  // a1, b2
    });
    // These confirm that the two degenerate cases really arise: a maximum of 0, and a mean of 0
    // although the maximum exceeds the minimum.
    ASSERT_EQ(r().mobility_max[0], 0);
    ASSERT_EQ(r().mobility_average[1], 0);
    ASSERT_GT(r().mobility_max[1], r().mobility_min[1]);
    for (int t = 0; t < 2; t++)
        for (int n = 0; n < 128; n++)
            EXPECT_EQ(r().mobility_score[t][n], n <= r().mobility_max[t] ? -127 : 0) << t << " " << n;
    // the Chinese-chess guard in its palaces is such a piece
    free_game(game);
    // The first game was freed just above because the pointer is overwritten here and TearDown
    // frees only the last one.
    game = setup_xiangqi();
    // Looked up by letter, since the type numbers of the orthodox enum do not apply to this
    // variant.
    const int guard = find_piece_type(&game->rules, 'A');
    ASSERT_EQ(r().mobility_average[guard], 0);
    for (int n = 0; n < 128; n++) EXPECT_EQ(r().mobility_score[guard][n], n <= r().mobility_max[guard] ? -127 : 0) << n;
}

// ---- evaluation --------------------------------------------------------------

struct Evaluation : EvalFixture {
    // The search tables include the evaluation cache, whose store counter the tests below read.
    void SetUp() override {
        game = setup_normal();
        reset_game(game);
        create_search_tables(game);
    }
    // The default window spans all scores, so the early exit on material does not cut the
    // evaluation short.
    int eval(int side, int alpha = -SCORE_MATE, int beta = SCORE_MATE) {
        return evaluate_position(game, side, alpha, beta);
    }
    // Hides the cache for one call, so the score is computed afresh and nothing is stored. The
    // pointer must be put back, or later calls would run without a cache and free_game would no
    // longer find the table.
    int uncached(int side) {
        hash_table_t *cache = game->eval_cache;
        game->eval_cache = nullptr;
        int e = eval(side);
        game->eval_cache = cache;
        return e;
    }
};

TEST_F(Evaluation, EqualPositionGivesTheTempo) {
    // Both armies are equal, so only the tempo of the side asked for remains, and both sides get
    // the same 5.
    EXPECT_EQ(eval(0), 5);
    game->board.side_to_move = 1;
    EXPECT_EQ(eval(1), 5);
    EXPECT_EQ(eval(7), 5);  // any side but 0 is side 1
}

TEST_F(Evaluation, LazyExitOutsideTheWindow) {
    load("4k3/pp6/8/8/8/8/P7/R3K2R w - - 0 1");  // 1100 against 200
    ASSERT_EQ(game->board.material[0] - game->board.material[1], 900);
    uint64_t stores = game->eval_cache->stores;
    // The material lead of 900 is far above the window's upper end of 100, so the result is just
    // 900 + 5; for side 1 it is -900 + 5. The unchanged counter shows that such a rough score is
    // not cached.
    EXPECT_EQ(eval(0, -100, 100), 905);
    EXPECT_EQ(eval(1, -100, 100), -895);
    EXPECT_EQ(game->eval_cache->stores, stores);
    // inside the margin the full evaluation runs and is stored
    eval(0, 300, 500);
    EXPECT_EQ(game->eval_cache->stores, stores + 1);
}

TEST_F(Evaluation, SidesWithTwoPiecesAreAlwaysEvaluatedInFull) {
    load("4k3/p7/8/8/8/8/P7/R3K2R w - - 0 1");  // black has only the king and a pawn
    uint64_t stores = game->eval_cache->stores;
    // The same window as in the early-exit test, and an even larger material lead, yet a store
    // follows, so the full evaluation ran.
    eval(0, -100, 100);
    EXPECT_EQ(game->eval_cache->stores, stores + 1);
}

TEST_F(Evaluation, CacheHitSkipsTheTerms) {
    load("4k3/pp6/8/8/8/8/P7/R3K2R w - - 0 1");
    int first = eval(0);
    uint64_t stores = game->eval_cache->stores;
    EXPECT_EQ(eval(0), first);
    EXPECT_EQ(game->eval_cache->stores, stores);
    // the table's generation stays 0, so the store went to the bucket's third entry
    eval_cache_entry_t *bucket =
        static_cast<eval_cache_entry_t *>(game->eval_cache->entries) + (game->board.hash & (game->eval_cache->size - 1));
    // The bucket starts at the low bits of the hash, a mask that needs a power-of-two table size,
    // and spans three entries from there.
    EXPECT_EQ(bucket[2].key, game->board.hash);
    EXPECT_EQ(int16_t(bucket[2].score), first - 5);
    // a planted entry is returned as it stands, with the tempo
    for (int i = 0; i < 3; i++)
        if (bucket[i].key == game->board.hash) bucket[i].score = 1234;
    // 1234 is read as side 0's score: side 0 gets 1234 + 5 = 1239 and side 1 gets -1234 + 5 =
    // -1229. Only a real cache hit can produce these numbers.
    EXPECT_EQ(eval(0), 1239);
    EXPECT_EQ(eval(1), 5 - 1234);
}

TEST_F(Evaluation, FiftyMoveFade) {
    load("4k3/pp6/8/8/8/8/P7/R3K2R w - - 0 1");
    const int e = uncached(0) - 5;
    // Large enough that a half and a twentieth are still clearly different from 0.
    ASSERT_GT(e, 100);
    struct {
        // The score is multiplied by (101 - counter) / 20 once the counter passes 81: 91 leaves
        // 10/20, 100 leaves 1/20, and from 101 on nothing is left. The tempo does not fade.
        int counter, expected;
    } cases[] = {{0, e}, {80, e}, {81, e}, {91, e / 2}, {100, e / 20}, {101, 0}, {102, 0}, {127, 0}, {200, 0}};
    for (auto c : cases) {
        // The counter is kept with the current ply and changes without a new hash, so the cached
        // score must be the unfaded one and the fade must come after the lookup.
        game->plies[game->ply].reversible = c.counter;
        EXPECT_EQ(uncached(0), c.expected + 5) << c.counter;
        EXPECT_EQ(uncached(1), 5 - c.expected) << c.counter;
        EXPECT_EQ(eval(0), c.expected + 5) << c.counter;  // a cache hit fades with today's counter
    }
}

// Few pieces and a level material balance: the few-pieces term adds nothing.
TEST_F(Evaluation, LevelEndingAddsNothingForEitherSide) {
    load("8/3r4/3k4/8/8/3K4/3R4/8 w - - 0 1");  // its own mirror; rooks can mate
    // The piece-square sum has to cancel too, or the bare tempo expected below would not follow.
    ASSERT_EQ(game->board.pst_sum, 0);
    EXPECT_EQ(uncached(0), 5);
    EXPECT_EQ(uncached(1), 5);
}

// ---- mirror symmetry -----------------------------------------------------------

// The positions of a perft run to the depth, as FEN.
void collect_positions(game_t *game, int depth, std::vector<std::string> *out) {
    // The position is recorded before its replies are walked, so depth 0 still yields one FEN.
    // Positions reached by different move orders are recorded more than once.
    out->push_back(write_fen(game));
    if (depth == 0) return;
    sum_over_legal_moves(game, [&](move_t) -> uint64_t {
        collect_positions(game, depth - 1, out);
        // The walk is used only to visit the moves; the total it adds up is ignored.
        return 0;
    });
}

TEST(EvaluationSymmetry, MirrorFen) {
    // The ranks are reversed and every letter changes case, including pieces in hand and castling
    // rights, which keep their order: "Kq" becomes "kQ". The en passant rank is counted from the
    // other edge, 8 + 1 - 3 = 6. In the second case the slash after the last rank is dropped.
    EXPECT_EQ(mirror_fen("4k3/pp6/8/8/4P3/8/P7/R3K2R[Nq] w Kq e3 0 1", 8),
              "r3k2r/p7/8/4p3/8/8/PP6/4K3[nQ] b kQ e6 0 1");
    EXPECT_EQ(mirror_fen("rk6/8/8/8/8/8/8/RK6/ w KQkq -", 8), "rk6/8/8/8/8/8/8/RK6 b kqKQ -");
}

struct variant_case_t {
    const char *name;
    setup_fn setup;
    std::vector<std::string> extra;  // positions beyond the start position
};

// With the piece and king terms still to come, every term but the tempo is
// symmetric; the tempo goes to the side to move in both positions.
TEST(EvaluationSymmetry, MirroredPositionScoresTheSameForTheOtherSide) {
    // A plain TEST has no fixture to prepare the hash keys, so they are created here before the
    // first variant is set up.
    init_hash_keys();
    const variant_case_t variants[] = {
        {"normal", setup_normal, {"4k3/pp6/8/8/8/8/P7/R3K2R w - - 0 1", "8/3n4/3k4/8/8/3K4/3B4/8 w - - 0 1", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "8/8/3k4/8/8/2BK4/8/8 w - - 0 1", "8/8/3k4/8/8/2NK4/1N6/8 b - - 0 1"}},
        {"knightmate", setup_knightmate, {}},
        {"berolina", setup_berolina, {}},
        {"amazon", setup_amazon, {}},
        // maharaja and spartan: the two sides have different armies, so no
        // position of theirs has a colour mirror
        {"pocketknight", setup_pocket_knight, {"4k3/8/8/8/8/8/8/4K3[Nn] w - - 0 1"}},
        {"shatranj", setup_shatranj, {}},
        {"makruk", setup_makruk, {}},
        // lone side-bound pieces: each colour's elephant is judged on its own
        {"burmese", setup_burmese, {"8/4k3/8/8/8/8/3E4/4K3 w - - 0 1", "8/4k3/8/8/8/2E5/4F3/4K3 b - - 0 1"}},
        {"courier", setup_courier, {}},
        {"xiangqi", setup_xiangqi, {"9/4k4/9/9/9/9/9/4E4/4K4/9 w - - 0 1", "3k5/9/9/9/9/9/9/2E1A4/4K4/9 w - - 0 1"}},
        {"capablanca", setup_capablanca, {}},
        {"gothic", setup_gothic, {}},
        {"janus", setup_janus, {}},
        {"grand", setup_grand, {}},
        {"indiangrand", setup_indian_grand, {}},
    };
    for (const auto &v : variants) {
        game_t *game = v.setup();
        ASSERT_NE(game, nullptr) << v.name;
        reset_game(game);
        create_search_tables(game);
        std::vector<std::string> fens;
        collect_positions(game, 2, &fens);
        // and the replies to each extra position
        for (const auto &extra : v.extra) {
            parse_fen(game, extra.c_str());
            collect_positions(game, 1, &fens);
        }
        for (const auto &fen : fens) {
            // board_height is global and belongs to the variant set up last, here the current one.
            std::string mirrored = mirror_fen(fen, board_height);
            clear_board(&game->board);
            parse_fen(game, fen.c_str());
            int side = game->board.side_to_move;
            int here = evaluate_position(game, side, -SCORE_MATE, SCORE_MATE);
            int here_other = evaluate_position(game, 1 - side, -SCORE_MATE, SCORE_MATE);
            // Both positions are loaded into the same game, so the scores and material of the
            // first must be saved before the board is cleared.
            const int material[2] = {game->board.material[0], game->board.material[1]};
            clear_board(&game->board);
            parse_fen(game, mirrored.c_str());
            ASSERT_EQ(game->board.side_to_move, 1 - side) << v.name << " " << mirrored;
            // Checks that the mirror really swapped the two armies, so that a score mismatch below
            // points to the evaluation and not to the FEN.
            ASSERT_EQ(game->board.material[0], material[1]) << v.name << " " << mirrored;
            ASSERT_EQ(game->board.material[1], material[0]) << v.name << " " << mirrored;
            // The side to move is 1 - side in the mirrored position, so its score must equal the
            // original mover's; the next line compares the waiting sides the same way.
            EXPECT_EQ(evaluate_position(game, 1 - side, -SCORE_MATE, SCORE_MATE), here) << v.name << " " << fen;
            EXPECT_EQ(evaluate_position(game, side, -SCORE_MATE, SCORE_MATE), here_other) << v.name << " " << fen;
        }
        free_game(game);
    }
}

}  // namespace

namespace {

// The cache hands back what the evaluation computes, on every built-in variant.
TEST(EvaluationCache, CachedEqualsUncached) {
    init_hash_keys();
    // Unlike the mirror test, this one can include variants with unequal armies, since each
    // position is compared only with itself.
    const setup_fn setups[] = {setup_normal,  setup_knightmate, setup_berolina,  setup_amazon,   setup_maharaja,
                               setup_pocket_knight, setup_spartan, setup_shatranj, setup_makruk, setup_burmese,
                               setup_courier, setup_xiangqi,    setup_capablanca, setup_gothic,  setup_janus,
                               setup_grand,   setup_indian_grand};
    for (setup_fn setup : setups) {
        game_t *game = setup();
        ASSERT_NE(game, nullptr);
        reset_game(game);
        create_search_tables(game);
        std::vector<std::string> fens;
        collect_positions(game, 2, &fens);
        for (const auto &fen : fens) {
            clear_board(&game->board);
            parse_fen(game, fen.c_str());
            for (int side = 0; side < 2; side++) {
                hash_table_t *cache = game->eval_cache;
                // Without a cache the score is computed directly; the pointer is restored before
                // the cached calls.
                game->eval_cache = nullptr;
                int plain = evaluate_position(game, side, -SCORE_MATE, SCORE_MATE);
                game->eval_cache = cache;
                // The first call may have to compute and store the score and the second can then
                // read it back. Side 1 can find the entry side 0 left, so the change of sign is
                // tested as well.
                EXPECT_EQ(evaluate_position(game, side, -SCORE_MATE, SCORE_MATE), plain) << game->variant_name << " " << fen;
                EXPECT_EQ(evaluate_position(game, side, -SCORE_MATE, SCORE_MATE), plain) << game->variant_name << " " << fen;
            }
        }
        free_game(game);
    }
}

}  // namespace
