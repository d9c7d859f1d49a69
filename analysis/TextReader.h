// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads the spectrum file's text (ReadSpectrumText) with its rules:
//   - a line end is CR LF, a CR alone or an LF alone (so "LF CR" is two line ends);
//   - blanks are the bytes 0 .. 32.
// An invalid number does not throw where it is read: it leaves a pending I/O error 106 that Check() raises
// (and clears). A number beyond the extended range throws OverflowError while it is read.
class TextReader {
  public:
    // Reads `text`, which must outlive the reader.
    explicit TextReader(std::string_view text) : text(text) {}
    // A path is no text: read the file with ReadSpectrumText first.
    explicit TextReader(const std::string&) = delete;

    // True when no byte is left. Skips nothing.
    bool AtEnd() const { return pos >= text.size(); }

    // Consumes bytes through the next line end (a CR and one LF directly after it, or a lone LF); stops at
    // the end of text.
    void SkipLine();

    // Skips blanks (line ends included), then reads one token of at most 64 bytes above 32 and converts it.
    // At the end of text returns 0 and leaves the pending error as it is; an invalid token sets it to 106.
    Real ReadReal();

    // The number of line ends in the text, plus one when a byte follows the last one (any byte: a NUL too).
    // Moves to the end of text.
    std::int64_t CountLines();

    // The I/O check: throws the pending error, if any, and clears it.
    void Check();

  private:
    std::string_view text;
    std::size_t pos = 0;
    bool invalidNumber = false;
};

// Converts one token of the spectrum file's own number syntax (always "."): an optional sign, digits, an
// optional "." with digits, an optional exponent of "E" or "e", an optional sign and at least one digit;
// anything but a sign alone. Returns false when the token is not a number. A scale of 5120 or more gives
// infinity, of -5120 or less 0; any other value beyond the extended range throws OverflowError.
//   "12" -> 12   ".25" -> 0.25   "." -> 0   "e5" -> 0   "1e" -> false   "1,5" -> false   "1e4933" -> throws
bool ParseRealToken(const char* token, std::size_t length, Real& value);
