// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/WholeNumberText.h"

#include <climits>
#include <cstdint>

namespace {

// Letters give 10 to 15 whatever the base, so Magnitude must itself refuse a digit that is not
// below its base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Digits of base 10 or 16 up to the end of the text; nothing when there are none, another character
// follows, or the value leaves the range of a 32-bit magnitude (up to 2^31).
std::optional<std::int64_t> Magnitude(std::string_view digits, int base) {
    if (digits.empty()) {
        return std::nullopt;
    }
    // One above INT32_MAX, so that the magnitude of INT32_MIN still passes; the caller narrows the
    // range once the sign is known.
    constexpr std::int64_t Limit = std::int64_t{1} << 31;
    std::int64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
        // Checked after each digit, so value never exceeds 2^31 before the next multiplication and
        // cannot overflow 64 bits, however long the text.
        if (value > Limit) {
            return std::nullopt;
        }
    }
    return value;
}

// Sets `length` only when it returns true.
bool IsHexPrefix(std::string_view text, std::size_t& length) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        length = 2;
        return true;
    }
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        length = 1;
        return true;
    }
    return false;
}

} // namespace

std::optional<std::int32_t> WholeNumberFromText(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);

    std::size_t prefix = 0;
    // Tried before the sign, so "-$1" goes the decimal way and fails at "$".
    if (IsHexPrefix(text, prefix)) {
        const auto value = Magnitude(text.substr(prefix), 16);
        // "$80000000" is 2^31, which Magnitude lets through; it is refused here rather than
        // wrapped to a negative number.
        if (!value || *value > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto value = Magnitude(text, 10);
    if (!value) {
        return std::nullopt;
    }
    // Negated in 64 bits: "-2147483648" becomes INT32_MIN, while the same digits unsigned exceed
    // INT32_MAX.
    const std::int64_t signedValue = negative ? -*value : *value;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(signedValue);
}
