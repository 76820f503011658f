/*
 * Feeds FEN texts to parse_fen and compares the resulting board, keys, castling marks, holdings
 * and clock with expected values. prepared() turns a set-up record into an owned game whose errors
 * arrive in capture_error, which adds to two namespace-level variables. Fen::parse() empties these
 * before each text, so its tests see the errors of the latest text; the other tests call parse_fen
 * directly and let errors add up. Castling definitions are globals that a parse can rewrite, so
 * tests read them straight after parsing. Hash keys or tables are initialised before a record is
 * built.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "board/castle.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/movedesc.h"
#include "board/pieces.h"
#include "board/random.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "support/game_fixture.h"
#include "support/perft_walk.h"

namespace {

// The error hook is a plain function without a context argument, so what it collects has to live
// outside the game record.
std::string errors;
int error_calls = 0;

void capture_error(const char *format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    // Messages longer than 1023 characters are cut here; the call still counts once.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    errors += buf;
    error_calls++;
}

const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Bits 0 to 7 and 56 to 63, the first and the eighth rank.
constexpr bitboard64_t BACK_RANKS = 0xff000000000000ffull;

// Maps a name to rank * 8 + file, so a1 is 0 and e3 is 4 + 2 * 8 = 20. It fits 8-file boards with
// one-digit ranks only.
int sq(const char *name) { return (name[0] - 'a') + (name[1] - '1') * 8; }

// A record ready for parse_fen: histories present, errors captured.
game_ptr prepared(game_t *g) {
    // A failed set-up passes through as an empty pointer, which callers must test before they use
    // the game.
    if (g) {
        reset_game(g);
        g->error_output = capture_error;
    }
    // Clearing comes last, so nothing reported during the set-up or the reset is charged to the
    // first text.
    errors.clear();
    error_calls = 0;
    return game_ptr(g);
}

// Kings and rooks on 16 files and 8 ranks: the widest 128-bit board.
game_t *setup_wide() {
    game_t *g = new_variant_record();
    // 16 * 8 = 128 squares use each bit of the wide bitboard. A square is rank * 16 + file, so the
    // top rank starts at 112.
    init_board_geometry(g, 16, 8);
    reset_piece_slots();
    move_desc_t rook = parse_slide_hop_move("slide (H,V)");
    add_piece_type(g, rook, rook, 0, {}, "", "Rook", "R,r", "R");
    move_desc_t king = parse_leap_move("leap (0,1)|(1,1)");
    add_piece_type(g, king, king, PF_ROYAL | PF_CASTLE, {}, "", "King", "K,k", "K");
    finish_variant_setup(g);
    return g;
}

class Fen : public ::testing::Test {
protected:
    // The assertion is fatal, and a fatal failure in SetUp keeps the test body from running on an
    // empty pointer.
    void SetUp() override {
        init_hash_keys();
        game = prepared(setup_normal());
        ASSERT_TRUE(game);
    }
    board_t &b() { return game->board; }
    // The record is not rebuilt between texts, so a second parse in one test also shows that
    // leftovers of the first are replaced.
    void parse(const std::string &text) {
        errors.clear();
        error_calls = 0;
        parse_fen(game.get(), text.c_str());
    }
    game_ptr game;
};

}  // namespace

TEST_F(Fen, OrthodoxStart) {
    parse(START);
    EXPECT_EQ(error_calls, 0);
    EXPECT_EQ(bb_popcount(b().side_pieces.w64[0]), 16);
    EXPECT_EQ(bb_popcount(b().side_pieces.w64[1]), 16);
    EXPECT_EQ(b().side_to_move, 0);
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS);  // kings included, pawns not
    EXPECT_EQ(b().unmoved.hi, 0u);
    EXPECT_EQ(b().royal.lo, (1ull << 4) | (1ull << 60));
    // 0 means that no en-passant square is set, so a1 cannot serve as a real one.
    EXPECT_EQ(b().ep_square, 0);
    EXPECT_EQ(game->plies[0].reversible, 0);
    EXPECT_EQ(game->ply, 0);
    // The king adds nothing: 800 + 640 + 650 + 1000 + 950 = 4040 covers the other fifteen men.
    EXPECT_EQ(b().material[0], 8 * 100 + 2 * 320 + 2 * 325 + 2 * 500 + 950);
    EXPECT_EQ(b().material[1], b().material[0]);
    // Both keys are rebuilt from the table below instead of from the parsed board, so a misplaced
    // piece cannot cancel itself out.
    uint64_t hash = 0, pawn_hash = 0;
    // Listed from rank 1 upwards, the reverse of FEN order, so that r * 8 + f is the square.
    const char *rows[] = {"RNBQKBNR", "PPPPPPPP", "", "", "", "", "pppppppp", "rnbqkbnr"};
    // The position in this string is the type number: N 0, B 1, R 2, Q 3, K 4. Pawns follow as 5
    // for White and 6 for Black, because each side has its own pawn type.
    const char *letters = "NBRQK";
    for (int r = 0; r < 8; r++)
        for (int f = 0; rows[r][f]; f++) {
            char c = rows[r][f];
            // Lower-case letters sort behind upper-case ones in ASCII, so the comparison gives 1
            // for Black; subtracting 32 then yields the capital.
            int side = c >= 'a';
            char upper = side ? char(c - 32) : c;
            int type = upper == 'P' ? 5 + side : int(std::string(letters).find(upper));
            EXPECT_EQ(b().piece_at[r * 8 + f], type);
            hash ^= piece_key[type][side][r * 8 + f];
            if (type == game->rules.pawn_type[side]) pawn_hash ^= piece_key[type][side][r * 8 + f];
        }
    // With a key table still full of zeros, the comparisons below would hold trivially.
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(b().hash, hash);
    EXPECT_EQ(b().pawn_hash, pawn_hash);
    // Counters are indexed by the low 16 bits of the key, and the parsed position counts as its
    // own first occurrence.
    EXPECT_EQ(game->repetition_count[hash & 0xffff], 1);
}

TEST_F(Fen, BlackToMoveAppliesTheSideKey) {
    parse(START);
    uint64_t white = b().hash;
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(b().side_to_move, 1);
    // Placement and rights are the same in both texts, so the side key is the whole difference.
    EXPECT_EQ(b().hash, white ^ side_key);
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -");
    // The unknown side letter x reads as White.
    EXPECT_EQ(b().side_to_move, 0);
}

TEST_F(Fen, EnPassantFields) {
    // ep is the square passed over and victim the square of the pawn to be taken. With one square
    // in the text the victim follows from the side to move: e3 with Black to move gives e4, one
    // rank up, and d6 with White to move gives d5, one rank down.
    struct row_t {
        const char *fen;
        int ep, victim;
    } rows[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", sq("e3"), sq("e4")},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3e4 0 1", sq("e3"), sq("e4")},
        {"rnbqkbnr/ppp1pppp/8/3p4/8/8/PPPPPPPP/RNBQKBNR w KQkq d6 0 2", sq("d6"), sq("d5")},
        {"rnbqkbnr/ppp1pppp/8/3p4/8/8/PPPPPPPP/RNBQKBNR w KQkq d6d5", sq("d6"), sq("d5")},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.fen);
        parse(r.fen);
        EXPECT_EQ(b().ep_square, r.ep);
        EXPECT_EQ(b().ep_victim, r.victim);
    }
}

TEST_F(Fen, HalfMoveClockAndMissingFields) {
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 12 30");
    EXPECT_EQ(game->plies[0].reversible, 12);
    // a castling field that starts with a digit is absent: royals keep their marks
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w 7");
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS);
    EXPECT_EQ(game->plies[0].reversible, 7);
    // the text ends after the placement
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(b().side_to_move, 0);
    // Without a castling field at all, e1 and e8 lose their marks just as they do for "-". That
    // differs from the text above, where a digit stands in the field's place.
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS & ~((1ull << 4) | (1ull << 60)));
    EXPECT_EQ(game->plies[0].reversible, 0);
}

TEST_F(Fen, CastlingFields) {
    const bitboard64_t kings = (1ull << 4) | (1ull << 60);
    const bitboard64_t rooks = 1ull | (1ull << 7) | (1ull << 56) | (1ull << 63);
    // "-": the kings lose their marks, the others keep them
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -");
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS & ~kings);
    // a missing letter makes its wing unavailable: the rook loses the mark
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kkq -");
    // Q is missing, so a1 (bit 0) loses its mark. The king keeps its own because K still grants
    // the other wing.
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS & ~1ull);
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq -");
    // Here k is missing, which costs h8, bit 63.
    EXPECT_EQ(b().unmoved.lo, BACK_RANKS & ~(1ull << 63));
    // rook files: every other piece of the side loses its mark
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -");
    EXPECT_EQ(b().unmoved.lo, kings | rooks);
    // A castling's piece set holds king and rook together: e1 and h1 for White's short wing, a8
    // and e8 for Black's long one. A rook file to the right of the king means short, to the left
    // long.
    EXPECT_EQ(castle_short_pieces64[0], (1ull << 4) | (1ull << 7));
    EXPECT_EQ(castle_long_pieces64[1], (1ull << 56) | (1ull << 60));
}

TEST_F(Fen, Holdings) {
    parse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR [QQnxp] b KQkq -");
    // Capitals go to White's hand and small letters to Black's: two queens (type 3), one knight
    // (0) and one black pawn (6). The x adds to none of these counts.
    EXPECT_EQ(b().holdings[3][0], 2);
    EXPECT_EQ(b().holdings[0][1], 1);
    EXPECT_EQ(b().holdings[6][1], 1);
    EXPECT_EQ(b().side_to_move, 1);
    parse("8/8/8/8/8/8/8/8[] w");
    // Empty brackets leave nothing of the queens from the previous text.
    EXPECT_EQ(b().holdings[3][0], 0);
}

TEST_F(Fen, ListedPiecesAreThoseParseFenPlaces) {
    constexpr int capacity = 2 * MAX_SQUARES;
    fen_piece_t pieces[capacity];
    for (const char *text : {START, "4k3/8/8/8/8/8/8/4K3/ [QQnxp] b -", "8/8/8/8/8/8/8/8 w"}) {
        // Listing runs before this text is parsed, so its answer cannot come from the board it is
        // compared with.
        const int n = list_fen_pieces(game.get(), text, pieces, capacity);
        parse(text);
        int placed = 0, in_hand[MAX_TYPES][2] = {};
        for (int i = 0; i < n; i++) {
            const fen_piece_t &p = pieces[i];
            // A negative square marks a piece in hand.
            if (p.square < 0) {
                in_hand[p.type][p.side]++;
                continue;
            }
            placed++;
            EXPECT_EQ(b().piece_at[p.square], p.type) << text << " " << p.square;
            EXPECT_TRUE(bb_has(b().side_pieces.w64[p.side], p.square)) << text << " " << p.square;
        }
        // The loop shows that listed pieces are on the board; equal totals show that the board
        // holds no piece the list left out.
        EXPECT_EQ(placed, bb_popcount(b().side_pieces.w64[0] | b().side_pieces.w64[1])) << text;
        for (int t = 0; t < MAX_TYPES; t++)
            for (int side = 0; side < 2; side++) EXPECT_EQ(in_hand[t][side], b().holdings[t][side]) << text;
    }
    // An unknown letter gives -1 instead of a partial count.
    EXPECT_EQ(list_fen_pieces(game.get(), "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", pieces, capacity), -1);
    // A full array ends the listing early without an error: 3 of the 32 pieces are reported.
    EXPECT_EQ(list_fen_pieces(game.get(), START, pieces, 3), 3);
}

TEST_F(Fen, UnknownLetterGivesOneErrorLine) {
    const char *text = "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 5";
    // 42 is neither the 5 in the text nor a reset value of 0, so finding it afterwards proves that
    // the clock field was never reached.
    game->plies[0].reversible = 42;
    parse(text);
    EXPECT_EQ(error_calls, 1);
    EXPECT_EQ(errors, std::string("Error: unknown piece type 'X' (bad FEN ") + text + ")\n");
    // the twelve pieces before the letter stay, with their keys and marks
    EXPECT_EQ(bb_popcount(b().side_pieces.w64[1]), 12);
    EXPECT_EQ(bb_popcount(b().side_pieces.w64[0]), 0);
    // The four pawns still carry marks here, unlike after a complete start position, and the king
    // keeps his without a castling field being read.
    EXPECT_EQ(b().unmoved.lo, b().side_pieces.w64[1]);
    EXPECT_EQ(b().side_to_move, 0);
    EXPECT_EQ(b().ep_square, 0);
    EXPECT_EQ(game->plies[0].reversible, 42);
    uint64_t hash = 0;
    for (bitboard64_t s = b().side_pieces.w64[1]; s;) {
        int q = bb_pop(s);
        hash ^= piece_key[b().piece_at[q]][1][q];
    }
    // No side key is mixed in: the text says b, but reading ended before that field and White
    // stays to move.
    EXPECT_EQ(b().hash, hash);
}

TEST_F(Fen, SlashBehindTheLastRank) {
    parse("rnbqkbnr/pppppppp/8/8/8/8/8/4K3/ b kq -");
    EXPECT_EQ(error_calls, 0);
    EXPECT_EQ(b().side_to_move, 1);
    EXPECT_TRUE(bb_has(b().side_pieces.w64[0], 4));
    // White has no rights in "kq", so the king on e1 is unmarked and only Black's back rank
    // remains.
    EXPECT_EQ(b().unmoved.lo, 0xff00000000000000ull);
}

TEST_F(Fen, NullTextChangesNothing) {
    parse(START);
    uint64_t hash = b().hash;
    parse_fen(game.get(), nullptr);
    EXPECT_EQ(b().hash, hash);
}

// Texts that must neither write outside the position nor read past the text.
TEST_F(Fen, HostileTexts) {
    // Long enough to run past the limits checked below: a hand stops at 127 pieces of a type and
    // the clock at 255.
    const std::string many_q(300, 'Q');
    const std::string long_clock = "8/8/8/8/8/8/8/4K3 w - - " + std::string(300, '9');
    // errors is the expected number of messages. Overfull ranks count as errors: in "1919191919"
    // the first two digits already make ten files, and in "7K1" the king fills the eighth. Bare
    // slashes pass, but a piece behind the eighth slash has no rank left. Odd castling, clock,
    // holdings or en-passant fields are tolerated silently.
    struct row_t {
        std::string fen;
        int errors;
    } rows[] = {
        {"rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1},
        {"1919191919", 1},
        {"z9", 1},
        {"9/8/8/8/8/8/8/8 w", 1},
        {"8/8/8/8/8/8/8/8/8 w", 1},
        {"8/8/8/8/8/8/8/7K1", 1},
        {"////////", 0},
        {"////////K", 1},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w !~ -", 0},
        {"8/8/8/8/8/8/8/R6R w HAha -", 0},
        {long_clock, 0},
        {"8/8/8/8/8/8/8/8[" + many_q + "] w", 0},
        {"8/8/8/8/8/8/8/8[QQ", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - z9", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - e", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - e3e", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - a1", 0},
        {"4k3/8/8/8/8/8/8/4K3 b - h8", 0},
        {"", 0},
        {"   ", 0},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.fen);
        parse(r.fen);
        EXPECT_EQ(error_calls, r.errors);
        // Whatever the text, a 64-square game must leave the upper half of the wide set empty, and
        // no square may belong to both sides.
        EXPECT_EQ(b().unmoved.hi, 0u);
        EXPECT_EQ(b().side_pieces.w64[0] & b().side_pieces.w64[1], 0u);
    }
    parse(long_clock);
    EXPECT_EQ(game->plies[0].reversible, 255);
    parse("8/8/8/8/8/8/8/8[" + many_q + "] w");
    EXPECT_EQ(b().holdings[3][0], 127);
    parse("8/8/8/8/8/8/8/8[QQ");
    // A missing closing bracket does not discard the pieces read so far.
    EXPECT_EQ(b().holdings[3][0], 2);
    // For a1 with White to move the victim would lie one rank below the board, and for h8 with
    // Black to move one rank above it. "e3e" breaks off inside its second square, so the whole
    // field is dropped.
    for (const char *fen : {"4k3/8/8/8/8/8/8/4K3 w - a1", "4k3/8/8/8/8/8/8/4K3 w - e3e", "4k3/8/8/8/8/8/8/4K3 b - h8"}) {
        parse(fen);
        EXPECT_EQ(b().ep_square, 0) << fen;
    }
    // rook letters without a king do not castle and do not strip marks
    parse("8/8/8/8/8/8/8/R6R w HAha -");
    EXPECT_EQ(b().unmoved.lo, 0x81u);
}

TEST(FenWide, RunsOfTwoDigits) {
    init_hash_keys();
    game_ptr game = prepared(setup_wide());
    ASSERT_TRUE(game);
    ASSERT_EQ(game->large, 1);
    board_t &b = game->board;
    struct row_t {
        const char *fen;
        // File index expected for Black's king. In "K10k4" it is 1 + 10 = 11. "K21k11" reads 2 and
        // 1 separately, since 21 exceeds the 16 files, giving 1 + 2 + 1 = 4, while 11 is one run:
        // 4 + 1 + 11 = 16. A 0 moves nothing.
        int black_king_file;
    } rows[] = {
        {"K10k4/16/16/16/16/16/16/16 w", 11},
        {"K12k2/16/16/16/16/16/16/16 w", 13},
        {"K21k11/16/16/16/16/16/16/16 w", 4},
        {"K0k14/16/16/16/16/16/16/16 w", 1},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.fen);
        parse_fen(game.get(), r.fen);
        // Errors are not cleared between rows, so one message from an earlier row would fail the
        // later ones too.
        EXPECT_EQ(error_calls, 0);
        EXPECT_EQ(b.side_pieces.w128[1], bb_square<bitboard128_t>(7 * 16 + r.black_king_file));
        EXPECT_EQ(b.side_pieces.w128[0], bb_square<bitboard128_t>(7 * 16));
    }
    // the seventeenth square of a rank is refused
    parse_fen(game.get(), "K16/16/16/16/16/16/16/16 w");
    EXPECT_EQ(error_calls, 1);
    // The king read before the overflow stays: 1 + 16 makes seventeen squares.
    EXPECT_EQ(bb_popcount(b.side_pieces.w128[0]), 1);
}

TEST(FenWide, RookFileCastlingAndEnPassant) {
    init_hash_keys();
    game_ptr game = prepared(setup_wide());
    ASSERT_TRUE(game);
    board_t &b = game->board;
    // king on file h, rooks on a and p of both first ranks
    parse_fen(game.get(), "r6k7r/16/16/16/16/16/16/R6K7R w PApa p3 9");
    EXPECT_EQ(error_calls, 0);
    // "R6K7R" puts the rooks on files 0 and 15 and the king on 1 + 6 = 7; the top rank adds 112 to
    // each.
    bitboard128_t marks = bb_square<bitboard128_t>(0) | bb_square<bitboard128_t>(7) | bb_square<bitboard128_t>(15) |
                          bb_square<bitboard128_t>(112) | bb_square<bitboard128_t>(119) |
                          bb_square<bitboard128_t>(127);
    EXPECT_EQ(b.unmoved, marks);
    EXPECT_EQ(castle_short_pieces128[0], bb_square<bitboard128_t>(7) | bb_square<bitboard128_t>(15));
    EXPECT_EQ(castle_long_pieces128[1], bb_square<bitboard128_t>(112) | bb_square<bitboard128_t>(119));
    EXPECT_EQ(b.ep_square, 2 * 16 + 15);
    // White is to move, so the victim of p3 (47) lies one rank lower, at 31.
    EXPECT_EQ(b.ep_victim, 1 * 16 + 15);
    EXPECT_EQ(game->plies[0].reversible, 9);
    // files beyond the board, and a letter naming the king's own file, are skipped
    parse_fen(game.get(), "r6k7r/16/16/16/16/16/16/R6K7R w Zzh");
    // No letter grants a usable right, so both kings lose their marks and the four rooks keep
    // theirs.
    EXPECT_EQ(b.unmoved, bb_square<bitboard128_t>(0) | bb_square<bitboard128_t>(15) | bb_square<bitboard128_t>(112) |
                             bb_square<bitboard128_t>(127));
}

// Rook-file rights redefine a castling for their own position only: the next
// FEN castles by the set-up's definitions again.
TEST(FenBuiltin, EachPositionStartsFromTheSetUpsCastlings) {
    const struct {
        setup_fn setup;
        const char *rook_files, *plain;
        // Moves of the plain position at depth 1. In the orthodox one the rooks have 10 and 9, the
        // king 5 and castling 2, together 26; on ten files 11 + 10 + 5 + 2 = 28. A castling lost
        // or misdefined changes the count.
        uint64_t plain_moves;
    } cases[] = {
        {setup_normal, "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 26},
        {setup_capablanca, "r5k2r/10/10/10/10/10/10/R5K2R w JAja - 0 1", "r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1", 28},
    };
    start_tables();
    for (const auto &c : cases) {
        game_ptr game = prepared(c.setup());
        ASSERT_TRUE(game);
        SCOPED_TRACE(game->variant_name);
        parse_fen(game.get(), c.plain);
        EXPECT_EQ(perft_count(game.get(), 1), c.plain_moves);
        // Snapshot of the globals for one wing of each side, in both bitboard widths, taken before
        // the rook-file text can rewrite them.
        const bitboard128_t short_pieces = castle_short_pieces128[0], long_pieces = castle_long_pieces128[1];
        const bitboard64_t short_pieces64 = castle_short_pieces64[0], long_pieces64 = castle_long_pieces64[1];
        const uint8_t short_to = castle_short_king_to[0], long_to = castle_long_king_to[1];
        parse_fen(game.get(), c.rook_files);
        // The same plain text again: from here on, differences can only come from the rook-file
        // text in between.
        parse_fen(game.get(), c.plain);
        EXPECT_EQ(perft_count(game.get(), 1), c.plain_moves);
        EXPECT_EQ(castle_short_pieces128[0], short_pieces);
        EXPECT_EQ(castle_long_pieces128[1], long_pieces);
        EXPECT_EQ(castle_short_pieces64[0], short_pieces64);
        EXPECT_EQ(castle_long_pieces64[1], long_pieces64);
        EXPECT_EQ(castle_short_king_to[0], short_to);
        EXPECT_EQ(castle_long_king_to[1], long_to);
    }
}

// The en-passant field names its squares as moves do: on a board of ten ranks
// under a GUI that counts ranks from 0, e3 is the square a console calls e4.
TEST(FenBuiltin, EnPassantSquaresAreReadWithTheNamesOfMoves) {
    init_hash_keys();
    game_ptr game = prepared(setup_grand());
    ASSERT_TRUE(game);
    const int e4 = 3 * 10 + 4, e5 = 4 * 10 + 4;  // counted from rank 1
    // The white pawn stands on e5, square 44, having passed 34. Under GUI names the 3 of e3 is the
    // rank index itself, 3 * 10 + 4 = 34; under console names e4 gives (4 - 1) * 10 + 4, the same
    // square.
    struct row_t {
        bool gui_names;
        const char *field;
        int ep, victim;
    } rows[] = {
        {true, "e3", e4, e5},
        {true, "e3e4", e4, e5},
        {false, "e4", e4, e5},
        {false, "e4e5", e4, e5},
        {false, "e3", e4 - 10, e5 - 10},
        // two-digit ranks: no rank 10 among the GUI's names
        {true, "e10e9", 0, 0},
        {false, "e10e9", 9 * 10 + 4, 8 * 10 + 4},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.field);
        // The flag takes effect at parse time, so one record can serve both naming schemes.
        game->gui_square_names = r.gui_names;
        parse_fen(game.get(), (std::string("k9/10/10/10/10/3pP5/10/10/10/K9 b - ") + r.field + " 0 1").c_str());
        EXPECT_EQ(error_calls, 0) << errors;
        EXPECT_EQ(game->board.ep_square, r.ep);
        EXPECT_EQ(game->board.ep_victim, r.victim);
    }
}

TEST(FenBuiltin, EveryStartPositionParsesCleanly) {
    init_hash_keys();
    setup_fn setups[] = {setup_normal,   setup_knightmate, setup_berolina, setup_amazon,     setup_maharaja,
                         setup_pocket_knight, setup_spartan, setup_shatranj, setup_makruk,  setup_burmese,
                         setup_courier,  setup_xiangqi,    setup_capablanca, setup_gothic,   setup_janus,
                         setup_grand,    setup_indian_grand};
    for (setup_fn setup : setups) {
        game_ptr game = prepared(setup());
        ASSERT_TRUE(game);
        SCOPED_TRACE(game->variant_name);
        parse_fen(game.get(), game->start_fen);
        EXPECT_EQ(error_calls, 0) << errors;
        for (int side = 0; side < 2; side++) {
            // large decides which width of the piece sets the game uses.
            int pieces = game->large ? bb_popcount(game->board.side_pieces.w128[side])
                                     : bb_popcount(game->board.side_pieces.w64[side]);
            EXPECT_GT(pieces, 0) << side;
        }
    }
}
