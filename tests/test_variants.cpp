// The built-in variant set-ups: the data each one leaves in its record, and
// games of every variant played through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/castle.h"
#include "board/check.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/pieces.h"
#include "board/random.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/game_fixture.h"

namespace {

// Case is significant here: where a side has its own type, 'E' and 'e' give different numbers (1
// and 2 in Burmese). The result is used directly as an array index below, so pass only letters the
// army declares.
int type_of(const game_t *g, char letter) { return find_piece_type(&g->rules, letter); }
// Promotion set of the type behind a letter, as a mask with bit t standing for type t; compare it
// with bits().
uint16_t choices_of(const game_t *g, char letter) { return g->rules.promotion_choices[type_of(g, letter)]; }
// Builds the same kind of mask by hand: bits({1, 2, 3, 4}) is 0x1e. Type numbers must stay below
// 16, because the cast to 16 bits drops anything higher.
uint16_t bits(std::initializer_list<int> types) {
    uint16_t m = 0;
    for (int t : types) m |= uint16_t(1u << t);
    return m;
}
// Constructing a std::string from a null pointer is undefined, and the piece string may be null.
// Mapping null to a fixed text lets two nulls compare equal and makes a mismatch readable in the
// failure message.
std::string str(const char *s) { return s ? s : "(null)"; }

// One expected record per set-up. The types count treats White's and Black's pawns as separate
// types, so an orthodox army has 7, not 6. The label names the trace and is also the key by which
// GameEndScoresRulesWordAndHands finds its exceptions.
struct variant_case {
    const char *label;
    setup_fn setup;
    int width, height, types;
    const char *name;
    const char *fen;
    const char *pieces;  // null: no piece string
};

// The strings are compared character by character, so even spacing, a trailing slash or missing
// move counters belong to the expectation. A piece string holds 22 places for White and then 22
// for Black, dots marking unused places and the royal piece standing last in each half.
const variant_case VARIANTS[] = {
    {"knightmate", setup_knightmate, 8, 8, 7, "Knightmate", "rkbqnbkr/pppppppp/8/8/8/8/PPPPPPPP/RKBQNBKR/ w KQkq -",
     nullptr},
    {"berolina", setup_berolina, 8, 8, 7, "Berolina chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     nullptr},
    {"amazon", setup_amazon, 8, 8, 7, "Amazon chess", "rnbakbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBAKBNR w KQkq -",
     "(PNBR.....A...........Kpnbr.....a...........k)"},
    {"maharaja", setup_maharaja, 8, 8, 8, "Maharaja and the Sepoys", "rnbqkbnr/pppppppp/8/8/8/8/8/4M3/ w KQkq -",
     "(.....................Mpnbrq................k)"},
    {"pocketknight", setup_pocket_knight, 8, 8, 7, "Pocket Knight Chess",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Nn] w KQkq -",
     "(PNBRQ................Kpnbrq................k) 8x8+2"},
    {"spartan", setup_spartan, 8, 8, 11, "Spartan chess", "lgkcckwl/hhhhhhhh/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",
     nullptr},
    {"shatranj", setup_shatranj, 8, 8, 7, "Shatranj", "rnekfenr/pppppppp/8/8/8/8/PPPPPPPP/RNEKFENR w - -", nullptr},
    {"makruk", setup_makruk, 8, 8, 7, "Makruk", "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - -", nullptr},
    {"burmese", setup_burmese, 8, 8, 8, "Burmese chess", "8/8/4pppp/pppp4/4PPPP/PPPP4/8/8[KFRREENNkfrreenn] w - - 0 1",
     "(PN.R.FE..............Kpn.r.fe..............k)"},
    {"courier", setup_courier, 12, 8, 10, "Courier chess",
     "rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR w - -", nullptr},
    {"xiangqi", setup_xiangqi, 9, 10, 9, "Chinese Chess (XiangQi)",
     "rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1", nullptr},
    {"capablanca", setup_capablanca, 10, 8, 9, "Capablanca chess",
     "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq -", nullptr},
    {"gothic", setup_gothic, 10, 8, 9, "Capablanca chess (Gothic)",
     "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq -", nullptr},
    {"janus", setup_janus, 10, 8, 8, "Janus chess", "rjnbkqbnjr/pppppppppp/10/10/10/10/PPPPPPPPPP/RJNBKQBNJR w KQkq -",
     nullptr},
    {"grand", setup_grand, 10, 10, 9, "Grand chess",
     "r8r/1nbqkmcbn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKMCBN1/R8R w - -",
     "(PNBRQ..CM............Kpnbrq..cm............k)"},
    {"indiangrand", setup_indian_grand, 10, 10, 10, "Indian Grand chess",
     "rnbqkacbnr/ppppmmpppp/4pp4/10/10/10/10/4PP4/PPPPMMPPPP/RNBCAKQBNR w - -",
     "(PNBRQ..CMA...........Kpnbrq..cma...........k)"},
};

// Besides the record, a set-up writes the global board size, so each game is checked completely
// before the next set-up overwrites it.
TEST(BuiltinVariants, EverySetupGivesItsBoardStringsAndTypes) {
    for (const variant_case &v : VARIANTS) {
        SCOPED_TRACE(v.label);
        game_ptr g(v.setup());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(board_width, v.width);
        EXPECT_EQ(board_height, v.height);
        // The large flag decides which bitboard type the zones are stored in: 64 bits for exactly
        // 8x8, 128 bits for every other size. A board that is only wider, such as 10x8, is already
        // large.
        EXPECT_EQ(g->large, (v.width == 8 && v.height == 8) ? 0 : 1);
        EXPECT_EQ(g->rules.num_types, v.types);
        EXPECT_EQ(str(g->variant_name), v.name);
        EXPECT_EQ(str(g->start_fen), v.fen);
        EXPECT_EQ(str(g->piece_string), str(v.pieces));
        EXPECT_EQ(g->tt_size, 1048576u);
        // Royal types sort last, every type appears once in the value order.
        uint32_t seen = 0;
        // Exactly v.types entries are read, so a duplicate necessarily leaves another type's bit
        // unset. With 7 types the mask must come out as 0x7f; a stray number outside the range
        // would set a bit too many.
        for (int i = 0; i < v.types; i++) seen |= 1u << g->rules.value_order[i];
        EXPECT_EQ(seen, (1u << v.types) - 1);
        EXPECT_TRUE(g->rules.flags[g->rules.value_order[v.types - 1]] & PF_ROYAL);
    }
}

// Each army as declared: type index order, name, symbols, notation, set-up
// flags, value and promotion letters (resolved by letter like the set-up does).
struct type_case {
    // The symbols field is White's letter, a comma and Black's letter. A type belonging to one
    // side leaves the other half out: "E" is White's Elephant and ",e" is Black's.
    const char *name, *symbols, *notation;
    uint8_t flags;
    int value;
    // Letters rather than type numbers, so the row stays readable; the test resolves them against
    // the finished game. An empty string means an empty choice mask.
    const char *promotions;
};
// The two flag pairs that recur in the tables: a royal piece that may castle, and a pawn that both
// creates and uses en passant chances.
constexpr uint8_t RC = PF_ROYAL | PF_CASTLE, EP = PF_SET_EP | PF_TAKE_EP;
// The position of an entry in types is its type number, so reordering a row changes what is
// expected of every index in it, value order ties included.
struct army_case {
    setup_fn setup;
    std::vector<type_case> types;
    int white_double, black_double;  // 0-based rank of the special move's zone, -1 none
    char black_pawn;                 // the letter of the black pawn type
    int white_zone[2], black_zone[2];  // promotion ranks, first and last; -1: none, -2: not ranks
};

// Common pieces shared by the rows below. KING and ROYAL_KING differ only in the castling flag, so
// the choice between them states whether the variant's king castles.
const type_case KNIGHT{"Knight", "N,n", "N", 0, 320, ""}, BISHOP{"Bishop", "B,b", "B", 0, 325, ""},
    ROOK{"Rook", "R,r", "R", 0, 500, ""}, QUEEN{"Queen", "Q,q", "Q", 0, 950, ""},
    KING{"King", "K,k", "K", RC, 0, ""}, ROYAL_KING{"King", "K,k", "K", PF_ROYAL, 0, ""};
// Works on a copy, so the shared constant keeps its value: valued(ROOK, 475) leaves ROOK at 500
// for the other armies.
type_case valued(type_case t, int value) { return t.value = value, t; }
// The two pawn helpers differ in the symbols alone: "P" has no black half and ",p" no white half.
// That makes them separate types, each with its own zones and choices.
type_case white_pawn(uint8_t flags, const char *promotions, int value = 100) {
    return {"Pawn", "P", " ", flags, value, promotions};
}
type_case black_pawn(uint8_t flags, const char *promotions, int value = 100) {
    return {"Pawn", ",p", " ", flags, value, promotions};
}

const army_case ARMIES[] = {
    {setup_knightmate,
     {{"Knight", "N,n", "N", RC, 320, ""}, BISHOP, ROOK, QUEEN, {"King", "K,k", "K", 0, 220, ""},
      white_pawn(EP, "QRBK"), black_pawn(EP, "QRBK")},
     1, 6, 'p', {7, 7}, {0, 0}},
    {setup_berolina, {KNIGHT, BISHOP, ROOK, QUEEN, KING, white_pawn(EP, "QRBN"), black_pawn(EP, "QRBN")}, 1, 6, 'p', {7, 7}, {0, 0}},
    {setup_amazon,
     {KNIGHT, BISHOP, ROOK, {"Amazon", "A,a", "A", 0, 1200, ""}, KING, white_pawn(EP, "ARBN"), black_pawn(EP, "ARBN")},
     1, 6, 'p', {7, 7}, {0, 0}},
    // The black pawns' choices are the real game's (no choices would bar their last rank).
    {setup_maharaja,
     {KNIGHT, BISHOP, ROOK, QUEEN, {"Maharaja", "M,m", "M", PF_ROYAL, 1200, ""}, KING, white_pawn(0, ""),
      black_pawn(0, "QRBN")},
     1, 6, 'p', {7, 7}, {0, 0}},
    {setup_pocket_knight, {KNIGHT, BISHOP, ROOK, QUEEN, KING, white_pawn(EP, "QRBN"), black_pawn(EP, "QRBN")}, 1, 6,
     'p', {7, 7}, {0, 0}},
    {setup_spartan,
     {KNIGHT, BISHOP, ROOK, valued(QUEEN, 975), valued(KING, 475), white_pawn(0, "QRBN"),
      {"General", "G,g", "G", 0, 725, ""}, {"Warlord", "W,w", "W", 0, 825, ""}, {"Captain", "C,c", "C", 0, 300, ""},
      {"Lieutenant", "L,l", "L", 0, 310, ""}, {"Hoplite", ",h", " ", 0, 100, "KGWCL"}},
     1, 6, 'h', {7, 7}, {0, 0}},
    {setup_shatranj,
     {KNIGHT, {"Elephant", "E,e", "E", 0, 200, ""}, ROOK, {"Ferz", "F,f", "F", 0, 150, ""}, ROYAL_KING,
      white_pawn(0, "F"), black_pawn(0, "F")},
     -1, -1, 'p', {7, 7}, {0, 0}},
    {setup_makruk,
     {KNIGHT, {"Slver general", "S,s", "S", 0, 250, ""}, {"Boat", "R,r", "R", 0, 500, ""},
      {"Met", "M,m", "M", 0, 150, ""}, ROYAL_KING, white_pawn(0, "M"), black_pawn(0, "M")},
     -1, -1, 'p', {5, 5}, {2, 2}},
    {setup_burmese,
     {KNIGHT, {"Elephant", "E", "E", 0, 250, ""}, {"Elephant", ",e", "E", 0, 250, ""}, ROOK,
      {"Ferz", "F,f", "F", 0, 150, ""}, ROYAL_KING, white_pawn(0, ""), black_pawn(0, "")},
     -1, -1, 'p', {-2, -2}, {-2, -2}},
    {setup_courier,
     {valued(KNIGHT, 200), valued(BISHOP, 350), valued(ROOK, 475), {"Ferz", "F,f", "F", 0, 125, ""},
      {"Elephant", "E,e", "E", 0, 125, ""}, ROYAL_KING, {"Man", "M,m", "M", 0, 300, ""},
      {"Wazir", "W,w", "W", 0, 125, ""}, white_pawn(0, "F"), black_pawn(0, "F")},
     -1, -1, 'p', {7, 7}, {0, 0}},
    {setup_xiangqi,
     {{"Horse", "H,h", "H", 0, 400, ""}, {"Elephant", "E", "E", 0, 150, ""}, {"Elephant", ",e", "E", 0, 150, ""},
      {"Guard", "A,a", "G", 0, 150, ""}, valued(ROOK, 950), {"Cannon", "C,c", "C", 0, 450, ""},
      {"King", "K,k", "K", PF_ROYAL, 0, ""}, white_pawn(0, "", 175), black_pawn(0, "", 175)},
     -1, -1, 'p', {-1, -1}, {-1, -1}},
    {setup_capablanca,
     {valued(KNIGHT, 275), valued(BISHOP, 350), valued(ROOK, 475), QUEEN, {"Archbishop", "A,a", "A", 0, 825, ""},
      {"Chancellor", "C,c", "C", 0, 875, ""}, KING, white_pawn(EP, "QACRBN"), black_pawn(EP, "QACRBN")},
     1, 6, 'p', {7, 7}, {0, 0}},
    {setup_gothic,
     {valued(KNIGHT, 275), valued(BISHOP, 350), valued(ROOK, 475), QUEEN, {"Archbishop", "A,a", "A", 0, 825, ""},
      {"Chancellor", "C,c", "C", 0, 875, ""}, KING, white_pawn(EP, "QACRBN"), black_pawn(EP, "QACRBN")},
     1, 6, 'p', {7, 7}, {0, 0}},
    {setup_janus,
     {valued(KNIGHT, 300), valued(BISHOP, 350), valued(ROOK, 475), QUEEN, {"Janus", "J,j", "J", 0, 850, ""}, KING,
      white_pawn(EP, "QJRBN"), black_pawn(EP, "QJRBN")},
     1, 6, 'p', {7, 7}, {0, 0}},
    {setup_grand,
     {valued(KNIGHT, 275), valued(BISHOP, 350), valued(ROOK, 475), QUEEN, {"Cardinal", "C,c", "C", 0, 825, ""},
      {"Marshal", "M,m", "M", 0, 875, ""}, ROYAL_KING, white_pawn(EP, "QMCRBN"), black_pawn(EP, "QMCRBN")},
     2, 7, 'p', {7, 9}, {0, 2}},
    {setup_indian_grand,
     {valued(KNIGHT, 275), valued(BISHOP, 350), valued(ROOK, 475), QUEEN, {"Amazon", "A,a", "A", 0, 1150, ""},
      {"Cardinal", "C,c", "C", 0, 825, ""}, {"Marshal", "M,m", "M", 0, 875, ""}, KING, white_pawn(0, "Q"),
      black_pawn(0, "Q")},
     -1, -1, 'p', {7, 9}, {0, 2}},
};

// Compares each finished game with its row in ARMIES, then derives the value order and the zones
// from the same row instead of listing them separately.
TEST(BuiltinVariants, EveryArmyAsDeclared) {
    // Only these four flags are declared in the table. Masking with them keeps any other flag bit
    // a type carries from failing the comparison.
    constexpr uint8_t SETUP_FLAGS = PF_ROYAL | PF_CASTLE | PF_SET_EP | PF_TAKE_EP;
    for (const army_case &a : ARMIES) {
        game_ptr g(a.setup());
        ASSERT_NE(g, nullptr);
        const rules_t &r = g->rules;
        SCOPED_TRACE(str(g->variant_name));
        // A fatal check, because the loop below indexes a.types with the game's own type count and
        // would run past the end of a shorter row.
        ASSERT_EQ(r.num_types, int(a.types.size()));
        for (int t = 0; t < r.num_types; t++) {
            const type_case &c = a.types[t];
            SCOPED_TRACE(t);
            EXPECT_EQ(str(r.name[t]), c.name);
            EXPECT_EQ(str(r.symbols[t]), c.symbols);
            EXPECT_EQ(str(r.notation[t]), c.notation);
            EXPECT_EQ(r.flags[t] & SETUP_FLAGS, c.flags);
            EXPECT_EQ(r.value[t], c.value);
            uint16_t choices = 0;
            // Each letter sets the bit of the type it resolves to. In Berolina "QRBN" gives types
            // 3, 2, 1 and 0, so the mask is 0x0f; in Spartan "KGWCL" gives 0x3d0.
            for (const char *l = c.promotions; *l; l++) choices |= uint16_t(1u << type_of(g.get(), *l));
            EXPECT_EQ(r.promotion_choices[t], choices);
        }
        // Least valuable first, royal types last, equal keys in type order.
        auto key = [&](int t) { return r.value[t] + ((r.flags[t] & PF_ROYAL) ? 16000 : 0); };
        // The 16000 added for a royal type exceeds every piece value in the table, so royals sort
        // last whatever they are worth: Spartan's king counts as 16475. The index decides ties, as
        // with Burmese's two Elephants of 250, where type 1 must precede type 2.
        for (int i = 1; i < r.num_types; i++) {
            const int p = r.value_order[i - 1], q = r.value_order[i];
            EXPECT_TRUE(key(p) < key(q) || (key(p) == key(q) && p < q)) << i;
        }
        // The special move: a double step (or jump) from the pawns' start rank only.
        const int white = type_of(g.get(), 'P'), black = type_of(g.get(), a.black_pawn);
        for (int t = 0; t < r.num_types; t++) {
            // The zone must be read with the type that matches the board size. The 64-bit one is
            // then widened with an empty second half, so one comparison serves both sizes.
            const bitboard128_t zone =
                g->large ? r.special_zone.at<bitboard128_t>(t) : bitboard128_t(r.special_zone.at<bitboard64_t>(t), 0);
            // Types other than the two pawns get -1 as well, so the loop also proves that no piece
            // has picked up a special move or a zone by accident.
            const int rank = t == white ? a.white_double : t == black ? a.black_double : -1;
            // A special move and its zone go together: either both are present or both are empty.
            // Maharaja shows that this is separate from en passant, since its pawns have a double
            // step but no en passant flags.
            EXPECT_EQ(r.special[t] != 0, rank >= 0) << t;
            EXPECT_EQ(zone, rank < 0 ? bitboard128_t{} : g->large ? rank_mask128[rank]
                                                                  : bitboard128_t(rank_mask64[rank], 0))
                << t;
        }
        // Promotion zones of the two pawn types, as whole ranks.
        for (int side = 0; side < 2; side++) {
            const int *ranks = side ? a.black_zone : a.white_zone;
            // Burmese promotion zones are diagonals, not ranks, and are compared as literal masks
            // in BurmeseDropsAndZones.
            if (ranks[0] == -2) continue;
            bitboard128_t expected;
            // The test k >= 0 ends the loop at once for {-1, -1}, so Xiangqi expects an empty
            // zone. {7, 9} joins three ranks, as on Grand's board.
            for (int k = ranks[0]; k >= 0 && k <= ranks[1]; k++)
                expected |= g->large ? rank_mask128[k] : bitboard128_t(rank_mask64[k], 0);
            const int t = side ? black : white;
            const bitboard128_t zone = g->large ? r.promotion_zone.at<bitboard128_t>(t)
                                                : bitboard128_t(r.promotion_zone.at<bitboard64_t>(t), 0);
            EXPECT_EQ(zone, expected) << side;
        }
    }
}

// Runs over every variant, not just the four special ones, so a score or rule bit set by mistake
// elsewhere is noticed too.
TEST(BuiltinVariants, GameEndScoresRulesWordAndHands) {
    // Everything else keeps the defaults: stalemate, repetition and bare royal
    // 0, no rules-word bits, no hands.
    struct special_case {
        // This label must be spelled exactly as in VARIANTS. An entry that matches nothing would
        // be ignored, and its variant would then be tested against the defaults.
        const char *label;
        int stalemate, bare_royal, repetition, rule_flags, holdings;
    } specials[] = {
        {"shatranj", -16000, -16000, 0, 0, 0},
        {"burmese", 16000, 0, 0, RF_DROPS_FIRST, 1},
        // The stalemated side loses, as in the real game.
        {"xiangqi", -16000, 0, -16500, RF_TABOO | RF_ROYAL_ZONE, 0},
        {"pocketknight", 0, 0, 0, 0, 1},
    };
    for (const variant_case &v : VARIANTS) {
        SCOPED_TRACE(v.label);
        // Start from all defaults and replace the whole record when the label matches; a variant
        // without an entry keeps the zeros.
        special_case c{v.label, 0, 0, 0, 0, 0};
        for (const special_case &sc : specials)
            if (!std::strcmp(sc.label, v.label)) c = sc;
        game_ptr g(v.setup());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->rules.stalemate_score, c.stalemate);
        EXPECT_EQ(g->rules.bare_royal_score, c.bare_royal);
        EXPECT_EQ(g->rules.repetition_score, c.repetition);
        // These three scores are the same in all variants, so they are literals here and not
        // columns of the table.
        EXPECT_EQ(g->rules.checkmate_score, -16000);
        EXPECT_EQ(g->rules.no_pieces_score, -16000);
        EXPECT_EQ(g->rules.flag_score, -16000);
        // RF_ROYALS_OPPOSED is taken out of the comparison, so this check says nothing about it;
        // every other bit of the rules word must match exactly.
        EXPECT_EQ(g->board.rule_flags & ~RF_ROYALS_OPPOSED, c.rule_flags);
        EXPECT_EQ(g->board.has_holdings, c.holdings);
    }
}

