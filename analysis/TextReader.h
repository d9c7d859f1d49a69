// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Reads the spectrum file as bytes through the system's file calls, with the rules of its text:
//   - the text ends at the end of the file or at the first byte 26, which is never consumed;
//   - a line end is CR LF, a CR alone or an LF alone (so "LF CR" is two line ends);
//   - blanks are the bytes 0 .. 32 other than 26.
// Failures do not throw where they happen: a failed read or an invalid number leaves a pending I/O error
// that Check() raises (and clears). Only the open throws at once, and a number beyond the extended range
// throws OverflowError while it is read.
class TextReader {
  public:
    // Opens `path` read-only. Throws IoError (errno mapping) when it cannot be opened.
    explicit TextReader(const std::string& path);
    ~TextReader(); // closes the file if Close() was not reached; errors are then of no interest
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // True when the next byte is the end of text. Skips nothing.
    bool AtEnd() { return pos < end ? false : !Fill(); }

    // Consumes bytes through the next line end (a CR and one LF directly after it, or a lone LF); stops at
    // the end of text.
    void SkipLine();

    // Skips blanks (line ends included), then reads one token of at most 64 bytes above 32 and converts it.
    // At the end of text returns 0 and leaves the pending error as it is; an invalid token sets it to 106.
    Real ReadReal();

    // The number of line ends before the end of text, plus one when a byte follows the last one. Reads
    // through to the end of text; a failed read leaves the pending error.
    std::int64_t CountLines();

    // The I/O check: throws the pending error, if any, and clears it.
    void Check();

    // Closes the file, then the I/O check.
    void Close();

  private:
    // Replaces the buffer with the next bytes of text; false at the end of text or on a failed read (the
    // read then looks like the end of text for the step in progress and leaves the pending error).
    bool Fill();

    static constexpr std::size_t BufferSize = std::size_t{256} << 10;

    std::string path;
    int fd = -1;
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool finished = false; // the file's end or a byte 26 has been met: nothing more is read
    int pendingCode = 0;
    bool pendingIsErrno = false;
};

// Converts one token of the spectrum file's own number syntax (always "."): an optional sign, digits, an
// optional "." with digits, an optional exponent of "E" or "e", an optional sign and at least one digit;
// anything but a sign alone. Returns false when the token is not a number. A scale of 5120 or more gives
// infinity, of -5120 or less 0; any other value beyond the extended range throws OverflowError.
//   "12" -> 12   ".25" -> 0.25   "." -> 0   "e5" -> 0   "1e" -> false   "1,5" -> false   "1e4933" -> throws
bool ParseRealToken(const char* token, std::size_t length, Real& value);
