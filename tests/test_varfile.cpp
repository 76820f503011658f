// The variant configuration file: its names, its reader, the variants it
// describes (proven by perft against the built-in set-ups and against node
// counts of an independent engine, fairy-stockfish), and the engine driven
// through pipes with a file on its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "board/castle.h"
#include "board/check.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "board/move.h"
#include "board/movedesc.h"
#include "board/movegen.h"
#include "board/pieces.h"
#include "driver.h"
#include "frontend/frontend.h"
#include "support/game_fixture.h"
#include "support/perft_walk.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "variants/varfile.h"

namespace {

const std::string DATA = std::string(ZELVO_SOURCE_DIR) + "/tests/data/";

// A configuration file with the given text, removed when it goes out of scope.
class temp_file {
public:
    // mkstemp overwrites the six X characters in place, so the template must be a writable array
    // and not a string literal.
    explicit temp_file(const std::string &text) {
        char name[] = "/tmp/zelvo-varfile-XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            size_t done = 0;
            // write may accept fewer bytes than asked, so the loop carries on from what is done.
            // An error or a zero count ends it and leaves a shorter file.
            while (done < text.size()) {
                ssize_t n = write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            close(fd);
        }
    }
    ~temp_file() { std::remove(path_.c_str()); }
    // The pointer stays valid only as long as this object, which also deletes the file when it
    // goes.
    const char *path() const { return path_.c_str(); }

private:
    std::string path_;
};

// A FIFO that no one writes to, removed with its directory when it goes out of scope.
class temp_fifo {
public:
    temp_fifo() {
        char dir[] = "/tmp/zelvo-fifo-XXXXXX";
        if (mkdtemp(dir)) {
            dir_ = dir;
            path_ = dir_ + "/variants.ini";
            if (mkfifo(path_.c_str(), 0600) != 0) path_.clear();
        }
    }
    ~temp_fifo() {
        if (!path_.empty()) std::remove(path_.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    const char *path() const { return path_.c_str(); }

private:
    std::string dir_, path_;
};

// The variant of a file, set up and at its start position; null when it does not load.
game_ptr load(const char *path, const char *name) {
    start_tables();
    return ready_game(load_variant_file(path, name));
}

// The file is deleted when this returns, so whatever a test later reads from the game must have
// been taken over during loading.
game_ptr load_text(const std::string &text, const char *name = "V") {
    temp_file f(text);
    return load(f.path(), name);
}

const std::string BOARD8 = "Variant: V\nBoard: 8x8\n";
// Ends without an empty line, so the piece is still open and lines appended after it, such as
// "Castle:", belong to the king.
const std::string KING = "Piece: King\nMove: leap (0,1)|(1,1)\nSymbol: \"K\", \"K,k\"\nFlags: royal\n";

uint64_t perft_at(game_t *g, const char *fen, int depth) {
    // A null fen counts from the position the game already has. Tables that mean the start
    // position by it must therefore put that row first, before another row replaces the position.
    if (fen) parse_fen(g, fen);
    return perft_count(g, depth);
}

}  // namespace

// ---- names ------------------------------------------------------------------------

TEST(VariantFile, NamesAreAppendedInFileOrder) {
    // Blanks around a name are dropped, a line counts only if it begins with "Variant:", and the
    // last line has no newline but is still read.
    temp_file f("# a file\nVariant:   Big Chess\nBoard: 8x8\nVariant: Chess  \t\nnot a Variant: line\nVariant: Last");
    // The list is global and other tests add to it, so only the growth is compared: 3 names, 3
    // again, and none from the missing file.
    std::vector<std::string> before = file_variant_names;
    read_variant_names(f.path());
    read_variant_names(f.path());  // a second reading lists every name again
    read_variant_names("/nonexistent/zelvo.ini");
    ASSERT_EQ(file_variant_names.size(), before.size() + 6);
    EXPECT_EQ(file_variant_count, int(file_variant_names.size()));
    const char *expected[] = {"Big Chess", "Chess", "Last", "Big Chess", "Chess", "Last"};
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(file_variant_names[before.size() + i], expected[i]);
}

// Devices, FIFOs and directories are answered as unreadable, without blocking
// on the open or reading forever.
TEST(VariantFile, OnlyRegularFilesAreRead) {
    temp_fifo fifo;
    ASSERT_NE(std::string(fifo.path()), "");
    for (const char *path : {"/dev/zero", "/dev/null", fifo.path(), "/tmp", "/nonexistent/zelvo.ini"}) {
        std::vector<std::string> before = file_variant_names;
        read_variant_names(path);
        EXPECT_EQ(file_variant_names, before) << path;
        EXPECT_EQ(load_variant_file(path, "Chess"), nullptr) << path;
    }
    temp_file regular("Variant: Chess\nBoard: 8x8\n");
    std::vector<std::string> before = file_variant_names;
    read_variant_names(regular.path());
    EXPECT_EQ(file_variant_names.size(), before.size() + 1);
    game_t *game = load_variant_file(regular.path(), "Chess");
    EXPECT_NE(game, nullptr);
    free_game(game);
}

TEST(VariantFile, LastLineWithItsNewlineIsListedOnce) {
    temp_file f("Variant: Only\n");
    size_t before = file_variant_names.size();
    read_variant_names(f.path());
    ASSERT_EQ(file_variant_names.size(), before + 1);
    EXPECT_EQ(file_variant_names.back(), "Only");
}

// ---- sections -----------------------------------------------------------------------

TEST(VariantFile, FirstSectionHoldingTheNameIsLoaded) {
    // The wanted name is looked for inside the section's name, so "Chess" already matches "Big
    // Chess" and its 10x8 board wins over the later exact match.
    temp_file f("Variant: Big Chess\nBoard: 10x8\n" + KING + "\nVariant: Chess\nBoard: 8x8\n");
    game_ptr g = load(f.path(), "Chess");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(board_width, 10);  // the Big Chess section
    // The game carries the name that was asked for, not the one written in the section.
    EXPECT_STREQ(g->variant_name, "Chess");
    EXPECT_EQ(g->rules.num_types, 1);
    g = load(f.path(), "Big Chess");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(board_width, 10);
    EXPECT_EQ(load(f.path(), "Shogi"), nullptr);
    EXPECT_EQ(load("/nonexistent/zelvo.ini", "Chess"), nullptr);
}

TEST(VariantFile, SectionEndsAtTheNextVariantLine) {
    temp_file f("Variant: A\nBoard: 8x8\n" + KING + "Variant: B\nBoard: 10x8\n" + KING +
                "Rule: stalemate win\nVariant: C\nBoard: 16x8\nRule: checkmate draw\n");
    game_ptr g = load(f.path(), "B");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(board_width, 10);
    // "stalemate win" is a win for the side that stalemates, hence the negative score for the side
    // to move.
    EXPECT_EQ(g->rules.stalemate_score, -16000);
    // Had reading run on into section C, "checkmate draw" would have made this 0.
    EXPECT_EQ(g->rules.checkmate_score, -16000);  // section C has no effect
}

TEST(VariantFile, BoardLines) {
    const struct {
        const char *board;
        bool loads;
        int width, height;
    } cases[] = {
        {"8x8", true, 8, 8},    {"8x4", true, 8, 4},     {"16x8", true, 16, 8},  {"8x1", true, 8, 1},
        {"1x16", true, 1, 16},  {"7x7", false, 0, 0},    {"17x8", false, 0, 0},  {"12x12", false, 0, 0},
        {"0x8", false, 0, 0},   {"8x0", false, 0, 0},    {"10 x 8", false, 0, 0}, {"x8", false, 0, 0},
        {"8x", false, 0, 0},    {"ten", false, 0, 0},    {"", false, 0, 0},      {"99999999999999x8", false, 0, 0},
        {"-8x8", false, 0, 0},  {" 10x8 junk", true, 10, 8},
    };
    // 12x12 and 17x8 need 144 and 136 squares, more than 128 bits can hold, and the fourteen-digit
    // width does not fit an int. Text after a valid size is ignored, but blanks around the "x" are
    // not accepted.
    for (const auto &c : cases) {
        game_ptr g = load_text(std::string("Variant: V\nBoard: ") + c.board + "\n" + KING);
        EXPECT_EQ(g != nullptr, c.loads) << c.board;
        // The size globals describe this row only if it loaded; after a refusal they say nothing
        // about it.
        if (g && c.loads) {
            EXPECT_EQ(board_width, c.width) << c.board;
            EXPECT_EQ(board_height, c.height) << c.board;
            EXPECT_EQ(g->large, is_large_board(c.width, c.height)) << c.board;
        }
    }
}

// Without its own geometry a section would be read against the variant set up before.
TEST(VariantFile, SectionWithoutBoardLineIsRefused) {
    EXPECT_EQ(load_text("Variant: V\n" + KING + "Board: 8x8\n"), nullptr);
    EXPECT_EQ(load_text("Variant: V\nZone: z = a1\nBoard: 8x8\n"), nullptr);
    EXPECT_EQ(load_text("Variant: V\nExclude: a1\n"), nullptr);
    EXPECT_EQ(load_text("Variant: V\nWhiteFlag: a1\n"), nullptr);
    EXPECT_EQ(load_text("Variant: V\nFEN: \"8/8/8/8/8/8/8/8 w - -\"\nRule: stalemate win\n"), nullptr);
    // key lines that need no geometry may come first
    game_ptr g = load_text("Variant: V\nFEN: \"k7/8/8/8/8/8/8/K7 w - -\"\nRule: stalemate win\nBoard: 8x8\n" + KING);
    ASSERT_NE(g, nullptr);
    // The rule was read before the board line, so setting up the geometry must not put the scores
    // back to their defaults.
    EXPECT_EQ(g->rules.stalemate_score, -16000);
}

TEST(VariantFile, SectionWithoutPiecesStillFinishes) {
    game_ptr g = load_text("Variant: V\nBoard: 10x8\n");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rules.num_types, 0);
    EXPECT_EQ(g->start_fen, nullptr);
    EXPECT_EQ(g->piece_string, nullptr);
    // With no piece types there is nothing to move, so the count is 0 rather than a failure.
    EXPECT_EQ(perft_count(g.get(), 2), 0u);
}

TEST(VariantFile, BoardLineAfterPiecesRestartsTheSlots) {
    game_ptr g = load_text("Variant: V\nBoard: 8x8\nPiece: A\nMove: leap (1,2)\nSymbol: \"A\", \"A,a\"\n"
                           "Piece: B\nMove: leap (3,1)\nSymbol: \"B\", \"B,b\"\nBoard: 10x8\n"
                           "Piece: C\nMove: leap (3,3)\nSymbol: \"C\", \"C,c\"\n");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(board_width, 10);
    // B keeps the number it got on the 8x8 board. The second board line restarts the count, so C
    // gets slot 0 again and only one leaper is registered.
    EXPECT_EQ(md_leap_slot(g->rules.move[1]), 1);
    EXPECT_EQ(md_leap_slot(g->rules.move[2]), 0);
    EXPECT_EQ(leaper_count, 1);
}

// ---- pieces -------------------------------------------------------------------------

TEST(VariantFile, PiecesCloseAtEmptyLinesOnly) {
    // An empty line or a line starting with "#" closes the open piece, and so does the next
    // "Piece:" line. Key lines that follow a closed piece reach no type, which is why the Wazir
    // never gets its slide.
    game_ptr g = load_text(BOARD8 +
                           "Piece: Wazir\nMove: step N,E,S,W\nSymbol: \"W\", \"W,w\"\n#closes the piece\nMove: slide (H)\n"
                           "Piece: Ferz\nSymbol: \"F\", \"F,f\"\n \nMove: step NE,SE,SW,NW\nValue: 150\n"
                           "Piece: Dabbaba\nMove: leap (2,0)\n\nSymbol: \"D\", \"D,d\"\n");
    ASSERT_NE(g, nullptr);
    // The Dabbaba's symbols come after the empty line, too late to save it.
    ASSERT_EQ(g->rules.num_types, 2);  // the Dabbaba had no symbols when it closed
    EXPECT_STREQ(g->rules.name[0], "Wazir");
    EXPECT_EQ(g->rules.move[0] & MD_SLIDE, 0u);
    EXPECT_STREQ(g->rules.name[1], "Ferz");
    EXPECT_NE(g->rules.move[1], 0u);  // a line of blanks does not close
    EXPECT_EQ(g->rules.value[1], 150);
}

TEST(VariantFile, PieceNeedsBothSymbolStrings) {
    // The first string is the notation and the second the board symbols. One and None lack the
    // second and are dropped, while Two shows that the comma between the strings is optional.
    game_ptr g = load_text(BOARD8 + "Piece: One\nSymbol: \"O\"\nMove: leap (1,1)\nPiece: None\nMove: leap (1,1)\n" +
                           "Piece: Two\nSymbol: \"T\" \"T,t\"\nMove: leap (1,1)\n" +
                           // a faulty later line keeps what it lacks
                           "Piece: Three\nSymbol: \"H\", \"H,h\"\nSymbol: none\nSymbol: \"E\"\nMove: leap (1,1)\n");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->rules.num_types, 2);
    EXPECT_STREQ(g->rules.name[0], "Two");
    EXPECT_STREQ(g->rules.notation[0], "T");
    EXPECT_STREQ(g->rules.symbols[0], "T,t");
    EXPECT_STREQ(g->rules.name[1], "Three");
    // The last symbol line holds one string and replaces only the notation. The board symbols
    // remain "H,h" from the first line, and "Symbol: none" changed nothing.
    EXPECT_STREQ(g->rules.notation[1], "E");
    EXPECT_STREQ(g->rules.symbols[1], "H,h");
}

