/*
 * Builds the lookup tables that the rest of the board code reads: square, rank, file and diagonal
 * masks, direction steps and precomputed line moves. The tables are global and describe one board
 * shape at a time, so init_board_geometry must run again when the shape changes. It fills either
 * the 64-bit or the 128-bit set, then the castling defaults and square names. exclude_square
 * punches holes into the finished masks and therefore has to follow it, since a new initialisation
 * makes them whole again.
 */
#include "board/geometry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/castle.h"

int board_width = 0;
int board_height = 0;
// Rank in the high four bits and file in the low four, which is enough because neither side
// exceeds 16.
uint8_t square_info[128];
char *square_name[128];
uint8_t diagonal_of[128];
uint8_t anti_diagonal_of[128];

namespace {

constexpr bitboard64_t FILE_A64 = 0x0101010101010101ull;
constexpr bitboard64_t NOT_FILE_A64 = 0xfefefefefefefefeull;
constexpr bitboard64_t NOT_FILE_H64 = 0x7f7f7f7f7f7f7f7full;

struct square_bits64_t {
    bitboard64_t v[64];
};
// Evaluated at compile time, so the constant tables below are filled before any start-up code
// runs.
constexpr square_bits64_t make_square_bits64() {
    square_bits64_t t{};
    for (int s = 0; s < 64; s++) t.v[s] = bitboard64_t(1) << s;
    return t;
}

struct line_masks64_t {
    bitboard64_t diagonal[16];
    bitboard64_t anti_diagonal[16];
};
constexpr line_masks64_t make_line_masks64() {
    line_masks64_t t{};
    for (int s = 0; s < 64; s++) {
        int r = s / 8, f = s % 8;
        // Rank minus file is constant along a diagonal; adding 7 moves the range -7 to 7 to 0 to
        // 14, leaving entry 15 empty.
        t.diagonal[r - f + 7] |= bitboard64_t(1) << s;
        t.anti_diagonal[r + f] |= bitboard64_t(1) << s;
    }
    return t;
}

constexpr square_bits64_t SQUARE_BITS64 = make_square_bits64();
constexpr line_masks64_t LINE_MASKS64 = make_line_masks64();

// An array can't be initialised from another array, so these macros list the elements one by one.
#define EXPAND4(a, i) a[i], a[i + 1], a[i + 2], a[i + 3]
#define EXPAND16_AT(a, i) EXPAND4(a, i), EXPAND4(a, i + 4), EXPAND4(a, i + 8), EXPAND4(a, i + 12)
#define EXPAND16(a) EXPAND16_AT(a, 0)
#define EXPAND64(a) EXPAND16_AT(a, 0), EXPAND16_AT(a, 16), EXPAND16_AT(a, 32), EXPAND16_AT(a, 48)

}  // namespace

const bitboard64_t square_bit64[64] = {EXPAND64(SQUARE_BITS64.v)};
bitboard128_t square_bit128[128];

bitboard64_t all_squares64 = ~bitboard64_t(0), no_squares64 = 0, edge_squares64 = 0xff818181818181ffull,
             dark_squares64 = 0xaa55aa55aa55aa55ull, light_squares64 = 0x55aa55aa55aa55aaull;
bitboard128_t all_squares128, no_squares128, edge_squares128, dark_squares128, light_squares128;
bitboard64_t rank_mask64[8] = {0xffull,         0xff00ull,         0xff0000ull,         0xff000000ull,
                               0xff00000000ull, 0xff0000000000ull, 0xff000000000000ull, 0xff00000000000000ull};
bitboard64_t file_mask64[8] = {FILE_A64,      FILE_A64 << 1, FILE_A64 << 2, FILE_A64 << 3,
                               FILE_A64 << 4, FILE_A64 << 5, FILE_A64 << 6, FILE_A64 << 7};
