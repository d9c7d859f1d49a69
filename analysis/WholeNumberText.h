// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number of a whole-number field text (the interval field of the window, --step of the batch
// command), or nothing when the text is not a whole number of the field's syntax: optional blanks
// (character 32), then a signed decimal number, or an unsigned hexadecimal one after "$", "x", "X", "0x" or
// "0X"; nothing may follow, and it must fit 32 bits.
//   "   7" -> 7   "7 " -> none   "-12" -> -12   "$1F" -> 31   "0x10" -> 16   "-$1" -> none
//   "2147483648" -> none   "" -> none
std::optional<std::int32_t> WholeNumberFromText(std::string_view text);
