// The terms of the static evaluation: development and castling, the piece
// pass, slider lines, mating material, the endgame rules, king safety and
// loose pieces; and the colour-mirror property over positions of several
// variants and board shapes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "board/random.h"
#include "search/evaltables.h"
#include "search/evaluate.h"
#include "search/ttable.h"
#include "support/fen_text.h"
#include "support/game_fixture.h"
#include "support/perft_walk.h"
#include "variants/builtin.h"
#include "variants/builtin_common.h"
#include "variants/setup.h"

namespace {

struct game_holder {
    game_t *game = nullptr;
    explicit game_holder(game_t *g) : game(g) {
        init_hash_keys();
        if (game) {
            reset_game(game);
            create_search_tables(game);
        }
    }
    ~game_holder() { free_game(game); }
    game_holder(const game_holder &) = delete;
    game_holder &operator=(const game_holder &) = delete;
};

void load(game_t *g, const char *fen) {
    clear_board(&g->board);
    parse_fen(g, fen);
}

// The evaluation's steps on the current position, without the lazy and the
// endgame exits.
template <class BB> eval_work_t terms_of(const game_t *g) {
    eval_work_t w;
    eval_start<BB>(g, &w);
    eval_piece_pass<BB>(g, &w);
    eval_mating_material(g, &w);
    if (g->board.rule_flags & RF_ROYALS_OPPOSED) eval_wrong_corner<BB>(g, &w);
    eval_royal_terms<BB>(g, &w);
    return w;
}
eval_work_t terms(const game_t *g) {
    return g->board.large ? terms_of<bitboard128_t>(g) : terms_of<bitboard64_t>(g);
}

int uncached_eval_side(game_t *g, int side) {
    hash_table_t *cache = g->eval_cache;
    g->eval_cache = nullptr;
    int e = evaluate_position(g, side, -SCORE_MATE, SCORE_MATE);
    g->eval_cache = cache;
    return e;
}
int uncached_eval(game_t *g) { return uncached_eval_side(g, 0); }

int square(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }
int king_steps(const char *a, const char *b) {
    int dr = std::abs(square(a) / 8 - square(b) / 8), df = std::abs(square(a) % 8 - square(b) % 8);
    return dr > df ? dr : df;
}

int material(const game_t *g) { return g->board.material[0] - g->board.material[1]; }
int eval0(game_t *g) { return evaluate_position(g, 0, -SCORE_MATE, SCORE_MATE); }

// ---- start positions ---------------------------------------------------------------

TEST(EvaluationTerms, StartPositionTermsCancel) {
    const setup_fn setups[] = {setup_normal, setup_capablanca, setup_shatranj, setup_xiangqi, setup_grand};
    for (setup_fn setup : setups) {
        game_holder h(setup());
        game_t *g = h.game;
        eval_work_t w = terms(g);
        SCOPED_TRACE(g->variant_name);
        EXPECT_EQ(w.development, 0);
        EXPECT_EQ(w.mobility, 0);
        EXPECT_EQ(w.pawn_score, 0);
        EXPECT_EQ(w.line_score, 0);
        EXPECT_EQ(w.king_score, 0);
        EXPECT_EQ(w.king_place, 0);
        EXPECT_EQ(w.loose_score, 0);
        EXPECT_EQ(w.balance, 0);
        EXPECT_TRUE(w.can_win[0] && w.can_win[1]);
    }
}

TEST(EvaluationTerms, OrthodoxStartCounts) {
    game_holder h(setup_normal());
    eval_work_t w = terms(h.game);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(w.type_count[s], 6);
        EXPECT_EQ(w.pawn_count[s], 8);
        EXPECT_EQ(w.pawn_files[s], 0xff);
        // Q24 + 2 R12 + 2 B8 + 2 N8 + K8 + 8 P1
        EXPECT_EQ(w.attack_weight_sum[s], 24 + 24 + 16 + 16 + 8 + 8);
        EXPECT_EQ(w.king_pressure[s], 0);
    }
    // the front of the white king: d2, e2, f2; its ring adds d1 and f1
    EXPECT_EQ(bb_ref<bitboard64_t>(w.king_front[0]), 0x3800ull);
    EXPECT_EQ(bb_ref<bitboard64_t>(w.king_ring[0]), 0x3828ull);
    EXPECT_EQ(bb_ref<bitboard64_t>(w.king_zone[0]), 0x383828ull);
}