bitboard128_t rank_mask128[16], file_mask128[16];
bitboard64_t not_file_a64 = NOT_FILE_A64, not_file_h64 = NOT_FILE_H64;
bitboard128_t file_a128, last_file128, lower_half128, upper_half128;
bitboard128_t ranks_above128[16], ranks_below128[16];
const bitboard64_t diagonal_mask64[16] = {EXPAND16(LINE_MASKS64.diagonal)};
const bitboard64_t anti_diagonal_mask64[16] = {EXPAND16(LINE_MASKS64.anti_diagonal)};
bitboard128_t diagonal_mask128[32], anti_diagonal_mask128[32];
// Directions run clockwise from one rank up: even entries are straight, odd ones diagonal. From
// square 28, direction 1 leads to 37.
const int direction_delta64[8] = {8, 9, 1, -7, -8, -9, -1, 7};
int direction_delta128[8];
// Squares from which a step stays on the board's files. Directions 1 to 3 move to a higher file
// and must not start on the last one; 5 to 7 must not start on the first.
const bitboard64_t direction_wrap64[8] = {~bitboard64_t(0), NOT_FILE_H64, NOT_FILE_H64, NOT_FILE_H64,
                                          ~bitboard64_t(0), NOT_FILE_A64, NOT_FILE_A64, NOT_FILE_A64};
bitboard128_t direction_wrap128[8];
uint16_t rank_index_mask = 0;
const int next_side[2] = {1, 0};

// Indexed by the piece's position on the rank, then by the rank's eight occupancy bits.
bitboard64_t rank_slide64[8][256], rank_slide_capture64[8][256], rank_hop64[8][256], rank_hop_capture64[8][256];
bitboard128_t *rank_slide128[16], *rank_slide_capture128[16], *rank_hop128[16], *rank_hop_capture128[16];
bitboard128_t *file_slide128[16], *file_slide_capture128[16], *file_hop128[16], *file_hop_capture128[16];

int large_tables_built = 0;

bitboard64_t super_piece64[64];
bitboard128_t super_piece128[128];

