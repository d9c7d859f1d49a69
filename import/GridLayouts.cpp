// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GridLayouts.h"

#include "analysis/AsciiText.h"
#include "analysis/Real.h"
#include "import/DelimitedFields.h"
#include "import/InstrumentText.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

// Headers are looked for in the first lines only, as the readers look for their data there.
constexpr std::uint32_t HeaderSearchLines = 1000;
constexpr std::size_t LeastPlateColumns = 3;
constexpr std::size_t MostHeaderBytes = 64 * 1024;
// A plate of one row is a strip, and a line "A,..." under "1,2,3" alone says too little to refuse a file.
constexpr std::size_t LeastPlateRows = 2;
// A to Z, then AA to AZ: a 1536-well plate has 32 rows, a 3456-well plate 48.
constexpr std::size_t MostPlateRows = 52;
constexpr std::size_t LeastMatrixWavelengths = 3;
// In nm: the lamps and detectors of fluorescence spectrometers, from the deep ultraviolet to the near
// infrared.
constexpr Real LeastMatrixWavelength = 190;
constexpr Real GreatestMatrixWavelength = 1100;
// An excitation or emission axis is scanned in steps of a few nm; titles 300, 600, 900 are times or
// amounts, not excitation wavelengths.
constexpr Real GreatestMatrixStep = 50;
// Steps of one axis are alike: a monochromator's steps are equal, a detector array's change slowly.
constexpr Real GreatestStepChange = 1.25;

// The first `most` fields of a line, as SplitFields splits them, into `fields`; the line's further fields
// are not kept (a grid's rows are as short as its header, but a line below the header may be any line).
// Returns whether any of them is not empty.
bool SplitFirstFields(std::string_view line, Delimiter delimiter, std::size_t most,
                      std::vector<Field>& fields) {
    fields.clear();
    FieldCursor cursor(line, delimiter);
    Field field;
    while (fields.size() < most && cursor.Next(field)) {
        fields.push_back(field);
    }
    bool more = false;
    while (!more && cursor.Next(field)) {
        more = !TrimBlanks(field.text).empty();
    }
    return more;
}

// The number of fields without the empty ones at the end.
std::size_t FieldCount(const std::vector<Field>& fields) {
    std::size_t n = fields.size();
    while (n > 0 && TrimBlanks(fields[n - 1].text).empty()) {
        --n;
    }
    return n;
}

bool IsNumber(FieldNumber kind) {
    return kind == FieldNumber::Number || kind == FieldNumber::OutOfRange;
}

// Whether `cell` may stand in a grid: a number, empty or a value the instrument did not give. `number`
// says whether it is a number.
bool IsGridCell(std::string_view cell, char decimalMark, bool& number) {
    Real value = 0;
    const FieldNumber kind = ReadFieldNumber(cell, decimalMark, value);
    number = IsNumber(kind);
    return kind != FieldNumber::NotANumber || IsMissingValue(cell);
}

// The label of the plate's row `index`, from 0.   0 -> "A"   25 -> "Z"   26 -> "AA"   31 -> "AF"
std::string PlateRowLabel(std::size_t index) {
    if (index < 26) {
        return std::string(1, static_cast<char>('A' + index));
    }
    return std::string("A") + static_cast<char>('A' + index - 26);
}

bool SameLetters(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

// Where the numbers of a header begin: 0 when its first field is one of them, 1 when the first field is
// empty or text. Fields as `decimalMark` reads them.
std::size_t HeaderStart(const std::vector<Field>& fields, char decimalMark) {
    Real value = 0;
    return IsNumber(ReadFieldNumber(fields[0].text, decimalMark, value)) ? 0 : 1;
}

// Whether the header's first field is empty or names only the axes of a matrix of wavelengths.
bool NamesMatrixAxes(std::string_view corner) {
    // The names of the axes take a few words; a long field is something else (and costly to split).
    constexpr std::size_t mostCornerBytes = 64;
    if (corner.size() > mostCornerBytes) {
        return false;
    }
    for (const std::string& word : LowerWords(corner)) {
        bool axis = false;
        for (const std::string_view name : {"ex", "exc", "excitation", "em", "emi", "emission", "wavelength",
                                            "wavelengths", "wl", "nm", "lambda", "\xCE\xBB"}) {
            axis = axis || word == name;
        }
        if (!axis) {
            return false;
        }
    }
    return true;
}

// Follows an axis of wavelengths: Take(x) says whether x continues it.
class MatrixAxis {
  public:
    bool Take(Real x) {
        if (!(x >= LeastMatrixWavelength && x <= GreatestMatrixWavelength)) {
            return false;
        }
        if (count >= 1) {
            const Real step = x - last;
            if (step == 0 || std::fabs(step) > GreatestMatrixStep) {
                return false;
            }
            if (count >= 2) {
                const Real change = step / firstStep;
                if (!(change <= GreatestStepChange && change >= 1 / GreatestStepChange)) {
                    return false;
                }
            } else {
                firstStep = step;
            }
        }
        last = x;
        ++count;
        return true;
    }

  private:
    std::size_t count = 0;
    Real last = 0;
    Real firstStep = 0;
};

struct Reading {
    GridLayout grid;
    std::size_t nextOffset; // where the line after the grid begins
};

// The plate grid whose header is `fields` (line `header` of `text`, the next line at `offset`), read
// with `candidate`.
std::optional<Reading> ReadPlate(std::string_view text, const std::vector<Field>& fields,
                                 std::uint32_t header, std::size_t offset, const Candidate& candidate) {
    const std::size_t n = FieldCount(fields);
    if (n == 0) {
        return std::nullopt;
    }
    const std::size_t start =
        TrimBlanks(fields[0].text) == "1" ? 0 : HeaderStart(fields, candidate.decimalMark);
    const std::size_t columns = n - start;
    if (columns < LeastPlateColumns) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < columns; ++k) {
        if (TrimBlanks(fields[start + k].text) != std::to_string(k + 1)) {
            return std::nullopt;
        }
    }
    LineCursor cursor(text, offset, header + 1);
    std::string_view line;
    std::vector<Field> rowFields;
    std::size_t rows = 0;
    bool anyNumber = false;
    std::optional<Reading> reading;
    while (rows < MostPlateRows && cursor.Next(line)) {
        // The cells under the column numbers and the label before them; what follows them is passed over.
        SplitFirstFields(line, candidate.delimiter, columns + 1, rowFields);
        if (rowFields.size() < columns + 1 ||
            !SameLetters(TrimBlanks(rowFields[0].text), PlateRowLabel(rows))) {
            break;
        }
        bool cells = true;
        bool number = false;
        for (std::size_t k = 1; k <= columns && cells; ++k) {
            cells = IsGridCell(rowFields[k].text, candidate.decimalMark, number);
            anyNumber = anyNumber || number;
        }
        if (!cells) {
            break;
        }
        ++rows;
        if (rows >= LeastPlateRows && anyNumber) {
            reading = Reading{{GridKind::PlateWells,
                               "a plate reader's grid of wells (rows A to " + PlateRowLabel(rows - 1) +
                                   ", columns 1 to " + std::to_string(columns) + "), not a spectrum",
                               header, cursor.Number()},
                              cursor.NextOffset()};
        }
    }
    return reading;
}

