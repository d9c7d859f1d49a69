// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/RawSpectrum.h"

#include <string_view>
#include <vector>

// Reads one spectrum from delimited text (CSV and its kin) as spectrometers write it:
//   - fields between TAB, ";", "," or runs of blanks, whichever the data lines use; with any of them but ","
//     the decimal mark is "." or ",", whichever the data use; fields may be quoted ("..." with "" for a
//     quote); lines end in CR LF, LF or CR; a UTF-8 byte-order mark is skipped;
//   - the data are the longest run of lines of at least two fields, each a number or empty (the first of
//     equally long runs); the lines before it are skipped and the last of them that is not blank names the
//     columns when it has as many fields as the data; the data end at the first line that is not data, and
//     the lines after it are ignored (a note counts them);
//   - x and y come from the columns the options choose (by number or by name, or a pair of columns); a line
//     whose two fields are both empty gives no point; the header's words give the units ("nm", "Abs",
//     "%T", "T").
// Throws ImportError naming `fileName` (and the line where there is one) when no data are found, a column
// does not exist, or a line has only one of its two values; see FinishSpectrum for the rest.
//   "Wavelength (nm);Abs\r\n400;0,5\r\n500;0,25\r\n" -> nm {400, 500}, absorbance {0.5, 0.25}
ImportedSpectrum ReadDelimitedSpectrum(std::string_view bytes, std::string_view fileName,
                                       const ImportOptions& options);

// The first step of ReadDelimitedSpectrum: the points in the file's units and order, before FinishSpectrum.
RawSpectrum ReadDelimitedPoints(std::string_view bytes, std::string_view fileName,
                                const ImportOptions& options);

// Every spectrum of the file, in order, each as ReadDelimitedPoints gives it when chosen by number: the
// pairs of columns, or the y columns under one x. The file is read once, however many spectra it holds.
// Throws as ReadDelimitedPoints does.
//   "nm,S1,S2\n400,0.5,0.2\n" -> {x {400}, y {0.5}, columns 1 and 2; x {400}, y {0.2}, columns 1 and 3}
std::vector<RawSpectrum> ReadAllDelimitedPoints(std::string_view text, std::string_view fileName,
                                                const ImportOptions& options);