namespace {

// The four line sets of a piece at position p of an n-long line with occupancy o,
// as bit masks over the line's positions.
struct line_sets_t {
    uint32_t slide, slide_capture, hop, hop_capture;
};

// Walks both ways from p. A slide includes the first piece met, which is also the capture; a hop
// covers the squares behind that piece up to and including the second. With n = 8, p = 2 and
// pieces on 2, 4 and 6, slide is {0, 1, 3, 4}, slide_capture {4}, hop {5, 6} and hop_capture {6}.
// The bit of p itself is never looked at.
line_sets_t scan_line(int n, int p, uint32_t o) {
    line_sets_t sets{0, 0, 0, 0};
    for (int dir = -1; dir <= 1; dir += 2) {
        int k = p + dir;
        for (; k >= 0 && k < n; k += dir) {
            sets.slide |= 1u << k;
            if (o >> k & 1) break;
        }
        // No piece was met in this direction, so there is nothing to capture or to hop over.
        if (k < 0 || k >= n) continue;
        sets.slide_capture |= 1u << k;
        for (k += dir; k >= 0 && k < n; k += dir) {
            sets.hop |= 1u << k;
            if (o >> k & 1) {
                sets.hop_capture |= 1u << k;
                break;
            }
        }
    }
    return sets;
}

// Spreads line positions onto squares: position k goes to square k * stride.
bitboard128_t spread128(uint32_t bits, int stride) {
    bitboard128_t set;
    while (bits) {
        int k = std::countr_zero(bits);
        // Clears the lowest set bit, so the loop runs once per position. With stride 9, positions
        // 0 and 2 become squares 0 and 18.
        bits &= bits - 1;
        set |= bb_square<bitboard128_t>(k * stride);
    }
    return set;
}

// Heap blocks of the 128-bit tables: [kind][0 = rank, 1 = file].
bitboard128_t *line_blocks[4][2];

// Reuses the block of an earlier geometry, or allocates one when it is null. Pointers into the old
// block are invalid afterwards, which is why the caller sets all its row pointers again.
bitboard128_t *resize_block(bitboard128_t *block, size_t entries) {
    void *p = std::realloc(block, entries * sizeof(bitboard128_t));
    if (!p) {
        // Nothing can report this and every slider lookup depends on it.
        std::fputs("Zelvo: out of memory for the line tables\n", stderr);
        std::abort();
    }
    std::memset(p, 0, entries * sizeof(bitboard128_t));
    return static_cast<bitboard128_t *>(p);
}

// One orientation: n positions, squares stride apart on the base line.
void build_line_tables128(int orientation, int n, int stride) {
    bitboard128_t **rows[2][4] = {{rank_slide128, rank_slide_capture128, rank_hop128, rank_hop_capture128},
                                  {file_slide128, file_slide_capture128, file_hop128, file_hop_capture128}};
    // Each position needs one entry per occupancy. A line of 9 has 512 per row and 9 * 512 = 4608
    // per kind.
    size_t per_row = size_t(1) << n;
    for (int kind = 0; kind < 4; kind++) {
        line_blocks[kind][orientation] = resize_block(line_blocks[kind][orientation], size_t(n) * per_row);
        // Each row pointer leads into the shared block; rows past the line's length become null
        // instead of keeping addresses from a longer board.
        for (int p = 0; p < 16; p++)
            rows[orientation][kind][p] = p < n ? line_blocks[kind][orientation] + size_t(p) * per_row : nullptr;
    }
    for (int p = 0; p < n; p++) {
        for (uint32_t o = 0; o < per_row; o++) {
            line_sets_t sets = scan_line(n, p, o);
            rows[orientation][0][p][o] = spread128(sets.slide, stride);
            rows[orientation][1][p][o] = spread128(sets.slide_capture, stride);
            rows[orientation][2][p][o] = spread128(sets.hop, stride);
            rows[orientation][3][p][o] = spread128(sets.hop_capture, stride);
        }
    }
}

// Restores values the definitions already hold, because exclude_square may have cut squares out of
// them for a previous variant.
void init_geometry64() {
    no_squares64 = 0;
    all_squares64 = ~bitboard64_t(0);
    edge_squares64 = 0xff818181818181ffull;
    not_file_a64 = NOT_FILE_A64;
    not_file_h64 = NOT_FILE_H64;
    dark_squares64 = 0xaa55aa55aa55aa55ull;
    light_squares64 = 0x55aa55aa55aa55aaull;
    for (int i = 0; i < 8; i++) {
        rank_mask64[i] = bitboard64_t(0xff) << (8 * i);
        file_mask64[i] = FILE_A64 << i;
    }
    build_lookup_tables64();
}

// Rebuilds everything for a w by h board. The masks are filled by adding squares, so all of them
// are emptied first, including entries that only a larger earlier board used.
void init_geometry128(int w, int h) {
    // One bit per file: a width of 9 gives 0x1ff, and 16 still fits the 16-bit type.
    rank_index_mask = uint16_t((1u << w) - 1);
    for (int s = 0; s < 128; s++) square_bit128[s] = bb_square<bitboard128_t>(s);
    all_squares128 = no_squares128 = edge_squares128 = file_a128 = last_file128 = {};
    dark_squares128 = light_squares128 = {};
    for (int i = 0; i < 16; i++) rank_mask128[i] = file_mask128[i] = ranks_above128[i] = ranks_below128[i] = {};
    for (int i = 0; i < 32; i++) diagonal_mask128[i] = anti_diagonal_mask128[i] = {};
    int longest = w > h ? w : h;
    for (int s = 0; s < w * h; s++) {
        int r = s / w, f = s % w;
        bitboard128_t b = square_bit128[s];
        rank_mask128[r] |= b;
        file_mask128[f] |= b;
        ((r + f) % 2 == 0 ? dark_squares128 : light_squares128) |= b;
        if (f == 0) file_a128 |= b;
        if (f == w - 1) last_file128 |= b;
        if (r == 0 || r == h - 1 || f == 0 || f == w - 1) edge_squares128 |= b;
        all_squares128 |= b;
        // The offset is taken from the longer side so the index can't go negative. On 9x10 longest
        // is 10, and r - f + 9 runs from 1 to 18.
        diagonal_mask128[r - f + longest - 1] |= b;
        anti_diagonal_mask128[r + f] |= b;
    }
    lower_half128 = upper_half128 = {};
    // With an odd height the middle rank counts as upper: for 9 ranks, 0 to 3 are lower and 4 to 8
    // upper.
    for (int r = 0; r < h; r++) (r < h / 2 ? lower_half128 : upper_half128) |= rank_mask128[r];
    for (int r = 0; r < h; r++) {
        for (int k = 0; k < r; k++) ranks_below128[r] |= rank_mask128[k];
        for (int k = r + 1; k < h; k++) ranks_above128[r] |= rank_mask128[k];
    }
    build_line_tables128(0, w, 1);
    // On the base file, neighbouring positions lie one rank apart, hence the stride w.
    build_line_tables128(1, h, w);
    large_tables_built = 1;
    // Starts with full reach from every board square and none from the indices behind the board.
    for (int s = 0; s < 128; s++) super_piece128[s] = s < w * h ? all_squares128 : bitboard128_t{};
    // Same clockwise order as direction_delta64. A width of 10 gives 10, 11, 1, -9, -10, -11, -1
    // and 9.
    const int deltas[8] = {w, w + 1, 1, 1 - w, -w, -w - 1, -1, w - 1};
    for (int d = 0; d < 8; d++) {
        direction_delta128[d] = deltas[d];
        direction_wrap128[d] = d == 0 || d == 4 ? all_squares128 : d < 4 ? ~last_file128 : ~file_a128;
    }
}

}  // namespace