// The roles are swapped: type 0, the Knight, is royal and castles, while type 4, the King, is an
// ordinary piece that can be captured and promoted to.
TEST(BuiltinVariants, KnightmateRoyalKnightAndPlainKing) {
    game_ptr g(setup_knightmate());
    const rules_t &r = g->rules;
    EXPECT_EQ(r.flags[0] & (PF_ROYAL | PF_CASTLE), PF_ROYAL | PF_CASTLE);
    for (int t = 1; t < r.num_types; t++) EXPECT_FALSE(r.flags[t] & PF_ROYAL) << t;
    // 128 is the limit of a type that may occur any number of times, which a promotable King
    // needs. The royal Knight keeps a limit of 1.
    EXPECT_EQ(r.max_count[4][0], 128);
    EXPECT_EQ(r.max_count[0][1], 1);
    // The mask is 0x1e. Bit 0 is missing because the Knight is royal here and so is no promotion
    // piece.
    EXPECT_EQ(choices_of(g.get(), 'P'), bits({1, 2, 3, 4}));  // Q R B and the plain King
    EXPECT_EQ(r.value[4], 220);
}

TEST(BuiltinVariants, AmazonAndMaharajaCompounds) {
    game_ptr a(setup_amazon());
    // A compound piece is the union of its parts' move words. The low four bits are the queen's
    // lines, and the rest must be exactly what the Knight has.
    EXPECT_EQ(a->rules.move[3], a->rules.move[0] | 0xfu);  // the Knight's leap and the queen lines
    // The full order is 5, 6, 0, 1, 2, 3, 4: both pawns (100), Knight (320), Bishop (325), Rook
    // (500), Amazon (1200), and the King last by its royal bonus although its value is 0.
    const int32_t *order = a->rules.value_order;
    EXPECT_EQ(order[4], 2);  // ..., Rook, Amazon, King
    EXPECT_EQ(order[5], 3);
    EXPECT_EQ(order[6], 4);
    EXPECT_EQ(choices_of(a.get(), 'P'), bits({0, 1, 2, 3}));

    game_ptr m(setup_maharaja());
    const rules_t &r = m->rules;
    EXPECT_EQ(r.move[4], r.move[0] | 0xfu);
    // The Maharaja is White's royal piece while type 5, the King, is royal too, so the army has
    // two royal types.
    EXPECT_EQ(r.flags[4] & PF_ROYAL, PF_ROYAL);
    EXPECT_EQ(r.flags[6] & (PF_SET_EP | PF_TAKE_EP), 0);
    EXPECT_EQ(r.promotion_choices[6], 0);
    EXPECT_EQ(r.promotion_choices[7], bits({0, 1, 2, 3}));
    // White's pawn type keeps its zone on the last rank even though its choice mask is empty.
    // Black's zone is the first rank.
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(6), 0xff00000000000000ull);
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(7), 0xffull);
}

