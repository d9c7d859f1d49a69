// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RowSpectraReader.h"

#include "analysis/AsciiText.h"
#include "import/ChoiceByName.h"
#include "import/DelimitedFields.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/MeasuredQuantity.h"
#include "import/PointStorage.h"
#include "import/SpectrumUnits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The header is looked for in the first lines only, as the column reader looks for its data; the rows
// below it that decide between the candidates and between rows and columns are a sample of the first ones.
constexpr std::size_t HeaderSearchLines = 1000;
constexpr std::size_t SampleRows = 64;
constexpr std::size_t LeastWavelengths = 3;
// Wavelengths in nm of the instruments that write rows; a run of numbers outside them with no unit is a
// run of something else (well numbers 1 to 12, times, concentrations).
constexpr Real LeastWavelength = 100;
constexpr Real GreatestWavelength = 100000;
// Neighbouring steps of a run of wavelengths differ by this factor at most: a grid may change its step
// (1 nm in the ultraviolet, 2 nm above), but "Dilution 10" before "220, 221" is not part of the run.
constexpr Real GreatestStepChange = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNumber(FieldNumber kind) {
    return kind == FieldNumber::Number || kind == FieldNumber::OutOfRange;
}

// A field of the header that names a wavelength: "220", "220.5 nm", "A260", "A230 (10mm)", "T400nm".
struct WavelengthField {
    Real value = 0;
    char letter = 0; // upper case; 0 for none
    std::optional<XUnit> unit;
};

bool ReadWavelengthField(std::string_view field, char decimalMark, WavelengthField& out) {
    field = TrimBlanks(field);
    out = {};
    if (ReadFieldNumber(field, decimalMark, out.value) == FieldNumber::Number) {
        return true;
    }
    std::size_t p = 0;
    if (field.size() > 1 && IsLetter(field[0]) && IsDigit(field[1])) {
        out.letter = AsciiUpper(field[0]);
        p = 1;
    }
    std::size_t end = p;
    while (end < field.size() && (IsDigit(field[end]) || field[end] == decimalMark)) {
        ++end;
    }
    if (end == p ||
        ReadFieldNumber(field.substr(p, end - p), decimalMark, out.value) != FieldNumber::Number) {
        return false;
    }
    std::string_view rest = TrimBlanks(field.substr(end));
    // A remark in brackets at the end ("(10mm)", "[1 cm]") says nothing of the wavelength.
    if (!rest.empty() && (rest.back() == ')' || rest.back() == ']')) {
        const std::size_t open = rest.find_last_of(rest.back() == ')' ? '(' : '[');
        if (open == std::string_view::npos) {
            return false;
        }
        rest = TrimBlanks(rest.substr(0, open));
    }
    if (rest.empty()) {
        return true;
    }
    // Otherwise one word that is a unit of wavelength.
    for (const char c : rest) {
        if (IsBlank(c)) {
            return false;
        }
    }
    out.unit = XUnitFromHeader(rest).unit;
    return out.unit.has_value();
}

// Whether a label header's words name the wavelengths: a word for them, or a unit of them alone ("(nm)",
// "1/cm"). "Path (um)" names a unit and something else.
bool NamesWavelengths(const std::vector<std::string>& words) {
    bool onlyUnits = !words.empty();
    for (const std::string& word : words) {
        for (const std::string_view name :
             {"wavelength", "wavelengths", "wavenumber", "wavenumbers", "lambda", "\xCE\xBB"}) {
            if (word == name) {
                return true;
            }
        }
        // "1/cm" and "cm-1" come apart into "1" and "cm".
        onlyUnits = onlyUnits && (IsXUnitWord(word) || word == "cm" || word == "1");
    }
    return onlyUnits;
}

struct RowsHeader {
    Candidate candidate{};
    std::uint32_t line = 0;
    std::size_t rowsOffset = 0; // where the line after the header begins
    std::size_t fieldCount = 0; // without empty fields at the end
    std::size_t first = 0;      // the index of the first wavelength field
    std::vector<Real> wavelengths;
    // The header's line (a view of the text), whose wavelength fields a header written again above a second
    // table repeats, and the first of them.
    std::string_view lineText;
    std::string firstWavelengthText;
    std::vector<std::string> labelHeaders;
    // The first of the fields after the wavelengths (results beside the spectrum), empty when there are
    // none.
    std::string firstResultHeader;
    // The label field the header names first; `first` when it names none, and a row's label is then its
    // first cell that is not empty.
    std::size_t labelColumn = 0;
    StatedUnit<XUnit> xUnit;
    StatedUnit<YUnit> yUnit;
};

