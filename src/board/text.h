// Small text helpers for the readers of commands, positions, movement texts
// and configuration files.
#pragma once

#include <cstdint>
#include <cstring>

// White space as the C library sees it: blank, tab, line feed, vertical tab,
// form feed, carriage return.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A blank or a tab: what separates the words of a configuration line.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline const char *skip_spaces(const char *p) {
    while (is_space(*p)) p++;
    return p;
}
inline const char *skip_blanks(const char *p) {
    while (is_blank(*p)) p++;
    return p;
}

inline bool contains(const char *text, const char *word) { return std::strstr(text, word) != nullptr; }
inline bool begins(const char *text, const char *word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

// A whole number as scanf's "%d" starts one (white space, an optional sign,
// digits), its magnitude saturated at limit (at most 2^59) so no digit string
// overflows. Answers the text behind the digits, or null when no digit follows.
inline const char *read_number(const char *text, int64_t limit, int64_t *out) {
    const char *s = skip_spaces(text);
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    if (*s < '0' || *s > '9') return nullptr;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        v = v * 10 + (*s - '0');
        if (v > limit) v = limit;
    }
    *out = negative ? -v : v;
    return s;
}