// The two sides have different armies in one type list: the hoplite and the four Spartan pieces
// follow the shared types, so their numbers 6 to 10 lie behind White's pawn at 5.
TEST(BuiltinVariants, SpartanArmy) {
    game_ptr g(setup_spartan());
    const rules_t &r = g->rules;
    const int king = type_of(g.get(), 'K'), hoplite = type_of(g.get(), 'h');
    EXPECT_EQ(king, 4);
    EXPECT_EQ(hoplite, 10);
    // The limit is per side: White has one king, while Black starts with two. That is also why K
    // appears among the hoplite's promotion choices.
    EXPECT_EQ(r.max_count[king][0], 1);
    EXPECT_EQ(r.max_count[king][1], 2);
    EXPECT_EQ(r.value[king], 475);
    EXPECT_EQ(r.value[3], 975);
    EXPECT_EQ(r.promotion_choices[hoplite], bits({4, 6, 7, 8, 9}));
    EXPECT_EQ(r.centre_weight[hoplite], 2);
    EXPECT_EQ(r.advance_weight[hoplite], 2);
    EXPECT_EQ(r.second_rank_weight[hoplite], 0);
    // The hoplites' start rank, index 6. The special move is tied to this zone, so a hoplite that
    // has advanced no longer has it.
    EXPECT_EQ(r.special_zone.at<bitboard64_t>(hoplite), 0x00ff000000000000ull);
    // The Lieutenant steps sideways only without capturing.
    const int lieutenant = type_of(g.get(), 'L');
    // Both words are equal apart from the bits in 0xf00, which exist for moving only. Removing
    // them from the move word must leave exactly the capture word.
    EXPECT_NE(r.move[lieutenant], r.capture[lieutenant]);
    EXPECT_EQ(r.move[lieutenant] & ~0xf00u, r.capture[lieutenant]);
    EXPECT_EQ(r.flags[5] & (PF_SET_EP | PF_TAKE_EP), 0);
}