// The excitation-emission matrix whose header is `fields`, as ReadPlate reads a plate.
std::optional<Reading> ReadMatrix(std::string_view text, const std::vector<Field>& fields,
                                  std::uint32_t header, std::size_t offset, const Candidate& candidate) {
    const std::size_t n = FieldCount(fields);
    if (n == 0) {
        return std::nullopt;
    }
    const std::size_t start = HeaderStart(fields, candidate.decimalMark);
    if (start == 1 && !NamesMatrixAxes(fields[0].text)) {
        return std::nullopt;
    }
    const std::size_t columns = n - start;
    if (columns < LeastMatrixWavelengths) {
        return std::nullopt;
    }
    MatrixAxis across;
    for (std::size_t k = start; k < n; ++k) {
        Real value = 0;
        if (ReadFieldNumber(fields[k].text, candidate.decimalMark, value) != FieldNumber::Number ||
            !across.Take(value)) {
            return std::nullopt;
        }
    }
    LineCursor cursor(text, offset, header + 1);
    std::string_view line;
    std::vector<Field> rowFields;
    MatrixAxis down;
    std::size_t rows = 0;
    std::optional<Reading> reading;
    while (cursor.Next(line)) {
        // A row has a cell under each wavelength at most: a line with more fields is none, whatever they are.
        const bool more = SplitFirstFields(line, candidate.delimiter, columns + 1, rowFields);
        const std::size_t count = more ? columns + 2 : FieldCount(rowFields);
        // Without a field above the first column, a row of as many fields as the header would be a line
        // of a table without a header.
        if (count < 2 || count > columns + 1 || (rows == 0 && start == 0 && count != columns + 1)) {
            break;
        }
        Real value = 0;
        if (ReadFieldNumber(rowFields[0].text, candidate.decimalMark, value) != FieldNumber::Number ||
            !down.Take(value)) {
            break;
        }
        bool cells = true;
        bool anyNumber = false;
        bool number = false;
        for (std::size_t k = 1; k < count && cells; ++k) {
            cells = IsGridCell(rowFields[k].text, candidate.decimalMark, number);
            anyNumber = anyNumber || number;
        }
        if (!cells || !anyNumber) {
            break;
        }
        ++rows;
        if (rows >= LeastMatrixWavelengths) {
            reading = Reading{{GridKind::ExcitationEmission,
                               "an excitation-emission matrix (wavelengths down column 1 and across line " +
                                   std::to_string(header) + "), not a spectrum",
                               header, cursor.Number()},
                              cursor.NextOffset()};
        }
    }
    return reading;
}

} // namespace

std::vector<GridLayout> FindGridLayouts(std::string_view text) {
    text = WithoutByteOrderMark(text);
    std::vector<GridLayout> grids;
    LineCursor cursor(text);
    std::string_view line;
    std::vector<Field> fields;
    while (cursor.Next(line) && cursor.Number() <= HeaderSearchLines) {
        // A grid's header is short: a plate has at most 48 columns, a matrix a few hundred wavelengths. A
        // longer line (a spectrum in a row, tens of thousands of fields) is no header, and splitting it
        // under every delimiter would cost more than reading the file.
        if (line.size() > MostHeaderBytes) {
            continue;
        }
        std::optional<Reading> reading;
        for (const Candidate& candidate : Candidates) {
            SplitFields(line, candidate.delimiter, fields);
            reading = ReadPlate(text, fields, cursor.Number(), cursor.NextOffset(), candidate);
            if (!reading) {
                reading = ReadMatrix(text, fields, cursor.Number(), cursor.NextOffset(), candidate);
            }
            if (reading) {
                break;
            }
        }
        if (reading) {
            const std::uint32_t next = reading->grid.lastLine + 1;
            grids.push_back(std::move(reading->grid));
            cursor = LineCursor(text, reading->nextOffset, next);
        }
    }
    return grids;
}
