// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/StringGrid.h"

#include <array>
#include <cstdint>
#include <vector>

// The results table's plotted columns as numbers, read once per reload of the plot window: the
// wavelength (grid column 0) and the five plotted values, ordered by wavelength. No window toolkit.
struct PlotData {
    // The grid columns of the values, in the order of Values: Abs_ini, Abs_sat, absd_ini, absd-sat and
    // a_sat/a_ini.
    static constexpr int ValueCount = 5;
    static constexpr std::array<std::int32_t, ValueCount> ValueColumns{1, 2, 7, 8, 9};

    std::vector<double> Wavelength;                     // ascending
    std::array<std::vector<double>, ValueCount> Values; // Values[k][i] belongs to Wavelength[i]
    std::vector<std::int32_t> GridRow;                  // the grid row that point i was read from
    std::int32_t LeftOut = 0;                           // rows 1 .. RowCount - 1 that are not plotted
};

// Reads rows 1 .. RowCount - 1 of `grid` into `data`, replacing what it held; its arrays keep their memory,
// so that reading a table of the same size again touches no fresh memory. A row is plotted when the texts
// of its columns 0, 1, 2, 7, 8 and 9 are all numbers by TextToNumber (the current DecimalMark) and within
// the range of double; every other row counts in LeftOut. The points are ordered by wavelength, rows of
// equal wavelength in grid order.
// A results row (StringGrid::SetResultRow) made in the current decimal mark is read from its numbers
// instead, without making its texts: the same rows are plotted, and each value differs from its text's by
// no more than the text's rounding to 15 digits.
// `threads` workers share the parsing (0: ChunkThreads()); each sets up the program's arithmetic
// first, so the result never depends on their number. Throws std::bad_alloc, leaving `data` empty.
//   rows 1 to 3: "400" ..., "x" ..., "300" ... -> Wavelength {300, 400}, GridRow {3, 1}, LeftOut 1
//   the start-up 21 x 21 grid of empty texts -> no points, LeftOut 20
void ReadPlotData(const StringGrid& grid, PlotData& data, int threads = 0);