// A header field as a run of wavelengths sees it.
struct RunField {
    bool wavelength = false;
    WavelengthField value;
};

// The end (one past the last field) of the run of wavelength fields that begins at `start`: fields of the
// same letter, strictly increasing or decreasing, each step within a factor GreatestStepChange of the one
// before. Whether a stretch of fields is a run depends only on neighbouring fields, so a run read from
// either end is the same run.
std::size_t RunEnd(const std::vector<RunField>& fields, std::size_t start) {
    if (start >= fields.size() || !fields[start].wavelength) {
        return start;
    }
    Real lastStep = 0;
    std::size_t end = start + 1;
    for (; end < fields.size() && fields[end].wavelength; ++end) {
        const WavelengthField& here = fields[end].value;
        const WavelengthField& before = fields[end - 1].value;
        if (here.letter != before.letter) {
            break;
        }
        const Real step = here.value - before.value;
        if (step == 0 || (lastStep != 0 && (step > 0) != (lastStep > 0))) {
            break;
        }
        const Real change = std::fabs(step / (lastStep != 0 ? lastStep : step));
        if (change > GreatestStepChange || change < 1 / GreatestStepChange) {
            break;
        }
        lastStep = step;
    }
    return end;
}

// Reads `fields` as the header of rows whose wavelengths are fields[first] to fields[end - 1]; false when
// they are not.
bool ReadHeaderWithRun(const std::vector<Field>& fields, const std::vector<RunField>& runFields,
                       std::size_t first, std::size_t end, const Candidate& candidate, std::uint32_t line,
                       RowsHeader& header) {
    header = {};
    header.candidate = candidate;
    header.line = line;
    header.fieldCount = runFields.size();
    header.first = first;
    std::optional<XUnit> fieldUnit;
    header.wavelengths.reserve(end - first);
    header.firstWavelengthText = TrimBlanks(fields[first].text);
    for (std::size_t k = first; k < end; ++k) {
        header.wavelengths.push_back(runFields[k].value.value);
        if (!fieldUnit && runFields[k].value.unit) {
            fieldUnit = runFields[k].value.unit;
        }
    }
    if (end < runFields.size()) {
        header.firstResultHeader = FieldText(fields[end]);
    }
    header.labelColumn = first;
    for (std::size_t k = 0; k < first; ++k) {
        header.labelHeaders.push_back(FieldText(fields[k]));
        if (header.labelColumn == first && !TrimBlanks(header.labelHeaders.back()).empty()) {
            header.labelColumn = k;
        }
    }
    const std::string where = "the header of the wavelength fields";
    if (fieldUnit) {
        header.xUnit = {std::string(UnitName(*fieldUnit)), fieldUnit, where, line};
    } else {
        // A label field that names the wavelengths and their unit: "Wavelength (nm)->", "nm". A label that
        // names another unit ("Conc. (ppm)", "Path (um)") is about the labels, not the wavelengths.
        for (std::size_t k = first; k-- > 0;) {
            StatedUnit<XUnit> stated = XUnitFromHeader(header.labelHeaders[k]);
            if (stated.unit && NamesWavelengths(LowerWords(header.labelHeaders[k]))) {
                stated.where = "the header of column " + std::to_string(k + 1);
                stated.line = line;
                header.xUnit = std::move(stated);
                break;
            }
        }
    }
    if (!header.xUnit.unit) {
        for (const Real x : header.wavelengths) {
            if (x < LeastWavelength || x > GreatestWavelength) {
                return false;
            }
        }
    }
    const char letter = runFields[first].value.letter;
    if (letter == 'A') {
        header.yUnit = {"A", YUnit::Absorbance, where, line};
    } else if (letter == 'T') {
        header.yUnit = {"T", YUnit::Transmittance, where, line};
    }
    return true;
}

