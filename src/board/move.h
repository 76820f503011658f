// Fields and classification of the move word.
#pragma once

#include <cstdint>

#include "board/game.h"

// Bits 0-1 count the pieces lifted and bits 2-3 the pieces set. The piece fields start at bit 5,
// pick-ups before drops.
constexpr int move_pickups(move_t m) { return int(m & 3); }
constexpr int move_drops(move_t m) { return int((m >> 2) & 3); }
// Piece field i (12 bits): type 0-3, side 4, square 5-11.
constexpr uint32_t move_field(move_t m, int i) { return uint32_t((m >> (5 + 12 * i)) & 0xfff); }
constexpr int field_type(uint32_t f) { return int(f & 15); }
constexpr int field_side(uint32_t f) { return int((f >> 4) & 1); }
constexpr int field_square(uint32_t f) { return int(f >> 5); }
constexpr uint32_t make_field(int type, int side, int square) {
    return uint32_t(type) | uint32_t(side) << 4 | uint32_t(square) << 5;
}
constexpr int move_from(move_t m) { return field_square(move_field(m, 0)); }
// The first drop field follows the pick-ups. A drop from hand has no pick-up, so move_from and
// move_to then read the same field.
constexpr int move_to(move_t m) { return field_square(move_field(m, move_pickups(m))); }

constexpr bool is_capture(move_t m) { return move_pickups(m) == 2 && move_drops(m) == 1; }
constexpr bool is_castling(move_t m) { return move_pickups(m) == 2 && move_drops(m) == 2; }
constexpr bool is_drop(move_t m) { return move_pickups(m) == 0 && move_drops(m) == 1; }
// One drop whose type differs from the mover's; the victim's type is irrelevant.
constexpr bool is_promotion(move_t m) {
    return move_drops(m) == 1 && move_pickups(m) >= 1 &&
           field_type(move_field(m, move_pickups(m))) != field_type(move_field(m, 0));
}

// Word builders used by the generators.
constexpr move_t encode_quiet(int type, int side, int from, int to_type, int to) {
    // 0x5 is one pick-up and one drop; the second field starts at bit 5 + 12 = 17.
    return 0x5 | move_t(make_field(type, side, from)) << 5 | move_t(make_field(to_type, side, to)) << 17;
}
constexpr move_t encode_capture(int type, int side, int from, int victim_type, int victim_square, int to_type, int to) {
    // 0x6 is two pick-ups and one drop. The victim carries its own square, so en passant can lift
    // a piece that does not stand on the target.
    return 0x6 | move_t(make_field(type, side, from)) << 5 |
           move_t(make_field(victim_type, side ^ 1, victim_square)) << 17 | move_t(make_field(to_type, side, to)) << 29;
}
constexpr move_t encode_drop(int type, int side, int to) {
    // 0x14 is one drop without a pick-up, plus bit 4. The record behind the field stores count 1
    // (32 = 1 << 5), which apply_holdings reads as -1.
    return 0x14 | move_t(make_field(type, side, to)) << 5 | move_t((type | side << 4) + 32) << 17;
}

// A full list refuses the move and leaves count unchanged, so nothing is written past the array.
inline bool list_append(move_list_t *list, int &count, move_t m) {
    if (count >= MOVE_LIST_CAPACITY) return false;
    list->moves[count++] = m;
    return true;
}