TEST(BuiltinVariants, PocketKnightIsOrthodoxWithHands) {
    game_ptr g(setup_pocket_knight());
    EXPECT_EQ(g->board.has_holdings, 1);
    EXPECT_EQ(g->board.rule_flags & RF_DROPS_FIRST, 0);
    // Two separate masks limit a drop: drop_zone is kept per piece type (0 is the Knight) and
    // drop_mask per side (1 is Black). Both cover the whole board here.
    EXPECT_EQ(g->rules.drop_zone.at<bitboard64_t>(0), ~0ull);
    EXPECT_EQ(g->board.drop_mask.at<bitboard64_t>(1), ~0ull);
}

TEST(BuiltinVariants, HistoricPromotions) {
    game_ptr s(setup_shatranj());
    // Type 3 is the weak diagonal piece in all three armies, the Ferz or the Met, and it is the
    // single promotion choice.
    EXPECT_EQ(choices_of(s.get(), 'P'), bits({3}));
    game_ptr m(setup_makruk());
    EXPECT_EQ(choices_of(m.get(), 'p'), bits({3}));
    // In Makruk the pawns promote on the sixth rank, index 5, counted from their own side; Black's
    // mirrored zone is index 2, the third rank.
    EXPECT_EQ(m->rules.promotion_zone.at<bitboard64_t>(5), 0x0000ff0000000000ull);
    EXPECT_EQ(m->rules.promotion_zone.at<bitboard64_t>(6), 0x0000000000ff0000ull);
    game_ptr c(setup_courier());
    // Equal move words, yet one piece is royal and the other is not. The Man therefore needs its
    // own type, without the royal flag and with the unlimited count of 128.
    EXPECT_EQ(c->rules.move[6], c->rules.move[5]);  // the Man moves as the King
    EXPECT_EQ(c->rules.flags[6] & PF_ROYAL, 0);
    EXPECT_EQ(c->rules.max_count[6][0], 128);
    EXPECT_EQ(choices_of(c.get(), 'P'), bits({3}));
}