// Reads `fields`, line `line`, as the header of rows; false when it is not one. The wavelengths are the
// longest run that has only label fields, none of them a number, before it; of equal runs the last. The
// fields after the run are results beside the spectrum.
bool ReadHeader(const std::vector<Field>& fields, const Candidate& candidate, std::uint32_t line,
                std::vector<RunField>& runFields, RowsHeader& header) {
    std::size_t n = fields.size();
    while (n > 0 && TrimBlanks(fields[n - 1].text).empty()) {
        --n;
    }
    if (n < LeastWavelengths + 1) {
        return false;
    }
    Real value = 0;
    if (IsNumber(ReadFieldNumber(fields[0].text, candidate.decimalMark, value))) {
        return false;
    }
    // A run begins at the first field that is a number at the latest: a number before it would be a label.
    std::size_t lastStart = n - 1;
    bool numberSeen = false;
    runFields.assign(n, {});
    for (std::size_t k = 1; k < n; ++k) {
        RunField& field = runFields[k];
        field.wavelength = ReadWavelengthField(fields[k].text, candidate.decimalMark, field.value) &&
                           field.value.value > 0 && std::isfinite(field.value.value);
        if (!numberSeen && IsNumber(ReadFieldNumber(fields[k].text, candidate.decimalMark, value))) {
            numberSeen = true;
            lastStart = k;
        }
    }
    bool found = false;
    RowsHeader tried;
    std::size_t start = 1;
    while (start <= lastStart && start + LeastWavelengths <= n) {
        const std::size_t end = RunEnd(runFields, start);
        const std::size_t length = end - start;
        if (length >= LeastWavelengths && (!found || length >= header.wavelengths.size()) &&
            ReadHeaderWithRun(fields, runFields, start, end, candidate, line, tried)) {
            header = std::move(tried);
            found = true;
        }
        // A run that begins inside this one ends where it ends, but for one that begins at its last field:
        // the step from there may fit the step after it where it did not fit the step before.
        start = length >= 2 ? end - 1 : start + 1;
    }
    return found;
}

// Whether `line` may be a header of rows (ReadHeader): its first field no number, and LeastWavelengths
// wavelength fields in a row after it. Any other line (a line of data, a single line of millions of
// numbers, the header of columns) is told in one pass over its fields, without a list of them.
bool MayBeHeader(std::string_view line, const Candidate& candidate) {
    FieldCursor cursor(line, candidate.delimiter);
    Field field;
    Real number = 0;
    if (!cursor.Next(field) || IsNumber(ReadFieldNumber(field.text, candidate.decimalMark, number))) {
        return false;
    }
    std::size_t inRow = 0;
    WavelengthField value;
    while (cursor.Next(field)) {
        const bool wavelength = ReadWavelengthField(field.text, candidate.decimalMark, value) &&
                                value.value > 0 && std::isfinite(value.value);
        inRow = wavelength ? inRow + 1 : 0;
        if (inRow >= LeastWavelengths) {
            return true;
        }
    }
    return false;
}

enum class RowKind { Row, Blank, Other };

// Reads a line's fields as a row under `header`: the kind and value of each cell under the wavelengths go
// to `kinds` and `values`.
RowKind ReadRow(const std::vector<Field>& fields, const RowsHeader& header, std::vector<FieldNumber>& kinds,
                std::vector<Real>& values) {
    if (fields.empty()) {
        return RowKind::Blank;
    }
    std::size_t n = fields.size();
    while (n > header.fieldCount && TrimBlanks(fields[n - 1].text).empty()) {
        --n;
    }
    if (n != header.fieldCount) {
        return RowKind::Other;
    }
    const std::size_t count = header.wavelengths.size();
    kinds.resize(count);
    values.resize(count);
    bool anyNumber = false;
    for (std::size_t j = 0; j < count; ++j) {
        const std::string_view cell = fields[header.first + j].text;
        kinds[j] = ReadFieldNumber(cell, header.candidate.decimalMark, values[j]);
        if (kinds[j] == FieldNumber::NotANumber && !IsMissingValue(cell)) {
            return RowKind::Other;
        }
        anyNumber = anyNumber || IsNumber(kinds[j]);
    }
    if (!anyNumber) {
        return RowKind::Other;
    }
    // The header written again above a second table is not a row.
    if (TrimBlanks(fields[header.first].text) == header.firstWavelengthText) {
        FieldCursor headerFields(header.lineText, header.candidate.delimiter);
        Field headerField;
        for (std::size_t k = 0; k <= header.first; ++k) {
            headerFields.Next(headerField);
        }
        bool same = true;
        for (std::size_t j = 1; j < count && same; ++j) {
            same = headerFields.Next(headerField) &&
                   TrimBlanks(fields[header.first + j].text) == TrimBlanks(headerField.text);
        }
        if (same) {
            return RowKind::Other;
        }
    }
    return RowKind::Row;
}