// Ranks of the 8x8 board need no spreading, because a position on the line is already its bit on
// the first rank.
void build_lookup_tables64() {
    for (int p = 0; p < 8; p++) {
        for (uint32_t o = 0; o < 256; o++) {
            line_sets_t sets = scan_line(8, p, o);
            rank_slide64[p][o] = sets.slide;
            rank_slide_capture64[p][o] = sets.slide_capture;
            rank_hop64[p][o] = sets.hop;
            rank_hop_capture64[p][o] = sets.hop_capture;
        }
    }
    // Uses all_squares64 as it stands at the call, so that mask has to be set beforehand.
    for (int s = 0; s < 64; s++) super_piece64[s] = all_squares64;
}

// Sets the global shape, fills the tables of the matching width and records that width in the
// game. A null game is allowed and then just the globals change. An invalid shape returns before
// anything is touched.
void init_board_geometry(game_t *game, int width, int height) {
    // Out-of-range shapes would index past the tables; the callers check, this keeps it so.
    if (width < 1 || height < 1 || width > 16 || height > 16 || width * height > MAX_SQUARES) return;
    bool large = is_large_board(width, height);
    board_width = width;
    board_height = height;
    if (large) {
        init_geometry128(width, height);
        set_castle_defaults128();
    } else {
        init_geometry64();
        set_castle_defaults64();
    }
    // Both copies must agree: code holding only a board picks its template from board.large, the
    // FEN reader from game->large.
    if (game) game->board.large = game->large = large ? 1 : 0;

    // Covers all 128 entries, not just the new board's, so no names remain from a larger one.
    for (int s = 0; s < 128; s++) {
        std::free(square_name[s]);
        square_name[s] = nullptr;
        square_info[s] = 0;
        diagonal_of[s] = anti_diagonal_of[s] = 0;
    }
    int longest = width > height ? width : height;
    for (int r = 0; r < height; r++) {
        for (int f = 0; f < width; f++) {
            int s = r * width + f;
            square_name[s] = static_cast<char *>(std::malloc(10));
            // The cast limits the number to three digits, so letter, number and terminator fit the
            // ten bytes. On a board 9 wide, square 13 is rank 1, file 4 and becomes "e2".
            if (square_name[s]) std::snprintf(square_name[s], 10, "%c%d", 'a' + f, int(uint8_t(r + 1)));
            square_info[s] = uint8_t(r << 4 | f);
            // Has to use the same offset as diagonal_mask128, as both number the diagonals.
            diagonal_of[s] = uint8_t(r - f + longest - 1);
            anti_diagonal_of[s] = uint8_t(r + f);
        }
    }
    castle_short_name = "O-O";
    castle_long_name = "O-O-O";
}

// Takes a square out of play by clearing it from the masks of the current board width. Squares
// outside the current board and a null game are ignored. Repeating a square changes nothing.
void exclude_square(game_t *game, int square) {
    if (!game || square < 0 || square >= board_width * board_height) return;
    if (!game->large) {
        if (square >= 64) return;
        bitboard64_t keep = ~square_bit64[square];
        all_squares64 &= keep;
        edge_squares64 &= keep;
        dark_squares64 &= keep;
        light_squares64 &= keep;
        // Only the rank masks are trimmed here; the 64-bit file masks stay whole, and the diagonal
        // masks are constants.
        for (bitboard64_t &m : rank_mask64) m &= keep;
        return;
    }
    bitboard128_t keep = ~bb_square<bitboard128_t>(square);
    all_squares128 &= keep;
    edge_squares128 &= keep;
    // file_a128 stays whole: it is the multiplier that folds diagonals onto a
    // rank, and a missing square would drop that rank from every diagonal.
    last_file128 &= keep;
    lower_half128 &= keep;
    upper_half128 &= keep;
    // Goes through all 16 entries; those beyond the board are empty, so masking them has no
    // effect.
    for (int i = 0; i < 16; i++) {
        rank_mask128[i] &= keep;
        file_mask128[i] &= keep;
        ranks_above128[i] &= keep;
        ranks_below128[i] &= keep;
    }
}
