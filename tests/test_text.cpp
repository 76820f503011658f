/*
 * Pins down the helpers that parse text: read_number stores the value through its last argument
 * and returns the text behind the digits, or null when no number starts there; the skip functions
 * return what follows the skipped characters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "board/text.h"

namespace {

TEST(TextHelpers, NumbersReadAsScanfStartsThemAndSaturate) {
    struct {
        const char *text;
        // Bounds the magnitude on both sides, so the smallest result is -limit: -2147483647 here,
        // not -2147483648.
        int64_t limit;
        bool read;
        int64_t value;
        const char *rest;
    } cases[] = {
        {"42 x", 100, true, 42, " x"},
        {" \t\n-7", 100, true, -7, ""},
        {"+3)", 100, true, 3, ")"},
        {"123456789012345678901234567890", 1000, true, 1000, ""},
        {"-99999999999999999999", 2147483647, true, -2147483647, ""},
        {"- 5", 100, false, 0, nullptr},
        {"x1", 100, false, 0, nullptr},
        {"", 100, false, 0, nullptr},
    };
    for (const auto &c : cases) {
        int64_t v = 0;
        const char *rest = read_number(c.text, c.limit, &v);
        ASSERT_EQ(rest != nullptr, c.read) << c.text;
        // After a failed read neither the value nor the rest is compared.
        if (!c.read) continue;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(TextHelpers, WhiteSpaceIsTheCLibrarySetAndBlanksAreSpaceAndTab) {
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(is_space(c)) << int(c);
    for (char c : {'\0', 'a', '\x1b'}) EXPECT_FALSE(is_space(c)) << int(c);
    EXPECT_TRUE(is_blank(' ') && is_blank('\t'));
    EXPECT_FALSE(is_blank('\r') || is_blank('\n'));
    EXPECT_STREQ(skip_spaces(" \r\n x"), "x");
    // The carriage return stops skip_blanks, while skip_spaces runs over line ends too.
    EXPECT_STREQ(skip_blanks(" \t\rx"), "\rx");
    EXPECT_TRUE(begins("memory 64", "memory"));
    // A text shorter than the prefix does not match.
    EXPECT_FALSE(begins("mem", "memory"));
    EXPECT_TRUE(contains("option Load variants", "Load variants"));
}

}  // namespace