// Rows whose label cells are all numbers could be a table in columns under y columns titled by numbers.
// They are rows when the label header points across to the wavelengths, or names what the labels count
// without naming a wavelength, or when the first cells of the rows could not be the x of columns.
bool NumberedRowsAreRows(const RowsHeader& header, const std::vector<Real>& firstCells) {
    std::string labelHeader;
    for (const std::string& label : header.labelHeaders) {
        labelHeader += label + " ";
    }
    for (const std::string_view across : {"->", ">", "\\", "\xE2\x86\x92"}) {
        if (labelHeader.find(across) != std::string::npos) {
            return true;
        }
    }
    const std::vector<std::string> words = LowerWords(labelHeader);
    if (XUnitFromHeader(labelHeader).unit || NamesWavelengths(words)) {
        return false;
    }
    for (const std::string& word : words) {
        if (word == "x") {
            return false;
        }
    }
    for (const std::string& word : words) {
        for (const std::string_view counted :
             {"time",  "s",      "sec",      "secs",     "second",   "seconds", "ms",     "min",
              "mins",  "minute", "minutes",  "h",        "hr",       "hrs",     "hour",   "hours",
              "day",   "days",   "scan",     "scans",    "cycle",    "cycles",  "read",   "reads",
              "frame", "frames", "spectrum", "spectra",  "index",    "no",      "number", "sample",
              "id",    "run",    "kinetic",  "kinetics", "position", "pixel",   "line"}) {
            if (word == counted) {
                return true;
            }
        }
    }
    bool wavelengths = !firstCells.empty();
    for (std::size_t i = 0; i < firstCells.size() && wavelengths; ++i) {
        wavelengths = firstCells[i] >= LeastWavelength && firstCells[i] <= GreatestWavelength &&
                      (i < 2 || (firstCells[i] > firstCells[i - 1]) == (firstCells[1] > firstCells[0])) &&
                      (i == 0 || firstCells[i] != firstCells[i - 1]);
    }
    return !wavelengths;
}

struct Found {
    RowsHeader header;
    std::size_t rows = 0; // in the sample
};

// The header and the first rows as `candidate` reads them, the header on one of the first `lines` lines.
std::optional<Found> FindRows(std::string_view text, const Candidate& candidate, std::size_t lines) {
    LineCursor cursor(text);
    std::string_view line;
    std::vector<Field> fields;
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    std::vector<RunField> runFields;
    for (std::size_t examined = 0; examined < lines && cursor.Next(line); ++examined) {
        if (!MayBeHeader(line, candidate)) {
            continue;
        }
        SplitFields(line, candidate.delimiter, fields);
        Found found;
        if (!ReadHeader(fields, candidate, cursor.Number(), runFields, found.header)) {
            continue;
        }
        found.header.rowsOffset = cursor.NextOffset();
        found.header.lineText = line;
        LineCursor rows(text, cursor.NextOffset(), cursor.Number() + 1);
        bool numberedRows = true;
        std::vector<Real> firstCells;
        Real value = 0;
        while (found.rows < SampleRows && rows.Next(line)) {
            SplitFields(line, candidate.delimiter, fields);
            const RowKind kind = ReadRow(fields, found.header, kinds, values);
            if (kind == RowKind::Blank) {
                continue;
            }
            if (kind == RowKind::Other) {
                break;
            }
            ++found.rows;
            for (std::size_t k = 0; k < found.header.first && numberedRows; ++k) {
                const FieldNumber label = ReadFieldNumber(fields[k].text, candidate.decimalMark, value);
                numberedRows = label != FieldNumber::NotANumber;
                if (k == 0 && label == FieldNumber::Number) {
                    firstCells.push_back(value);
                }
            }
        }
        if (found.rows == 0) {
            continue;
        }
        if (numberedRows && !NumberedRowsAreRows(found.header, firstCells)) {
            return std::nullopt;
        }
        return found;
    }
    return std::nullopt;
}