// ---- development and castling -------------------------------------------------------

TEST(EvaluationTerms, LostCastlingAgainstTheRoot) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    const char *root = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    struct {
        const char *fen;
        int side, change;
    } cases[] = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4K1R b kq - 0 1", 0, -15},  // the white king stepped aside
        {"r4k1r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1", 1, 15},
    };
    for (auto c : cases) {
        load(g, c.fen);
        g->root_board = board_t{};  // before any search: no root potential
        const int plain = terms(g).development;
        load(g, root);
        const board_t root_board = g->board;
        load(g, c.fen);
        g->root_board = root_board;
        EXPECT_EQ(terms(g).development - plain, c.change) << c.fen;
        // once the root has lost the potential too there is no penalty
        g->root_board = g->board;
        EXPECT_EQ(terms(g).development, plain) << c.fen;
        // nor after castling
        g->root_board = root_board;
        g->board.castled[c.side] = 1;
        EXPECT_EQ(terms(g).development, plain) << c.fen;
    }
}

TEST(EvaluationTerms, UnmovedPiecesAndCastlingStillToDo) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    struct {
        const char *fen;
        int development;
    } cases[] = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 0},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1", -7},  // black's king has lost its mark
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kq - 0 1", 7},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1", 4},  // one piece developed
    };
    for (auto c : cases) {
        load(g, c.fen);
        EXPECT_EQ(terms(g).development, c.development) << c.fen;
    }
}

// ---- piece pass ------------------------------------------------------------------------

TEST(EvaluationTerms, BishopPairOnBothColours) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    struct {
        const char *fen;
        int bonus;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 30},   // c1 dark, f1 light
        {"4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1", 0},   // c1, g1: both dark
        {"2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1", -30},
        {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0},
    };
    for (auto c : cases) {
        load(g, c.fen);
        eval_work_t w;
        eval_start<bitboard64_t>(g, &w);
        eval_piece_pass<bitboard64_t>(g, &w);
        EXPECT_EQ(w.balance - material(g), c.bonus) << c.fen;
    }
}

TEST(EvaluationTerms, FileSlidersOnOpenFiles) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    struct {
        const char *fen;
        int score;
    } cases[] = {
        {"4k3/pppp4/8/8/8/8/PPPP4/4K2R w - - 0 1", 20},        // open h-file
        {"4k3/pppp4/8/8/8/8/PPPP3R/4K2R w - - 0 1", 45},       // doubled on it
        {"4k3/pppp4/8/8/8/8/1PPP4/R3K3 w - - 0 1", 5},         // half-open a-file
        {"4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 0},         // closed
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 35},                // open file and seventh rank
        {"4k2r/pppp4/8/8/8/8/PPPP4/4K2R w - - 0 1", 0},
        {"4k3/pppp4/8/8/8/8/8/4K2Q w - - 0 1", 20},            // the queen is a file slider too
        {"4k3/pppp4/8/8/8/8/8/Q3K3 w - - 0 1", 5},             // half-open: black's a-pawn
        {"4k3/8/8/8/8/8/1B6/B3K3 w - - 0 1", 2},               // two on a diagonal
    };
    for (auto c : cases) {
        load(g, c.fen);
        EXPECT_EQ(terms(g).line_score, c.score) << c.fen;
    }
}

TEST(EvaluationTerms, DoubledPawnsCountOnce) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    // e3 and e4, both passed: rank terms 2 * 2 + 2 * 3, passer terms 8 + 15
    const int two_passers = 4 + 8 + 6 + 15;
    struct {
        const char *fen;
        int score;
    } cases[] = {
        {"4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", two_passers - 5},
        {"4k3/8/4p3/4p3/8/8/8/4K3 w - - 0 1", -(two_passers - 5)},  // black's, mirrored
        {"4k3/8/8/8/3P4/4P3/8/4K3 w - - 0 1", 4 + 8 + 6 + 15},      // neighbours: not doubled
        {"4k3/8/8/4P3/4P3/4P3/8/4K3 w - - 0 1", 4 + 8 + 6 + 15 + 8 + 24 - 10},
    };
    for (auto c : cases) {
        load(g, c.fen);
        EXPECT_EQ(terms(g).pawn_score, c.score) << c.fen;
    }
}

