// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

// The spectrum file's text: its bytes up to the end of text, the end of the file or the first byte 26
// (which is not kept, nor anything after it: those bytes are never read). The file is read once, through
// one descriptor, so that a pipe or a process substitution reads as a file does. Throws IoError (errno
// mapping) when it cannot be opened or read, TooLargeError for more than MaxInputFileBytes (a regular file
// by its size, a stream as it is read), OutOfMemoryError when it does not fit in memory.
class SpectrumText;
SpectrumText ReadSpectrumText(const std::string& path);

// Those bytes, which the two passes read; a text in memory when made by hand.
class SpectrumText {
  public:
    explicit SpectrumText(std::string bytes) : bytes(std::move(bytes)) {}
    std::string_view Bytes() const { return bytes; }

  private:
    std::string bytes;
};

// The counting pass over the file's text (ReadSpectrumText): the number of line ends, plus one when any
// byte follows the last line end. A line end is CR LF, a CR alone or an LF alone. Throws OutOfMemoryError
// for a count beyond the 32-bit range.
std::int32_t CountSpectrumLines(const SpectrumText& text);

// Makes the three arrays lineCount + 100 elements long, every element 0. Throws OutOfMemoryError, leaving
// the arrays as they were, when memory cannot be had or the arrays would take more than half of the
// machine's memory (which the system might promise, then fail to give when they are written).
void ResizeSpectrumArrays(SpectrumData& data, std::int32_t lineCount);

// The reading pass over the same text: three numbers per line into elements 1, 2, ... of the arrays.
// Throws IoError 106 for a token that is not a number (after that row's three reads and line skip),
// OverflowError for a number beyond the extended range. Rows beyond the arrays' last element are dropped.
// Allocates nothing per row. When `row` is given it holds the number of the row in progress (0 before the
// first), so that a caller can say where an error arose.
void ReadSpectrumRows(const SpectrumText& text, SpectrumData& data, std::int32_t* row = nullptr);

// Reads the file data.SpectrumFileName once, then its counting and reading passes, without the results
// table: the numbers for the figures built on the table, which compute only the points they need (a light
// source's range). Throws what ReadSpectrumText and the two passes throw, `row` holding the row in
// progress.
void ReadSpectrumFile(SpectrumData& data, std::int32_t* row = nullptr);