TEST(BuiltinVariants, BurmeseDropsAndZones) {
    game_ptr g(setup_burmese());
    const rules_t &r = g->rules;
    EXPECT_EQ(g->board.has_holdings, 1);
    EXPECT_TRUE(g->board.rule_flags & RF_DROPS_FIRST);
    // back is the first and the last rank together, middle the six ranks between. Neither depends
    // on the side; that part is left to drop_mask below.
    const bitboard64_t back = 0xff000000000000ffull, middle = ~back;
    for (char c : std::string("KFEeN")) EXPECT_EQ(r.drop_zone.at<bitboard64_t>(type_of(g.get(), c)), middle) << c;
    EXPECT_EQ(r.drop_zone.at<bitboard64_t>(type_of(g.get(), 'R')), back);
    // White's half of the rule is ranks 1 to 3, Black's ranks 6 to 8. Taken together with the type
    // zones, White's Rooks go to rank 1 and the other pieces to ranks 2 and 3.
    EXPECT_EQ(g->board.drop_mask.at<bitboard64_t>(0), 0xffffffull);
    EXPECT_EQ(g->board.drop_mask.at<bitboard64_t>(1), 0xffffff0000000000ull);
    EXPECT_EQ(type_of(g.get(), 'E'), 1);
    EXPECT_EQ(type_of(g.get(), 'e'), 2);
    // The lookup by side must reach Black's Elephant as well; both Elephants print as E in
    // notation, so the letter alone would be ambiguous there.
    EXPECT_EQ(find_piece_type_for_side(&r, 'e', 1), 2);
    // One byte per rank from the top: 0x81 is a8 and h8, 0x42 is b7 and g7, 0x24 is c6 and f6,
    // 0x18 is d5 and e5. These are the long diagonals inside the enemy half; Black's mask is the
    // mirror image.
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(6), 0x8142241800000000ull);
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(7), 0x0000000018244281ull);
    EXPECT_EQ(r.promotion_choices[6], 0);
    EXPECT_EQ(r.promotion_choices[7], 0);
    // Without choices the zone squares must stay reachable by a plain step.
    EXPECT_EQ(r.optional_promotion_zone.at<bitboard64_t>(6), 0x8142241800000000ull);
    EXPECT_EQ(r.optional_promotion_zone.at<bitboard64_t>(7), 0x0000000018244281ull);
}

// Squares are numbered rank * 9 + file from a1 = 0, so the board runs from 0 to 89 and the river
// lies between 44 and 45.
TEST(BuiltinVariants, XiangqiConfinementAndRules) {
    game_ptr g(setup_xiangqi());
    const rules_t &r = g->rules;
    EXPECT_TRUE(g->board.rule_flags & RF_TABOO);
    EXPECT_TRUE(g->board.rule_flags & RF_ROYAL_ZONE);
    // Both palaces in one mask, 18 squares on files d to f. One zone can serve both sides because
    // a confined piece has no step that leads from one palace to the other.
    bitboard128_t palaces;
    for (int rank : {0, 1, 2, 7, 8, 9})
        for (int file = 3; file <= 5; file++) palaces |= bb_square<bitboard128_t>(rank * 9 + file);
    EXPECT_EQ(r.allowed_zone.at<bitboard128_t>(type_of(g.get(), 'A')), palaces);
    EXPECT_EQ(r.allowed_zone.at<bitboard128_t>(type_of(g.get(), 'K')), palaces);
    // Five ranks of nine squares make 45. Square 44 is the last one on White's side and 45 the
    // first beyond the river, so the two checks below pin the border exactly.
    EXPECT_EQ(bb_popcount(r.allowed_zone.at<bitboard128_t>(1)), 45);  // White Elephant: own half
    EXPECT_TRUE(bb_has(r.allowed_zone.at<bitboard128_t>(1), 44));
    EXPECT_FALSE(bb_has(r.allowed_zone.at<bitboard128_t>(1), 45));
    EXPECT_TRUE(bb_has(r.allowed_zone.at<bitboard128_t>(2), 45));
    // A White pawn on a4 reaches a5 only; from a6 also b6.
    const int pawn = type_of(g.get(), 'P');
    // Bits 16 to 19 of a move word select the leaper table that holds the piece's steps.
    const int slot = (r.move[pawn] >> 16) & 15;
    // a4 is 3 * 9 = 27 and a5 is 36. On the far side, a6 is 45, from which 54 is the step forward
    // and 46 the step sideways.
    EXPECT_EQ(leaper_table<bitboard128_t>(slot, 27, 0), bb_square<bitboard128_t>(36));
    EXPECT_EQ(leaper_table<bitboard128_t>(slot, 45, 0), bb_square<bitboard128_t>(54) | bb_square<bitboard128_t>(46));
    // Relies on Black's pawn type directly following White's in the army.
    EXPECT_NE(r.move[pawn], r.move[pawn + 1]);  // each side's pawn has its own confined copy
    // Guards and Kings never leave the palaces.
    for (int t : {type_of(g.get(), 'A'), type_of(g.get(), 'K')}) {
        const int leaps = (r.move[t] >> 16) & 15;
        // Squares outside the palaces are included. From there a target may be absent, but any
        // that exists must lie inside a palace; from inside there must be at least one.
        for (int q = 0; q < 90; q++) {
            bitboard128_t targets = leaper_table<bitboard128_t>(leaps, q, 0);
            if (bb_has(palaces, q)) {
                EXPECT_TRUE(bb_any(targets)) << q;
            }
            EXPECT_EQ(targets & ~palaces, bitboard128_t{}) << t << " " << q;
        }
    }
    // The cannon slides quietly and captures by hopping.
    EXPECT_EQ(r.move[5], 0x3u);
    EXPECT_EQ(r.capture[5], 0x30u);
}

// The castling tables are globals rewritten by each set-up, so Capablanca's are checked before
// Gothic is created. The rules belong to the game record, which is why the two can still be
// compared afterwards.
TEST(BuiltinVariants, CapablancaCastlingAndGothic) {
    game_ptr g(setup_capablanca());
    // Squares are rank * 10 + file on this board: f1 is 5, i1 is 8, and Black's squares are 70
    // higher.
    auto sq = [](std::initializer_list<int> s) {
        bitboard128_t b;
        for (int q : s) b |= bb_square<bitboard128_t>(q);
        return b;
    };
    EXPECT_EQ(castle_short_king_to[0], 8);
    EXPECT_EQ(castle_long_king_to[0], 2);
    EXPECT_EQ(castle_short_king_to[1], 78);
    EXPECT_EQ(castle_long_king_to[1], 72);
    // Pieces are the king's and the rook's squares, empty the squares between them, and safe the
    // king's whole path with both ends: from 5 to 8 that is 5, 6, 7 and 8.
    EXPECT_EQ(castle_short_pieces128[0], sq({5, 9}));
    EXPECT_EQ(castle_short_empty128[0], sq({6, 7, 8}));
    EXPECT_EQ(castle_short_safe128[0], sq({5, 6, 7, 8}));
    EXPECT_EQ(castle_long_pieces128[0], sq({0, 5}));
    // Square 1 must be empty for the rook to pass, but it is missing from the safe set below
    // because the king stops on 2.
    EXPECT_EQ(castle_long_empty128[0], sq({1, 2, 3, 4}));
    EXPECT_EQ(castle_long_safe128[0], sq({2, 3, 4, 5}));
    EXPECT_EQ(castle_short_pieces128[1], sq({75, 79}));
    EXPECT_EQ(choices_of(g.get(), 'P'), bits({0, 1, 2, 3, 4, 5}));

    game_ptr gothic(setup_gothic());
    // Gothic's king also stands on the f-file, so the masks agree with Capablanca's although other
    // pieces have changed places.
    EXPECT_EQ(castle_short_empty128[0], sq({6, 7, 8}));
    EXPECT_EQ(castle_long_safe128[1], sq({72, 73, 74, 75}));
    // The two variants use one army in the same type order and differ in the start position, so
    // moves and values must match index by index.
    for (int t = 0; t < 9; t++) {
        EXPECT_EQ(gothic->rules.move[t], g->rules.move[t]);
        EXPECT_EQ(gothic->rules.value[t], g->rules.value[t]);
    }
}