TEST(VariantFile, LastPieceOfTheFileIsAddedOnce) {
    // The end of the file closes this piece, as no empty line or further key follows, and it must
    // not be added a second time.
    game_ptr g = load_text(BOARD8 + "Piece: King\nSymbol: \"K\", \"K,k\"\nMove: leap (0,1)|(1,1)\n");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rules.num_types, 1);
}

TEST(VariantFile, SixteenPieceTypesAtMost) {
    std::string text = BOARD8;
    const char letters[] = "ABCDEFGHIJKLMNOPQRST";
    for (int i = 0; i < 20; i++) {
        char lower = char(letters[i] - 'A' + 'a');
        text += std::string("Piece: P") + letters[i] + "\nMove: step N\nSymbol: \"" + letters[i] + "\", \"" +
                letters[i] + "," + lower + "\"\nValue: " + std::to_string(100 + i) + "\nSpecial: z, step 2N\n";
    }
    game_ptr g = load_text(text);
    ASSERT_NE(g, nullptr);
    // Types 0 to 15 take the letters A to P. Q to T find no room, and their lines must not spill
    // into the last type.
    EXPECT_EQ(g->rules.num_types, 16);
    // The sixteenth piece has value 100 + 15. A higher number would mean that a surplus piece had
    // overwritten it.
    EXPECT_EQ(g->rules.value[15], 115);
    EXPECT_STREQ(g->rules.name[15], "PP");
}

TEST(VariantFile, PieceLinesIntoTheType) {
    game_ptr g = load_text(BOARD8 + "Zone: r = a2\nZone: r2 = h7, a8\n" +
                           "Piece: Queen\nMove: slide (H,V,D,A)\nSymbol: \"Q\", \"Q,q\"\n"
                           "Piece: Pawn\nMove: step N\nCapture: step NE\nCapture: step NW\nSpecial: r2, step 2N\n"
                           "Promotion: r2,\"Q\nFlags: set_ep , take_ep,bogus, royalty\nSymbol: \" \", \"P\"\nValue: 40000\n"
                           "Piece: Black pawn\nMove: step S\nSpecial: step 2S\nPromotion: nothing, \"Q\"\n"
                           "Symbol: \" \", \",p\"\nValue: -7\n");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->rules.num_types, 3);
    const rules_t &r = g->rules;
    // r2 names zone r: the first zone whose name is a prefix
    EXPECT_EQ(r.special_zone.at<bitboard64_t>(1), bitboard64_t(1) << 8);
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(1), bitboard64_t(1) << 8);
    // The queen is type 0, so choosing it sets bit 0. The missing closing quote does no harm.
    EXPECT_EQ(r.promotion_choices[1], 1);  // the letters run to the end of the line
    EXPECT_NE(r.special[1], 0u);
    // Capture lines of its own separate the pawn's captures from its moves. A piece without them,
    // like the black pawn below, captures as it moves.
    EXPECT_NE(r.capture[1], r.move[1]);
    // The unknown word "bogus" adds no bit, and blanks around the commas do not matter.
    EXPECT_EQ(r.flags[1] & 0x0f, PF_SET_EP | PF_TAKE_EP | PF_ROYAL);  // "royalty" begins with "royal"
    EXPECT_EQ(r.value[1], 32767);  // clamped to 16 bits, not wrapped
    // the black pawn's letter is its second character; lines without a comma have no effect
    EXPECT_EQ(r.value[2], -7);
    EXPECT_EQ(r.special[2], 0u);
    // "nothing" names no zone, so the zone is empty, yet the letters after the comma are still
    // read.
    EXPECT_EQ(r.promotion_zone.at<bitboard64_t>(2), 0u);
    EXPECT_EQ(r.promotion_choices[2], 1);
    EXPECT_EQ(r.capture[2], r.move[2]);
}

