// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/RawSpectrum.h"

#include <string_view>

// The fixed-layout ASCII form that several UV/Vis and IR instrument programs export:
//   - a first line that starts with "PE UV" (and holds "ASCII") or with "PE IR";
//   - header lines (file name, dates, settings, a #HDR section), then a line "#GR" and after it seven
//     records, one a line: the x unit ("nm", "cm-1"), the y unit ("A", "%T", "T"), a factor and an offset
//     that the data already include, the first x, the step (below 0 for a descending scan), the count of
//     points; more lines may follow;
//   - a line "#DATA", then one line a point: x and y between a TAB or blanks, "." as the decimal mark.

// Whether `text` (UTF-8, a byte-order mark allowed) is such a file: its first line starts with "PE UV" and
// holds "ASCII", or starts with "PE IR".
//   "PE UV       SUBTECH     SPECTRUM    ASCII       PEDS        4.00        -1\r\n..." -> true
//   "PE IR       SUBTECH     SPECTRUM    ASCII ..." -> true   "PE UV  BINARY\n..." -> false
//   "##TITLE=x\n" -> false
bool IsInstrumentAscii(std::string_view text);

// The points of such a file in its own units and order, before FinishSpectrum: x, y and the line of each
// point as the data lines give them (the factor and offset are not applied again); the units from the two
// lines after #GR (XUnitFromLabel, YUnitFromLabel), with where and the line that states them; a y that is
// not a number ("OVRFLW", "NaN", "-", "*****", none) is a missing point, listed in gapBefore and counted
// in one note. Blank lines after #DATA are passed over. The options do not concern this format: units the
// user states are applied by FinishSpectrum, and there are no columns or blocks to choose.
// Throws ImportError naming `fileName` and the line: a first line of another format; no #GR, fewer than
// seven records after it, a record that is not a number, a count that is not a whole number, a step of 0
// for more than one point, no #DATA; a data line whose x is not a number, that holds more than x and y,
// or a value beyond the range of numbers; a count of data lines (blank ones aside) other than the count
// stated, a first data x more than half a step from the first x stated, or a data x more than half a step
// from its place first + k step (at the line of the record that states what the data contradict:
// "#GR states 601 points from 800 in steps of -1, but the data hold 600 lines").
//   "PE UV ASCII\n#GR\nnm\nA\n1\n0\n402\n-1\n3\n#DATA\n402\t0.5\n401\tOVRFLW\n400\t0.25\n"
//     -> x {402, 400}, y {0.5, 0.25}, line {11, 13}, gapBefore {1}, units "nm" and "A" (lines 3 and 4),
//        the note "1 value of y that is not a number ("OVRFLW") read as a missing point"
RawSpectrum ReadInstrumentAsciiPoints(std::string_view text, std::string_view fileName,
                                      const ImportOptions& options);
