// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/RawSpectrum.h"

#include <string_view>
#include <vector>

// Spectra in rows, as microvolume and plate readers, line-scan imagers and diode-array kinetics exports
// write them: a header line with a run of wavelength fields, then one spectrum per line, labelled by its
// first fields.
//   - a run of wavelength fields is a stretch of the header's fields that are a number ("220", "220 nm")
//     or a letter and a number ("A260", "A230 (10mm)"), all above 0, strictly increasing or decreasing with
//     steps that grow or shrink gradually; at least 3 of them. Without a unit they lie between 100 and
//     100000. The header's fields before the run are the label fields, none of them a number; there is one
//     at least. The wavelengths are the longest such run, of equal ones the last;
//   - fields after the run are results beside the spectrum ("Concentration (ng/ul)", "A260/A280", "Date"):
//     their cells are passed over, with a note;
//   - the rows follow the header: lines of as many fields (more only when the extra ones are empty) whose
//     cells under the wavelengths are numbers, empty, or a value the instrument did not give ("OVRFLW",
//     "-"), one a number at least. A cell under a label field may be a number ("0" under "Pump"). Blank
//     lines between rows are passed over; the first other line ends the rows;
//   - fields as the column reader splits them: TAB, ";", "," or blanks between them, "." or "," as decimal
//     mark, quotes; the header is looked for in the first 1000 lines.
// Where every label cell of the rows is a number, the file may equally be a table in columns whose y
// columns are titled with numbers ("Wavelength (nm),30,60,90" above "400,0.1,0.2,0.3"): it is taken for
// rows only when the label header points across ("Wavelength (nm)->", "Time (s) \ Wavelength (nm)") or
// names what the labels count (a time, a scan or sample number) without naming a wavelength, or when the
// first cells of the rows could not be wavelengths (0, or not in order).

// Whether `text` (decoded UTF-8) holds spectra in rows, as described above. Never throws but for lack of
// memory.
//   "Sample;A230 (10mm);A240 (10mm);A250 (10mm)\nBlank;0,002;0,001;0,001\n" -> true
//   "Time (s),200,201,202,203\n0,0.10,0.11,0.12,0.13\n" -> true
//   "Well,Pump,A230,A231,A232,Conc.,Date\nA1,0,0.7,0.6,0.5,29.2,3/9/2024\n" -> true (wavelengths 230 to 232)
//   "Wavelength (nm),30,60,90\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n" -> false (y columns titled by time)
//   "nm,Abs\n400,0.5\n" -> false   "nm,Sample 1,Sample 2\n400,0.5,0.6\n" -> false
bool HoldsSpectraInRows(std::string_view text);

// The spectrum of the row `options.spectrum` chooses: by number, from 1 = the first row, or by its label;
// unset, the first row (with a note naming it when the file holds more). The points in the file's order:
// x the header's wavelengths, y the row's cells, each point's line the row's line. A cell that is not a
// number is a missing point, in raw.gapBefore and counted in a note. The x unit is the one a wavelength
// field or a label field of the header states, else none; a letter "A" or "T" before the wavelengths
// states absorbance or transmittance. A row's label is its cell under the first label field the header
// names (its first cell that is not empty when the header names none), else "row N"; detected.spectrumTitles
// lists every row's label and detected.spectrum the row read. Lines after the rows, and columns after the
// wavelengths, are ignored with a note.
// Throws ImportError naming `fileName`: no spectra in rows, a row number beyond the rows, a label no row
// or more than one row has, a column chosen (options.xColumn, options.yColumn), a cell of the row read
// beyond the range of numbers (with its line).
//   "Sample\tA220\tA221\tA222\nDNA 1\t0.5\t0.4\tOVRFLW\n" -> x {220, 221}, y {0.5, 0.4}, y unit absorbance,
//   note "row 1: 1 cell that is not a number (\"OVRFLW\") read as a missing point"
//   "Well,A230,A231,A232,Conc.,Date\nA1,0.7,0.6,0.5,29.2,3/9/2024\n" -> x {230, 231, 232}, y {0.7, 0.6, 0.5},
//   note "2 columns after the wavelengths ignored, from column 5 \"Conc.\""
RawSpectrum ReadRowSpectrumPoints(std::string_view text, std::string_view fileName,
                                  const ImportOptions& options);

// Every row's spectrum in the order of the rows, each as ReadRowSpectrumPoints gives it when chosen by its
// number, but that only the first holds detected.spectrumTitles: the list is the same for every row, and
// a copy in each of 2000 spectra would cost more than reading them. The file is read once. Throws as
// ReadRowSpectrumPoints; a choice of spectrum is not needed and is passed over.
//   "Time (s),200,201,202\n0,0.1,0.2,0.3\n30,0.2,0.3,0.4\n" -> {x {200, 201, 202}, y {0.1, 0.2, 0.3}, titles
//   {"0", "30"}}, {x {200, 201, 202}, y {0.2, 0.3, 0.4}, no titles}
std::vector<RawSpectrum> ReadAllRowSpectrumPoints(std::string_view text, std::string_view fileName,
                                                  const ImportOptions& options);
