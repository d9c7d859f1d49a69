#pragma once

#include "analysis/Real.h"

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
ScanResult ScanDecimal(std::string_view text, ScanOptions options);