// Janus has its king on the e-file, square 4. The side towards the j-file is stored as short but
// has four squares between king and rook against three on the other, so the printed names are
// exchanged while the tables are not.
TEST(BuiltinVariants, JanusSwapsTheCastleNamesUntilTheNextSetup) {
    game_ptr g(setup_janus());
    EXPECT_STREQ(castle_short_name, "O-O-O");
    EXPECT_STREQ(castle_long_name, "O-O");
    // The king travels from 4 to 8 on one side and from 4 to 1 on the other; Black's 71 is 1 + 70.
    EXPECT_EQ(castle_short_king_to[0], 8);
    EXPECT_EQ(castle_long_king_to[1], 71);
    auto sq = [](std::initializer_list<int> s) {
        bitboard128_t b;
        for (int q : s) b |= bb_square<bitboard128_t>(q);
        return b;
    };
    EXPECT_EQ(castle_short_pieces128[0], sq({4, 9}));
    EXPECT_EQ(castle_short_empty128[0], sq({5, 6, 7, 8}));
    EXPECT_EQ(castle_short_safe128[0], sq({4, 5, 6, 7, 8}));
    EXPECT_EQ(castle_long_pieces128[1], sq({70, 74}));
    EXPECT_EQ(castle_long_empty128[0], sq({1, 2, 3}));
    EXPECT_EQ(castle_long_safe128[0], sq({1, 2, 3, 4}));
    // The names are global as well. Every later game would print castling the wrong way round if
    // the next set-up did not put them back.
    game_ptr c(setup_capablanca());
    EXPECT_STREQ(castle_short_name, "O-O");
    EXPECT_STREQ(castle_long_name, "O-O-O");
}

TEST(BuiltinVariants, GrandCountLimitsAndDoubleSteps) {
    game_ptr g(setup_grand());
    const rules_t &r = g->rules;
    // The limits equal the number of each piece in the start position, with 128 leaving the pawns
    // unlimited.
    const int limits[] = {2, 2, 2, 1, 1, 1, 1, 128, 128};  // N B R Q C M K P p
    for (int t = 0; t < 9; t++)
        for (int side = 0; side < 2; side++) EXPECT_EQ(r.max_count[t][side], limits[t]) << t << " " << side;
    // Grand's pawns start on the third rank because the pieces fill the first two, so the double
    // step belongs to index 2 for White and 7 for Black.
    EXPECT_EQ(r.special_zone.at<bitboard128_t>(7), rank_mask128[2]);
    EXPECT_EQ(r.special_zone.at<bitboard128_t>(8), rank_mask128[7]);
    EXPECT_EQ(r.promotion_zone.at<bitboard128_t>(7), rank_mask128[7] | rank_mask128[8] | rank_mask128[9]);
    // Compared without a mask: the king must have no other flag at all, castling included.
    EXPECT_EQ(r.flags[6], PF_ROYAL);
    EXPECT_EQ(choices_of(g.get(), 'p'), bits({0, 1, 2, 3, 4, 5}));
}

// The pawns start on two different ranks here, and no type may have a special move or an en
// passant flag.
TEST(BuiltinVariants, IndianGrandPawnsHaveNoDoubleStepNorEnPassant) {
    game_ptr g(setup_indian_grand());
    const rules_t &r = g->rules;
    for (int t = 0; t < r.num_types; t++) {
        EXPECT_EQ(r.special[t], 0u) << t;
        EXPECT_EQ(r.flags[t] & (PF_SET_EP | PF_TAKE_EP), 0) << t;
    }
    EXPECT_EQ(r.promotion_choices[8], bits({3}));
    EXPECT_EQ(r.promotion_choices[9], bits({3}));
    // The Amazon is type 4 in this army, built from the Knight's move word like the one in Amazon
    // chess.
    EXPECT_EQ(r.move[4], r.move[0] | 0xfu);
    EXPECT_EQ(r.value[4], 1150);
}

// ---- through the real binary ---------------------------------------------------