// A passer's bonus: the passer term scaled by the promotion's worth on 8x8,
// the passer term itself on wider boards.
TEST(EvaluationTerms, PassedPawnOnBothWidths) {
    game_holder normal(setup_normal());
    load(normal.game, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const int promotion = normal.game->rules.promotion_value[find_type(normal.game, 'P')];
    EXPECT_EQ(terms(normal.game).pawn_score, 2 * 1 + promotion * passer_term[8 + 4] / 128);
    game_holder wide(setup_capablanca());
    load(wide.game, "4k5/10/10/10/10/10/4P5/4K5 w - - 0 1");
    EXPECT_EQ(terms(wide.game).pawn_score, 2 * 1 + passer_term[10 + 4]);
    load(wide.game, "4k5/10/4p5/10/10/10/10/4K5 w - - 0 1");
    EXPECT_EQ(terms(wide.game).pawn_score, -(2 * 2 + passer_term[side_view[1][50 + 4]]));
}

TEST(EvaluationTerms, BlockedPawnsGetNoRankTerm) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    load(g, "4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(terms(g).pawn_score, 0);
    load(g, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");  // e4 against d5: neither passed, both free ahead
    EXPECT_EQ(terms(g).pawn_score, 2 * 3 - 2 * 3);
}

// A piece that only hops reaches no square for its mobility on 8x8; joined to
// a knight's leap it counts the leap alone.
TEST(EvaluationTerms, HopsAddNoMobilityOn8x8) {
    game_t *g = builtin::new_record(8, 8);
    move_desc_t d = parse_slide_hop_move("hop (H,V)") | parse_leap_move("leap (2,1)");
    add_piece_type(g, d, d, 0, {}, "", "Cannon-knight", "C,c", "C");
    d = parse_slide_hop_move("hop (H,V)");
    add_piece_type(g, d, d, 0, {}, "", "Cannon", "X,x", "X");
    builtin::add_king(g, PF_ROYAL);
    set_value_by_letter(g, 'C', 500);
    set_value_by_letter(g, 'X', 400);
    finish_variant_setup(g);
    builtin::store_strings(g, "4k3/8/8/8/8/8/8/4K3 w - -", nullptr, "hoppers");
    game_holder h(g);
    const int c = find_type(g, 'C');
    ASSERT_NE(g->rules.mobility_score[c][8], 0);
    // screens on d6, b4 and d1 give the hop lines targets; the leaps reach 8 empty squares
    load(g, "4k3/8/3x4/8/1x1C4/8/8/3xK3 w - - 0 1");
    EXPECT_EQ(terms(g).mobility, g->rules.mobility_score[c][8]);
    load(g, "4k3/8/3x4/8/1x1X4/8/8/3xK3 w - - 0 1");
    EXPECT_EQ(terms(g).mobility, 0);
}


// ---- mating material and the endgame rules ----------------------------------------------

// Knights and bishops cannot mate alone here; which pairs can is set by hand.
struct MatingMaterial : ::testing::Test {
    game_holder h{setup_normal()};
    game_t *g = h.game;
    int knight = find_type(g, 'N'), bishop = find_type(g, 'B');
    void SetUp() override {
        g->rules.flags[knight] |= PF_NO_MATE_ALONE;
        g->rules.flags[bishop] |= PF_NO_MATE_ALONE;
        std::memset(g->rules.pair_mate, 0, sizeof g->rules.pair_mate);
    }
    void pair(int a, int b, bool mates) { g->rules.pair_mate[a][b] = g->rules.pair_mate[b][a] = mates; }
};

TEST_F(MatingMaterial, TwoPiecesMateWhenTheirPairDoes) {
    pair(knight, bishop, true);
    pair(bishop, bishop, true);
    pair(knight, knight, false);
    struct {
        const char *fen;
        bool can_win;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", false},   // one minor piece
        {"4k3/8/8/8/8/8/8/1NN1K1N1 w - - 0 1", true},  // three pieces
        {"4k3/8/8/8/8/8/P7/4KB2 w - - 0 1", true},   // royal and pawn mate together (neither flagged)
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", true},
    };
    for (auto c : cases) {
        load(g, c.fen);
        eval_work_t w = terms(g);
        EXPECT_EQ(w.can_win[0], c.can_win) << c.fen;
        EXPECT_FALSE(w.can_win[1]) << c.fen;
    }
}

TEST_F(MatingMaterial, UnwinnableMaterialScoresOnlyItsPosition) {
    load(g, "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1");
    const int positional = eval0(g);
    EXPECT_LT(positional, 100);
    pair(knight, knight, true);
    EXPECT_GT(evaluate_position(g, 0, -SCORE_MATE, SCORE_MATE), 500);
    // against a pawn the score falls back to the positional part
    pair(knight, knight, false);
    load(g, "4k3/p7/8/8/8/8/8/1N2K1N1 w - - 0 1");
    EXPECT_LT(std::abs(uncached_eval(g)), 60);
    // bare royals: the piece-square sum over 16, no tempo, negated for side 1
    load(g, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(evaluate_position(g, 0, -SCORE_MATE, SCORE_MATE), g->board.pst_sum / 16);
    EXPECT_EQ(evaluate_position(g, 1, -SCORE_MATE, SCORE_MATE), -(g->board.pst_sum / 16));
    // a lone knight: a non-zero sum, returned without tempo, fade or store
    load(g, "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
    const int p = g->board.pst_sum / 16;
    ASSERT_GT(p, 0);
    g->plies[g->ply].reversible = 91;
    const uint64_t stores = g->eval_cache->stores;
    EXPECT_EQ(evaluate_position(g, 0, -SCORE_MATE, SCORE_MATE), p);
    EXPECT_EQ(evaluate_position(g, 1, -SCORE_MATE, SCORE_MATE), -p);
    EXPECT_EQ(g->eval_cache->stores, stores);
}

// Royal, bishop and a-pawn against the bare royal: only the promotion square
// of the other colour, held by the bare royal, draws.
TEST_F(MatingMaterial, WrongColouredCorner) {
    g->board.rule_flags |= RF_ROYALS_OPPOSED;  // orthodox kings leave it clear
    struct {
        const char *fen;
        bool drawn;
    } cases[] = {
        {"k7/8/8/8/8/8/P7/2B1K3 w - - 0 1", true},    // dark bishop, a8 light, held by the king
        {"8/1k6/8/8/8/8/P7/2B1K3 w - - 0 1", true},   // guarded by it
        {"8/8/8/4k3/8/8/P7/2B1K3 w - - 0 1", false},  // too far
        {"k7/8/8/8/8/8/P7/1B2K3 w - - 0 1", false},   // light bishop: the right colour
        {"k7/8/8/8/8/8/1P6/2B1K3 w - - 0 1", false},  // not an edge pawn
        {"2b1k3/p7/8/8/8/8/8/K7 b - - 0 1", true},    // black's, mirrored: a1 dark, c8 light
        {"2b1k3/p7/8/8/8/8/8/4K3 b - - 0 1", false},
    };
    for (auto c : cases) {
        load(g, c.fen);
        eval_work_t w = terms(g);
        if (c.drawn) EXPECT_EQ(w.balance, 0) << c.fen;
        else EXPECT_EQ(w.balance, material(g)) << c.fen;
    }
}

TEST_F(MatingMaterial, BareRoyalIsDrivenToTheEdge) {
    // the rook's side is ahead whatever the squares; the mop-up orders them
    const int centre = (load(g, "8/8/8/3k4/8/8/8/R3K3 w - - 0 1"), eval0(g));
    const int corner = (load(g, "k7/8/8/8/8/8/8/R3K3 w - - 0 1"), eval0(g));
    const int corner_near = (load(g, "k7/8/1K6/8/8/8/8/R7 w - - 0 1"), eval0(g));
    EXPECT_GT(corner, centre);
    EXPECT_GT(corner_near, corner);
    EXPECT_EQ(corner_near - corner, 8 * (7 - 2) + 0);  // king distance 7 to 2, same centre distance of the bare king
    // the same for black, negated, no tempo
    load(g, "K7/8/1k6/8/8/8/8/r7 b - - 0 1");
    EXPECT_EQ(evaluate_position(g, 1, -SCORE_MATE, SCORE_MATE), corner_near);
    // nothing stored: the exit comes before the cache
    const uint64_t stores = g->eval_cache->stores;
    eval0(g);
    EXPECT_EQ(g->eval_cache->stores, stores);
    // the 50-move fade applies to it, clamped at 0 past 101
    load(g, "k7/8/1K6/8/8/8/8/R7 w - - 0 1");
    g->plies[g->ply].reversible = 91;
    EXPECT_EQ(eval0(g), corner_near * 10 / 20);
    g->plies[g->ply].reversible = 120;
    EXPECT_EQ(eval0(g), 0);
}

TEST_F(MatingMaterial, BishopsDriveToTheirCorner) {
    pair(bishop, knight, true);
    // dark bishop: a1 and h8 are the mating corners
    load(g, "7k/8/8/8/8/8/8/2B1KN2 w - - 0 1");
    const int dark_corner = uncached_eval(g);
    load(g, "k7/8/8/8/8/8/8/2B1KN2 w - - 0 1");
    const int light_corner = uncached_eval(g);
    EXPECT_EQ(dark_corner - light_corner, 10 * 35 - 8 * (king_steps("h8", "e1") - king_steps("a8", "e1")));
    // the light bishop prefers a8
    load(g, "7k/8/8/8/8/8/8/3BKN2 w - - 0 1");
    const int dark_for_light = uncached_eval(g);
    load(g, "k7/8/8/8/8/8/8/3BKN2 w - - 0 1");
    EXPECT_EQ(uncached_eval(g) - dark_for_light, 10 * 35 - 8 * (king_steps("a8", "e1") - king_steps("h8", "e1")));
}

TEST_F(MatingMaterial, NoMopUpWhereBaringTheRoyalEndsTheGame) {
    load(g, "k7/8/1K6/8/8/8/8/R7 w - - 0 1");
    eval_work_t w = terms(g);
    int16_t score = 0;
    EXPECT_TRUE(eval_bare_royal<bitboard64_t>(g, &w, &score));
    g->rules.bare_royal_score = 100;
    EXPECT_FALSE(eval_bare_royal<bitboard64_t>(g, &w, &score));
    const uint64_t stores = g->eval_cache->stores;
    eval0(g);
    EXPECT_EQ(g->eval_cache->stores, stores + 1);  // the full evaluation runs and is stored
}

// Chinese chess: the elephants keep to their own half and the guards to their
// own palace, so with them alone neither side can win and only the positional
// part is left; a horse mates. Each position also as its colour mirror.
TEST(EvaluationTerms, ChineseChessElephantsAndGuardsCannotWin) {
    game_holder h(setup_xiangqi());
    game_t *g = h.game;
    struct {
        const char *fen;
        int horse_score;  // 0: unwinnable
    } cases[] = {
        {"4k4/9/9/9/9/9/9/4E4/9/3K5 w - - 0 1", 0},
        {"3k5/9/9/9/9/9/9/2E1E4/9/4K4 w - - 0 1", 0},
        {"4k4/9/9/9/9/9/9/4E4/4A4/4K4 w - - 0 1", 0},
        // however many: the whole army never reaches the other general
        {"4k4/9/9/9/9/2E3E2/9/9/4A4/3K5 w - - 0 1", 0},
        {"3k5/9/9/9/9/2E3E2/9/9/3AKA3/9 w - - 0 1", 0},
        {"4k4/9/9/9/4H4/9/9/9/9/4K4 w - - 0 1", 382},
    };
    for (auto c : cases) {
        for (const std::string &fen : {std::string(c.fen), mirror_fen(c.fen, board_height)}) {
            load(g, fen.c_str());
            const int mover = g->board.side_to_move;
            const int score = uncached_eval_side(g, mover);
            if (c.horse_score) {
                EXPECT_EQ(score, c.horse_score) << fen;
                continue;
            }
            const eval_work_t w = terms(g);
            EXPECT_FALSE(w.can_win[0] || w.can_win[1]) << fen;
            ASSERT_NE(g->board.pst_sum / 16, 0) << fen;
            EXPECT_EQ(score, mover ? -(g->board.pst_sum / 16) : g->board.pst_sum / 16) << fen;
        }
    }
}

// ---- king safety and loose pieces --------------------------------------------------------

TEST(EvaluationTerms, KingPressureCountsInFourteens) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    load(g, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1");
    eval_work_t base;
    eval_start<bitboard64_t>(g, &base);
    eval_piece_pass<bitboard64_t>(g, &base);
    ASSERT_GE(base.attack_weight_sum[1], 96);  // a step of the curve moves the score
    auto king_score = [&](int pressure) {
        eval_work_t w = base;
        w.king_pressure[0] = pressure;
        eval_royal_terms<bitboard64_t>(g, &w);
        return w.king_score;
    };
    // N = pressure / 14, at most 4: equal within a step, lower across one
    EXPECT_EQ(king_score(13), king_score(0));
    EXPECT_LT(king_score(14), king_score(13));
    EXPECT_EQ(king_score(27), king_score(14));
    EXPECT_LT(king_score(28), king_score(27));
    EXPECT_LT(king_score(56), king_score(55));
    EXPECT_EQ(king_score(200), king_score(56));
}

// A royal on its first rank behind three of its own pieces, unattacked and
// unpressed, has danger index 0 and loses nothing; one open front square
// gives index 1. Black has no royal here, so only white's term counts.
TEST(EvaluationTerms, RoyalBehindItsPawnsIsSafe) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    const int black_weight = 24 + 2 * 12 + 2 * 8 + 2 * 8 + 8;  // no king
    struct {
        const char *fen;
        int king_score;
    } cases[] = {
        {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 0},
        {"rnbq1bnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR w - - 0 1",
         -(black_weight * black_weight * king_safety_curve[1] / 9216)},
    };
    for (auto c : cases) {
        load(g, c.fen);
        const eval_work_t w = terms(g);
        ASSERT_EQ(w.attack_weight_sum[1], black_weight);
        EXPECT_EQ(w.king_score, c.king_score) << c.fen;
    }
}

// A defended piece attacked by a cheaper one pays the difference; an
// undefended one pays its value, both over 8.
TEST(EvaluationTerms, LoosePieces) {
    game_holder h(setup_normal());
    game_t *g = h.game;
    const int knight = g->rules.value[find_type(g, 'N')], pawn = g->rules.value[find_type(g, 'P')];
    const int rook = g->rules.value[find_type(g, 'R')];
    struct {
        const char *fen;
        int score;
    } cases[] = {
        {"4k3/8/8/4p3/3N4/2P5/8/4K3 w - - 0 1", -((knight - pawn) / 8)},  // defended by c3
        {"4k3/8/8/4p3/3N4/8/8/4K3 w - - 0 1", -(knight / 8)},             // undefended
        {"4k3/8/8/8/3N4/2P5/8/4K3 w - - 0 1", 0},                         // not attacked
        {"4k3/8/8/3r4/8/8/3P4/3RK3 w - - 0 1", 0},                        // d-pawn blocks both rooks
        {"4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1", 0},                          // each rook hangs: the royal guard does not count
        {"4k3/2n5/8/3R4/8/8/8/4K3 w - - 0 1", -(rook / 8)},
        {"4k3/2n5/8/3R4/8/8/8/3QK3 w - - 0 1", -((rook - knight) / 8)},
    };
    for (auto c : cases) {
        load(g, c.fen);
        EXPECT_EQ(terms(g).loose_score, c.score) << c.fen;
    }
}

// The attack sets of the piece pass are those of the find operation, on
// both widths and for steppers, sliders, side-dependent leapers and hoppers.
TEST(EvaluationTerms, AttackSetsAreThoseOfTheFindOperation) {
    const setup_fn setups[] = {setup_normal, setup_makruk, setup_xiangqi, setup_capablanca, setup_courier};
    for (setup_fn setup : setups) {
        game_holder h(setup());
        game_t *g = h.game;
        sum_over_legal_moves(g, [&](move_t) -> uint64_t {
            sum_over_legal_moves(g, [&](move_t) -> uint64_t {
                eval_work_t w;
                if (g->large) {
                    eval_start<bitboard128_t>(g, &w);
                    eval_piece_pass<bitboard128_t>(g, &w);
                    for (int s = 0; s < 2; s++) {
                        const bitboard128_t &own = g->board.side_pieces.at<bitboard128_t>(s);
                        EXPECT_EQ(w.attacks[s] | w.royal_attacks[s], find_attacked_squares128(&g->board, own, all_squares128, s));
                    }
                } else {
                    eval_start<bitboard64_t>(g, &w);
                    eval_piece_pass<bitboard64_t>(g, &w);
                    for (int s = 0; s < 2; s++) {
                        const bitboard64_t own = g->board.side_pieces.at<bitboard64_t>(s);
                        EXPECT_EQ(w.attacks[s].lo | w.royal_attacks[s].lo, find_attacked_squares64(&g->board, own, all_squares64, s));
                    }
                }
                return 0;
            });
            return 0;
        });
    }
}

// ---- colour mirror ---------------------------------------------------------------------

// The score of a position from side 0's view equals the score of its mirror
// from side 1's view (the tempo goes to the side to move in both).
void expect_mirror_symmetry(game_t *g, const std::string &fen) {
    load(g, fen.c_str());
    const int here[2] = {uncached_eval_side(g, 0), uncached_eval_side(g, 1)};
    load(g, mirror_fen(fen, board_height).c_str());
    EXPECT_EQ(uncached_eval_side(g, 1), here[0]) << g->variant_name << ": " << fen;
    EXPECT_EQ(uncached_eval_side(g, 0), here[1]) << g->variant_name << ": " << fen;
}

struct mirror_case_t {
    setup_fn setup;
    std::vector<const char *> fens;
};

TEST(EvaluationSymmetry, TermsMirrorWithTheColours) {
    const mirror_case_t cases[] = {
        {setup_normal,
         {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1",
          "r4rk1/pp3ppp/2n1b3/q2pP3/3P4/P1PB1N2/5PPP/R2QR1K1 b - - 0 1",
          "2kr3r/ppp2ppp/2n5/8/1b1P4/2N2q2/PP3P1P/R1BQK2R w KQ - 0 1",
          "6k1/5ppp/8/3P4/1p6/8/P4PPP/6K1 w - - 0 1",       // passers both ways
          "8/4k3/4p3/4p3/3P4/3P4/4K3/8 w - - 0 1",           // doubled pawns
          "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",                  // bare royal
          "8/8/8/8/8/2k5/8/1KBN4 w - - 0 1",
          "k7/8/8/8/8/8/P7/2B1K3 w - - 0 1",                 // wrong-coloured corner material
          "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1",
          "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"}},
        {setup_capablanca,
         {"r1abqkbcnr/pppp1ppppp/2n7/4p5/4P5/5N4/PPPP1PPPPP/RNABQKBC1R w KQkq - 0 1",
          "5k4/ppp3pppp/10/3P6/10/10/PP3PPPPP/4K5 w - - 0 1",
          "4k5/10/10/10/10/10/10/R3K5 w - - 0 1"}},
        {setup_shatranj,
         {"rnekfenr/pppppppp/8/8/3P4/8/PPP1PPPP/RNEKFENR b - - 0 1", "4k3/8/8/8/8/8/3P4/R3K3 w - - 0 1"}},
        {setup_xiangqi,
         {"rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1",
          "rheakaehr/9/1c5c1/p1p1p1p1p/9/4P4/P1P3P1P/1C5C1/9/RHEAKAEHR b - - 0 1",
          "3k5/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1"}},
        {setup_grand,
         {"r8r/1nbqkmcbn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKMCBN1/R8R w - - 0 1",
          "r8r/1nbqkmcbn1/ppp1pppppp/10/3p6/4P5/10/PPPP1PPPPP/1NBQKMCBN1/R8R w - - 0 1",
          "10/5k4/10/10/10/10/10/10/4K5/R9 w - - 0 1"}},
    };
    for (const auto &c : cases) {
        game_holder h(c.setup());
        ASSERT_NE(h.game, nullptr);
        for (const char *fen : c.fens) expect_mirror_symmetry(h.game, fen);
    }
}

// Boards of other shapes: every position two plies from the start mirrors,
// and no term reads past its tables (the sanitizer build watches that).
game_t *chess_on(int w, int h, const char *start, int excluded_corners) {
    game_t *g = builtin::new_record(w, h);
    builtin::add_chess_pieces(g);
    builtin::add_king(g, PF_ROYAL | PF_CASTLE);
    builtin::add_pawns(g, PF_SET_EP | PF_TAKE_EP, builtin::rank_zone(h - 1), builtin::rank_zone(0), "QRBN");
    builtin::set_double_steps(g, 1, h - 2);
    set_value_by_letter(g, 'Q', 950);
    set_value_by_letter(g, 'R', 500);
    set_value_by_letter(g, 'B', 325);
    set_value_by_letter(g, 'N', 320);
    set_value_by_letter(g, 'P', 100);
    set_value_by_letter(g, 'p', 100);
    if (excluded_corners) {
        const int corners[4] = {0, w - 1, (h - 1) * w, h * w - 1};
        for (int s : corners) exclude_square(g, s);
    }
    finish_variant_setup(g);
    builtin::store_strings(g, start, nullptr, "shape");
    return g;
}

// A 16x8 board crowded with amazons (queen and knight): the square of the
// attackers' weight times the curve passes 2^31, and the danger to the black
// royal still counts for white.
TEST(EvaluationTerms, KingSafetyOfACrowdedBoard) {
    game_t *g = builtin::new_record(16, 8);
    builtin::add_plain_piece(g, parse_slide_hop_move("slide (H,V,D,A)") | parse_leap_move("leap (2,1)"), "Amazon",
                             "A,a", "A", 0);
    builtin::add_chess_pieces(g);
    builtin::add_king(g, PF_ROYAL);
    for (char letter : {'A', 'Q', 'R', 'B', 'N'}) set_value_by_letter(g, letter, 500);
    finish_variant_setup(g);
    builtin::store_strings(g, "k15/16/16/16/16/16/16/K15 w - - 0 1", nullptr, "amazons");
    game_holder h(g);
    load(g, "KRBAAAAAAAAAAAAA/AAAAAAAAAAAAAAAA/AAAAAAAAAAAAAAAA/AAAAAAAAAAAAAAAA/AAAAAAAAAAAAAAAA/"
            "AAAAAAAAAAAAAAAA/AAAAAAAkAAAAAAAA/rbnAAAAAAAAAAAAA w - - 0 1");
    const eval_work_t w = terms(g);
    ASSERT_TRUE(w.type_count[0] > 3 && w.type_count[1] > 3);
    const int64_t weight = w.attack_weight_sum[0];
    ASSERT_GT(weight * weight * king_safety_curve[25], int64_t(INT32_MAX));
    // the white royal is far from the three black pieces: the black one's
    // danger dominates
    EXPECT_GT(w.king_score, weight * weight * king_safety_curve[25] / 9216);
}

TEST(EvaluationSymmetry, OtherBoardShapes) {
    struct {
        int w, h, excluded;
        const char *start;
    } shapes[] = {
        {16, 8, 0, "rnbqkbnrrnbbqnbr/pppppppppppppppp/16/16/16/16/PPPPPPPPPPPPPPPP/RNBQKBNRRNBBQNBR w - - 0 1"},
        {8, 16, 0, "rnbqkbnr/pppppppp/8/8/8/8/8/8/8/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
        {12, 10, 1, "1rnbqkbbnrq1/pppppppppppp/12/12/12/12/12/12/PPPPPPPPPPPP/1RNBQKBBNRQ1 w - - 0 1"},
    };
    for (auto s : shapes) {
        game_holder h(chess_on(s.w, s.h, s.start, s.excluded));
        game_t *g = h.game;
        ASSERT_TRUE(g->large);
        load(g, s.start);
        std::vector<std::string> fens;
        sum_over_legal_moves(g, [&](move_t) -> uint64_t {
            sum_over_legal_moves(g, [&](move_t) -> uint64_t {
                fens.push_back(write_fen(g));
                return 0;
            });
            return 0;
        });
        ASSERT_GT(fens.size(), 100u);
        for (const auto &fen : fens) expect_mirror_symmetry(g, fen);
    }
}

}  // namespace