// The candidate that finds the most rows, the earliest header of equal counts, the first candidate of
// equal headers.
std::optional<Found> FindRows(std::string_view text) {
    std::optional<Found> best;
    for (const Candidate& candidate : Candidates) {
        // A count that fills the sample is beaten only by a header above it.
        const std::size_t lines = best && best->rows == SampleRows
                                      ? std::min<std::size_t>(best->header.line - 1, HeaderSearchLines)
                                      : HeaderSearchLines;
        std::optional<Found> found = FindRows(text, candidate, lines);
        if (found && (!best || found->rows > best->rows ||
                      (found->rows == best->rows && found->header.line < best->header.line))) {
            best = std::move(found);
        }
    }
    return best;
}

// Where a row is in the file.
struct RowPlace {
    std::uint32_t line;
    std::size_t offset;
};

// The rows below a header: where each is, its label, and its cells under the header's label fields
// (labelCells[k] has every row's cell under field k), held as TextLists that the spectra read share.
struct RowTable {
    RowsHeader header;
    std::vector<RowPlace> rows;
    TextList labels;
    std::vector<TextList> labelCells;
    std::string footerNote; // empty when nothing follows the rows
};

// Every row below the header, each handed to `onRow(rowIndex, header, fields, kinds, values, line)` as it is
// read.
template <class OnRow> RowTable ReadRows(std::string_view text, RowsHeader rowsHeader, OnRow onRow) {
    RowTable table;
    table.header = std::move(rowsHeader);
    const RowsHeader& header = table.header;
    const Candidate candidate = header.candidate;
    LineCursor cursor(text, header.rowsOffset, header.line + 1);
    std::string_view line;
    std::vector<Field> fields;
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    table.labelCells.resize(header.first);
    std::string label;
    std::string quotedText;
    // A field's text as FieldText gives it, without a copy of an unquoted field's.
    const auto cellText = [&](const Field& field) {
        if (!field.quoted) {
            return TrimBlanks(field.text);
        }
        quotedText = FieldText(field);
        return std::string_view(quotedText);
    };
    bool more = false;
    while ((more = cursor.Next(line))) {
        SplitFields(line, candidate.delimiter, fields);
        const RowKind kind = ReadRow(fields, header, kinds, values);
        if (kind == RowKind::Blank) {
            continue;
        }
        if (kind == RowKind::Other) {
            break;
        }
        for (std::size_t k = 0; k < header.first; ++k) {
            table.labelCells[k].push_back(cellText(fields[k]));
        }
        label.clear();
        if (header.labelColumn < header.first) {
            label = cellText(fields[header.labelColumn]);
        }
        for (std::size_t k = 0; k < header.first && label.empty() && header.labelColumn >= header.first;
             ++k) {
            label = cellText(fields[k]);
        }
        if (label.empty()) {
            label = "row " + std::to_string(table.rows.size() + 1);
        }
        table.labels.push_back(label);
        table.rows.push_back({cursor.Number(), cursor.LineOffset()});
        onRow(table.rows.size() - 1, header, fields, kinds, values, cursor.Number());
    }
    if (more) {
        const LinesLeft left = CountLinesLeft(cursor, line);
        if (left.count != 0) {
            table.footerNote = CountText(left.count, "line", "lines") +
                               " after the rows ignored, from line " + std::to_string(left.first);
        }
    }
    return table;
}

