/*
 * Checks the tables that set-up derives from how pieces move: pawn choice, flags, king-attack
 * weights, mobility, pawn spans, passer masks and promotion zones. A test puts a game in the
 * fixture's pointer, from a built-in set-up or from custom_variant with pieces of its own, and
 * compares the results with values worked out by hand. Per-square tables are indexed by side or
 * type times 128 plus the square, whatever the board size. The last two tests go through a list of
 * built-in variants and compare memory byte by byte before and after the work is repeated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "board/bitboard.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "search/analysis.h"
#include "search/evaltables.h"
#include "variants/builtin.h"
#include "variants/setup.h"

namespace {

// Squares by name on the 8x8 board.
int sq(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }
// Bit 0 is a1 and bit 63 is h8, so e4 becomes bit 3 * 8 + 4 = 28.
bitboard64_t set64(std::initializer_list<const char *> names) {
    bitboard64_t b = 0;
    for (const char *n : names) b |= bitboard64_t(1) << sq(n);
    return b;
}

// The order must match the type numbers setup_normal hands out, because the tests index the rules
// arrays with these values.
enum { KNIGHT, BISHOP, ROOK, QUEEN, KING, WPAWN, BPAWN };

// The fixture holds one game and frees it in TearDown. A test that sets up a second game must free
// the first itself and then replace or clear the pointer, or the same record would be freed twice.
struct PieceAnalysis : ::testing::Test {
    game_t *game = nullptr;
    void TearDown() override { free_game(game); }
    const rules_t &r() const { return game->rules; }
    // Side 1 starts at entry 128 even on an 8x8 board, so black's e4 is entry 128 + 28 = 156.
    bitboard64_t span64(int side, int s) const { return r().pawn_span.at<bitboard64_t>(side * 128 + s); }
};

// A variant of our own: pieces added by the callback, then the finishing steps.
template <class F> game_t *custom_variant(int w, int h, F add) {
    // The geometry must be set before the callback adds pieces, and the finishing steps must
    // follow the last piece, since results such as the pawn choice depend on the whole set of
    // types.
    game_t *g = new_variant_record();
    init_board_geometry(g, w, h);
    reset_piece_slots();
    add(g);
    finish_variant_setup(g);
    return g;
}

void add(game_t *g, const char *move, const char *capture, uint8_t flags, const char *symbols,
         bitboard128_t zone = {}, const char *promotions = "") {
    // A null capture text means the piece captures the way it moves.
    move_desc_t m = parse_move_description(move);
    move_desc_t c = capture ? parse_move_description(capture) : m;
    add_piece_type(g, m, c, flags, zone, promotions, "Piece", symbols, symbols);
}

TEST_F(PieceAnalysis, OrthodoxPawnsAndFlags) {
    game = setup_normal();
    EXPECT_EQ(r().pawn_type[0], WPAWN);
    EXPECT_EQ(r().pawn_type[1], BPAWN);
    EXPECT_EQ(r().pawn_directions[0], 1);
    EXPECT_EQ(r().pawn_directions[1], 1);
    for (int t = 0; t < r().num_types; t++) {
        // Comparing the flag with a condition also catches a flag set on a type that should not
        // have it.
        EXPECT_EQ(bool(r().flags[t] & PF_NO_RETURN), t == WPAWN || t == BPAWN) << t;
        EXPECT_EQ(bool(r().flags[t] & PF_PAIR_BONUS), t == BISHOP) << t;
    }
}

TEST_F(PieceAnalysis, OrthodoxKingAttackWeightsAndMobility) {
    game = setup_normal();
    const int weight[] = {8, 8, 12, 24, 8, 1, 1};
    for (int t = 0; t < 7; t++) EXPECT_EQ(r().king_attack_weight[t], weight[t]) << t;
    // These are move counts on an empty board: a knight has 8 in the centre and 2 in a corner, and
    // a queen has 14 + 13 = 27 at most and 14 + 7 = 21 at least. Averages are rounded down: the
    // knight's 336 moves over 64 squares give 5.25, so 5, and the bishop's 560 give 8.75, so 8.
    struct {
        int type, max, min, average;
    } mobility[] = {{QUEEN, 27, 21, 22}, {ROOK, 14, 14, 14}, {BISHOP, 13, 7, 8}, {KNIGHT, 8, 2, 5},
                    {WPAWN, 0, 0, 0},    {BPAWN, 0, 0, 0}};
    for (auto m : mobility) {
        EXPECT_EQ(r().mobility_max[m.type], m.max) << m.type;
        EXPECT_EQ(r().mobility_min[m.type], m.min) << m.type;
        EXPECT_EQ(r().mobility_average[m.type], m.average) << m.type;
    }
}

TEST_F(PieceAnalysis, OrthodoxPawnTables) {
    game = setup_normal();
    EXPECT_EQ(span64(0, sq("e4")), set64({"e5", "e6", "e7", "e8"}));
    EXPECT_EQ(span64(1, sq("e4")), set64({"e3", "e2", "e1"}));
    EXPECT_EQ(r().pawn_step.at<bitboard64_t>(sq("e4")), set64({"e5"}));
    EXPECT_EQ(r().pawn_step.at<bitboard64_t>(128 + sq("e4")), set64({"e3"}));
    // The neighbouring files start two ranks ahead. A black pawn on d6 guards e5 and can stop the
    // e4 pawn, while one on d5 guards only c4 and e4 and is already too late.
    EXPECT_EQ(r().passer_mask.at<bitboard64_t>(sq("e4")),
              set64({"d6", "d7", "d8", "e5", "e6", "e7", "e8", "f6", "f7", "f8"}));
    EXPECT_EQ(r().passer_mask.at<bitboard64_t>(128 + sq("e5")),
              set64({"d3", "d2", "d1", "e4", "e3", "e2", "e1", "f3", "f2", "f1"}));
    // From a7 the b-file part would start on b9, so only the square straight ahead is left.
    EXPECT_EQ(r().passer_mask.at<bitboard64_t>(sq("a7")), set64({"a8"}));
    EXPECT_EQ(r().optional_promotion_zone.at<bitboard64_t>(WPAWN), 0u);
    EXPECT_EQ(r().optional_promotion_zone.at<bitboard64_t>(BPAWN), 0u);
}

// Where a lone piece must stand to attack a square, the pattern always that
// of side 0 (the black pawn's table looks down from above).
TEST_F(PieceAnalysis, ReverseAttacks) {
    game = setup_normal();
    auto rev = [&](int type, const char *square) { return r().reverse_attacks.at<bitboard64_t>(type * 128 + sq(square)); };
    EXPECT_EQ(rev(KNIGHT, "a1"), set64({"b3", "c2"}));
    EXPECT_EQ(rev(WPAWN, "e4"), set64({"d3", "f3"}));
    EXPECT_EQ(rev(BPAWN, "e4"), set64({"d5", "f5"}));
    EXPECT_EQ(rev(KING, "a1"), set64({"a2", "b1", "b2"}));
    EXPECT_EQ(bb_popcount(rev(ROOK, "d4")), 14);
}

TEST_F(PieceAnalysis, RoyalsOpposedNeedsRoyalsThatShareACornerWithoutContact) {
    game = setup_normal();
    EXPECT_FALSE(game->board.rule_flags & RF_ROYALS_OPPOSED);
    free_game(game);
    // This royal captures by knight leaps, so two of them can stand side by side without attacking
    // each other, which orthodox kings cannot.
    game = custom_variant(8, 8, [](game_t *g) { add(g, "leap (2,1)", nullptr, PF_ROYAL, "K,k"); });
    EXPECT_TRUE(game->board.rule_flags & RF_ROYALS_OPPOSED);
}

TEST_F(PieceAnalysis, StepperShapesAndPawnChoice) {
    game = custom_variant(8, 8, [](game_t *g) {
        add(g, "step N, NE", nullptr, 0, "A,a");  // no way back: a side-0 pawn
        add(g, "step E, W", nullptr, 0, "B,b");   // can come back
        add(g, "step S", nullptr, 0, "C,c");      // side 1's first no-return type...
        add(g, "step 2S", nullptr, 0, "D,d");     // ...replaced by the later one
        add(g, "none", nullptr, 0, "E,e");        // no moves at all
    });
    EXPECT_TRUE(r().flags[0] & PF_NO_RETURN);
    EXPECT_FALSE(r().flags[1] & PF_NO_RETURN);
    EXPECT_EQ(r().pawn_type[0], 0);
    EXPECT_EQ(r().pawn_type[1], 3);
    // Directions are counted, not squares: N and NE make 2 for type 0, while the double step south
    // of type 3 makes 1.
    EXPECT_EQ(r().pawn_directions[0], 2);
    EXPECT_EQ(r().pawn_directions[1], 1);
    // exactly two squares per step: from e7 the span is e5, e3, e1
    EXPECT_EQ(span64(1, sq("e7")), set64({"e5", "e3", "e1"}));
    EXPECT_EQ(r().king_attack_weight[0], 1);
    EXPECT_EQ(r().mobility_max[0], 0);
    // the piece that never moves
    EXPECT_EQ(r().mobility_max[4], 0);
    EXPECT_EQ(r().mobility_min[4], 0);
    EXPECT_EQ(r().mobility_average[4], 0);
    EXPECT_EQ(r().king_attack_weight[4], 0);
    // A piece without moves gets the pair flag as well, so the flag alone does not prove
    // bishop-like movement.
    EXPECT_TRUE(r().flags[4] & PF_PAIR_BONUS);
    // a side-0 pawn with two directions: far from promotion anything may stop it
    EXPECT_EQ(r().passer_mask.at<bitboard64_t>(sq("e2")), ~bitboard64_t(0));
}

TEST_F(PieceAnalysis, OnePawnSideLeavesPasserAndOptionalZonesEmpty) {
    game = custom_variant(8, 8, [](game_t *g) {
        add(g, "leap (0,1)|(1,1)", nullptr, PF_ROYAL, "K,k");
        add(g, "step N", "step NE, NW", 0, "P", bitboard128_t(0xffffff0000000000ull, 0), "");
    });
    EXPECT_EQ(r().pawn_type[0], 1);
    EXPECT_EQ(r().pawn_type[1], -1);
    EXPECT_EQ(r().pawn_directions[1], 0);
    // Side 0 does have a pawn here, yet its passer masks stay empty too, because side 1 has no
    // pawn type to stop it. The loop covers both sides and the entries past square 63.
    for (int s = 0; s < 2 * 128; s++) EXPECT_EQ(r().passer_mask.at<bitboard64_t>(s), 0u) << s;
    EXPECT_EQ(r().optional_promotion_zone.at<bitboard64_t>(1), 0u);
}

TEST_F(PieceAnalysis, PromotionOnTheLastThreeRanksIsOptionalBeforeTheLast) {
    const bitboard128_t white_zone(0xffffff0000000000ull, 0), black_zone(0xffffffull, 0);
    game = custom_variant(8, 8, [&](game_t *g) {
        add(g, "leap (2,1)", nullptr, 0, "N,n");
        add(g, "step N", "step NE, NW", 0, "P", white_zone, "N");
        add(g, "step S", "step SE, SW", 0, ",p", black_zone, "N");
    });
    // The zone covers ranks 6 to 8, bits 40 to 63. Dropping the last rank, where promotion is not
    // optional, leaves bits 40 to 55. The index is the piece type, 1 for the white pawn and 2 for
    // the black one.
    EXPECT_EQ(r().optional_promotion_zone.at<bitboard64_t>(1), 0x0000ffff00000000ull << 8);
    EXPECT_EQ(r().optional_promotion_zone.at<bitboard64_t>(2), 0x0000000000ffff00ull);
}

// A hopper attacks nothing on an empty board; with screens around the centre
// it reaches the four squares beyond them, counted twice.
TEST_F(PieceAnalysis, HopperGetsItsKingAttackWeightOverScreens) {
    game = setup_xiangqi();
    int cannon = find_piece_type(&game->rules, 'C');
    ASSERT_GE(cannon, 0);
    EXPECT_EQ(r().king_attack_weight[cannon], 8);
}

// Pawn spans and passer masks on a board with fewer than 128 squares hold
// no squares beyond the board.
TEST_F(PieceAnalysis, WideBoardTablesStayOnTheBoard) {
    game = setup_capablanca();
    ASSERT_TRUE(game->large);
    // The dimensions are globals filled by the set-up, so they are read after it. A 10x8 board has
    // squares 0 to 79, which puts 80 to 127 in the off set.
    const int squares = board_width * board_height;
    bitboard128_t off{};
    for (int s = squares; s < 128; s++) off |= bb_square<bitboard128_t>(s);
    // Without a pawn type the spans could be empty and the loop below would prove nothing.
    ASSERT_GE(r().pawn_type[0], 0);
    for (int side = 0; side < 2; side++)
        for (int s = 0; s < squares; s++) {
            EXPECT_TRUE(bb_empty(r().pawn_span.at<bitboard128_t>(side * 128 + s) & off)) << side << " " << s;
            EXPECT_TRUE(bb_empty(r().pawn_step.at<bitboard128_t>(side * 128 + s) & off)) << side << " " << s;
        }
    // a white pawn on the last rank goes nowhere
    EXPECT_TRUE(bb_empty(r().pawn_span.at<bitboard128_t>(squares - 1)));
}

using setup_list_t = std::vector<std::pair<const char *, setup_fn>>;
// The names label failures, but the finishing-steps test also skips variants by name, so renaming
// "spartan" or "burmese" here would break that skip.
setup_list_t built_in_variants() {
    return {{"normal", setup_normal},         {"knightmate", setup_knightmate}, {"berolina", setup_berolina},
            {"amazon", setup_amazon},         {"maharaja", setup_maharaja},     {"pocketknight", setup_pocket_knight},
            {"spartan", setup_spartan},       {"shatranj", setup_shatranj},     {"makruk", setup_makruk},
            {"burmese", setup_burmese},       {"courier", setup_courier},       {"xiangqi", setup_xiangqi},
            {"capablanca", setup_capablanca}, {"gothic", setup_gothic},         {"janus", setup_janus},
            {"grand", setup_grand},           {"indiangrand", setup_indian_grand}};
}

// The analysis works on a scratch copy: of the game's position only the
// royals-opposed bit may change.
TEST_F(PieceAnalysis, LeavesThePositionAloneButTheRulesBit) {
    for (auto [name, setup] : built_in_variants()) {
        game = setup();
        ASSERT_NE(game, nullptr) << name;
        reset_game(game);
        const bool opposed = game->board.rule_flags & RF_ROYALS_OPPOSED;
        // With the bit flipped beforehand, an analysis that merely left it alone would fail the
        // check; it has to work the value out again.
        game->board.rule_flags ^= RF_ROYALS_OPPOSED;  // must come back to what it was
        std::vector<unsigned char> before(sizeof(board_t));
        std::memcpy(before.data(), &game->board, sizeof(board_t));
        analyse_piece_types(game);
        EXPECT_EQ(bool(game->board.rule_flags & RF_ROYALS_OPPOSED), opposed) << name;
        // The snapshot was taken with the bit flipped, so it is flipped again before the whole
        // board is compared.
        game->board.rule_flags ^= RF_ROYALS_OPPOSED;
        EXPECT_EQ(std::memcmp(before.data(), &game->board, sizeof(board_t)), 0) << name;
        free_game(game);
        // TearDown still runs after the last variant and must not free this record a second time.
        game = nullptr;
    }
}

TEST_F(PieceAnalysis, FinishingStepsTwiceGiveIdenticalTables) {
    for (auto [name, setup] : built_in_variants()) {
        // these two adjust the analysis' results between the finishing steps
        if (!std::strcmp(name, "spartan") || !std::strcmp(name, "burmese")) continue;
        game = setup();
        ASSERT_NE(game, nullptr) << name;
        std::vector<unsigned char> rules_before(sizeof(rules_t));
        std::memcpy(rules_before.data(), &game->rules, sizeof(rules_t));
        int32_t flags_before = game->board.rule_flags;
        auto pst_before = std::make_unique<int16_t[]>(sizeof piece_square / sizeof(int16_t));
        std::memcpy(pst_before.get(), piece_square, sizeof piece_square);
        int centre_before[128], curve_before[65];
        std::memcpy(centre_before, centre_term, sizeof centre_before);
        std::memcpy(curve_before, king_safety_curve, sizeof curve_before);
        // The second run must set each value afresh. A step that added to a table instead would
        // double its share and show up in the comparisons below.
        finish_variant_setup(game);
        EXPECT_EQ(std::memcmp(rules_before.data(), &game->rules, sizeof(rules_t)), 0) << name;
        EXPECT_EQ(flags_before, game->board.rule_flags) << name;
        EXPECT_EQ(std::memcmp(pst_before.get(), piece_square, sizeof piece_square), 0) << name;
        EXPECT_EQ(std::memcmp(centre_before, centre_term, sizeof centre_before), 0) << name;
        EXPECT_EQ(std::memcmp(curve_before, king_safety_curve, sizeof curve_before), 0) << name;
        free_game(game);
        game = nullptr;
    }
}

}  // namespace
