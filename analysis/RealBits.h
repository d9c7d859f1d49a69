// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstdint>
#include <cstring>

// Bit-level access to the 80-bit extended format: its two fields, and the x87 store of the nearest
// integer. A leaf: it includes nothing of the program but the number type.

// The 64-bit significand (the integer bit is stored: 1 for normal numbers) and the 16-bit word that holds
// the sign bit (0x8000) above the 15-bit exponent, biased by 16383 (0 for zeros and denormals, 0x7fff for
// infinities and NaN).
struct RealBits {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

inline RealBits BitsOf(Real value) {
    RealBits bits{};
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof bits.signExponent);
    return bits;
}

//   RealFromBits(0x8000000000000000, 16383) -> 1   RealFromBits(0xc000000000000000, 0x8000 | 16384) -> -3
inline Real RealFromBits(std::uint64_t significand, std::uint16_t signExponent) {
    Real value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, sizeof signExponent);
    return value;
}

// The integer nearest to v in the current rounding mode (to nearest, ties to even, in this program's
// arithmetic environment), by the x87 store. |v| must be below 2^63; nothing is checked.
inline std::int64_t RoundToNearestInt64(Real v) {
    std::int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
}
