/*
 * Keeps, for each side and wing, the king's target square and three masks: the pieces that take
 * part, the squares that must be empty, and the squares the king covers. Each mask exists in a
 * 64-bit and a 128-bit form. The live globals are paired with one saved set. The set-up functions
 * write both, while define_position_castle changes only the live ones, so restore_setup_castles
 * can drop what a position redefined.
 */
#include "board/castle.h"

#include <algorithm>
#include <iterator>

#include "board/geometry.h"

uint8_t castle_short_king_to[2], castle_long_king_to[2];
bitboard64_t castle_short_pieces64[2], castle_long_pieces64[2];
bitboard64_t castle_short_empty64[2], castle_long_empty64[2];
bitboard64_t castle_short_safe64[2], castle_long_safe64[2];
bitboard128_t castle_short_pieces128[2], castle_long_pieces128[2];
bitboard128_t castle_short_empty128[2], castle_long_empty128[2];
bitboard128_t castle_short_safe128[2], castle_long_safe128[2];
const char *castle_short_name = "O-O";
const char *castle_long_name = "O-O-O";

namespace {

// The castlings as the set-up left them.
struct castle_set_t {
    uint8_t short_king_to[2], long_king_to[2];
    bitboard64_t short_pieces64[2], long_pieces64[2], short_empty64[2], long_empty64[2];
    bitboard64_t short_safe64[2], long_safe64[2];
    bitboard128_t short_pieces128[2], long_pieces128[2], short_empty128[2], long_empty128[2];
    bitboard128_t short_safe128[2], long_safe128[2];
};
// Zero until the first transfer(false), so a restore before any set-up leaves the live masks
// empty.
castle_set_t setup_castles;

// Copies every castling global into the saved set (or back).
void transfer(bool to_live) {
    // Takes the arrays by reference so that std::begin and std::end know their length. A new
    // castling global needs a line below, or a position's value for it would outlive the restore.
    auto copy = [to_live](auto &live, auto &saved) {
        if (to_live) std::copy(std::begin(saved), std::end(saved), std::begin(live));
        else std::copy(std::begin(live), std::end(live), std::begin(saved));
    };
    castle_set_t &s = setup_castles;
    copy(castle_short_king_to, s.short_king_to);
    copy(castle_long_king_to, s.long_king_to);
    copy(castle_short_pieces64, s.short_pieces64);
    copy(castle_long_pieces64, s.long_pieces64);
    copy(castle_short_empty64, s.short_empty64);
    copy(castle_long_empty64, s.long_empty64);
    copy(castle_short_safe64, s.short_safe64);
    copy(castle_long_safe64, s.long_safe64);
    copy(castle_short_pieces128, s.short_pieces128);
    copy(castle_long_pieces128, s.long_pieces128);
    copy(castle_short_empty128, s.short_empty128);
    copy(castle_long_empty128, s.long_empty128);
    copy(castle_short_safe128, s.short_safe128);
    copy(castle_long_safe128, s.long_safe128);
}

// Squares from a to b inclusive, in either order.
template <class BB> BB span(int a, int b) {
    // The loop only counts upward, so span(7, 5) is turned into 5 to 7.
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
    BB set{};
    for (int s = a; s <= b; s++) set |= bb_square<BB>(s);
    return set;
}

// Traced for side 0 on an 8-wide board with king 4 to 6 and rook 7: rook_to is 5, pieces are {4,
// 7}, the king covers {4, 5, 6} and the rook {5, 6, 7}, which leaves {5, 6} to be empty. These are
// the masks 0x90, 0x70 and 0x60 of set_castle_defaults64.
template <class BB> void write_castle(bool is_short, int side, int king_from, int king_to, int rook_from) {
    int rook_to = is_short ? king_to - 1 : king_to + 1;
    BB pieces = bb_square<BB>(king_from) | bb_square<BB>(rook_from);
    BB king_span = span<BB>(king_from, king_to);
    // Both pieces' paths must be clear, whichever side of the rook the king stands.
    BB empty = (king_span | span<BB>(rook_from, rook_to)) & ~pieces;
    BB *pieces_mask, *empty_mask, *safe_mask;
    if constexpr (is_large_v<BB>) {
        pieces_mask = is_short ? castle_short_pieces128 : castle_long_pieces128;
        empty_mask = is_short ? castle_short_empty128 : castle_long_empty128;
        safe_mask = is_short ? castle_short_safe128 : castle_long_safe128;
    } else {
        pieces_mask = is_short ? castle_short_pieces64 : castle_long_pieces64;
        empty_mask = is_short ? castle_short_empty64 : castle_long_empty64;
        safe_mask = is_short ? castle_short_safe64 : castle_long_safe64;
    }
    pieces_mask[side] = pieces;
    empty_mask[side] = empty;
    // Includes the king's own square and its target.
    safe_mask[side] = king_span;
}

}  // namespace

