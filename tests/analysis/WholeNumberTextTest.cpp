// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/WholeNumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

// Runs a table of texts through WholeNumberFromText and compares each result with the expected
// 32-bit value or with no value. Leading blanks and zeros are accepted, while a tab, a trailing
// blank or a sign before a hex prefix makes the text invalid.
TEST(WholeNumberText, ReadsDecimalAndHexForms) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex has no negative range: $7FFFFFFF gives 2147483647, but $80000000, one higher, gives no
    // value instead of wrapping to -2147483648.
    const Case cases[] = {
        {"5", 5},
        {"   7", 7},
        {"+12", 12},
        {"-12", -12},
        {" -5", -5},
        {"0000000000000000000012", 12},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"$00000000000010", 16},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", INT32_MAX},
        // Not a number: the window's field reads it as its minimum.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"7 ", std::nullopt},
        {"\t7", std::nullopt},
        {"- 5", std::nullopt},
        {"+", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"-$1", std::nullopt},
        {"+0x1", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0x 1", std::nullopt},
        {"$1G", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make blanks visible in a failure message, as in '7 '.
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        // An empty optional equals only another empty one, so returning 0 for "abc" would fail.
        EXPECT_EQ(WholeNumberFromText(c.text), c.value);
    }
}
