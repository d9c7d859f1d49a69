// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedReader.h"

#include "import/DelimitedFields.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/PointStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SampleLine {
    std::string_view text;
    std::uint32_t number;
    std::size_t offset;
};

// Where the data begin as one candidate reads the sample.
struct DataRun {
    std::size_t first = 0;  // index in the sample
    std::size_t length = 0; // 0: no data
    std::size_t fields = 0; // the most fields of its lines
};

// The longest run, the first of equally long ones: a line or two of numbers among the settings above the
// data, or a short table below them, is not the data.
DataRun FindDataRun(const std::vector<SampleLine>& sample, const Candidate& candidate) {
    std::vector<Field> fields;
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    DataRun longest;
    DataRun current;
    for (std::size_t i = 0; i <= sample.size(); ++i) {
        std::size_t count = 0;
        if (i < sample.size()) {
            SplitFields(sample[i].text, candidate.delimiter, fields);
            count = DataFieldCount(fields, candidate.decimalMark, kinds, values);
        }
        if (count == 0) {
            if (current.length > longest.length) {
                longest = current;
            }
            current = {};
            continue;
        }
        if (current.length == 0) {
            current.first = i;
        }
        ++current.length;
        current.fields = std::max(current.fields, count);
    }
    return longest;
}

// The index of a column chosen by number or by the header's name.
std::size_t ColumnIndex(const Choice& choice, const std::vector<std::string>& names, std::size_t columns,
                        std::string_view fileName) {
    if (choice.name.empty()) {
        if (choice.number > columns) {
            throw ImportError(fileName, 0,
                              "there is no column " + std::to_string(choice.number) + ": the data have " +
                                  std::to_string(columns) + " columns");
        }
        return choice.number - 1;
    }
    if (names.empty()) {
        throw ImportError(fileName, 0,
                          "the file names no columns, so there is no column " + Quoted(choice.name) +
                              ": choose it by number");
    }
    std::size_t found = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == choice.name) {
            if (found != names.size()) {
                throw ImportError(fileName, 0,
                                  "more than one column is named " + Quoted(choice.name) +
                                      ": choose it by number");
            }
            found = i;
        }
    }
    if (found == names.size()) {
        std::string list;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + Quoted(name);
        }
        throw ImportError(fileName, 0,
                          "no column is named " + Quoted(choice.name) + " (the columns: " + list + ")");
    }
    return found;
}

} // namespace