// The points of row `rowIndex` (line `line`) from its cells' kinds and values.
void FillPoints(RawSpectrum& raw, const RowsHeader& header, const std::vector<Field>& fields,
                const std::vector<FieldNumber>& kinds, const std::vector<Real>& values, std::size_t rowIndex,
                std::uint32_t line, std::string_view fileName) {
    const std::size_t count = kinds.size();
    ReservePoints(raw.x, count);
    ReservePoints(raw.y, count);
    ReservePoints(raw.line, count);
    std::size_t missing = 0;
    bool anyEmpty = false;
    std::vector<std::string_view> missingTexts;
    bool gap = false;
    for (std::size_t j = 0; j < count; ++j) {
        const std::string_view cell = TrimBlanks(fields[header.first + j].text);
        switch (kinds[j]) {
        case FieldNumber::Number:
            if (gap && !raw.x.empty()) {
                raw.gapBefore.push_back(raw.x.size());
            }
            gap = false;
            raw.x.push_back(header.wavelengths[j]);
            raw.y.push_back(values[j]);
            raw.line.push_back(line);
            continue;
        case FieldNumber::OutOfRange:
            throw ImportError(fileName, line, Quoted(cell) + " lies beyond the range of numbers");
        case FieldNumber::Empty:
            anyEmpty = true;
            break;
        case FieldNumber::NotANumber:
            if (missingTexts.size() < 4 &&
                std::find(missingTexts.begin(), missingTexts.end(), cell) == missingTexts.end()) {
                missingTexts.push_back(cell);
            }
            break;
        }
        ++missing;
        gap = true;
    }
    if (missing != 0) {
        std::string which;
        if (anyEmpty) {
            which = "empty";
        }
        for (const std::string_view text : missingTexts) {
            which += (which.empty() ? "" : ", ") + Quoted(text);
        }
        raw.notes.push_back("row " + std::to_string(rowIndex + 1) + ": " +
                            CountText(missing, "cell that is not a number", "cells that are not numbers") +
                            " (" + which + ") read as " +
                            (missing == 1 ? "a missing point" : "missing points"));
    }
}

// What the lines above the header say was measured (a mode line, a laser line).
MeasuredQuantity MeasuredAbove(std::string_view text, std::uint32_t headerLine) {
    std::vector<std::string_view> lines;
    LineCursor cursor(text);
    std::string_view line;
    while (lines.size() + 1 < headerLine && cursor.Next(line)) {
        lines.push_back(line);
    }
    return QuantityFromHeaderLines(lines, 1);
}

// What was detected of the file, for row `rowIndex`.
void Describe(RawSpectrum& raw, const RowTable& table, std::size_t rowIndex, bool withTitles) {
    const RowsHeader& header = table.header;
    const RowPlace& row = table.rows[rowIndex];
    raw.xUnit = header.xUnit;
    raw.yUnit = header.yUnit;
    raw.scaledToTenMillimetres = true;
    const std::size_t resultsFirst = header.first + header.wavelengths.size();
    if (resultsFirst < header.fieldCount) {
        raw.notes.push_back(CountText(header.fieldCount - resultsFirst, "column", "columns") +
                            " after the wavelengths ignored, from column " +
                            std::to_string(resultsFirst + 1) + " " + Quoted(header.firstResultHeader));
    }
    if (!table.footerNote.empty()) {
        raw.notes.push_back(table.footerNote);
    }
    ImportedSpectrum& detected = raw.detected;
    detected.format = SpectrumFormat::DelimitedText;
    detected.decimalMark = header.candidate.decimalMark;
    detected.layout = "delimited text, " + DelimiterName(header.candidate.delimiter) +
                      " between fields, decimal " +
                      (header.candidate.decimalMark == ',' ? "comma" : "point") + ", spectra in rows (" +
                      CountText(table.rows.size(), "row", "rows") + ") at " +
                      ValueText(header.wavelengths.front()) + " to " + ValueText(header.wavelengths.back()) +
                      " from line " + std::to_string(header.line) + ", row " + std::to_string(rowIndex + 1) +
                      " " + Quoted(table.labels[rowIndex]) + " on line " + std::to_string(row.line);
    if (withTitles) {
        detected.spectrumTitles = table.labels;
        for (std::size_t k = 0; k < header.first; ++k) {
            detected.labelFields.push_back({header.labelHeaders[k], table.labelCells[k]});
        }
    }
    detected.spectrum = rowIndex + 1;
}

