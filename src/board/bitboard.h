// Square sets. bitboard64_t is a plain word; bitboard128_t is a portable pair
// of words (low half first) so the 32-bit Windows build needs no __int128.
// Algorithms that exist for both widths are templates over the set type and
// use only the overloads below.
#pragma once

#include <bit>
#include <cstdint>

using bitboard64_t = uint64_t;
using square_t = uint8_t;

struct bitboard128_t {
    uint64_t lo = 0;
    uint64_t hi = 0;

    constexpr bitboard128_t() = default;
    constexpr bitboard128_t(uint64_t low, uint64_t high) : lo(low), hi(high) {}

    constexpr bool operator==(const bitboard128_t &o) const = default;

    constexpr bitboard128_t operator&(const bitboard128_t &o) const { return {lo & o.lo, hi & o.hi}; }
    constexpr bitboard128_t operator|(const bitboard128_t &o) const { return {lo | o.lo, hi | o.hi}; }
    constexpr bitboard128_t operator^(const bitboard128_t &o) const { return {lo ^ o.lo, hi ^ o.hi}; }
    constexpr bitboard128_t operator~() const { return {~lo, ~hi}; }
    constexpr bitboard128_t &operator&=(const bitboard128_t &o) { lo &= o.lo; hi &= o.hi; return *this; }
    constexpr bitboard128_t &operator|=(const bitboard128_t &o) { lo |= o.lo; hi |= o.hi; return *this; }
    constexpr bitboard128_t &operator^=(const bitboard128_t &o) { lo ^= o.lo; hi ^= o.hi; return *this; }

    // Shifts are defined for every count; counts of 128 or more give 0.
    constexpr bitboard128_t operator<<(int n) const {
        if (n <= 0) return n == 0 ? *this : *this >> -n;
        if (n >= 128) return {0, 0};
        if (n >= 64) return {0, lo << (n - 64)};
        return {lo << n, (hi << n) | (lo >> (64 - n))};
    }
    constexpr bitboard128_t operator>>(int n) const {
        if (n <= 0) return n == 0 ? *this : *this << -n;
        if (n >= 128) return {0, 0};
        if (n >= 64) return {hi >> (n - 64), 0};
        return {(lo >> n) | (hi << (64 - n)), hi >> n};
    }
    constexpr bitboard128_t &operator<<=(int n) { return *this = *this << n; }
    constexpr bitboard128_t &operator>>=(int n) { return *this = *this >> n; }

    // Product modulo 2^128.
    constexpr bitboard128_t operator*(const bitboard128_t &o) const {
        uint64_t a0 = lo & 0xffffffffu, a1 = lo >> 32;
        uint64_t b0 = o.lo & 0xffffffffu, b1 = o.lo >> 32;
        uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
        uint64_t low = (p00 & 0xffffffffu) | (mid << 32);
        uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
        high += lo * o.hi + hi * o.lo;
        return {low, high};
    }
};

// ---- width-generic helpers -------------------------------------------------

constexpr bool bb_any(bitboard64_t b) { return b != 0; }
constexpr bool bb_any(const bitboard128_t &b) { return (b.lo | b.hi) != 0; }
constexpr bool bb_empty(bitboard64_t b) { return b == 0; }
constexpr bool bb_empty(const bitboard128_t &b) { return (b.lo | b.hi) == 0; }

// Without a processor instruction std::popcount is a library call; the
// bit-parallel count is cheaper on the hot paths.
constexpr int bb_popcount(bitboard64_t b) {
#if defined(__POPCNT__) || defined(_MSC_VER)
    return std::popcount(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return int((b * 0x0101010101010101ull) >> 56);
#endif
}
constexpr int bb_popcount(const bitboard128_t &b) { return bb_popcount(b.lo) + bb_popcount(b.hi); }

// First square in the generators' visiting order: ascending on 64-bit sets;
// on 128-bit sets squares 64..127 come before 0..63. Undefined on empty sets.
constexpr int bb_first(bitboard64_t b) { return std::countr_zero(b); }
constexpr int bb_first(const bitboard128_t &b) {
    return b.hi ? 64 + std::countr_zero(b.hi) : std::countr_zero(b.lo);
}
// Lowest-numbered square; undefined on empty sets.
constexpr int bb_lowest(bitboard64_t b) { return std::countr_zero(b); }
constexpr int bb_lowest(const bitboard128_t &b) {
    return b.lo ? std::countr_zero(b.lo) : 64 + std::countr_zero(b.hi);
}

// Removes and returns the first square (visiting order).
constexpr int bb_pop(bitboard64_t &b) {
    int s = std::countr_zero(b);
    b &= b - 1;
    return s;
}
constexpr int bb_pop(bitboard128_t &b) {
    if (b.hi) {
        int s = std::countr_zero(b.hi);
        b.hi &= b.hi - 1;
        return 64 + s;
    }
    int s = std::countr_zero(b.lo);
    b.lo &= b.lo - 1;
    return s;
}

template <class BB> constexpr BB bb_square(int s);
template <> constexpr bitboard64_t bb_square<bitboard64_t>(int s) {
    return (s >= 0 && s < 64) ? bitboard64_t(1) << s : 0;
}
template <> constexpr bitboard128_t bb_square<bitboard128_t>(int s) {
    if (s < 0 || s >= 128) return {};
    return s < 64 ? bitboard128_t(uint64_t(1) << s, 0) : bitboard128_t(0, uint64_t(1) << (s - 64));
}

constexpr bool bb_has(bitboard64_t b, int s) { return s >= 0 && s < 64 && ((b >> s) & 1); }
constexpr bool bb_has(const bitboard128_t &b, int s) {
    if (s < 0 || s >= 128) return false;
    return s < 64 ? ((b.lo >> s) & 1) : ((b.hi >> (s - 64)) & 1);
}

// Shift towards higher squares for positive n, lower for negative n; any count.
constexpr bitboard64_t bb_shift(bitboard64_t b, int n) {
    if (n >= 64 || n <= -64) return 0;
    return n >= 0 ? b << n : b >> -n;
}
constexpr bitboard128_t bb_shift(const bitboard128_t &b, int n) { return b << n; }

// Low 64 bits of a set (the value of a 64-bit set, the low half of a wide one).
constexpr uint64_t bb_low(bitboard64_t b) { return b; }
constexpr uint64_t bb_low(const bitboard128_t &b) { return b.lo; }

template <class BB> constexpr bool is_large_v = false;
template <> constexpr bool is_large_v<bitboard128_t> = true;

// Visit every square of a set in the generators' order.
template <class BB, class F> constexpr void bb_for_each(BB b, F &&f) {
    while (bb_any(b)) f(bb_pop(b));
}
