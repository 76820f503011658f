// Attack sets of one side's pieces, and the line, step and leap expansions
// that the move generator and the check test share with them.
#pragma once

#include "board/bitboard.h"
#include "board/game.h"
#include "board/geometry.h"
#include "board/movedesc.h"

bitboard64_t find_attacked_squares64(const board_t *board, bitboard64_t from, bitboard64_t targets, int side);
bitboard128_t find_attacked_squares128(const board_t *board, bitboard128_t from, bitboard128_t targets, int side);
bitboard64_t collect_attacks64(const board_t *board, bitboard64_t extra, bitboard64_t from, int side);
bitboard128_t collect_attacks128(const board_t *board, bitboard128_t extra, bitboard128_t from, int side);

// ---- line lookups --------------------------------------------------------------

enum line_kind_t { KIND_SLIDE, KIND_SLIDE_CAPTURE, KIND_HOP, KIND_HOP_CAPTURE };

namespace attack_detail {

constexpr bitboard64_t FILE_A64 = 0x0101010101010101ull;
constexpr bitboard64_t FILE_H64 = 0x8080808080808080ull;
constexpr bitboard64_t ROTATE64 = 0x8040201008040201ull;

using table64_t = bitboard64_t (*)[256];

template <int KIND> inline table64_t rank_table64() {
    if constexpr (KIND == KIND_SLIDE) return rank_slide64;
    else if constexpr (KIND == KIND_SLIDE_CAPTURE) return rank_slide_capture64;
    else if constexpr (KIND == KIND_HOP) return rank_hop64;
    else return rank_hop_capture64;
}
template <int KIND> inline bitboard128_t *const *rank_table128() {
    if constexpr (KIND == KIND_SLIDE) return rank_slide128;
    else if constexpr (KIND == KIND_SLIDE_CAPTURE) return rank_slide_capture128;
    else if constexpr (KIND == KIND_HOP) return rank_hop128;
    else return rank_hop_capture128;
}
template <int KIND> inline bitboard128_t *const *file_table128() {
    if constexpr (KIND == KIND_SLIDE) return file_slide128;
    else if constexpr (KIND == KIND_SLIDE_CAPTURE) return file_slide_capture128;
    else if constexpr (KIND == KIND_HOP) return file_hop128;
    else return file_hop_capture128;
}

// Product modulo 2^128, with the compiler's wide type where there is one.
inline bitboard128_t mul128(const bitboard128_t &a, const bitboard128_t &b) {
#if defined(__SIZEOF_INT128__)
    unsigned __int128 x = (unsigned __int128)a.hi << 64 | a.lo;
    unsigned __int128 y = (unsigned __int128)b.hi << 64 | b.lo;
    unsigned __int128 p = x * y;
    return {uint64_t(p), uint64_t(p >> 64)};
#else
    return a * b;
#endif
}

// File occupancy gathered into h consecutive bits. The file is cut into
// chunks of at most w ranks; each chunk is gathered by one multiplication
// (see attacks.cpp), so a board at least as wide as high needs one.
struct file_gather_t {
    int width, height, chunks;
    struct chunk_t {
        int base_shift, ranks, result_shift;
        bitboard128_t column, multiplier;
    } chunk[16];
};
extern file_gather_t file_gather;
void refresh_file_gather();

inline unsigned file_index128(const bitboard128_t &occ, int file) {
    if (file_gather.width != board_width || file_gather.height != board_height) refresh_file_gather();
    bitboard128_t column = occ >> file;
    unsigned index = 0;
    for (int c = 0, base = 0; c < file_gather.chunks; c++) {
        const file_gather_t::chunk_t &k = file_gather.chunk[c];
        bitboard128_t part = (column >> k.base_shift) & k.column;
        unsigned bits = unsigned((mul128(part, k.multiplier) >> k.result_shift).lo) & ((1u << k.ranks) - 1);
        index |= bits << base;
        base += k.ranks;
    }
    return index;
}

}  // namespace attack_detail

