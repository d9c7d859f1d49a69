// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstdint>
#include <string>
#include <vector>

// What the open command reads, alive from one open to the next.
struct SpectrumData {
    std::string SpectrumFileName; // the path last chosen in the open dialog
    std::int32_t LineCount = 0;   // lines found by the last completed counting pass
    // Row k of the file is element k (from 1); element 0 is never used. After each counting pass they hold
    // LineCount + 100 elements, all 0, so an element that the reading pass does not reach reads 0.
    std::vector<Real> WavelengthData;
    std::vector<Real> AbsIniData;
    std::vector<Real> AbsSatData;
};

// The counting pass: the number of line ends before the end of text (end of file or the first byte 26),
// plus one when any byte follows the last line end. A line end is CR LF, a CR alone or an LF alone. Throws
// IoError (errno mapping, path) or OutOfMemoryError for a count beyond the 32-bit range.
std::int32_t CountSpectrumLines(const std::string& path);

// Makes the three arrays lineCount + 100 elements long, every element 0. Throws OutOfMemoryError, leaving
// the arrays as they were, when memory cannot be had.
void ResizeSpectrumArrays(SpectrumData& data, std::int32_t lineCount);

// The reading pass: three numbers per line into elements 1, 2, ... of the arrays. Throws IoError 106 for a
// token that is not a number (after that row's three reads and line skip), IoError for a failed system
// call, OverflowError for a number beyond the extended range. Rows beyond the arrays' last element (a file
// that gained lines since it was counted) are dropped: reading stops there and the file is closed.
// Allocates nothing per row. When `row` is given it holds the number of the row in progress (0 before the
// first), so that a caller can say where an error arose.
void ReadSpectrumRows(const std::string& path, SpectrumData& data, std::int32_t* row = nullptr);

// The counting and the reading pass of data.SpectrumFileName, without the results table: the numbers for
// the figures built on the table, which compute only the points they need (a light source's range). Throws
// as the two passes do, `row` holding the row in progress.
void ReadSpectrumFile(SpectrumData& data, std::int32_t* row = nullptr);