TEST(VariantFile, ZoneListsWithAndWithoutBlanksAgree) {
    temp_file f(BOARD8 + "Zone: spaced = a1, b1 ,  c1\nZone: packed=a1,b1,c1\nZone: off = i1, a9, a0, zz, 9, q, a1x\n" +
                "Piece: A\nSymbol: \"A\", \"A,a\"\nPromotion: spaced, \"A\"\nPiece: B\nSymbol: \"B\", \"B,b\"\n"
                "Promotion: packed, \"A\"\nPiece: C\nSymbol: \"C\", \"C,c\"\nPromotion: off, \"A\"\n");
    game_ptr g = load(f.path(), "V");
    ASSERT_NE(g, nullptr);
    // a1, b1 and c1 are bits 0, 1 and 2, which makes 7 with or without blanks in the list.
    EXPECT_EQ(g->rules.promotion_zone.at<bitboard64_t>(0), 7u);
    EXPECT_EQ(g->rules.promotion_zone.at<bitboard64_t>(1), 7u);
    EXPECT_EQ(g->rules.promotion_zone.at<bitboard64_t>(2), 1u);  // only a1 of "a1x" is a square
}

TEST(VariantFile, OffBoardSquaresAreIgnored) {
    game_ptr g = load_text("Variant: V\nBoard: 8x4\nExclude: a5, i1, a0, p16, , b1\nWhiteFlag: h4, h5, z9\n"
                           "BlackFlag: a99999999999, a1\n" + KING + "Castle: white e1-g5 with h1\n"
                           "Castle: black e4-g4 with q4\nCastle: white e1-g1 with h1\n");
    ASSERT_NE(g, nullptr);
    // The board has just 32 squares, yet any use of its sets must go through the 128-bit half
    // because it counts as large.
    ASSERT_TRUE(g->large);
    // Flag targets are stored under the side that has to reach them: the white flag on h4, square
    // 3 * 8 + 7 = 31, is side 1's goal. Squares off the board are dropped one by one, so h4
    // survives h5 and z9.
    EXPECT_EQ(g->rules.flag_target[1], bb_square<bitboard128_t>(31));
    EXPECT_EQ(g->rules.flag_target[0], bb_square<bitboard128_t>(0));
    // 8 * 4 squares fill the low 32 bits. Of the excluded squares only b1, bit 1, is on the board.
    bitboard128_t board{0xffffffffull, 0};
    EXPECT_EQ(all_squares128, board & ~bb_square<bitboard128_t>(1));
    // A castle line with one square off the board is dropped whole: q4 cancels Black's only line.
    EXPECT_EQ(castle_short_pieces128[1], bitboard128_t{});
    // White's first line fails on g5, and the later valid one still counts: king on e1, bit 4, and
    // rook on h1, bit 7.
    EXPECT_EQ(castle_short_pieces128[0], bb_square<bitboard128_t>(4) | bb_square<bitboard128_t>(7));
}

TEST(VariantFile, ExtraZonesAreIgnored) {
    std::string text = BOARD8;
    for (int i = 0; i < 200; i++) text += "Zone: z" + std::to_string(i) + " = a1\n";
    text += "Zone: late = h8\nPiece: A\nSymbol: \"A\", \"A,a\"\nPromotion: late, \"A\"\n";
    game_ptr g = load_text(text);
    ASSERT_NE(g, nullptr);
    // The 200 earlier zones have used up the room, so "late" is unknown and the promotion zone
    // stays empty instead of holding h8.
    EXPECT_EQ(g->rules.promotion_zone.at<bitboard64_t>(0), 0u);
}

TEST(VariantFile, CastleCountsOnlyInsideAPiece) {
    // The first white line precedes any piece and the black one follows the empty line that closed
    // the king. The two inside the rook are malformed, one without the dash and one without
    // "with".
    game_ptr g = load_text("Variant: V\nBoard: 10x8\nCastle: white f1-i1 with j1\n" + KING +
                           "\nCastle: black f8-i8 with j8\nPiece: Rook\nCastle: white f1 g1 with j1\n"
                           "Castle: white f1-c1 j1\nSymbol: \"R\", \"R,r\"\n");
    ASSERT_NE(g, nullptr);
    for (int side = 0; side < 2; side++) {
        EXPECT_EQ(castle_short_pieces128[side], bitboard128_t{}) << side;
        EXPECT_EQ(castle_long_pieces128[side], bitboard128_t{}) << side;
    }
}

TEST(VariantFile, Rules) {
    // Scores are from the view of the side the rule applies to, so "win" is -16000 for stalemate
    // but 16000 for loneking. "illegal" stores 16500, beyond either result, and a rule without a
    // result word leaves its score alone.
    const struct {
        const char *rule;
        int checkmate, stalemate, repetition, bare, nopieces, flag, bits;
    } cases[] = {
        {"stalemate win", -16000, -16000, 0, 0, -16000, -16000, 0},
        {"loneking win", -16000, 0, 0, 16000, -16000, -16000, 0},
        {"loneking loss", -16000, 0, 0, -16000, -16000, -16000, 0},
        {"checkmate loss taboo", 16000, 0, 0, 0, -16000, -16000, RF_TABOO},
        {"captureanyflag", -16000, 0, 0, 0, -16000, -16000, RF_CAPTURE_ANY_FLAG},
        {"captureallflags draw", -16000, 0, 0, 0, -16000, 0, RF_CAPTURE_ALL_FLAGS},
        {"repeat3 illegal", -16000, 0, 16500, 0, -16000, -16000, 0},
        {"nopieces draw or win", -16000, 0, 0, 0, -16000, -16000, 0},  // "win" is tested before "draw"
        {"stalemate", -16000, 0, 0, 0, -16000, -16000, 0},
        {"draw stalemate", -16000, 0, 0, 0, -16000, -16000, 0},  // must begin with the rule word
        {"bogus taboo", -16000, 0, 0, 0, -16000, -16000, RF_TABOO},
    };
    for (const auto &c : cases) {
        // A board is enough, since the rules can be checked without any piece.
        game_ptr g = load_text(BOARD8 + "Rule: " + c.rule + "\n");
        ASSERT_NE(g, nullptr) << c.rule;
        const rules_t &r = g->rules;
        EXPECT_EQ(r.checkmate_score, c.checkmate) << c.rule;
        EXPECT_EQ(r.stalemate_score, c.stalemate) << c.rule;
        EXPECT_EQ(r.repetition_score, c.repetition) << c.rule;
        EXPECT_EQ(r.bare_royal_score, c.bare) << c.rule;
        EXPECT_EQ(r.no_pieces_score, c.nopieces) << c.rule;
        EXPECT_EQ(r.flag_score, c.flag) << c.rule;
        // Flag words are found anywhere in the line, so "bogus taboo" sets its bit although the
        // rule word is unknown. Other bits are masked out of the comparison.
        EXPECT_EQ(g->board.rule_flags & (RF_TABOO | RF_CAPTURE_ANY_FLAG | RF_CAPTURE_ALL_FLAGS), c.bits) << c.rule;
    }
}