// The set of one kind along one line through square s with occupancy occ.
template <int KIND> inline bitboard64_t line_h64(int s, bitboard64_t occ) {
    int r8 = s & 56;
    return attack_detail::rank_table64<KIND>()[s & 7][(occ >> r8) & 255] << r8;
}
template <int KIND> inline bitboard64_t line_v64(int s, bitboard64_t occ) {
    using namespace attack_detail;
    int f = s & 7, r = s >> 3;
    unsigned index = unsigned((((occ >> f) & FILE_A64) * ROTATE64) >> 56);
    return ((rank_table64<KIND>()[7 - r][index] * ROTATE64) & FILE_H64) >> (7 - f);
}
template <int KIND> inline bitboard64_t line_diag64(int s, bitboard64_t occ, bitboard64_t mask) {
    using namespace attack_detail;
    unsigned index = unsigned(((mask & occ) * FILE_A64) >> 56);
    return (rank_table64<KIND>()[s & 7][index] * FILE_A64) & mask;
}
template <int KIND> inline bitboard64_t line_d64(int s, bitboard64_t occ) {
    return line_diag64<KIND>(s, occ, diagonal_mask64[(s >> 3) - (s & 7) + 7]);
}
template <int KIND> inline bitboard64_t line_a64(int s, bitboard64_t occ) {
    return line_diag64<KIND>(s, occ, anti_diagonal_mask64[(s >> 3) + (s & 7)]);
}

template <int KIND> inline bitboard128_t line_h128(int s, const bitboard128_t &occ) {
    int w = board_width, rw = (square_info[s] >> 4) * w;
    unsigned index = unsigned((occ >> rw).lo) & rank_index_mask;
    return attack_detail::rank_table128<KIND>()[square_info[s] & 15][index] << rw;
}
template <int KIND> inline bitboard128_t line_v128(int s, const bitboard128_t &occ) {
    int f = square_info[s] & 15;
    unsigned index = attack_detail::file_index128(occ, f);
    return attack_detail::file_table128<KIND>()[square_info[s] >> 4][index] << f;
}
template <int KIND> inline bitboard128_t line_diag128(int s, const bitboard128_t &occ, const bitboard128_t &mask) {
    using namespace attack_detail;
    unsigned index = unsigned((mul128(mask & occ, file_a128) >> (board_width * (board_height - 1))).lo) & rank_index_mask;
    return mul128(rank_table128<KIND>()[square_info[s] & 15][index], file_a128) & mask;
}
template <int KIND> inline bitboard128_t line_d128(int s, const bitboard128_t &occ) {
    return line_diag128<KIND>(s, occ, diagonal_mask128[diagonal_of[s]]);
}
template <int KIND> inline bitboard128_t line_a128(int s, const bitboard128_t &occ) {
    return line_diag128<KIND>(s, occ, anti_diagonal_mask128[anti_diagonal_of[s]]);
}

// Union of one kind over the lines named by the low four bits of `lines`.
template <class BB, int KIND> inline BB line_set(unsigned lines, int s, const BB &occ) {
    BB set{};
    if constexpr (is_large_v<BB>) {
        if (lines & LINE_H) set |= line_h128<KIND>(s, occ);
        if (lines & LINE_V) set |= line_v128<KIND>(s, occ);
        if (lines & LINE_D) set |= line_d128<KIND>(s, occ);
        if (lines & LINE_A) set |= line_a128<KIND>(s, occ);
    } else {
        if (lines & LINE_H) set |= line_h64<KIND>(s, occ);
        if (lines & LINE_V) set |= line_v64<KIND>(s, occ);
        if (lines & LINE_D) set |= line_d64<KIND>(s, occ);
        if (lines & LINE_A) set |= line_a64<KIND>(s, occ);
    }
    return set;
}

// Leap targets of a piece on s: leaper slot (side's table when side_table is
// 1), grown by the second leg from every empty first-stage square, then masked.
template <class BB> inline BB leap_set(move_desc_t slots, int s, int side_table, const BB &occ) {
    BB first = leaper_table<BB>(md_leap_slot(slots), s, side_table);
    BB set = first;
    if (slots & MD_LEAP_SECOND) {
        int second = md_second_slot(slots);
        BB open = first & ~occ;
        while (bb_any(open)) set |= leaper_table<BB>(second, bb_pop(open), 0);
    }
    if (slots & MD_LEAP_MASKED) set &= leaper_table<BB>(md_mask_slot(slots), s, 0);
    return set;
}