// The header of the rows that `text` holds; throws when the options choose columns or there are no rows.
RowsHeader HeaderToRead(std::string_view text, std::string_view fileName, const ImportOptions& options) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw ImportError(fileName, 0, "the file is too large to import (4 GiB or more)");
    }
    if (options.xColumn.IsSet() || options.yColumn.IsSet()) {
        throw ImportError(fileName, 0,
                          "the file holds spectra in rows: choose one with its number or label, not columns");
    }
    std::optional<Found> found = FindRows(text);
    if (!found) {
        throw ImportError(fileName, 0,
                          "no spectra in rows found (a header of wavelengths above rows of numbers)");
    }
    return std::move(found->header);
}

// The index of the row `choice` names.
std::size_t ChosenRow(const Choice& choice, const RowTable& table, std::string_view fileName) {
    const std::size_t count = table.rows.size();
    std::vector<std::string_view> labels;
    // A file may hold thousands of rows: the message lists the first few labels.
    constexpr std::size_t listed = 10;
    const ChoiceRefusals refusals{
        .beyond =
            [&] {
                return "there is no row " + std::to_string(choice.number) + ": the file holds " +
                       CountText(count, "row", "rows") + " of spectra";
            },
        .none =
            [&] {
                return "no row is labelled " + Quoted(choice.name) +
                       " (the rows: " + QuotedNames(labels, listed) + ")";
            },
        .several =
            [&](const std::vector<std::size_t>& matches) {
                return "more than one row is labelled " + Quoted(choice.name) + " (rows " +
                       EntryNumbers(matches) + "): choose it by number";
            },
    };
    // A number needs no labels.
    if (choice.name.empty()) {
        return ChosenNumber(choice, count, refusals, fileName);
    }
    labels.assign(table.labels.begin(), table.labels.end());
    return ChosenEntry(choice, labels, refusals, fileName);
}

} // namespace

bool HoldsSpectraInRows(std::string_view text) {
    return FindRows(WithoutByteOrderMark(text)).has_value();
}

RawSpectrum ReadRowSpectrumPoints(std::string_view text, std::string_view fileName,
                                  const ImportOptions& options) {
    text = WithoutByteOrderMark(text);
    const RowTable table =
        ReadRows(text, HeaderToRead(text, fileName, options),
                 [](std::size_t, const RowsHeader&, const std::vector<Field>&,
                    const std::vector<FieldNumber>&, const std::vector<Real>&, std::uint32_t) {});
    const std::size_t index = ChosenRow(options.spectrum, table, fileName);
    const RowPlace& row = table.rows[index];

    // The row is read again from its line: the first reading kept only where each row is.
    LineCursor cursor(text, row.offset, row.line);
    std::string_view line;
    cursor.Next(line);
    std::vector<Field> fields;
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    SplitFields(line, table.header.candidate.delimiter, fields);
    ReadRow(fields, table.header, kinds, values);
    RawSpectrum raw;
    FillPoints(raw, table.header, fields, kinds, values, index, row.line, fileName);
    Describe(raw, table, index, true);
    raw.measured = MeasuredAbove(text, table.header.line);
    if (!options.spectrum.IsSet() && table.rows.size() > 1) {
        raw.notes.push_back("the file holds " + std::to_string(table.rows.size()) + " spectra; row 1 " +
                            Quoted(table.labels[index]) + " was read");
    }
    return raw;
}

std::vector<RawSpectrum> ReadAllRowSpectrumPoints(std::string_view text, std::string_view fileName,
                                                  const ImportOptions& options) {
    text = WithoutByteOrderMark(text);
    // A deque, so that the spectra read are never copied as the list grows.
    std::deque<RawSpectrum> read;
    const RowTable table = ReadRows(
        text, HeaderToRead(text, fileName, options),
        [&](std::size_t index, const RowsHeader& header, const std::vector<Field>& fields,
            const std::vector<FieldNumber>& kinds, const std::vector<Real>& values, std::uint32_t line) {
            CheckSpectrumCount(read.size() + 1, fileName, line);
            read.emplace_back();
            FillPoints(read.back(), header, fields, kinds, values, index, line, fileName);
        });
    std::vector<RawSpectrum> spectra;
    spectra.reserve(read.size());
    const MeasuredQuantity measured = MeasuredAbove(text, table.header.line);
    for (std::size_t i = 0; i < read.size(); ++i) {
        Describe(read[i], table, i, i == 0);
        read[i].measured = measured;
        spectra.push_back(std::move(read[i]));
    }
    return spectra;
}