RawSpectrum ReadDelimitedPoints(std::string_view bytes, std::string_view fileName,
                                const ImportOptions& options) {
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw ImportError(fileName, 0, "the file is too large to import (4 GiB or more)");
    }
    const std::string_view text = WithoutByteOrderMark(bytes);

    // The delimiter, the decimal mark and the first data line are found in the first lines. The sample grows
    // until its longest run of data reaches its end, or it holds the whole file: a run that ends inside the
    // sample may be a table of settings above the data.
    std::vector<SampleLine> sample;
    LineCursor sampler(text);
    std::size_t sampleSize = 1000;
    bool wholeFile = false;
    Candidate chosen = Candidates[0];
    DataRun run;
    while (true) {
        std::string_view line;
        while (sample.size() < sampleSize && sampler.Next(line)) {
            sample.push_back({line, sampler.Number(), sampler.LineOffset()});
        }
        wholeFile = sample.size() < sampleSize;
        run = {};
        for (const Candidate& candidate : Candidates) {
            const DataRun found = FindDataRun(sample, candidate);
            if (found.length > run.length) {
                run = found;
                chosen = candidate;
            }
        }
        if (wholeFile || (run.length != 0 && run.first + run.length == sample.size())) {
            break;
        }
        sampleSize *= 4;
    }
    if (run.length == 0) {
        throw ImportError(fileName, 0, "no lines of numbers found");
    }

    // The header: the last line before the data that is not blank, when it has as many fields.
    std::vector<Field> fields;
    std::vector<std::string> names;
    for (std::size_t i = run.first; i-- > 0;) {
        SplitFields(sample[i].text, chosen.delimiter, fields);
        if (fields.empty()) {
            continue;
        }
        if (fields.size() == run.fields) {
            for (const Field& field : fields) {
                names.push_back(FieldText(field));
            }
        }
        break;
    }

    std::size_t xIndex = 0;
    std::size_t yIndex = 1;
    if (options.spectrum.IsSet() && !options.xColumn.IsSet() && !options.yColumn.IsSet()) {
        if (options.spectrum.name.empty()) {
            xIndex = 2 * options.spectrum.number - 2;
        } else {
            // A title above the pair's first column, on any line before the data, the nearest first.
            bool found = false;
            for (std::size_t i = run.first; i-- > 0 && !found;) {
                SplitFields(sample[i].text, chosen.delimiter, fields);
                for (std::size_t k = 0; k < fields.size() && !found; ++k) {
                    if (FieldText(fields[k]) == options.spectrum.name) {
                        xIndex = k;
                        found = true;
                    }
                }
            }
            if (!found) {
                throw ImportError(fileName, 0,
                                  "no title " + Quoted(options.spectrum.name) + " above the data");
            }
        }
        yIndex = xIndex + 1;
        if (yIndex >= run.fields) {
            throw ImportError(fileName, 0,
                              "there is no pair of columns " + std::to_string(xIndex + 1) + " and " +
                                  std::to_string(yIndex + 1) + ": the data have " +
                                  std::to_string(run.fields) + " columns");
        }
    } else {
        xIndex = ColumnIndex(options.xColumn.IsSet() ? options.xColumn : Choice{1, {}}, names, run.fields,
                             fileName);
        yIndex = ColumnIndex(options.yColumn.IsSet() ? options.yColumn : Choice{2, {}}, names, run.fields,
                             fileName);
    }

    RawSpectrum raw;
    const SampleLine& start = sample[run.first];
    // As many points as lines of the sample's length fit in the rest of the text, and a little more; a guess
    // only, so bounded: the rest may be a long text below a few lines of data.
    std::size_t sampleBytes = 0;
    const std::size_t sampleEnd = std::min(sample.size(), run.first + run.length);
    for (std::size_t i = run.first; i < sampleEnd; ++i) {
        sampleBytes += sample[i].text.size() + 1;
    }
    std::size_t expected = (text.size() - start.offset) / (sampleBytes / (sampleEnd - run.first)) + 1;
    expected = std::min(expected + expected / 16, std::size_t{1} << 22);
    ReservePoints(raw.x, expected);
    ReservePoints(raw.y, expected);
    ReservePoints(raw.line, expected);
    LineCursor cursor(text, start.offset, start.number);
    std::string_view line;
    std::uint32_t lastDataLine = start.number;
    std::size_t columns = 0;
    bool more = false;
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    while ((more = cursor.Next(line))) {
        SplitFields(line, chosen.delimiter, fields);
        const std::size_t count = DataFieldCount(fields, chosen.decimalMark, kinds, values);
        if (count == 0) {
            break;
        }
        columns = std::max(columns, count);
        lastDataLine = cursor.Number();
        // A field beyond the end of a shorter line is empty.
        const FieldNumber xKind = xIndex < count ? kinds[xIndex] : FieldNumber::Empty;
        const FieldNumber yKind = yIndex < count ? kinds[yIndex] : FieldNumber::Empty;
        if (xKind == FieldNumber::Empty && yKind == FieldNumber::Empty) {
            continue;
        }
        if (xKind == FieldNumber::Empty || yKind == FieldNumber::Empty) {
            const bool noX = xKind == FieldNumber::Empty;
            throw ImportError(fileName, cursor.Number(),
                              std::string(noX ? "no x value" : "no y value") + " (column " +
                                  std::to_string((noX ? xIndex : yIndex) + 1) + " is empty)");
        }
        if (xKind == FieldNumber::OutOfRange || yKind == FieldNumber::OutOfRange) {
            throw ImportError(
                fileName, cursor.Number(),
                Quoted(TrimBlanks(fields[xKind == FieldNumber::OutOfRange ? xIndex : yIndex].text)) +
                    " lies beyond the range of numbers");
        }
        raw.x.push_back(values[xIndex]);
        raw.y.push_back(values[yIndex]);
        raw.line.push_back(cursor.Number());
    }
    if (more) {
        // The line that ended the data and every line after it, blank lines not counted.
        std::size_t ignored = 0;
        std::uint32_t firstIgnored = 0;
        do {
            if (!TrimBlanks(line).empty()) {
                firstIgnored = ignored == 0 ? cursor.Number() : firstIgnored;
                ++ignored;
            }
        } while (cursor.Next(line));
        if (ignored != 0) {
            raw.notes.push_back(CountText(ignored, "line", "lines") + " after the data ignored, from line " +
                                std::to_string(firstIgnored));
        }
    }

    if (!names.empty()) {
        raw.xUnit = XUnitFromHeader(names[xIndex]);
        raw.xUnit.where = "the header of column " + std::to_string(xIndex + 1);
        raw.yUnit = YUnitFromHeader(names[yIndex]);
        raw.yUnit.where = "the header of column " + std::to_string(yIndex + 1);
    }
    ImportedSpectrum& detected = raw.detected;
    detected.format = SpectrumFormat::DelimitedText;
    detected.columnCount = columns;
    detected.columnNames = std::move(names);
    detected.columnNames.resize(detected.columnNames.empty() ? 0 : columns);
    detected.xColumnRead = xIndex + 1;
    detected.yColumnRead = yIndex + 1;
    detected.layout = "delimited text, " + DelimiterName(chosen.delimiter) + " between fields, decimal " +
                      (chosen.decimalMark == ',' ? "comma" : "point") + ", x in column " +
                      std::to_string(xIndex + 1) + ", y in column " + std::to_string(yIndex + 1) +
                      ", data on lines " + std::to_string(start.number) + " to " +
                      std::to_string(lastDataLine);
    return raw;
}

ImportedSpectrum ReadDelimitedSpectrum(std::string_view bytes, std::string_view fileName,
                                       const ImportOptions& options) {
    return FinishSpectrum(ReadDelimitedPoints(bytes, fileName, options), fileName, options);
}