// Squares a whole group reaches by up to n steps per direction: each step may
// land on an occupied square but only empty squares carry it on.
// Visits the directions with a non-zero count, in direction order: d gets the
// direction, the 3-bit count is (steps >> 3d) & 7.
inline int next_step_direction(step_desc_t &steps) {
    int d = std::countr_zero(steps) / 3;
    steps &= ~(step_desc_t(7) << (3 * d));
    return d;
}

template <class BB> inline BB step_attack_set(step_desc_t steps, const BB &group, const BB &occ) {
    BB set{};
    for (step_desc_t rest = steps & 0xffffff; rest;) {
        int d = next_step_direction(rest);
        int n = (steps >> (3 * d)) & 7;
        BB s = step_set(group, d);
        set |= s;
        for (int k = 1; k < n; k++) {
            s = step_set(s & ~occ, d);
            set |= s;
        }
    }
    return set;
}

// What one piece on s reaches by the lines and leap of descriptor K, with the
// leaper slots taken from `slots`: whole slide and hop sets, or with
// CAPTURE_SETS only the capture squares of the lines.
template <class BB, bool CAPTURE_SETS>
inline BB piece_attack_set(move_desc_t K, move_desc_t slots, int s, int side_table, const BB &occ) {
    BB set{};
    constexpr int SLIDE_KIND = CAPTURE_SETS ? KIND_SLIDE_CAPTURE : KIND_SLIDE;
    constexpr int HOP_KIND = CAPTURE_SETS ? KIND_HOP_CAPTURE : KIND_HOP;
    if (K & MD_SLIDE) set |= line_set<BB, SLIDE_KIND>(K & MD_SLIDE, s, occ);
    if (K & MD_HOP) set |= line_set<BB, HOP_KIND>((K & MD_HOP) >> 4, s, occ);
    if (K & MD_LEAP) set |= leap_set<BB>(slots, s, side_table, occ);
    return set;
}

// ---- which descriptor a piece captures with --------------------------------------

constexpr move_desc_t MD_SECTION = MD_SLIDE | MD_HOP | MD_LEAP;

// A side-dependent leap reads the mover's own tables, every other leap side 0's.
inline int leap_side(move_desc_t d, int side) { return (d & MD_ASYMMETRIC) ? side : 0; }

// A type with a capture movement of its own captures with it everywhere, its
// own leaper slots included; one that captures as it moves captures by its
// special movement while it stands in its special zone.
inline bool captures_by_special(const rules_t *r, int t) { return (r->special_capture_types >> t) & 1; }

template <class BB> inline move_desc_t capture_desc_at(const rules_t *r, int t, int s) {
    if (captures_by_special(r, t) && bb_has(r->special_zone.at<BB>(t), s)) return r->special[t];
    return r->capture[t];
}

// What the pieces on `zoned` capture by their type's special movement; out of
// line, as no built-in type takes this path and the callers are hot.
template <class BB, bool CAPTURE_SETS>
[[gnu::noinline]] BB special_zone_captures(const rules_t *r, int t, BB zoned, int side, const BB &occ) {
    const move_desc_t S = r->special[t];
    BB set{};
    while (bb_any(zoned)) set |= piece_attack_set<BB, CAPTURE_SETS>(S, S, bb_pop(zoned), leap_side(S, side), occ);
    return set;
}

// Pieces of a side whose type can capture onto a square from outside that
// square's super-piece mask (flagged at set-up; no built-in type is).
template <class BB> inline BB unmasked_attackers(const board_t *board, int side) {
    BB set{};
    for (unsigned types = board->rules->unmasked_attackers[side]; types; types &= types - 1)
        set |= board->type_pieces.at<BB>(std::countr_zero(types));
    return set & board->side_pieces.at<BB>(side);
}
