// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstdint>
#include <string>
#include <string_view>

// Number text: how numbers become cell and field texts and come back. Both directions use DecimalMark.

// The decimal separator of NumberToText and TextToNumber, "." unless the user's locale says otherwise.
// One value for the whole process, and a plain one: it is set only on the thread that runs the commands
// (the window: at start-up and on the toolkit's locale-change notice, both on its UI thread; the batch
// command: from --decimal-mark before any input starts), and that thread waits inside every parallel step
// until the step's threads have ended, so it never changes while a worker may read it. A step that needs it
// reads it once on the calling thread and hands it on: the plot data to its workers, the open to each
// results row, whose texts the full-table export and the copy of a selection make on theirs. The batch
// command's inputs read it on their threads, which start after it is set and end before it can change.
char DecimalMark();
void SetDecimalMark(char mark);

// The decimal point of the user's numeric locale as the C library reports it for the locale environment
// (LC_ALL, LC_NUMERIC, LANG), read without changing the process's own locale. "." when it is not exactly
// one ASCII character or the locale cannot be loaded.
char DecimalMarkFromEnvironment();

// The longest text NumberToText makes.
inline constexpr int MaxNumberTextLength = 23;

// General format with 15 significant digits; never fails. Fixed notation for magnitudes that round into
// [0.0001, 10^15), scientific otherwise; denormals and both zeros give "0".
//   0.00001 -> "1E-5"   12.5 -> "12.5" ("12,5" with DecimalMark ',')   999999999999999.5 -> "1E15"
//   1/3 -> "0.333333333333333"   -inf -> "-INF"   NaN -> "NAN"
std::string NumberToText(Real value);
// The same with the given decimal mark instead of DecimalMark().   (12.5, ',') -> "12,5"
std::string NumberToText(Real value, char mark);

// The same text written into `out` (room for MaxNumberTextLength bytes, no terminator); returns its length.
// Bytes of `out` past the text, up to MaxNumberTextLength, may be overwritten. Allocation-free, for filling
// large tables (about 25 ns a value).
int NumberToText(Real value, char* out);
// The same with the given decimal mark instead of DecimalMark().
int NumberToText(Real value, char* out, char mark);

// Parses a text made like NumberToText's output: optional blanks (character 32 only), optional sign,
// digits with at most one DecimalMark, optional exponent "E"/"e" with optional sign, optional blanks.
// Throws ConversionError naming the whole text when it is not a number, overflow included.
// Never raises a floating-point error and leaves the arithmetic environment as it was.
//   " 12 " -> 12   "1." -> 1   "." -> 0   "1E" -> 1   "1,5" -> error   "INF" -> error   "1E4933" -> error
Real TextToNumber(std::string_view text);
// The same with the given decimal mark instead of DecimalMark(), for work on other threads.
//   ("12,5", ',') -> 12.5   ("12.5", ',') -> error
Real TextToNumber(std::string_view text, char mark);

// The integer nearest to value, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Throws
// InvalidOperationError for infinities, NaN, and results outside the signed 64-bit range.
std::int64_t RoundToInteger(Real value);