// A request with a bad side, a square off the board or squares on different ranks returns before
// any write, so the earlier definition stays in force.
void define_position_castle(int side, int king_from, int king_to, int rook_from) {
    int w = board_width, n = board_width * board_height;
    if (side < 0 || side > 1 || w <= 0) return;
    if (king_from < 0 || king_from >= n || king_to < 0 || king_to >= n || rook_from < 0 || rook_from >= n) return;
    int rank = king_from / w;
    if (king_to / w != rank || rook_from / w != rank) return;
    // The wing follows from where the king lands, not from where the rook stands: on an 8-wide
    // board a low nibble of 4 or more means short.
    bool is_short = (square_info[king_to] & 15) >= w / 2;
    int rook_to = is_short ? king_to - 1 : king_to + 1;
    if (rook_to < 0 || rook_to / w != rank) return;
    (is_short ? castle_short_king_to : castle_long_king_to)[side] = uint8_t(king_to);
    write_castle<bitboard64_t>(is_short, side, king_from, king_to, rook_from);
    write_castle<bitboard128_t>(is_short, side, king_from, king_to, rook_from);
}

// Restores first, because the closing transfer saves every live global and would otherwise make a
// position's castling part of the set-up. If the request is refused, the set-up's own values are
// just saved again. The first parameter is ignored: the wing comes from king_to and both widths
// are written.
void define_castle(bool, int side, int king_from, int king_to, int rook_from) {
    restore_setup_castles();
    define_position_castle(side, king_from, king_to, rook_from);
    transfer(false);
}

void restore_setup_castles() { transfer(true); }

void set_castle_defaults64() {
    for (int side = 0; side < 2; side++) {
        // Side 1 uses the same masks seven ranks up, so its king goes from 60 to 62 or 58.
        int shift = side ? 56 : 0;
        castle_short_king_to[side] = uint8_t(6 + shift);
        castle_long_king_to[side] = uint8_t(2 + shift);
        castle_short_pieces64[side] = bitboard64_t(0x90) << shift;
        castle_short_empty64[side] = bitboard64_t(0x60) << shift;
        castle_short_safe64[side] = bitboard64_t(0x70) << shift;
        castle_long_pieces64[side] = bitboard64_t(0x11) << shift;
        castle_long_empty64[side] = bitboard64_t(0x0e) << shift;
        castle_long_safe64[side] = bitboard64_t(0x1c) << shift;
    }
    transfer(false);
}

// Leaves all 128-bit masks empty but still sets the king targets, since rook-file letters in a FEN
// look them up. On a 10x8 board side 1 gets 75 and 72. File w / 2 is the lowest one that
// define_position_castle counts as short.
void set_castle_defaults128() {
    int w = board_width, h = board_height;
    for (int side = 0; side < 2; side++) {
        int base = side ? (h - 1) * w : 0;
        castle_short_king_to[side] = uint8_t(base + w / 2);
        castle_long_king_to[side] = uint8_t(base + w / 4);
        castle_short_pieces128[side] = castle_long_pieces128[side] = {};
        castle_short_empty128[side] = castle_long_empty128[side] = {};
        castle_short_safe128[side] = castle_long_safe128[side] = {};
    }
    transfer(false);
}
