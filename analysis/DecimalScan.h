// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/PowersOfTen.h"
#include "analysis/Real.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

// The one scanner behind both number syntaxes of the program: a sign, digits, a decimal mark and an
// exponent, read into a mantissa M and a decimal scale E, then M scaled by 10^E with the powers of
// analysis/PowersOfTen.h. The digits of M are accumulated as M x 10 + digit: exactly while M stays below
// 2^64, then each step rounded to nearest in extended precision. E is the written exponent minus the
// number of digits after the mark.
//
// The two syntaxes differ only in what they accept around that core:
//
//                        FieldText (TextToNumber)             FileToken (the spectrum file's tokens)
//   blanks (32)          skipped before and after             none: a blank is not part of a number
//   decimal mark         the given mark                       the given mark (the reader passes ".")
//   mantissa             at least one digit or the mark       anything after the sign: "e5" is 0
//   exponent digits      none or more, taken only until the   at least one, all taken ("1e" is not a
//                        exponent reaches 500 ("1E" is 1)     number)
//   scale >= 5120        overflow                             infinity of the number's sign
//   scale <= -5120       0 of the number's sign (both)
//   beyond the range     overflow (both); below it, a denormal or 0 without error (both)
enum class NumberSyntax { FieldText, FileToken };

struct ScanOptions {
    char decimalMark = '.';
    NumberSyntax syntax = NumberSyntax::FieldText;
};

enum class ScanStatus {
    Number,     // value holds the number
    NotANumber, // the text does not follow the syntax
    Overflow,   // it does, but its value lies beyond the extended range
};

struct ScanResult {
    ScanStatus status = ScanStatus::NotANumber;
    Real value = 0; // the number when status is Number, else 0
};

// Reads `text` by the rules of options.syntax. Never throws, never raises a floating-point error and
// leaves the arithmetic environment's control words as they were. A "-" gives a negative result,
// a negative zero included.
//   FieldText: " 12 " -> 12   "-." -> -0   "1E" -> 1   "E5" -> not a number   "1E4933" -> overflow
//   FileToken: "e5" -> 0   "1e" -> not a number   "1e5120" -> infinity   "1e-5120" -> 0
inline ScanResult ScanDecimal(std::string_view text, ScanOptions options);

// The scanner is defined here, in the header, so that each front end gets it inlined: the texts of a
// table are parsed by the million.
namespace decimal_scan {

inline bool IsDigit(char c) {
    return static_cast<unsigned>(c - '0') <= 9;
}

// A written exponent stops growing here: any scale this large is already beyond every limit.
inline constexpr std::int64_t ExponentClamp = 100000;
// A field text takes exponent digits only until the exponent reaches this; a digit left over makes
// the text no number ("1E5000").
inline constexpr std::int64_t FieldExponentStop = 500;

// The digits of M, accumulated as M x 10 + digit. Below 2^64 every such integer is exact both as a 64-bit
// integer and as an extended real, so the integer carries M while it fits, and from the digit that would
// leave that range on, M goes on in extended precision, each step rounded to nearest.
class Mantissa {
  public:
    void Take(char c) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (!isWide) {
            // Up to here exact x 10 + digit stays below 2^64 whatever the digit. From 1844674407370955161
            // on, some digits would still fit; taking them in extended instead gives the same exact value.
            if (exact <= 1844674407370955160ULL) {
                exact = exact * 10 + digit;
                return;
            }
            isWide = true;
            wide = static_cast<Real>(exact);
        }
        wide = wide * 10;
        wide = wide + static_cast<Real>(digit);
    }
    Real Value() const { return isWide ? wide : static_cast<Real>(exact); }

  private:
    std::uint64_t exact = 0;
    Real wide = 0;
    bool isWide = false;
};

// The scanner for one syntax; the syntax is fixed at compile time so that its rules cost no tests.
template <NumberSyntax Syntax> inline ScanResult Scan(std::string_view text, char decimalMark) {
    constexpr bool field = Syntax == NumberSyntax::FieldText;
    const char* p = text.data();
    const char* const end = p + text.size();
    if constexpr (field) {
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // A token is anything but nothing or a sign alone; the rest of its syntax is checked below.
    if (!field && p == end) {
        return {};
    }

    Mantissa mantissa;
    bool tookMantissa = false;
    std::int64_t fractionDigits = 0;
    while (p != end && IsDigit(*p)) {
        mantissa.Take(*p++);
        tookMantissa = true;
    }
    if (p != end && *p == decimalMark) {
        ++p;
        tookMantissa = true;
        while (p != end && IsDigit(*p)) {
            mantissa.Take(*p++);
            ++fractionDigits;
        }
    }
    if (field && !tookMantissa) {
        return {};
    }

    std::int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if constexpr (field) {
            while (p != end && IsDigit(*p) && exponent < FieldExponentStop) {
                exponent = exponent * 10 + (*p++ - '0');
            }
        } else {
            if (p == end || !IsDigit(*p)) {
                return {};
            }
            while (p != end && IsDigit(*p)) {
                exponent = std::min(exponent * 10 + (*p++ - '0'), ExponentClamp);
            }
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if constexpr (field) {
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    if (p != end) {
        return {};
    }

    // Only a mantissa of more than 4932 digits can be infinite.
    Real value = mantissa.Value();
    if (std::isinf(value)) {
        return {ScanStatus::Overflow, 0};
    }
    const std::int64_t scale = exponent - fractionDigits;
    if (scale <= -PowerOfTenScaleLimit) {
        value = 0;
    } else if (scale >= PowerOfTenScaleLimit) {
        if constexpr (field) {
            return {ScanStatus::Overflow, 0};
        }
        value = std::numeric_limits<Real>::infinity();
    } else if (scale != 0) {
        value = ScaleByPowerOfTen(value, static_cast<int>(scale));
        if (std::isinf(value)) {
            return {ScanStatus::Overflow, 0};
        }
    }
    return {ScanStatus::Number, negative ? -value : value};
}

} // namespace decimal_scan

inline ScanResult ScanDecimal(std::string_view text, ScanOptions options) {
    return options.syntax == NumberSyntax::FieldText
               ? decimal_scan::Scan<NumberSyntax::FieldText>(text, options.decimalMark)
               : decimal_scan::Scan<NumberSyntax::FileToken>(text, options.decimalMark);
}
