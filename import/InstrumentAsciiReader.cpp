// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InstrumentAsciiReader.h"

#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/PointStorage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The first line of the text, without its line end.
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}

// "PE UV" or "PE IR" when the first line marks the format, else empty.
std::string_view FormatKind(std::string_view text) {
    const std::string_view first = FirstLine(WithoutByteOrderMark(text));
    const std::string_view kind = first.substr(0, 5);
    if (kind == "PE IR" || (kind == "PE UV" && first.find("ASCII") != std::string_view::npos)) {
        return kind;
    }
    return {};
}

bool IsRecord(std::string_view line, std::string_view name) {
    return TrimBlanks(line) == name;
}

// The seven records after #GR, in their order.
enum GrRecord { XUnitLine, YUnitLine, Factor, Offset, FirstX, Step, Count, GrRecordCount };

constexpr std::string_view GrRecordNames[GrRecordCount] = {
    "the x unit", "the y unit", "the factor", "the offset", "the first x", "the step", "the count of points"};

struct Line {
    std::string_view text;
    std::uint32_t number = 0;
};

// What a record that should be a number holds instead, for a message.
std::string Found(std::string_view line) {
    return TrimBlanks(line).empty() ? std::string("an empty line") : QuotedLine(line);
}

Real GrNumber(const Line& line, GrRecord record, std::string_view fileName) {
    Real value = 0;
    switch (ReadFieldNumber(line.text, '.', value)) {
    case FieldNumber::Number:
        return value;
    case FieldNumber::OutOfRange:
        throw ImportError(fileName, line.number,
                          std::string(GrRecordNames[record]) + " after #GR, " + Found(line.text) +
                              ", lies beyond the range of numbers");
    case FieldNumber::Empty:
    case FieldNumber::NotANumber:
        break;
    }
    throw ImportError(fileName, line.number,
                      "expected " + std::string(GrRecordNames[record]) + " after #GR, a number; found " +
                          Found(line.text));
}

// The note on missing values quotes the first few texts that stood for them.
constexpr std::size_t MissingTextsShown = 4;

// The first data line (blank lines aside) whose x lies more than half a step from its place on the grid
// that #GR states.
struct StrayX {
    std::uint32_t line;
    Real x;
    Real place;
};

// A data line as x and y: the text before the first blank or TAB and the text after it.
struct DataFields {
    std::string_view x;
    std::string_view y;
};

DataFields SplitDataLine(std::string_view line, std::uint32_t number, std::string_view fileName) {
    line = TrimBlanks(line);
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    const DataFields fields{line.substr(0, end), TrimBlanks(line.substr(end))};
    if (std::any_of(fields.y.begin(), fields.y.end(), IsBlank)) {
        throw ImportError(fileName, number,
                          "a data line holds x and y only; this one holds more: " + QuotedLine(line));
    }
    return fields;
}

} // namespace

bool IsInstrumentAscii(std::string_view text) {
    return !FormatKind(text).empty();
}

