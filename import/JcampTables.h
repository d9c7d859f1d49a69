// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The data tables of a JCAMP-DX block, decoded to the numbers the file writes (before its factors).

// The number of points the file states for a table (0 when it states none) and the record that states it,
// as the file writes it ("##NPOINTS=12"). A table that holds more is an error at the line that goes past
// the count, before its points take the memory.
// `most` bounds any table, stated or not (ImportOptions::maxTablePoints).
struct StatedPoints {
    std::size_t count = 0;
    std::string record;
    std::size_t most = MaxTablePoints;
};

// The X value that starts a line of an (X++(Y..Y)) table, and the point it belongs to.
struct XyDataLineStart {
    Real x;
    std::size_t point;
    std::uint32_t line;
};

struct XyDataTable {
    std::vector<Real> y;                 // the ordinates in file order
    std::vector<std::uint32_t> line;     // the line of each
    std::vector<XyDataLineStart> starts; // one for each line that has a point
    // The forms met among the ordinates.
    bool affn = false; // numbers written out, blanks or commas between them
    bool pac = false;  // numbers written out, each sign starting the next
    bool sqz = false;
    bool dif = false;
    bool dup = false;
};

// Decodes the lines of an ##XYDATA=(X++(Y..Y)) table: from byte `offset` of `text` (line `firstLine`) up to
// the next line that starts with "##", or the end. Each line is an X value, then ordinates in any mix of
// the forms:
//   AFFN / PAC   "1200 1210", "1200+1210-5": written out, with "E+nn" or "E-nn" for a power of ten;
//   SQZ          the first digit and the sign in one character: "@" 0, "A".."I" 1..9, "a".."i" -1..-9;
//   DIF          the difference from the previous ordinate: "%" 0, "J".."R" 1..9, "j".."r" -1..-9;
//   DUP          the previous value occurs this many times in all: "S".."Z" 1..8, "s" 9; after a DIF it
//                repeats the difference.
// After a line whose last ordinate is in DIF form, the next line's first ordinate repeats that point: it
// must equal it, and is dropped. "$$" starts a comment. Blanks, tabs and commas separate values.
// Throws ImportError naming `fileName` and the line: a character that is no part of a number, a "?"
// (missing value), a DIF or a repeat count with nothing before it, a check value that differs, more points
// than `stated` or `stated.most`.
//   "100 A J J %\n104 C j\n"   -> y {1, 2, 3, 3, 2}; starts {100 at 0, 104 at 3}
//   "1 AJT%jX"                 -> y {1, 2, 3, 3, 2, 1, 0, -1, -2, -3}
XyDataTable DecodeXyData(std::string_view text, std::size_t offset, std::uint32_t firstLine,
                         std::string_view fileName, const StatedPoints& stated = {});

struct XyPointsTable {
    std::vector<Real> x;
    std::vector<Real> y;
    std::vector<std::uint32_t> line; // the line of each point's x
};

// Decodes the lines of an (XY..XY) table (##XYPOINTS, or ##XYDATA as some programs write it), bounded as
// above: numbers written out (AFFN), read in pairs x, y; blanks, tabs, commas and semicolons separate them.
// Throws ImportError naming `fileName` and the line for anything that is not such a number, for an x
// without its y at the end, and for more points than `stated` or `stated.most`.
//   "400, 0.5; 410, 0.25\n420,0.1\n" -> x {400, 410, 420}, y {0.5, 0.25, 0.1}
XyPointsTable DecodeXyPoints(std::string_view text, std::size_t offset, std::uint32_t firstLine,
                             std::string_view fileName, const StatedPoints& stated = {});