TEST(VariantFile, StartPositionAndPieceString) {
    // A start position alone brings the long default piece string. A string from the file replaces
    // it whether it comes before or after, and of two FEN lines the last one wins.
    const std::string fen = "FEN: \"8/8/8/8/8/8/8/8 w - -\"\n";
    const struct {
        std::string lines;
        const char *piece_string;
        const char *start_fen;
    } cases[] = {
        {fen, "(PNBRQFEACWMOHIJGDVLSUKpnbrqfeacwmohijgdvlsuk)", "8/8/8/8/8/8/8/8 w - -"},
        {"XBoard pieces: \"PNk\"\n" + fen, "(PNk)", "8/8/8/8/8/8/8/8 w - -"},
        {fen + "WinBoard pieces: \"Kk\"\n", "(Kk)", "8/8/8/8/8/8/8/8 w - -"},
        {"XBoard pieces: \"" + std::string(60, 'a') + "\"\n", "(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
        {"FEN: no quotes\nFEN: \"open only\nXBoard pieces: \"PN\n", nullptr, nullptr},
        {fen + "FEN: \"k7/8/8/8/8/8/8/K7 w - -\" trailing\n", "(PNBRQFEACWMOHIJGDVLSUKpnbrqfeacwmohijgdvlsuk)",
         "k7/8/8/8/8/8/8/K7 w - -"},
    };
    for (const auto &c : cases) {
        game_ptr g = load_text(BOARD8 + c.lines);
        ASSERT_NE(g, nullptr) << c.lines;
        if (c.piece_string) EXPECT_STREQ(g->piece_string, c.piece_string) << c.lines;
        else EXPECT_EQ(g->piece_string, nullptr) << c.lines;
        if (c.start_fen) EXPECT_STREQ(g->start_fen, c.start_fen) << c.lines;
        else EXPECT_EQ(g->start_fen, nullptr) << c.lines;
    }
    // One bracket and 48 letters: a longer string is cut there and loses its closing bracket too.
    EXPECT_EQ(std::strlen("(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), 49u);
}

TEST(VariantFile, LeapSlotsRunningOutAddNothing) {
    std::string text = BOARD8 + "Piece: Many\nSymbol: \"M\", \"M,m\"\n";
    // The lines name just eight different leaps, but repeated ones share no slot, so 20 lines are
    // enough to run out of the 16.
    for (int i = 0; i < 20; i++) text += "Move: leap (0,1)|(" + std::to_string(i % 8) + ",1)\n";
    game_ptr g = load_text(text);
    ASSERT_NE(g, nullptr);
    // A leap that found no slot must leave the piece's move bits as they were, not fill them all.
    EXPECT_NE(g->rules.move[0], 0xffffffffu);
    EXPECT_EQ(leaper_count, 16);
    // The piece must still move by the leaps that did get a slot.
    parse_fen(g.get(), "8/8/8/8/3M4/8/8/8 w - -");
    EXPECT_GT(perft_count(g.get(), 1), 0u);
}

// A line holds at most 4,095 characters: the rest is read as the next line.
TEST(VariantFile, LongLinesAreReadInPieces) {
    // "Rule: " and 4,089 blanks make exactly 4,095 characters. "Board: 7x7" then starts a line of
    // its own, and that size is refused.
    game_ptr g = load_text(BOARD8 + "Rule: " + std::string(4089, ' ') + "Board: 7x7\n");
    EXPECT_EQ(g, nullptr);
    // One blank fewer pulls the "B" into the first piece. The next line begins with "oard:", which
    // is no key, so the 8x8 board stands.
    g = load_text(BOARD8 + "Rule: " + std::string(4088, ' ') + "Board: 7x7\n");
    EXPECT_NE(g, nullptr);
    // names of any length
    const std::string name(10000, 'n');
    temp_file f("Variant: " + name + "\nBoard: 8x8\nPiece: " + name + "\nSymbol: \"K\", \"K,k\"\n");
    size_t before = file_variant_names.size();
    read_variant_names(f.path());
    ASSERT_EQ(file_variant_names.size(), before + 1);
    // The nine characters of "Variant: " share the first piece with the name, and the remaining
    // letters form lines that are no names.
    EXPECT_EQ(file_variant_names.back().size(), 4095u - 9u);
}

// ---- whole variants proven by perft ---------------------------------------------------

// The file's orthodox chess and the built-in set-up count alike everywhere.
TEST(VariantFilePerft, OrthodoxChessMatchesTheBuiltInSetUp) {
    const struct {
        const char *fen;
        int depth;
        uint64_t nodes;
    } cases[] = {
        {nullptr, 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    game_ptr file = load((DATA + "orthodox.ini").c_str(), "File Chess");
    ASSERT_NE(file, nullptr);
    // An 8x8 board from a file must take the 64-bit half, just as the built-in one does.
    EXPECT_FALSE(file->large);
    for (const auto &c : cases) EXPECT_EQ(perft_at(file.get(), c.fen, c.depth), c.nodes) << (c.fen ? c.fen : "start");
    // This set-up rewrites the global move tables, so the file's game has to be counted completely
    // before it and not side by side.
    game_ptr builtin = new_game(setup_normal);
    for (const auto &c : cases) EXPECT_EQ(perft_at(builtin.get(), c.fen, c.depth), c.nodes) << (c.fen ? c.fen : "start");
}

TEST(VariantFilePerft, CapablancaChessMatchesTheBuiltInSetUp) {
    const struct {
        const char *fen;
        int depth;
        uint64_t nodes;
    } cases[] = {
        {nullptr, 3, 25228},
        {"r4k3r/10/10/10/10/8b1/10/R4K3R w KQkq - 0 1", 3, 22197},
        {"r4k3r/pppp1ppppp/10/10/10/10/PPPPP1PPPP/R4K3R b KQkq - 0 1", 3, 26824},
        {"1r2k5/P8p/10/10/10/10/p9/1R2K4R w - - 0 1", 3, 24564},
        {"rnabqkbcnr/ppppp1pppp/10/10/4Pp4/10/PPPP1PPPPP/RNABQKBCNR b KQkq e3 0 1", 3, 61092},
        {"rn1bqkb1nr/p3pppppp/1c2a5/1ppp6/2P2P4/1B1C3P2/PP1P1KP1PP/RNA2QB1NR w kq - 1 13", 3, 66279},
    };
    game_ptr file = load((DATA + "capablanca.ini").c_str(), "File Capablanca");
    ASSERT_NE(file, nullptr);
    // The dots come from the file and are kept as they are; only the brackets are added.
    EXPECT_STREQ(file->piece_string, "(PNBRQ..AC............Kpnbrq..ac............k)");
    for (const auto &c : cases) EXPECT_EQ(perft_at(file.get(), c.fen, c.depth), c.nodes) << (c.fen ? c.fen : "start");
}

// Figures of fairy-stockfish for the same 8x4 game (maxRank 4, no double
// step, no castling, promotion on the last rank).
TEST(VariantFilePerft, EightByFourAgreesWithTheOtherEngine) {
    const struct {
        const char *fen;
        int depth;
        uint64_t nodes;
    } cases[] = {
        {nullptr, 4, 58272},
        {"4k3/1P6/6p1/4K3 w - - 0 1", 5, 21173},
        {"r3k2r/1P4p1/p5P1/R3K2R w - - 0 1", 4, 43719},
    };
    game_ptr g = load((DATA + "misc.ini").c_str(), "Mini 8x4");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->large);
    for (const auto &c : cases) EXPECT_EQ(perft_at(g.get(), c.fen, c.depth), c.nodes) << (c.fen ? c.fen : "start");
}

// Counted by hand: the rook on b1 has 7 + 14 moves, the king on p1 only o1
// and p2 (o2 is excluded); each black reply is a king move from a8.
TEST(VariantFilePerft, SixteenFilesWithHolesAndFlags) {
    game_ptr g = load((DATA + "misc.ini").c_str(), "Wide Flags");
    ASSERT_NE(g, nullptr);
    // The board size is global, so this shows that the section named here, and not the 8x4 one in
    // the same file, was set up last.
    EXPECT_EQ(board_width, 16);
    EXPECT_EQ(perft_count(g.get(), 1), 23u);
    // Rook moves to c1 through o1 leave the king three replies each, 39 in all. a1 leaves two, b2
    // to b6 one each, b7 one and b8 two, since the king may take the rook on either square. The
    // two king moves leave one each: 39 + 2 + 5 + 1 + 2 + 2 = 51.
    EXPECT_EQ(perft_count(g.get(), 2), 51u);
    EXPECT_EQ(g->board.rule_flags & RF_CAPTURE_ANY_FLAG, RF_CAPTURE_ANY_FLAG);
    // Rank 8 starts at 7 * 16 = 112, so 126 and 127 are o8 and p8, side 1's targets, and 112 is
    // a8.
    EXPECT_EQ(g->rules.flag_target[1], bb_square<bitboard128_t>(126) | bb_square<bitboard128_t>(127));
    EXPECT_EQ(g->rules.flag_target[0], bb_square<bitboard128_t>(112));
    // no move ever lands on an excluded square
    parse_fen(g.get(), "k15/16/16/16/16/16/16/1N13K w - -");
    move_list_t list;
    generate_moves(&list, &g->board, 0);
    for (int i = 0; i < list.count; i++) {
        // Row times 16 plus file: this is o2, next to the king, and the one below is c3, a
        // knight's leap from b1.
        EXPECT_NE(move_to(list.moves[i]), 16 * 1 + 14);
        EXPECT_NE(move_to(list.moves[i]), 16 * 2 + 2);
    }
    EXPECT_EQ(perft_count(g.get(), 1), 4u);  // Nb1: a3 and d2 (not c3); Kp1: o1 and p2
}

// A file variant has no hand: holdings in a FEN give no drops.
TEST(VariantFilePerft, NoDrops) {
    game_ptr g = load((DATA + "orthodox.ini").c_str(), "File Chess");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->board.has_holdings, 0);
    // Each king on the edge has five moves, 5 * 5 = 25. A single drop would push the count above
    // that.
    EXPECT_EQ(perft_at(g.get(), "4k3/8/8/8/8/8/8/4K3[QNqn] w - - 0 1", 2), 25u);
}

// Variants whose pieces cannot really play still set up, count and search.
TEST(VariantFilePerft, DegenerateVariants) {
    const struct {
        const char *name;
        uint64_t depth2;
    } cases[] = {
        {"No Royal", 100}, {"Empty Board", 0}, {"No Start Position", 0}, {"Frozen", 0},
        {"Bad Start Position", 25}, {"Overfull Start Position", 0},
    };
    for (const auto &c : cases) {
        game_ptr g = load((DATA + "odd.ini").c_str(), c.name);
        ASSERT_NE(g, nullptr) << c.name;
        // 25 is again two kings with five moves each: the position that fails to parse keeps the
        // kings read before the unknown letter.
        EXPECT_EQ(perft_count(g.get(), 2), c.depth2) << c.name;
    }
}

// ---- pieces beyond the super-piece masks ------------------------------------------------

namespace {

const std::string PIECES = DATA + "pieces.ini";

// Whether a reply of the side to move captures a royal piece of the other side.
bool royal_capturable(board_t *b) {
    b->in_check = 0;
    move_list_t replies;
    generate_moves(&replies, b, b->side_to_move);
    for (int i = 0; i < replies.count; i++) {
        move_t m = replies.moves[i];
        if (is_capture(m) && bb_has(b->royal, field_square(move_field(m, 1))))
            return true;
    }
    return false;
}

// Perft whose legality comes from the generator alone: a move is dropped when
// a reply could take the mover's royal piece (no castling in these positions).
uint64_t perft_by_royal_capture(game_t *g, int depth) {
    board_t *b = &g->board;
    b->in_check = 0;
    move_list_t list;
    generate_moves(&list, b, b->side_to_move);
    uint64_t sum = 0;
    for (int i = 0; i < list.count; i++) {
        make_move(g, list.moves[i]);
        if (!royal_capturable(b)) sum += depth > 1 ? perft_by_royal_capture(g, depth - 1) : 1;
        unmake_move(g);
    }
    return sum;
}

}  // namespace

// Figures of fairy-stockfish with its euroshogiKnight, shogiKnight, biskni and
// (xiangqi) horse in place of the orthodox knight or bishop, and on 10x8
// forward knights with and without a Capablanca army: checks, pins and
// castling through attacked squares.
TEST(VariantFilePerft, PiecesBeyondTheMasksAgreeWithTheOtherEngine) {
    const char *START8 = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const struct {
        const char *variant, *fen;
        uint64_t depth3;
    } cases[] = {
        {"Euroshogi Knights", START8, 8742},
        {"Euroshogi Knights", "r7/8/8/3k4/8/4N3/8/4K3 b - - 0 1", 1381},
        {"Euroshogi Knights", "r3k2r/8/4N3/8/8/4n3/8/R3K2R w KQkq - 0 1", 11339},
        {"Euroshogi Knights", "r3k2r/pppppppp/4N3/8/8/4n3/PPPPPPPP/R3K2R b KQkq - 0 1", 11360},
        {"Euroshogi Knights", "4k3/8/8/1b6/5n2/3N4/4K3/8 w - - 0 1", 803},
        {"Euroshogi Knights", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 69715},
        {"Shogi Knights", START8, 8622},
        {"Shogi Knights", "r3k2r/8/8/8/8/5n2/8/R3K2R w KQkq - 0 1", 3353},
        {"Shogi Knights", "r3k2r/8/5N2/8/8/8/8/R3K2R b KQkq - 0 1", 3353},
        {"Shogi Knights", "4k3/8/3N4/8/8/8/3n4/4K3 b - - 0 1", 203},
        {"Shogi Knights", "r1bqk2r/pppp1ppp/2n2n2/4p3/1b2P3/2NP1N2/PPP2PPP/R1BQKB1R w KQkq - 0 1", 14001},
        {"Bishop Knights", START8, 8890},
        {"Bishop Knights", "r3k2r/8/8/8/8/4b3/8/R3K2R w KQkq - 0 1", 16310},
        {"Bishop Knights", "r3k2r/8/4B3/8/8/8/8/R3K2R b KQkq - 0 1", 16310},
        {"Bishop Knights", "4k3/8/8/8/3b4/8/8/R3K2R w KQ - 0 1", 10340},
        {"Bishop Knights", "4k3/4r3/8/8/3b4/8/4B3/4K3 w - - 0 1", 1459},
        {"Bishop Knights", "r2qk2r/ppp2ppp/2nb1n2/3pp3/3PP3/2NB1N2/PPP2PPP/R2QK2R w KQkq - 0 1", 54762},
        {"Lame Horses", START8, 4882},
        {"Lame Horses", "r3k2r/8/8/8/8/3n4/4P3/R3K2R w KQkq - 0 1", 2978},
        {"Lame Horses", "4k3/8/8/8/8/5n2/4P3/4K3 w - - 0 1", 255},
        {"Lame Horses", "4k3/4n3/8/3N4/8/8/8/4K3 b - - 0 1", 1153},
        {"Capablanca Euroshogi", "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq - 0 1", 25012},
        {"Capablanca Euroshogi", "r4k3r/10/10/10/10/5n4/10/R4K3R w KQkq - 0 1", 14934},
        {"Capablanca Euroshogi", "r4k3r/10/4N5/10/10/10/10/R4K3R b KQkq - 0 1", 4187},
        {"Capablanca Euroshogi", "5k4/10/10/10/10/5b4/10/R4K3R w KQ - 0 1", 11304},
        {"Capablanca Euroshogi", "r1abqkb1nr/pppp1ppppp/2n7/4p5/4P5/5N4/PPPP1PPPPP/RNAB1KBCQR w KQkq - 0 1", 34355},
        {"Capablanca Euroshogi", "5k4/10/4N5/10/10/2b7/10/5K4 b - - 0 1", 556},
        {"Wide Euroshogi Knights", "rnbqqkbnnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQQKBNNR w KQkq - 0 1", 19280},
        {"Wide Euroshogi Knights", "r4k3r/10/10/10/10/5n4/10/R4K3R w KQkq - 0 1", 14934},
        {"Wide Euroshogi Knights", "r4k3r/10/4N5/10/10/10/10/R4K3R b KQkq - 0 1", 4187},
        {"Wide Euroshogi Knights", "r9/10/10/3k6/10/4N5/10/4K5 b - - 0 1", 1513},
        {"Wide Euroshogi Knights", "5k4/10/10/1b8/5n4/3N6/4K5/10 w - - 0 1", 862},
        {"Wide Euroshogi Knights", "r2q1k2nr/ppp2ppppp/2n1b5/3pp5/4P5/2NP1N4/PPP2PPPPP/R1BQ1KB2R w KQkq - 0 1", 56698},
    };
    for (const auto &c : cases) {
        game_ptr g = load(PIECES.c_str(), c.variant);
        ASSERT_NE(g, nullptr) << c.variant;
        EXPECT_EQ(perft_at(g.get(), c.fen, 3), c.depth3) << c.variant << " " << c.fen;
    }
}

// The check test agrees with the generator: a position counts as check
// exactly when a reply could take the royal piece, for two-stage leaps
// without a mask and side-dependent knights on both widths.
TEST(VariantFilePerft, CheckTestAgreesWithRoyalCapturesForEveryLeap) {
    const struct {
        const char *variant, *fen;
    } cases[] = {
        {"Two-Stage Leapers", "4k3/8/8/8/8/4H3/8/4K3 b - - 0 1"},
        {"Two-Stage Leapers", "r3k3/2h5/8/3D4/8/2n2H2/3d4/1R2K2N w - - 0 1"},
        {"Two-Stage Leapers", "4k3/1N6/3h4/4R3/8/2D5/5n2/4K3 b - - 0 1"},
        {"Wide Two-Stage Leapers", "5k4/10/10/10/10/5H4/10/5K4 b - - 0 1"},
        {"Wide Two-Stage Leapers", "r4k4/2h7/10/3D6/10/2n2H4/3d6/1R3K2N1 w - - 0 1"},
        {"Wide Two-Stage Leapers", "5k4/1N8/3h6/5R4/10/2D7/6n3/5K4 b - - 0 1"},
        {"Zoned Leaper", "r7/8/8/8/5k2/8/3X4/4K3 b - - 0 1"},
        {"Zoned Leaper", "4k3/2x5/8/3X4/8/8/1X1x4/4K2R w - - 0 1"},
    };
    for (const auto &c : cases) {
        game_ptr g = load(PIECES.c_str(), c.variant);
        ASSERT_NE(g, nullptr) << c.variant;
        parse_fen(g.get(), c.fen);
        EXPECT_EQ(perft_count(g.get(), 3), perft_by_royal_capture(g.get(), 3)) << c.variant << " " << c.fen;
    }
}

// Counted by hand. Black's king on d5 is checked by the forward knight on e3
// and can only step away; the leaper on d2 stands in its special zone, so it
// checks f4 by its (2,2) leap and no longer covers e3 by its (1,1) one; the
// double knight on b3 reaches f1 over d2, so White may castle neither way.
TEST(VariantFilePerft, CheckTestSeesSideDependentLeapsAndSpecialZones) {
    const struct {
        const char *variant, *fen;
        bool in_check;
        uint64_t depth1;
    } cases[] = {
        {"Euroshogi Knights", "r7/8/8/3k4/8/4N3/8/4K3 b - - 0 1", true, 8},
        {"Zoned Leaper", "r7/8/8/8/5k2/8/3X4/4K3 b - - 0 1", true, 8},
        {"Zoned Leaper", "r7/8/8/8/8/4k3/3X4/7K b - - 0 1", false, 21},
        {"Two-Stage Leapers", "4k3/8/8/8/8/4H3/8/K7 b - - 0 1", false, 5},
        {"Two-Stage Leapers", "8/8/8/3k4/8/4H3/8/K7 b - - 0 1", true, 6},
        {"Two-Stage Leapers", "4k3/8/8/8/8/1d6/8/R3K2R w KQ - 0 1", false, 21},
    };
    for (const auto &c : cases) {
        game_ptr g = load(PIECES.c_str(), c.variant);
        ASSERT_NE(g, nullptr) << c.variant;
        parse_fen(g.get(), c.fen);
        EXPECT_EQ(is_in_check(&g->board, g->board.side_to_move), c.in_check) << c.variant << " " << c.fen;
        EXPECT_EQ(perft_count(g.get(), 1), c.depth1) << c.variant << " " << c.fen;
    }
}

// A step and a line or leap that reach the same square give one move
// (counted by hand: the rook-wazir on d4 has 14 targets, not 18).
TEST(VariantFilePerft, OverlappingMovesAreGeneratedOnce) {
    const struct {
        const char *fen;
        uint64_t depth1;
    } cases[] = {
        {"4k3/8/8/8/3W4/8/8/4K3 w - - 0 1", 19},
        {"4k3/8/8/3d4/3W4/8/8/4K3 w - - 0 1", 16},
        {"4k3/8/8/2d5/3F4/8/8/4K3 w - - 0 1", 16},
        {"4k3/8/8/8/3D4/8/8/4K3 w - - 0 1", 11},
        {"4k3/8/8/8/3D4/3d4/8/4K3 w - - 0 1", 9},
        {"4k3/8/8/8/8/8/3S4/4K3 w - - 0 1", 6},
        {"4k3/8/8/8/8/3s4/3S4/4K3 w - - 0 1", 5},
    };
    game_ptr g = load(PIECES.c_str(), "Overlapping Lines");
    ASSERT_NE(g, nullptr);
    for (const auto &c : cases) {
        parse_fen(g.get(), c.fen);
        move_list_t list;
        generate_moves(&list, &g->board, 0);
        for (int i = 0; i < list.count; i++)
            for (int j = i + 1; j < list.count; j++) EXPECT_NE(list.moves[i], list.moves[j]) << c.fen;
        EXPECT_EQ(perft_count(g.get(), 1), c.depth1) << c.fen;
    }
    // the double step both a plain and a special step give keeps the special flags
    parse_fen(g.get(), "4k3/8/8/8/8/8/3S4/4K3 w - - 0 1");
    move_list_t list;
    generate_moves(&list, &g->board, 0);
    int double_steps = 0;
    for (int i = 0; i < list.count; i++)
        if (move_from(list.moves[i]) == 11 && move_to(list.moves[i]) == 27) {  // d2d4
            double_steps++;
            EXPECT_TRUE(list.moves[i] & MOVE_SET_EP);
        }
    EXPECT_EQ(double_steps, 1);
}

// ---- through the real binary ----------------------------------------------------------

namespace {

// The labels stand in the order the engine offers them. The blank at the end lets a test append
// "/// " and the names of a file directly.
const std::string FAIRY_LABELS = "Normal (8x8) /// Amazon (8x8) /// Grand (10x10) /// Indian Grand (10x10) /// "
                                 "Maharaja (8x8) /// Pocket Knight (8x8+1) ";

bool ends_with(const std::string &text, const std::string &end) {
    // The length is checked first because the subtraction is unsigned: a shorter text would give a
    // huge start position. Comparing only the end lets a prompt stand before the answer on the
    // same line.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The stdout lines between the "pong" of the first ping and that of the second.
std::vector<std::string> lines_between_pongs(EngineProcess &e, const std::string &first, const std::string &second) {
    // Everything printed before the first pong is skipped, so start-up output cannot mix with the
    // answer that is wanted.
    e.wait_line("pong " + first);
    std::vector<std::string> between;
    for (;;) {
        std::string l = e.wait_line("");
        // The time-out must end the loop as well, or an engine that stopped answering would hang
        // the test.
        if (e.timed_out() || ends_with(l, "pong " + second)) break;
        between.push_back(l);
    }
    return between;
}

}  // namespace

TEST(VariantFileProtocol, CommandLineFileIsOfferedAndPlayed) {
    const std::string path = DATA + "capablanca.ini";
    EngineProcess e({path});
    e.send("xboard");
    e.send("protover 2");
    EXPECT_EQ(e.wait_line("configuration file"), "feature option=\"Variant configuration file -file " + path + "\"");
    EXPECT_EQ(e.wait_line("fairy selects"),
              "feature option=\"Variant fairy selects -combo " + FAIRY_LABELS + "/// File Capablanca \"");
    ASSERT_NE(e.wait_line_exact("feature done=1"), "");
    e.send("ping 1");
    e.send("variants");
    e.send("ping 2");
    std::vector<std::string> names = lines_between_pongs(e, "1", "2");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "File Capablanca");
    EXPECT_EQ(names.size(), 18u + 6u + 1u);

    // in xboard mode a file variant is chosen through the fairy option
    e.send("option Variant fairy selects=File Capablanca");
    e.send("variant fairy");
    EXPECT_EQ(e.wait_line("setup"), "setup (PNBRQ..AC............Kpnbrq..ac............k) "
                                    "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq -");
    e.send("sd 3");
    e.send("e2e4");
    std::string reply = e.wait_line("move ");
    ASSERT_FALSE(reply.empty()) << e.output();
    e.send("force");
    e.send("c1i7");  // the Archbishop on c1 is still shut in
    EXPECT_EQ(e.wait_line("Illegal move"), "Illegal move: c1i7");
    e.send("go");
    EXPECT_FALSE(e.wait_line("move ").empty());
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// The engine refuses a move that leaves its king to a forward knight and
// shows the check.
TEST(VariantFileProtocol, ForwardKnightCheckIsSeen) {
    EngineProcess e({PIECES});
    e.send("variant Euroshogi Knights");
    e.send("force");
    e.send("setboard r7/8/8/3k4/8/4N3/8/4K3 b - - 0 1");
    EXPECT_TRUE(e.wait_text("#[Euroshogi Knights] 0b+>"));
    e.send("a8a1");
    EXPECT_TRUE(ends_with(e.wait_line("Illegal move"), "Illegal move: a8a1"));
    e.send("d5c5");
    e.send("ping 1");
    EXPECT_TRUE(ends_with(e.wait_line("pong"), "pong 1"));
    EXPECT_EQ(e.output().find("Illegal move: d5c5"), std::string::npos);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(VariantFileProtocol, ConsoleNamesAndTheOptionRereadNames) {
    const std::string misc = DATA + "misc.ini", odd = DATA + "odd.ini";
    EngineProcess e;
    e.send("variant Mini 8x4");  // not known yet: the current variant stays
    EXPECT_NE(e.wait_line("Unknown variant 'Mini 8x4'"), "");
    e.send("option Variant configuration file=" + misc);
    e.send("variant Mini 8x4");
    // A prompt ends without a newline, so it has to be awaited as text and not as a line.
    EXPECT_TRUE(e.wait_text("#[Mini 8x4] 0w>"));
    e.send("sd 3");
    e.send("go");
    EXPECT_FALSE(e.wait_line("move ").empty());
    // The engine has been playing since "go". Without this it would answer b1b8 itself and the
    // next prompt would differ.
    e.send("force");
    e.send("variant Wide Flags");
    EXPECT_TRUE(e.wait_text("#[Wide Flags] 0w>"));
    e.send("b1b8");
    // One move has been played, Black is to move, and the plus marks the check from b8 on the king
    // in a8.
    EXPECT_TRUE(e.wait_text("#[Wide Flags] 1b+>"));
    // a second file adds its names behind the first one's
    e.send("option Variant configuration file=" + odd);
    e.send("variant Frozen");
    EXPECT_TRUE(e.wait_text("#[Frozen] 0w>"));
    e.send("go");
    // No piece can move at the start, so "go" ends the game at once instead of giving a move.
    EXPECT_TRUE(ends_with(e.wait_line("1/2-1/2"), "1/2-1/2 {Stalemate}"));
    e.send("xboard");
    e.send("option Load variants");
    // The option makes the engine send the list again, now with the names of both files in the
    // order they were read.
    EXPECT_EQ(e.wait_line("fairy selects"),
              "feature option=\"Variant fairy selects -combo " + FAIRY_LABELS +
                  "/// Mini 8x4 /// Wide Flags /// No Royal /// Empty Board /// No Start Position /// Frozen /// "
                  "Bad Start Position /// Overfull Start Position \"");
    // the names of the first file are still offered but now load from the second
    e.send("option Variant fairy selects=Mini 8x4");
    e.send("variant fairy");
    EXPECT_EQ(e.wait_line("Could not initialise"), "telluser Could not initialise game!");
    // A failed set-up must leave the engine answering, and the ping proves it.
    e.send("ping 3");
    EXPECT_EQ(e.wait_line("pong"), "pong 3");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(VariantFileProtocol, UnreadableAndVanishingFiles) {
    EngineProcess none({"/nonexistent/zelvo.ini"});
    // With prompts on, other text could stand on the lines that are compared below.
    none.send("prompt off");
    none.send("ping 1");
    none.send("variants");
    none.send("ping 2");
    std::vector<std::string> names = lines_between_pongs(none, "1", "2");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Pocket Knight (8x8+1)");  // no names of its own
    // End of input must finish the engine as cleanly as "quit" does.
    none.close_input();
    EXPECT_EQ(none.wait_exit(), 0);

    std::string text;
    {
        std::FILE *f = std::fopen((DATA + "misc.ini").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    // Held by a pointer so that the file can be deleted in the middle of the test while the engine
    // keeps running.
    auto copy = std::make_unique<temp_file>(text);
    EngineProcess e({copy->path()});
    e.send("variant Mini 8x4");
    EXPECT_TRUE(e.wait_text("#[Mini 8x4] 0w>"));
    copy.reset();
    // A new game reads the section from the file again, so the deleted file is noticed here and
    // not earlier.
    e.send("new");
    EXPECT_TRUE(ends_with(e.wait_line("Could not initialise"), "telluser Could not initialise game!"));
    // The set-up has just failed, and these commands must be survived in that state. A built-in
    // variant then brings the engine back.
    e.send("moves");
    e.send("go");
    e.send("board");
    e.send("variant normal");
    EXPECT_TRUE(e.wait_text("#[Chess] 0w>"));
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
}

// A device or FIFO named on the command line or in the option reads as an
// unreadable file: the engine answers at once and offers no names of it.
TEST(VariantFileProtocol, DevicesAndFifosAreUnreadable) {
    temp_fifo fifo;
    ASSERT_NE(std::string(fifo.path()), "");
    for (const char *path : {"/dev/zero", "/dev/stdin", fifo.path()}) {
        for (bool by_option : {false, true}) {
            EngineProcess e(by_option ? std::vector<std::string>{} : std::vector<std::string>{path});
            e.send("prompt off");
            if (by_option) e.send(std::string("option Variant configuration file=") + path);
            e.send("ping 1");
            e.send("variants");
            e.send("ping 2");
            std::vector<std::string> names = lines_between_pongs(e, "1", "2");
            ASSERT_FALSE(e.timed_out()) << path << " " << by_option;
            ASSERT_FALSE(names.empty()) << path;
            EXPECT_EQ(names.back(), "Pocket Knight (8x8+1)") << path << " " << by_option;
            e.close_input();
            EXPECT_EQ(e.wait_exit(), 0);
        }
    }
}

// Variants whose pieces cannot really play, and a start position that does
// not parse: a message, and the engine stays usable.
TEST(VariantFileProtocol, DegenerateVariantsKeepTheEngineUsable) {
    EngineProcess e({DATA + "odd.ini"});
    e.send("prompt off");
    e.send("variant Bad Start Position");
    // The message quotes both the unknown letter and the whole position, so the author of a file
    // can find the mistake.
    EXPECT_TRUE(ends_with(e.wait_line("Error"), "telluser Error: unknown piece type 'X' (bad FEN 4k3/8/8/8/8/8/8/4K2X w - -)"));
    const char *names[] = {"No Royal", "Empty Board", "No Start Position", "Frozen", "Bad Start Position",
                           "Overfull Start Position"};
    int ping = 0;
    // What the commands print does not matter here. The pong after each batch, with its own
    // number, shows that none of them crashed or hung the engine.
    for (const char *name : names) {
        e.send(std::string("variant ") + name);
        for (const char *command : {"board", "moves", "eval", "pieceinfo", "sd 3", "go", "lift a1", "undo", "go"})
            e.send(command);
        e.send("ping " + std::to_string(++ping));
        EXPECT_EQ(e.wait_line("pong", 30), "pong " + std::to_string(ping)) << name;
    }
    e.send("variant normal");
    // A normal game afterwards shows that the odd variants left no damage in the shared tables.
    e.send("e2e4");
    EXPECT_FALSE(e.wait_line("move ", 30).empty());
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// One index serves the set-up, yet the current variant and the fairy choice
// may be different file variants: only a current variant that is the fairy
// choice follows a new one.
TEST(VariantFileProtocol, CurrentFileVariantFollowsOnlyTheFairyChoice) {
    start_tables();
    // Board lines alone are enough: the three widths tell which section was really loaded.
    temp_file f("Variant: Follow A\nBoard: 8x8\nVariant: Follow B\nBoard: 10x8\nVariant: Follow C\nBoard: 16x8\n");
    // The handlers run inside the test process and work on the driver's globals, so these are
    // saved here and put back at the end for the tests that follow.
    setup_fn saved_current = current_setup, saved_fairy = fairy_setup;
    bool saved_flag = current_is_fairy;
    uint64_t saved_hash = hash_entries;
    char *saved_path = config_path;
    // A small hash table keeps the repeated set-ups cheap.
    hash_entries = 1024;
    // A copy of its own, because the driver's path is heap memory and is released with free below.
    config_path = copy_string(f.path());
    read_variant_names(config_path);
    // The current game may be null after a failed set-up; "none" then gives a readable mismatch
    // instead of a crash.
    auto current_name = [] { return std::string(current_game ? current_game->variant_name : "none"); };

    handle_option("option Variant fairy selects=Follow A");
    handle_variant("variant fairy");
    EXPECT_EQ(current_name(), "Follow A");
    handle_option("option Variant fairy selects=Follow B");
    // The current variant is the fairy choice, so choosing B moves it along and a plain "new"
    // already plays B.
    handle_new();
    EXPECT_EQ(current_name(), "Follow B");
    EXPECT_EQ(board_width, 10);
    // A built-in choice in between breaks the link: B is still being played but is no longer the
    // fairy choice, so choosing C next must not drag it along.
    handle_option("option Variant fairy selects=Grand (10x10)");
    handle_option("option Variant fairy selects=Follow C");
    // This has to load B again although the latest file variant chosen is C.
    handle_new();
    EXPECT_EQ(current_name(), "Follow B");
    // Asking for the fairy variant explicitly takes the new choice and links the two again.
    handle_variant("variant fairy");
    EXPECT_EQ(current_name(), "Follow C");
    EXPECT_EQ(board_width, 16);

    free_game(current_game);
    // Cleared so that later code does not use or free the released game.
    current_game = nullptr;
    // The copy made above is freed before the saved pointer takes its place. The names added from
    // the file stay in the global list.
    std::free(config_path);
    config_path = saved_path;
    current_setup = saved_current;
    fairy_setup = saved_fairy;
    current_is_fairy = saved_flag;
    hash_entries = saved_hash;
}

// "BlackFlag: a8" with "Rule: captureanyflag win": a White piece on a8 wins.
TEST(VariantFileProtocol, FlagRuleOfTheFileEndsTheGame) {
    EngineProcess e({DATA + "misc.ini"});
    e.send("prompt off");
    e.send("variant Wide Flags");
    e.send("force");
    // The rook has an open a-file to a8, and the king on c7 is not in check after the move, so
    // only the flag rule can end the game.
    e.send("setboard 16/2k13/16/16/16/16/16/R14K w - -");
    e.send("a1a8");
    // Black is to move and has legal moves, yet the engine must announce the result. A flag win
    // uses the same text as a mate.
    e.send("go");
    EXPECT_EQ(e.wait_line("1-0"), "1-0 {White mates}");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

namespace {

// The thinking line's score, or 0 for a line that is none.
int thinking_score(const std::string &line) {
    int depth = 0, score = 0;
    return std::sscanf(line.c_str(), "%d %d", &depth, &score) == 2 ? score : 0;
}

}  // namespace

// A file's "loneking loss" rule on a 10x8 board: a bare king to move may bare
// the other king back; one that cannot loses in the search's score, and the
// side whose opponent is bare after its move has won.
TEST(VariantFileProtocol, BareKingRuleOfTheFileGivesTheBareKingItsReply) {
    temp_file f("Variant: Bare Ten\nBoard: 10x8\nFEN: \"4k5/10/10/10/10/10/10/R3K5 w - - 0 1\"\n"
                "Rule: loneking loss\n" +
                KING + "Piece: Ferz\nMove: leap (1,1)\nSymbol: \"F\", \"F,f\"\n" +
                "Piece: Rook\nMove: slide (H,V)\nSymbol: \"R\", \"R,r\"\n");
    const struct {
        const char *fen;
        const char *answer;
        bool loses;  // the last thinking line's score
    } cases[] = {
        {"1Fk7/10/10/10/10/10/6K3/10 b - - 0 1", "move c8b8", false},
        {"4k5/10/10/10/10/10/3R6/4K5 b - - 0 1", "move ", true},
        {"4k5/10/10/10/10/10/3R6/4K5 w - - 0 1", "1-0 {White mates}", false},
    };
    for (const auto &c : cases) {
        EngineProcess e({f.path()});
        e.send("prompt off");
        e.send("variant Bare Ten");
        e.send("force");
        e.send(std::string("setboard ") + c.fen);
        e.send("post");
        e.send("sd 4");
        e.send("go");
        EXPECT_NE(e.wait_line(c.answer, 30), "") << c.fen << ": " << e.output();
        // a move, and no claim before it
        if (c.answer[0] == 'm') {
            EXPECT_EQ(e.output().find(" mates}"), std::string::npos) << e.output();
        }
        int last = 0;
        for (const auto &l : e.lines())
            if (thinking_score(l)) last = thinking_score(l);
        EXPECT_EQ(last <= -15000, c.loses) << c.fen << ": " << e.output();
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

// Boards of more than ten ranks in xboard mode: ranks are numbers counted from
// 0, and every square the engine writes, in "moves" and in its move lines, is
// read back as the same square.
TEST(VariantFileProtocol, TallBoardsReadBackTheirOwnSquares) {
    const std::string rook = "Piece: Rook\nMove: slide (H,V)\nSymbol: \"R\", \"R,r\"\n";
    temp_file f("Variant: Tall\nBoard: 8x16\nFEN: \"r3k2r/8/8/8/8/8/8/8/8/8/8/8/8/8/8/R3K2R w - - 0 1\"\n" + KING + rook +
                "\nVariant: Square Eleven\nBoard: 11x11\n"
                "FEN: \"r4k4r/11/11/11/11/11/11/11/11/11/R4K4R w - - 0 1\"\n" +
                KING + rook);
    const struct {
        const char *name, *typed, *then, *not_then;  // a typed move, an entry of "moves" after it and one not there
    } cases[] = {
        {"Tall", "a0a12", "Ra15xa12 ", "Ra15xa0 "},
        {"Square Eleven", "a0a10", "Kf10-f9 ", "Ra10-"},  // takes the rook on a10
    };
    for (const auto &c : cases) {
        EngineProcess e({f.path()});
        e.send("xboard");
        e.send(std::string("option Variant fairy selects=") + c.name);
        e.send("variant fairy");
        e.send("force");
        e.send(c.typed);
        e.send("moves");
        const std::string after = e.wait_line(c.then);
        ASSERT_NE(after, "") << c.name << ": " << e.output();
        EXPECT_EQ(after.find(c.not_then), std::string::npos) << after;
        e.send("undo");

        // every entry of "moves", typed back as coordinates, is played
        e.send("moves");
        const std::string listed = e.wait_line("Ra0-");
        std::vector<std::string> typed;
        for (size_t at = 0; at < listed.size();) {
            size_t end = listed.find(' ', at);
            std::string entry = listed.substr(at, end - at);
            at = end == std::string::npos ? listed.size() : end + 1;
            if (entry.size() < 5) continue;
            std::string text = entry.substr(1);
            text.erase(text.find_first_of("-x"), 1);
            typed.push_back(text);
        }
        EXPECT_GT(typed.size(), 20u) << listed;
        for (const auto &t : typed) {
            e.send(t);
            e.send("undo");
        }

        // and so is each move line of the engine's own
        e.send("sd 2");
        e.send("go");
        const std::string white = e.wait_line("move ", 30);
        e.send("go");
        const std::string black = e.wait_line("move ", 30);
        ASSERT_FALSE(white.empty() || black.empty()) << e.output();
        e.send("force");
        e.send("undo");
        e.send("undo");
        e.send(white.substr(5));
        e.send(black.substr(5));
        e.send("ping 1");
        ASSERT_NE(e.wait_line("pong 1"), "");
        EXPECT_EQ(e.output().find("Illegal move"), std::string::npos) << c.name << ": " << e.output();
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}
