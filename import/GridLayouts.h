// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Grids of numbers that instruments write beside or instead of spectra, and that a spectrum reader must
// not take for one: a header line across, a label down the first field of each line below it, numbers in
// the cells.
//   - a plate reader's grid of wells: a header of the plate's column numbers 1, 2, 3, ... N (N >= 3, each
//     once and in order, from 1), above lines labelled by the plate's row letters in order from A (A to Z,
//     then AA to AZ); at least 2 of them. A row's cells under the column numbers are numbers, empty or a
//     value the reader did not give ("OVRFLW"); fields after them are remarks ("Mean Max OD") and are
//     passed over;
//   - an excitation-emission matrix: a header of 3 or more wavelengths above 3 or more lines whose first
//     cell is a wavelength, each line's other cells numbers, empty or missing values, one a number at
//     least, and no more of them than the header has wavelengths. Wavelengths on either axis lie between
//     190 and 1100 (nm, without a unit), in order, the steps alike (within a factor of 1.25 of the first
//     step) and at most 50 nm. The header's first field, when there is one, is empty or names only the
//     axes ("Ex/Em (nm)", "Emission wavelength", "nm"): "Time (s)" above wavelengths titles spectra in
//     rows, and "Wavelength (nm),30,60,90" has y columns titled by times, which lie outside the range.
// In both the header may lack the first field (blanks between fields, "   1   2   3" above "A 0.1 0.2
// 0.3") when each row has one field more than the header; empty fields at a line's end are no fields. The
// grid ends at the first line that is not its next row; a blank line ends it too. Fields as the column
// reader splits them (TAB, ";", "," or blanks between them, "." or "," as decimal mark, quotes).

enum class GridKind { PlateWells, ExcitationEmission };

struct GridLayout {
    GridKind kind;
    // What the grid is, for a message that refuses to read it as a spectrum:
    //   "a plate reader's grid of wells (rows A to H, columns 1 to 12), not a spectrum"
    //   "an excitation-emission matrix (wavelengths down column 1 and across line 4), not a spectrum"
    std::string description;
    std::uint32_t firstLine; // the header's line, from 1
    std::uint32_t lastLine;  // the last row's line

    // Whether any of lines `first` to `last` lies in the grid.   grid on lines 9 to 17: (2, 8) -> false
    //   (17, 30) -> true
    bool Overlaps(std::uint32_t first, std::uint32_t last) const {
        return first <= lastLine && last >= firstLine;
    }
};

// Every grid of the kinds above in `text` (decoded UTF-8) whose header is on one of the first 1000 lines,
// in the order of the lines; none of them share a line. Never throws but for lack of memory.
//   ",1,2,3\nA,0.1,0.2,0.3\nB,0.1,0.2,0.3\n" -> {PlateWells, "a plate reader's grid of wells (rows A to
//   B, columns 1 to 3), not a spectrum", lines 1 to 3}
//   "nm\tA1\n300\t0.5\n310\t0.6\n\nResults\n\t1\t2\t3\nA\t1.4\t1.5\t1.6\nB\t1.4\t1.5\t1.6\n" -> {PlateWells,
//   lines 6 to 8}: the spectrum on lines 1 to 3 lies outside it
//   ",250,260,270\n300,1,2,3\n310,1,2,3\n320,1,2,3\n" -> {ExcitationEmission, lines 1 to 4}
//   "Time (s),200,201,202\n0,0.1,0.2,0.3\n30,0.1,0.2,0.3\n60,0.1,0.2,0.3\n" -> {}
std::vector<GridLayout> FindGridLayouts(std::string_view text);
