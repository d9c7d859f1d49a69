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
//   - the data are the longest run of lines of at least two fields, each a number, empty or a missing value
//     ("OVRFLW", "NaN", "-", see IsMissingValue), one a number at least (the first of equally long runs);
//     empty fields at the end of a line ("400,0.5,") are no columns; the lines before the run are skipped
//     and the last of them that is not blank names the columns when it has as many fields as the data; the
//     data end at the first line that is not data, and the lines after it are ignored (a note counts them);
//   - the columns hold pairs of x and y side by side when the file shows them (the x header over every odd
//     column, a title line over the odd columns, or wavelengths in every odd column), else y columns under
//     the x of column 1, but for a temperature, a time or a standard deviation beside them; the options
//     choose a spectrum (by number or title) or the x and y columns (by number or name), which win; with
//     no choice the first spectrum is read, with a note when there are more;
//   - a line whose x and y are both empty gives no point; a missing or empty x or y is a missing point
//     (raw.gapBefore, one note per column);
//   - the chosen columns' headers give the units ("nm", "Abs", "%T", "T"); else lines above the columns
//     such as "XUNITS,1/CM" or "##YUNITS= %T".
// Throws ImportError naming `fileName` (and the line where there is one) when no data are found (saying
// what the file holds instead: a peak table, one number on every line), a column or a spectrum does not
// exist, or a title names several spectra; see FinishSpectrum for the rest.
//   "Wavelength (nm);Abs\r\n400;0,5\r\n500;0,25\r\n" -> nm {400, 500}, absorbance {0.5, 0.25}
//   "nm,S1,S2\n400,0.5,OVRFLW\n" -> S1: nm {400}, absorbance {0.5} and a note "the file holds 2 spectra;
//   column 2 \"S1\" was read"
ImportedSpectrum ReadDelimitedSpectrum(std::string_view bytes, std::string_view fileName,
                                       const ImportOptions& options);

// The first step of ReadDelimitedSpectrum: the points in the file's units and order, before FinishSpectrum.
RawSpectrum ReadDelimitedPoints(std::string_view bytes, std::string_view fileName,
                                const ImportOptions& options);

// Every spectrum of the file, in order, each as ReadDelimitedPoints gives it when chosen by number: the
// pairs of columns, or the y columns under one x. The file is read once, however many spectra it holds.
// The options choose nothing here: every spectrum is read. Throws as ReadDelimitedPoints does.
//   "nm,S1,S2\n400,0.5,0.2\n" -> {x {400}, y {0.5}, columns 1 and 2; x {400}, y {0.2}, columns 1 and 3}
std::vector<RawSpectrum> ReadAllDelimitedPoints(std::string_view text, std::string_view fileName,
                                                const ImportOptions& options);
