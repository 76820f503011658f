// Movement descriptions: the notation compiled to move_desc_t, with the
// leaper and step slot tables of the current variant.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

using move_desc_t = uint32_t;
using step_desc_t = uint32_t;

// The low bits hold line sets made of the LINE_ values: slides in bits 0-3 and hops in bits 4-7.
constexpr move_desc_t MD_SLIDE = 0x0000000f;
constexpr move_desc_t MD_HOP = 0x000000f0;
// Holds a slot number, not flags; zero means no step.
constexpr move_desc_t MD_STEP = 0x00000f00;
// The leap kinds are flags in bits 28-31, apart from the slot numbers, because leaper slot 0 is a
// valid slot.
constexpr move_desc_t MD_LEAP = 0x10000000;
constexpr move_desc_t MD_LEAP_SECOND = 0x20000000;
constexpr move_desc_t MD_LEAP_MASKED = 0x40000000;
constexpr move_desc_t MD_ASYMMETRIC = 0x80000000;

constexpr int md_step_slot(move_desc_t d) { return (d >> 8) & 15; }
// Meaningful only when the matching flag is set: without MD_LEAP a result of 0 is not a reference
// to slot 0. The same holds for the second and mask slots.
constexpr int md_leap_slot(move_desc_t d) { return (d >> 16) & 15; }
constexpr int md_second_slot(move_desc_t d) { return (d >> 20) & 15; }
constexpr int md_mask_slot(move_desc_t d) { return (d >> 24) & 15; }

extern bitboard64_t leaper_table64[16][64];
extern bitboard128_t leaper_table128[16][128];
// Filled for one-sided leaps; symmetric ones are entered only in the side 0 tables.
extern bitboard64_t leaper_table64_black[16][64];
extern bitboard128_t leaper_table128_black[16][128];
extern uint8_t leaper_desc[16];
extern int leaper_count;
// Eight counts of three bits, from N in bits 0-2 clockwise to NW in bits 21-23.
extern step_desc_t step_desc[16];
extern int step_count;

// Width-generic access to the leaper tables.
template <class BB> inline BB &leaper_table(int slot, int square, int side = 0);
template <> inline bitboard64_t &leaper_table<bitboard64_t>(int slot, int square, int side) {
    return side ? leaper_table64_black[slot][square] : leaper_table64[slot][square];
}
template <> inline bitboard128_t &leaper_table<bitboard128_t>(int slot, int square, int side) {
    return side ? leaper_table128_black[slot][square] : leaper_table128[slot][square];
}

// Resets the slot counters before a variant declares its pieces.
void reset_movement_slots();

move_desc_t parse_move_description(const char *text);
move_desc_t parse_slide_hop_move(const char *text);
move_desc_t parse_step_move(const char *text);
// Returns 0 for a text it refuses, but all bits set when the text is null or the slots run out, so
// a caller has to test for both.
move_desc_t parse_leap_move(const char *text);
move_desc_t restrict_leaper_table64(move_desc_t descriptor, bitboard64_t zone);
move_desc_t restrict_leaper_table128(move_desc_t descriptor, bitboard128_t zone);
