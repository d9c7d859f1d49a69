// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <string>

// The texts of numbers that the spectrum reader (ParseRealToken) reads back to the values they were made
// from: the numbers of the program's own spectrum file.

// The longest text SpectrumNumberText makes (a sign, up to 28 digits, a mark and "E-4951" need 37).
inline constexpr int MaxSpectrumNumberLength = 40;

// The text of one number of the spectrum file: "." as decimal mark, fixed notation for magnitudes from
// 0.0001 up to 10^15, else "d.dddE-n". Of the texts with the fewest significant digits that the spectrum
// reader reads back to exactly `value`, the one nearest to it. The reader rounds each of its steps (digits
// beyond 2^64, up to three scalings by powers of ten), so some values have no text that reads back to them
// (about 1 in 100 of the long values of a spectrum, 1 in 6 over the whole extended range); for those, of
// the texts of up to 27 digits tried, the one whose read-back lies nearest: one unit in the last place
// away, two for a few values whose texts the reader scales by a power of ten beyond 10^27, which it holds
// rounded and may apply in two or three rounded steps (magnitudes below about 10^-9 or above about
// 10^46), such as 3.763617108265845269E-19 and -4.093349549806820908E618. Zero
// keeps its sign ("-0"); an infinity is "1E5120" or "-1E5120", which the reader takes as infinite. Throws
// InvalidOperationError for NaN, which no text gives.
//   400 -> "400"   0.1 (the extended number nearest) -> "0.1"   -2.5E-7 -> "-2.5E-7"
//   1 / 3 -> "0.33333333333333333334"   2^-16445 (the least denormal) -> "4E-4951"
std::string SpectrumNumberText(Real value);

// The same into `out` (room for MaxSpectrumNumberLength bytes, no terminator); returns its length.
int SpectrumNumberText(Real value, char* out);

// The same text found the plain way, for the tests to check SpectrumNumberText against: every text tried
// is laid out and read by the spectrum reader's scanner, and the digits come from the C library. Several
// times slower.
int SpectrumNumberTextByScanning(Real value, char* out);
