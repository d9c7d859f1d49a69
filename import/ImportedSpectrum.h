// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"
#include "import/SharedList.h"
#include "import/TextList.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Delimited text, JCAMP-DX, or the fixed-layout ASCII form of an instrument program (a header block of
// settings and units, then the data).
enum class SpectrumFormat { DelimitedText, Jcamp, InstrumentAscii };

// One spectrum read from an instrument file, brought to wavelength and absorbance, with what was found on
// the way.
struct ImportedSpectrum {
    // The points in strictly increasing wavelength (nm), each with its absorbance; both the same length.
    std::vector<Real> nm;
    std::vector<Real> absorbance;
    // What the user should know about how the file was read, in English, one sentence each: a unit that was
    // assumed, the reading of a transmittance, lines that were ignored, points given twice.
    std::vector<std::string> notes;

    // What was detected, for showing beside the file.
    SpectrumFormat format = SpectrumFormat::DelimitedText;
    // One line: "delimited text, ';' between fields, decimal comma, x in column 1, y in column 2, data on
    // lines 4 to 804" or "JCAMP-DX 4.24, block 1 of 2 \"before\", XYDATA in SQZ, DIF and DUP form".
    std::string layout;
    // The units the values were read in (after the transmittance rule).
    XUnit xUnit = XUnit::Nanometre;
    YUnit yUnit = YUnit::Absorbance;
    // Delimited text: the number of columns of the data, and the header's name of each ("" when the file
    // names none). This list and the lists of the file's spectra below are the file's, the same for each
    // of its spectra, which share them.
    std::size_t columnCount = 0;
    TextList columnNames;
    // Delimited text: the columns the x and the y values were read from, from 1 (0 for JCAMP-DX).
    std::size_t xColumnRead = 0;
    std::size_t yColumnRead = 0;
    // Every spectrum the file holds, in the order they are numbered, each by its title ("" for none): the
    // pairs of columns, the y columns, the rows, or the JCAMP-DX blocks that hold no other block (with a
    // table or not); and the number of the one read, from 1.
    TextList spectrumTitles;
    std::size_t spectrum = 0;
    // Whether each of spectrumTitles holds points (a JCAMP-DX block may hold only notes); empty: all do.
    SharedList<bool> spectrumHasData;
    // Whether each may be read when nothing is chosen (a y column that states counts may not), and whether
    // each is another axis beside the x rather than a spectrum; empty: all may, none is.
    SharedList<bool> spectrumUsable;
    SharedList<bool> spectrumAxis;
    // Spectra in rows: the header's label fields, each with its title and every row's cell under it, in
    // the order of spectrumTitles; empty for the other layouts, whose titles are their only labels.
    struct LabelField {
        std::string title;
        TextList cells;
    };
    std::vector<LabelField> labelFields;
    // Delimited text: the decimal mark of the file's numbers, '.' or ',', which its labels share.
    char decimalMark = '.';
    // Wavelength intervals (nm, the lower end first) that the spectrum must not be interpolated across: a
    // point of the file between their ends had no usable value.
    std::vector<std::pair<Real, Real>> gaps;
};