std::vector<std::string> words(const std::string &text) {
    // Splits at any run of whitespace, so a move list may be spaced freely and an empty text gives
    // no words.
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Plays the moves in the engine of this process, as the binary reads them in
// xboard mode; answers the number of legal and of generated moves afterwards.
void replay_in_process(setup_fn setup, const char *fen, const std::string &moves, int *legal, int *generated) {
    // The tables serve all games of the process and are built on the first call, before any set-up
    // runs.
    static bool tables = false;
    if (!tables) {
        build_lookup_tables64();
        init_hash_keys();
        tables = true;
    }
    *legal = *generated = -1;
    game_ptr g(setup());
    // A fatal assertion returns from this function only, not from the calling test, and it needs a
    // void function; hence the results through pointers. The caller then sees -1, which no real
    // move count can equal.
    ASSERT_NE(g, nullptr);
    reset_game(g.get());
    // Comes after the reset so that the given position replaces the start position.
    if (fen) parse_fen(g.get(), fen);
    // Makes the input parser use the GUI's coordinates. On 10-rank boards ranks then count from 0,
    // so "h2e2" in Xiangqi names the third rank.
    g->gui_square_names = 1;
    for (const std::string &m : words(moves)) {
        bool played = play_input_move(g.get(), m.c_str());
        EXPECT_TRUE(played) << m;
        // Moves after a refused one would be applied to the wrong position and only add misleading
        // failures, so the replay stops; the counts are still taken from the position reached.
        if (!played) break;
    }
    board_t *b = &g->board;
    // The check state is computed for the side now to move before either generator runs on this
    // position.
    b->in_check = is_in_check(b, b->side_to_move);
    move_list_t list;
    // This count may include moves that leave the royal piece attacked. It is kept because the
    // binary's "moves" command is compared with it, not with the legal count.
    generate_moves(&list, b, b->side_to_move);
    *generated = list.count;
    // The same list is filled again, so the first count has to be saved before this call.
    generate_legal_moves(&list, g.get());
    *legal = list.count;
}

// In xboard mode a combo label is chosen through the option and "variant fairy".
void select_variant(EngineProcess &e, const std::string &name) {
    // The space is what tells the two kinds of name apart: "10x8+0_janus" is sent directly, while
    // "Indian Grand (10x10)" must go through the option, followed by the variant that carries it.
    if (name.find(' ') == std::string::npos) {
        e.send("variant " + name);
    } else {
        e.send("option Variant fairy selects=" + name);
        e.send("variant fairy");
    }
}

// One game with its expected end. The moves are replayed twice, in this process and through the
// binary, so they must be readable by both.
struct game_case {
    const char *name;  // as the GUI selects it
    setup_fn setup;
    const char *fen;   // null: the start position
    const char *moves; // in xboard mode: 10-rank boards count ranks from 0
    int legal;         // legal moves at the end; -1: counted by hand only
    // Needed where the protocol uses other piece letters. In Grand the Cardinal is c in the set-up
    // but a for the GUI, so the promotion "c8c9c" is sent as "c8c9a".
    const char *gui_moves = nullptr;  // the moves in the GUI's letters, where they differ
};

// Random games and special moves played by the other engine, with its count
// of legal moves at the end (its letters translated); the last four are
// variants it does not play.
const game_case GAMES[] = {
    {"capablanca", setup_capablanca, nullptr, "i1j3 a7a6 h2h3 b7b6 g1h2 c7c6 h1g3 d7d6 O-O", 31},
    {"10x8+0_janus", setup_janus, nullptr, "c2c3 a7a6 c1d3 b7b6 d1c2 c7c6 b1a3 d7d6 O-O", 27},
    {"pocketknight", setup_pocket_knight, nullptr, "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 O-O O-O N@d5 N@d4", 34},
    {"grand", setup_grand, "k9/2P7/1P8/10/10/10/10/10/10/4K2RR1 w - - 0 1", "c8c9c a9b9 b7b8q", 0, "c8c9a a9b9 b7b8q"},
    {"xiangqi", setup_xiangqi, nullptr, "h2e2 h9g7 e2e6 g7e6 b2b9 a9b9", 20},
    {"capablanca", setup_capablanca, nullptr, "e2e3 i7i5 f2f3 h7h6 j2j3 f7f5 c1e2 e8i4 e1h4 e7e5 i2i3 g8h7 b2b3 h7g6 h4e4 c8e7 a2a3 h8f7 e4e5 i4g2 i1g2 b8c6 e5g7 f8g7", 36},
    {"gothic", setup_gothic, nullptr, "e1f3 e8f6 d2d3 g7g6 h2h3 d8e8 b2b4 i8h6 b1a3 i7i5 f3f5 a7a6 f5h4 d7d5 g1h2 f6g4 d1e1 g4e4 h4j4 f8g7 c1h6 g8h6 h2g3 e4f6", 49},
    {"10x8+0_janus", setup_janus, nullptr, "h2h3 i7i5 i1c7 d8c7 b2b4 b8a6 h1g3 e8d8 d2d3 i5i4 e1d2 i8j6 g3e4 a6b8 j2j4 f7f5 b1c3 c7d6 c3g7 j8i8 j1h1 b8c7 j4j5 h8i6", 49},
    {"grand", setup_grand, nullptr, "a0b0 a9i9 g2g3 f8e6 j0j1 e6f8 g3g4 f7f6 e2e3 a7a6 g1h0 d8c9 b1d0 f8g6 d2d3 i9h9 b0a0 g8e9 i1g0 e8d8 b2b4 h7h6 d0b1 i7i5 e1e2 a6a5 f1e1 g6g5 e1f1 b8a6", 58},
    {"shatranj", setup_shatranj, nullptr, "b1a3 g8h6 b2b3 c8e6 a3b1 b7b6 g2g3 d7d6 g1h3 e6g4 c1e3 b8a6 e3g1 d8d7 c2c3 d7e6 f2f3 b6b5 f3g4 a8d8 c3c4 b5c4 f1d3 c4b3 d3f5 c7c6 a2b3 e6f6 d1c1 d8c8", 22},
    {"makruk", setup_makruk, nullptr, "f1f2 c6c5 c1d2 b8c6 a3a4 c5c4 g3g4 d8e7 d1e2 c6d8 a1a3 d8b7 b3b4 b7a5 e2f1 c4d3m d2d3 f8f7 d3d4 f6f5 b4a5 f7f6 f2g3 e8f8 f1f2 a8a7 f2e2 f6g7 e2d1 d6d5", 26},
    {"courier", setup_courier, nullptr, "b1c3 f7f6 c3d5 c8a6 e2e3 c7c6 f1g2 d7d6 l1l2 g6h5 f2f3 f8g7 e1f1 d8c7 d2d3 i7i6 g3h4 h8g8 j2j3 c7d8 d3d4 g7h8 h4g5 b7b6 f1f2 k7k6 d5c7 f6f5 f2g1 g8g7", 39},
    {"xiangqi", setup_xiangqi, nullptr, "b2b4 h7e7 h2d2 b7b6 b4e4 b6b8 i0i1 f9e8 i1h1 b8c8 c0a2 e9f9 h1h7 e7a7 d2d7 a9a8 e4c4 c6c5 c4d4 a7b7 d4h4 f9e9 d7d2 b7b8 h7d7 c8c6 a0a1 i9i8 h4g4 g9i7", 60},
    {"knightmate", setup_knightmate, nullptr, "g2g4 d7d5 a2a4 e7e6 h2h3 e8f6 e1d3 d5d4 f2f4 f8e7 d1e1 d8d7 e2e3 h7h5 e1e2 a7a6 g1g2 d7d6 f4f5 d6d7 g2g3 d7e8 f5e6 d4e3 e2d1 b7b6 a4a5 h5g4 d1e1 f6h5", 29},
    {"amazon", setup_amazon, nullptr, "g1f3 b7b6 h2h4 b8a6 b1a3 b6b5 b2b4 a6b4 f3e5 d8b7 e2e4 f7f5 f2f3 b7d8 f1e2 c7c6 e5f7 d8a5 c1b2 a7a6 e2d3 a5d8 f7e5 a8b8 b2d4 g8h6 d3c4 b5c4 a3b5 h6g8", 46},
    {"pocketknight", setup_pocket_knight, nullptr, "N@a4 N@a5 h2h4 h7h5 b1a3 a5c4 b2b4 f7f6 a3b5 c4b2 a4b6 b2c4 c1b2 g7g6 a2a4 g8h6 b5a7 e7e6 a4a5 g6g5 b2c3 a8a7 h4g5 h5h4 d1b1 d7d6 g2g3 e6e5 g5f6 c4d2", 36},
    {"burmese", setup_burmese, nullptr, "F@b2 R@e8 E@e2 E@b6 R@c1 K@c6 N@h3 E@h7 N@h2 N@a7 E@g3 N@g7 R@b1 R@h8 K@c2 F@a6 c1h1 h6h5 a3a4 h7h6 h3g1 e8c8 g1f3 g6g5 b1f1 c6c7 f3d4 c5c4 d4f5 b5a4 e2f3 h8h7 b2c1 h5g4 d3d4 g4f3 c2d1 c7b8 h4g5 d5e4", 28},
    {"spartan", setup_spartan, nullptr, "e2e4 c7e5 d2d4 b7c6 d4e5 d8d6", -1},
    {"berolina", setup_berolina, nullptr, "e2d3 e7f6 d3e4 f6e5 e4e5 d8h4 g1f3", -1},
    {"maharaja", setup_maharaja, nullptr, "e1e5 d7d5 e5c3 d5d4 c3b3 b8c6 b3c5", -1},
    {"Indian Grand (10x10)", setup_indian_grand, nullptr, "e2e3 e7e6 b0c2 i9h7 e1d3", -1},
};

// Two independent checks per game: the legal count against the number in the table, and the
// binary's printed count against the one generated in this process.
TEST(VariantGames, PlayedMoveByMoveThroughTheProtocol) {
    for (const game_case &c : GAMES) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.moves);
        int legal = 0, generated = 0;
        replay_in_process(c.setup, c.fen, c.moves, &legal, &generated);
        // Games marked -1 skip this comparison but still go through the replay and the comparison
        // with the binary.
        if (c.legal >= 0) {
            EXPECT_EQ(legal, c.legal);
        }

        // A new process for each game, so no variant, option or position carries over from the one
        // before.
        EngineProcess e;
        e.send("xboard");
        e.send("protover 2");
        select_variant(e, c.name);
        // Force mode keeps the engine from answering with moves of its own between the scripted
        // ones.
        e.send("force");
        if (c.fen) e.send(std::string("setboard ") + c.fen);
        for (const std::string &m : words(c.gui_moves ? c.gui_moves : c.moves)) e.send(m);
        e.send("moves");
        // The pong serves as a barrier: once it has arrived, the replies to all earlier commands
        // are in the output and can be searched.
        e.send("ping 1");
        ASSERT_EQ(e.wait_line("pong"), "pong 1");
        EXPECT_EQ(e.output().find("Illegal move"), std::string::npos) << e.output();
        // The newlines on both sides make the match cover a whole line; without the first, an
        // expected 20 would also be found in "120 moves".
        std::string count_line = "\n";
        count_line += std::to_string(generated);
        count_line += " moves\n";
        EXPECT_NE(e.output().find(count_line), std::string::npos);
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

// First checks that the names are listed, then that each one can be started. Several names lead to
// the same variant, so the display name is what tells whether the right set-up ran.
TEST(VariantGames, EveryListedNameStartsItsVariant) {
    const struct {
        const char *name, *display;
    } names[] = {
        {"normal", "Chess"},
        {"berolina", "Berolina chess"},
        {"spartan", "Spartan chess"},
        {"amazon", "Amazon chess"},
        {"knightmate", "Knightmate"},
        {"maharaja", "Maharaja and the Sepoys"},
        {"makruk", "Makruk"},
        {"shatranj", "Shatranj"},
        {"fischerandom", "Chess"},
        {"capablanca", "Capablanca chess"},
        {"gothic", "Capablanca chess (Gothic)"},
        {"10x8+0_janus", "Janus chess"},
        {"caparandom", "Capablanca chess"},
        {"courier", "Courier chess"},
        {"xiangqi", "Chinese Chess (XiangQi)"},
        {"grand", "Grand chess"},
        {"Normal (8x8)", "Chess"},
        {"Amazon (8x8)", "Amazon chess"},
        {"Grand (10x10)", "Grand chess"},
        {"Indian Grand (10x10)", "Indian Grand chess"},
        {"Maharaja (8x8)", "Maharaja and the Sepoys"},
        {"Pocket Knight (8x8+1)", "Pocket Knight Chess"},
        {"burmese", "Burmese chess"},
        {"pocketknight", "Pocket Knight Chess"},
    };
    // One process for all names, so this also covers switching from any variant to the next
    // without a restart.
    EngineProcess e;
    e.send("variants");
    e.send("ping 1");
    ASSERT_NE(e.wait_line("pong"), "");
    std::vector<std::string> listed;
    for (std::string line : e.lines()) {
        // The first listed line may follow the prompt "#[...] 0w>" on the same line. Everything up
        // to the first '>' is cut; without a '>' the sum wraps from npos to 0 and the line stays
        // whole.
        if (line.rfind("#[", 0) == 0) line = line.substr(line.find('>') + 1);  // behind the prompt
        listed.push_back(line);
    }
    for (const auto &n : names) {
        const std::string name = n.name;
        // These two are skipped here only; the loop below still selects them by name.
        if (name == "burmese" || name == "pocketknight") continue;  // selectable, not listed
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    }
    for (const auto &n : names) {
        e.send(std::string("variant ") + n.name);
        // The prompt names the running variant and shows move 0 with White to move, so it confirms
        // the selection and a fresh start position together.
        EXPECT_TRUE(e.wait_text(std::string("#[") + n.display + "] 0w>", 5)) << n.name;
    }
    // A second option of the same kind: its choice takes effect when the variant it belongs to is
    // selected.
    e.send("option Variant seirawan selects=Burmese");
    e.send("variant seirawan");
    EXPECT_TRUE(e.wait_text("Burmese chess] 0w>", 5));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// Three outcomes are possible per case: a line spelled out here, a line built from the set-up's
// own strings, or no setup line at all.
TEST(VariantGames, SetupLineForEveryVariantWithAPieceString) {
    // Grand's line is in xboard's letters, its marshal at xboard's place 9;
    // the others send the set-up's own strings, amazons at xboard's place 10
    const char *grand = "setup (PNBRQ..AC............Kpnbrq..ac............k) "
                        "r8r/1nbqkcabn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKCABN1/R8R w - -";
    const struct {
        const char *name;
        setup_fn setup;
        const char *line;
    } cases[] = {
        {"amazon", setup_amazon, nullptr},
        {"maharaja", setup_maharaja, nullptr},
        {"pocketknight", setup_pocket_knight, nullptr},
        {"burmese", setup_burmese, nullptr},
        {"grand", setup_grand, grand},
        {"Grand (10x10)", setup_grand, grand},
        {"Indian Grand (10x10)", setup_indian_grand,
         "setup (PNBRQ..CMA...........Kpnbrq..cma...........k) "
         "rnbqkacbnr/ppppmmpppp/4pp4/10/10/10/10/4PP4/PPPPMMPPPP/RNBCAKQBNR w - -"},
        {"capablanca", setup_capablanca, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Created in this process just to read the strings the binary is expected to send.
        game_ptr g(c.setup());
        EngineProcess e;
        e.send("xboard");
        select_variant(e, c.name);
        e.send("ping 1");
        ASSERT_EQ(e.wait_line("pong"), "pong 1");
        // Taken after the pong, so not finding the text means that no line was sent, not that it
        // is still on its way.
        const size_t at = e.output().find("setup (");
        if (c.line) {
            // The appended newline makes sure the board string ends where expected, with no
            // further fields behind it.
            EXPECT_NE(e.output().find(std::string(c.line) + "\n"), std::string::npos) << e.output();
        } else if (g->piece_string) {
            EXPECT_NE(e.output().find(std::string("setup ") + g->piece_string + " " + g->start_fen + "\n"),
                      std::string::npos);
        } else {
            // Capablanca has no piece string, so the GUI must be left to its own knowledge of the
            // variant.
            EXPECT_EQ(at, std::string::npos);
        }
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

}  // namespace