RawSpectrum ReadInstrumentAsciiPoints(std::string_view text, std::string_view fileName,
                                      const ImportOptions& /*options: nothing to choose in this format*/) {
    text = WithoutByteOrderMark(text);
    const std::string_view kind = FormatKind(text);
    if (kind.empty()) {
        throw ImportError(fileName, 1,
                          "the first line does not start with \"PE UV\" (and hold \"ASCII\") or \"PE IR\"");
    }

    LineCursor cursor(text);
    std::string_view line;
    std::uint32_t grLine = 0;
    while (grLine == 0 && cursor.Next(line)) {
        if (IsRecord(line, "#GR")) {
            grLine = cursor.Number();
        }
    }
    if (grLine == 0) {
        throw ImportError(fileName, 0,
                          "no #GR line: the units, first x, step and count of points are missing");
    }
    Line records[GrRecordCount];
    for (int record = 0; record < GrRecordCount; ++record) {
        if (!cursor.Next(line)) {
            throw ImportError(
                fileName, grLine,
                "#GR is followed by " + CountText(record, "line", "lines") +
                    "; it needs 7: x unit, y unit, factor, offset, first x, step and count of points");
        }
        if (TrimBlanks(line).starts_with('#')) {
            throw ImportError(fileName, cursor.Number(),
                              "expected " + std::string(GrRecordNames[record]) + " (record " +
                                  std::to_string(record + 1) + " of the 7 after #GR); found " +
                                  QuotedLine(line));
        }
        records[record] = {line, cursor.Number()};
    }

    RawSpectrum raw;
    raw.xUnit = XUnitFromLabel(records[XUnitLine].text);
    raw.xUnit.where = "the x unit line after #GR";
    raw.xUnit.line = records[XUnitLine].number;
    raw.yUnit = YUnitFromLabel(records[YUnitLine].text);
    raw.yUnit.where = "the y unit line after #GR";
    raw.yUnit.line = records[YUnitLine].number;
    // The factor and offset are read only to check that the header is whole: the data lines already
    // include them.
    GrNumber(records[Factor], Factor, fileName);
    GrNumber(records[Offset], Offset, fileName);
    const Real firstX = GrNumber(records[FirstX], FirstX, fileName);
    const Real step = GrNumber(records[Step], Step, fileName);
    const Real countValue = GrNumber(records[Count], Count, fileName);
    // Line numbers are 32-bit, so no file holds more points than that.
    if (!(countValue >= 0 && countValue <= 4294967295.0L && countValue == std::trunc(countValue))) {
        throw ImportError(fileName, records[Count].number,
                          "expected the count of points after #GR, a whole number not below 0; found " +
                              Found(records[Count].text));
    }
    const auto count = static_cast<std::size_t>(countValue);
    const std::string stated = "#GR states " + CountText(count, "point", "points") + " from " +
                               ValueText(firstX) + " in steps of " + ValueText(step);
    if (count > 1 && step == 0) {
        throw ImportError(fileName, records[Step].number, stated + ": the points would all be at one x");
    }
    if (count > 1 && !std::isfinite(firstX + step * static_cast<Real>(count - 1))) {
        throw ImportError(fileName, records[Step].number,
                          stated + ": the last lies beyond the range of numbers");
    }

    std::uint32_t dataLine = 0;
    while (dataLine == 0 && cursor.Next(line)) {
        if (IsRecord(line, "#DATA")) {
            dataLine = cursor.Number();
        }
    }
    if (dataLine == 0) {
        throw ImportError(fileName, 0, "no #DATA line after the #GR on line " + std::to_string(grLine));
    }

    // The count stated, but no more lines than the rest of the text can hold (a line is two bytes at least).
    const std::size_t room = std::min(count, (text.size() - cursor.NextOffset()) / 2 + 1);
    ReservePoints(raw.x, room);
    ReservePoints(raw.y, room);
    ReservePoints(raw.line, room);
    const Real tolerance = std::fabs(step) / 2;
    std::size_t lineCount = 0;
    std::uint32_t firstLine = 0;
    std::uint32_t lastLine = 0;
    std::optional<Real> firstDataX;
    std::optional<StrayX> stray;
    std::size_t missing = 0;
    std::vector<std::string_view> missingTexts;
    bool gapPending = false;
    while (cursor.Next(line)) {
        if (TrimBlanks(line).empty()) {
            continue;
        }
        const std::uint32_t number = cursor.Number();
        const DataFields fields = SplitDataLine(line, number, fileName);
        Real x = 0;
        switch (ReadFieldNumber(fields.x, '.', x)) {
        case FieldNumber::Number:
            break;
        case FieldNumber::OutOfRange:
            throw ImportError(fileName, number,
                              "x " + Quoted(fields.x) + " lies beyond the range of numbers");
        case FieldNumber::Empty:
        case FieldNumber::NotANumber:
            throw ImportError(fileName, number, "x " + Quoted(fields.x) + " is not a number");
        }
        const Real place = firstX + step * static_cast<Real>(lineCount);
        if (!stray && !(std::fabs(x - place) <= tolerance)) {
            stray = StrayX{number, x, place};
        }
        firstDataX = firstDataX.value_or(x);
        firstLine = firstLine == 0 ? number : firstLine;
        lastLine = number;
        ++lineCount;

        Real y = 0;
        switch (ReadFieldNumber(fields.y, '.', y)) {
        case FieldNumber::Number:
            if (gapPending && !raw.x.empty()) {
                raw.gapBefore.push_back(raw.x.size());
            }
            gapPending = false;
            raw.x.push_back(x);
            raw.y.push_back(y);
            raw.line.push_back(number);
            break;
        case FieldNumber::OutOfRange:
            throw ImportError(fileName, number,
                              "y " + Quoted(fields.y) + " lies beyond the range of numbers");
        case FieldNumber::Empty:
        case FieldNumber::NotANumber:
            ++missing;
            gapPending = true;
            // One past the texts the note shows is enough to know that there are more.
            if (missingTexts.size() <= MissingTextsShown &&
                std::find(missingTexts.begin(), missingTexts.end(), fields.y) == missingTexts.end()) {
                missingTexts.push_back(fields.y);
            }
            break;
        }
    }

    // The count first: a line left out shifts every x after it, and the count says so more plainly.
    if (lineCount != count) {
        throw ImportError(fileName, records[Count].number,
                          stated + ", but the data hold " + CountText(lineCount, "line", "lines"));
    }
    if (firstDataX && !(std::fabs(*firstDataX - firstX) <= tolerance)) {
        throw ImportError(fileName, records[FirstX].number,
                          stated + ", but the first data line is at " + ValueText(*firstDataX));
    }
    if (stray) {
        throw ImportError(fileName, records[Step].number,
                          stated + ", but line " + std::to_string(stray->line) + " is at " +
                              ValueText(stray->x) + ", more than half a step from " +
                              ValueText(stray->place));
    }

    if (missing != 0) {
        std::string texts;
        for (std::size_t i = 0; i < std::min(missingTexts.size(), MissingTextsShown); ++i) {
            texts += (i == 0 ? "" : ", ") +
                     (missingTexts[i].empty() ? std::string("empty") : Quoted(missingTexts[i]));
        }
        if (missingTexts.size() > MissingTextsShown) {
            texts += ", ...";
        }
        raw.notes.push_back(
            CountText(missing, "value of y that is not a number", "values of y that are not numbers") + " (" +
            texts + ") read as " + (missing == 1 ? "a missing point" : "missing points"));
    }
    ImportedSpectrum& detected = raw.detected;
    detected.format = SpectrumFormat::InstrumentAscii;
    detected.layout =
        std::string(kind) + " ASCII, units from #GR, " +
        (lineCount == 0 ? "no data lines after #DATA on line " + std::to_string(dataLine)
                        : "data on lines " + std::to_string(firstLine) + " to " + std::to_string(lastLine));
    return raw;
}
