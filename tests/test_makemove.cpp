/*
 * Plays moves with make_move, takes them back with unmake_move and checks that the position comes
 * back exactly. Two helpers carry the walk: expect_consistent compares incrementally kept members
 * with a recomputation, and expect_same_position compares two positions member by member.
 * checked_perft applies both to the generated moves of each node, then recurses through the legal
 * ones and counts leaves. The tests behind it play single hand-encoded moves and look at material,
 * flags, keys, the clock and the repetition scan.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/pieces.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/game_fixture.h"
#include "support/perft_walk.h"

namespace {

// Every member of the position but the in-check flag and the stale entries
// of empty squares.
template <class BB> void expect_same_position(const board_t &a, const board_t &b) {
    // The assertions here are fatal but end this helper only, so callers have to ask
    // HasFatalFailure before they go on.
    ASSERT_EQ(std::memcmp(&a.side_pieces, &b.side_pieces, sizeof a.side_pieces), 0);
    ASSERT_EQ(std::memcmp(&a.type_pieces, &b.type_pieces, sizeof a.type_pieces), 0);
    ASSERT_EQ(std::memcmp(&a.drop_mask, &b.drop_mask, sizeof a.drop_mask), 0);
    ASSERT_TRUE(a.royal == b.royal);
    ASSERT_TRUE(a.unmoved == b.unmoved);
    ASSERT_EQ(a.large, b.large);
    // Taking the occupancy from one position is enough, since the piece sets were compared above.
    BB occupied = a.side_pieces.at<BB>(0) | a.side_pieces.at<BB>(1);
    bb_for_each(occupied, [&](int s) { ASSERT_EQ(a.piece_at[s], b.piece_at[s]) << "square " << s; });
    ASSERT_EQ(a.ep_square, b.ep_square);
    ASSERT_EQ(a.ep_victim, b.ep_victim);
    ASSERT_EQ(std::memcmp(a.holdings, b.holdings, sizeof a.holdings), 0);
    ASSERT_EQ(a.has_holdings, b.has_holdings);
    ASSERT_EQ(a.rules, b.rules);
    ASSERT_EQ(a.material[0], b.material[0]);
    ASSERT_EQ(a.material[1], b.material[1]);
    ASSERT_EQ(a.pst_sum, b.pst_sum);
    ASSERT_EQ(a.hash, b.hash);
    ASSERT_EQ(a.pawn_hash, b.pawn_hash);
    ASSERT_EQ(a.castled[0], b.castled[0]);
    ASSERT_EQ(a.castled[1], b.castled[1]);
    ASSERT_EQ(a.side_to_move, b.side_to_move);
    ASSERT_EQ(a.rule_flags, b.rule_flags);
}

// The incremental members against a recomputation from the piece sets.
template <class BB> void expect_consistent(const board_t &b) {
    const rules_t *r = b.rules;
    // The key consists of the side key and piece-on-square keys; rights, holdings and the
    // en-passant square have no part in it. A new term in the hash has to be added here as well.
    uint64_t hash = b.side_to_move ? side_key : 0, pawn_hash = 0;
    int32_t material[2] = {0, 0}, pst = 0;
    BB royal{}, by_type{};
    for (int c = 0; c < 2; c++) {
        BB own = b.side_pieces.at<BB>(c);
        for (int t = 0; t < r->num_types; t++) {
            BB set = own & b.type_pieces.at<BB>(t);
            by_type = by_type | set;
            if (r->flags[t] & PF_ROYAL) royal = royal | set;
            bb_for_each(set, [&](int s) {
                ASSERT_EQ(b.piece_at[s], t) << "square " << s;
                hash ^= piece_key[t][c][s];
                if (t == r->pawn_type[c]) pawn_hash ^= piece_key[t][c][s];
                material[c] += r->value[t];
                // One running sum serves both sides, with the side as an index into the table.
                pst += piece_square[t][c][s];
            });
        }
    }
    BB occupied = b.side_pieces.at<BB>(0) | b.side_pieces.at<BB>(1);
    ASSERT_TRUE(bb_empty(b.side_pieces.at<BB>(0) & b.side_pieces.at<BB>(1)));
    // Finds a piece that belongs to a side but to no type, which the loops above would pass over.
    ASSERT_TRUE(by_type == occupied);
    ASSERT_TRUE(bb_ref<BB>(b.royal) == royal);
    // Marks depend on the moves played and cannot be recomputed from the pieces, so the check is
    // merely that none is left on an empty square.
    ASSERT_TRUE(bb_empty(bb_ref<BB>(b.unmoved) & ~occupied));
    ASSERT_EQ(b.hash, hash);
    ASSERT_EQ(b.pawn_hash, pawn_hash);
    ASSERT_EQ(b.material[0], material[0]);
    ASSERT_EQ(b.material[1], material[1]);
    ASSERT_EQ(b.pst_sum, pst);
}

// Perft that checks make and take-back of every generated move, legal or
// not, at every node; answers the leaf count.
template <class BB> uint64_t checked_perft(game_t *g, int depth) {
    board_t *b = &g->board;
    // A full copy taken before anything at this node changes; each take-back is measured against
    // it.
    const board_t before = *b;
    const int64_t ply = g->ply;
    b->in_check = is_in_check(b, b->side_to_move);  // the moves the walk below generates
    move_list_t list;
    generate_moves(&list, b, b->side_to_move);
    for (int i = 0; i < list.count; i++) {
        make_move(g, list.moves[i]);
        expect_consistent<BB>(*b);
        if (::testing::Test::HasFatalFailure()) return 0;
        // The index must be saved while the move is on the board, because unmake_move changes the
        // hash and with it the counter it points to.
        const int index = int(b->hash & 0xffff);
        const int32_t reached = g->repetition_count[index];
        EXPECT_GE(reached, 1);
        unmake_move(g);
        // Taking back has to lower the very counter that making the move raised.
        EXPECT_EQ(g->repetition_count[index], reached - 1);
        EXPECT_EQ(g->ply, ply);
        expect_same_position<BB>(*b, before);
        if (::testing::Test::HasFatalFailure()) return 0;
    }
    uint64_t nodes = 0;
    for_each_legal_move(g, [&](move_t) {
        // The recursion runs with the move still made, so deeper nodes compare against their own
        // copies. At depth 1 each legal move counts as one leaf.
        nodes += depth > 1 ? checked_perft<BB>(g, depth - 1) : 1;
        return !::testing::Test::HasFatalFailure();
    });
    // After a fatal failure the partial count means nothing, so 0 is returned up the recursion.
    return ::testing::Test::HasFatalFailure() ? 0 : nodes;
}

uint64_t checked_perft(game_t *g, int depth) {
    // The template's bitboard type cannot be deduced from the arguments, so a plain call lands in
    // this overload, which picks the width from the record.
    return g->board.large ? checked_perft<bitboard128_t>(g, depth) : checked_perft<bitboard64_t>(g, depth);
}

// A null fen stands for the set-up's own start position; nodes is the leaf count expected at
// depth.
struct walk_case_t {
    const char *name;
    setup_fn setup;
    const char *fen;
    int depth;
    uint64_t nodes;
};

// Counts from fairy-stockfish ("go perft") and the published orthodox figures.
const walk_case_t WALK_CASES[] = {
    {"start", setup_normal, nullptr, 3, 8902},
    {"kiwipete", setup_normal, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
    {"endgame", setup_normal, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
    {"promotions", setup_normal, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"capablanca", setup_capablanca, nullptr, 3, 25228},
    {"xiangqi", setup_xiangqi, nullptr, 2, 1920},
    {"pocketknight", setup_pocket_knight, nullptr, 3, 88617},
    {"capablanca_middlegame", setup_capablanca,
     "r1b2ka2r/1p3pppp1/p1n1q5/2Pp1c2P1/1P6Bp/3Q1N4/P2PPPP2P/R1B2KC2R w KQkq d6 0 1", 2, 2640},
};

// GoogleTest finds this by argument-dependent lookup; without it, failure messages would show the
// struct as raw bytes.
void PrintTo(const walk_case_t &c, std::ostream *os) { *os << c.name; }

class MakeMoveWalk : public ::testing::TestWithParam<walk_case_t> {};

TEST_P(MakeMoveWalk, TakeBackRestoresAndIncrementalStateMatchesRecomputation) {
    const walk_case_t &c = GetParam();
    game_ptr g = new_game(c.setup, c.fen);
    ASSERT_TRUE(g);
    // Static because 65536 counters of four bytes, 256 KiB, are a lot for the stack.
    static int32_t counts_before[65536];
    std::memcpy(counts_before, g->repetition_count, sizeof counts_before);
    // Checking the root first separates a wrongly loaded position from a fault in making moves.
    if (g->board.large) expect_consistent<bitboard128_t>(g->board);
    else expect_consistent<bitboard64_t>(g->board);
    EXPECT_EQ(checked_perft(g.get(), c.depth), c.nodes);
    EXPECT_EQ(g->ply, 0);
    // Equal counters throughout show that the walk left no stray occurrence behind.
    EXPECT_EQ(std::memcmp(counts_before, g->repetition_count, sizeof counts_before), 0);
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, MakeMoveWalk, ::testing::ValuesIn(WALK_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- single moves ----------------------------------------------------------------

class MakeMove : public ::testing::Test {
protected:
    void SetUp() override { g = new_game(setup_normal); }
    void load(const char *fen) { parse_fen(g.get(), fen); }
    int type(char letter) { return find_type(g.get(), letter); }
    game_ptr g;
};

TEST_F(MakeMove, CaptureRemovesTheVictimsValueOnly) {
    load("4k3/8/3p4/8/4N3/8/8/4K3 w - - 0 1");
    int n = type('N'), p = type('p');
    int32_t white = g->board.material[0], black = g->board.material[1];
    // The knight goes from e4 (28) to d6 (43). The victim's square is given separately from the
    // target, though here both are 43.
    make_move(g.get(), encode_capture(n, 0, 28, p, 43, n, 43));
    EXPECT_EQ(g->board.material[0], white);
    EXPECT_EQ(g->board.material[1], black - g->rules.value[p]);
    EXPECT_EQ(g->plies[1].reversible, 0);
}

TEST_F(MakeMove, PromotionChangesMaterialByTheDifference) {
    // The clock starts at 7 so that its reset to 0 by the pawn move can be seen.
    load("4k3/P7/8/8/8/8/8/4K3 w - - 7 1");
    int pawn = type('P'), queen = type('Q');
    int32_t white = g->board.material[0];
    // A promotion is a quiet move whose type on arrival differs from the type that left: pawn from
    // a7 (48), queen on a8 (56).
    make_move(g.get(), encode_quiet(pawn, 0, 48, queen, 56));
    EXPECT_EQ(g->board.material[0], white + g->rules.value[queen] - g->rules.value[pawn]);
    EXPECT_EQ(g->board.piece_at[56], queen);
    EXPECT_EQ(g->plies[1].reversible, 0);
    unmake_move(g.get());
    EXPECT_EQ(g->board.material[0], white);
    EXPECT_EQ(g->board.piece_at[48], pawn);
}

TEST_F(MakeMove, CastlingSetsTheFlagAndTakeBackClearsIt) {
    load("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    int k = type('K'), r = type('R');
    // King e1 to g1 (4 to 6), rook h1 to f1 (7 to 5).
    move_t castle = encode_castle_move(k, 4, 6, r, 7, 5);
    make_move(g.get(), castle);
    EXPECT_EQ(g->board.castled[0], 1);
    EXPECT_EQ(g->board.piece_at[6], k);
    EXPECT_EQ(g->board.piece_at[5], r);
    EXPECT_TRUE(bb_has(bb_ref<bitboard64_t>(g->board.royal), 6));
    EXPECT_EQ(g->plies[1].reversible, 0);
    unmake_move(g.get());
    EXPECT_EQ(g->board.castled[0], 0);
    // Both marks come back with the move, so the same castling is available again.
    EXPECT_TRUE(bb_has(bb_ref<bitboard64_t>(g->board.unmoved), 4));
    EXPECT_TRUE(bb_has(bb_ref<bitboard64_t>(g->board.unmoved), 7));
}

TEST_F(MakeMove, DropTakesFromTheHandAndCountsAsReversible) {
    load("4k3/8/8/8/8/8/8/4K3 w - - 5 1");
    // The orthodox set-up is given a hand directly, without a holdings field in the FEN.
    g->board.has_holdings = 1;
    int n = type('N');
    g->board.holdings[n][0] = 2;
    uint64_t hash = g->board.hash;
    make_move(g.get(), encode_drop(n, 0, 21));
    EXPECT_EQ(g->board.holdings[n][0], 1);
    EXPECT_EQ(g->board.piece_at[21], n);
    // The clock goes on from 5 to 6, whereas captures and pawn moves set it to 0.
    EXPECT_EQ(g->plies[1].reversible, 6);
    // The count in hand leaves no trace in the key: only the new piece and the change of side
    // appear.
    EXPECT_EQ(g->board.hash, hash ^ piece_key[n][0][21] ^ side_key);
    unmake_move(g.get());
    EXPECT_EQ(g->board.holdings[n][0], 2);
    EXPECT_EQ(g->board.hash, hash);
}

TEST_F(MakeMove, SetEpMarksTheSquareBetweenAndTheNextMoveClearsIt) {
    int pawn = type('P'), knight = type('N');
    // From e2 (12) to e4 (28) the pawn passes e3 (20), which becomes the en-passant square, while
    // the pawn's new square becomes the victim.
    make_move(g.get(), encode_quiet(pawn, 0, 12, pawn, 28) | MOVE_SET_EP);
    EXPECT_EQ(g->board.ep_square, 20);
    EXPECT_EQ(g->board.ep_victim, 28);
    make_move(g.get(), encode_quiet(knight, 1, 62, knight, 45));
    EXPECT_EQ(g->board.ep_square, 0);
    unmake_move(g.get());
    // The earlier en-passant square cannot be derived from the knight move, so taking back must
    // restore a saved one.
    EXPECT_EQ(g->board.ep_square, 20);
}

TEST_F(MakeMove, KeepSideLeavesTheSideAndItsKeyAlone) {
    int knight = type('N');
    uint64_t hash = g->board.hash;
    make_move(g.get(), encode_quiet(knight, 0, 6, knight, 21) | MOVE_KEEP_SIDE);
    EXPECT_EQ(g->board.side_to_move, 0);
    // Without MOVE_KEEP_SIDE the side key would be a third term here.
    EXPECT_EQ(g->board.hash, hash ^ piece_key[knight][0][6] ^ piece_key[knight][0][21]);
    unmake_move(g.get());
    EXPECT_EQ(g->board.side_to_move, 0);
    EXPECT_EQ(g->board.hash, hash);
}

TEST_F(MakeMove, TakeBackAtTheSetUpPositionDoesNothing) {
    board_t before = g->board;
    unmake_move(g.get());
    EXPECT_EQ(g->ply, 0);
    EXPECT_EQ(g->board.hash, before.hash);
    // An unguarded take-back would lower this counter and move ply below 0.
    EXPECT_EQ(g->repetition_count[before.hash & 0xffff], 1);
    EXPECT_EQ(count_repetitions(g.get()), 0);
}

TEST_F(MakeMove, KnightsOutAndBackRepeatOnce) {
    int n = type('N');
    const move_t out_back[] = {encode_quiet(n, 0, 6, n, 21), encode_quiet(n, 1, 62, n, 45), encode_quiet(n, 0, 21, n, 6),
                               encode_quiet(n, 1, 45, n, 62)};
    for (move_t m : out_back) make_move(g.get(), m);
    // count_repetitions counts earlier occurrences and leaves out the present one, while the
    // counter below includes it: 1 against 2 after four moves.
    EXPECT_EQ(count_repetitions(g.get()), 1);
    EXPECT_EQ(g->repetition_count[g->board.hash & 0xffff], 2);
    for (move_t m : out_back) make_move(g.get(), m);
    EXPECT_EQ(count_repetitions(g.get()), 2);
}

TEST_F(MakeMove, ScanStopsAtACaptureOrAnIrreversibleMove) {
    load("4k3/8/8/8/8/8/8/RN2K1Nr b - - 0 1");
    int n = type('N'), r = type('R');
    // The rook takes on g1 at ply 1. The next four moves lead back to that position at ply 5,
    // which gives one repetition.
    make_move(g.get(), encode_capture(r, 1, 7, n, 6, r, 6));
    const move_t out_back[] = {encode_quiet(n, 0, 1, n, 18), encode_quiet(r, 1, 6, r, 7), encode_quiet(n, 0, 18, n, 1),
                               encode_quiet(r, 1, 7, r, 6)};
    for (move_t m : out_back) make_move(g.get(), m);
    EXPECT_EQ(count_repetitions(g.get()), 1);
    // a position before the capture is never compared, even with an equal key
    g->plies[0].hash = g->board.hash;
    EXPECT_EQ(count_repetitions(g.get()), 1);
    // nor one before an irreversible move
    g->plies[2].move |= MOVE_IRREVERSIBLE;
    // Index 2 lies between the equal positions at plies 1 and 5, so a scan going back from 5 ends
    // before it reaches 1.
    EXPECT_EQ(count_repetitions(g.get()), 0);
    // A mark closer to the present ends the scan sooner, with the same result.
    g->plies[4].move |= MOVE_IRREVERSIBLE;
    EXPECT_EQ(count_repetitions(g.get()), 0);
}

}  // namespace
