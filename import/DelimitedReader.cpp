// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedReader.h"

#include "import/ChoiceByName.h"
#include "import/DelimitedFields.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/InstrumentText.h"
#include "import/MeasuredQuantity.h"
#include "import/PointStorage.h"
#include "import/SpectrumUnits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// The most rows a header of names, units and descriptions has.
constexpr std::size_t MostHeaderRows = 4;

struct SampleLine {
    std::string_view text;
    std::uint32_t number;
    std::size_t offset;
};

// Where the data begin as one candidate reads the sample.
struct DataRun {
    std::size_t first = 0;  // index in the sample
    std::size_t length = 0; // 0: no data
    std::size_t fields = 0; // the most columns of its lines
    // The most fields of its lines, empty fields at their ends included: a plate reader's header names
    // wells that no line of this run fills.
    std::size_t rawFields = 0;
};

// The longest run, the first of equally long ones: a line or two of numbers among the settings above the
// data, or a short table below them, is not the data. A run of lines of one column each ("400," alone) is
// no data either.
DataRun FindDataRun(const std::vector<SampleLine>& sample, const Candidate& candidate) {
    DataRun longest;
    DataRun current;
    for (std::size_t i = 0; i <= sample.size(); ++i) {
        DataLineShape shape;
        if (i < sample.size()) {
            shape = DataLineShapeOf(sample[i].text, candidate.delimiter, candidate.decimalMark);
        }
        if (shape.columns == 0) {
            if (current.fields >= 2 && current.length > longest.length) {
                longest = current;
            }
            current = {};
            continue;
        }
        if (current.length == 0) {
            current.first = i;
        }
        ++current.length;
        current.fields = std::max(current.fields, shape.columns);
        current.rawFields = std::max(current.rawFields, shape.fields);
    }
    return longest;
}

// The value of a line above the columns that states a unit the way a JCAMP-DX header does, "XUNITS,1/CM",
// "YUNITS<TAB>ABSORBANCE" or "##XUNITS= NANOMETERS", for `key` in capitals; nothing for any other line.
std::optional<std::string> KeyValue(std::string_view line, std::string_view key) {
    line = TrimBlanks(line);
    if (line.substr(0, 2) == "##") {
        line = TrimBlanks(line.substr(2));
    }
    if (line.size() <= key.size() || AsciiLower(line.substr(0, key.size())) != AsciiLower(key)) {
        return std::nullopt;
    }
    line.remove_prefix(key.size());
    constexpr std::string_view separators = "=,;:\t ";
    if (separators.find(line.front()) == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = line.find_first_not_of(separators);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    line = line.substr(start, line.find_last_not_of(",;\t ") + 1 - start);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        line = line.substr(1, line.size() - 2);
    }
    return std::string(line);
}

// Whether a line is a label of a JCAMP-DX-like header: "##" first, or a unit line such as "XUNITS,1/CM".
bool IsHeaderLabel(std::string_view line) {
    return TrimBlanks(line).substr(0, 2) == "##" || KeyValue(line, "XUNITS") || KeyValue(line, "YUNITS");
}

// What a column's header names when it names a value beside the spectra rather than a spectrum: "a
// temperature", "a time" or "a standard deviation", as plate readers and kinetics programs write them
// ("Temperature(°C)", "Temp (C)", "Time [s]", "Std Dev"); empty for any other header. Only a header that
// is one of these words, with a unit or nothing after it, is such a header; "Time 10 s" is the title of a
// spectrum.
std::string_view SideQuantity(std::string_view header) {
    std::string word = AsciiLower(TrimBlanks(header));
    // The unit after the word: "(...)" or "[...]" at the end, or all after a "/".
    const char close = word.empty() ? '\0' : word.back();
    const std::size_t unit = close == ')' ? word.rfind('(') : close == ']' ? word.rfind('[') : word.find('/');
    if (unit != std::string::npos) {
        word.erase(unit);
    }
    word = std::string(TrimBlanks(word));
    const struct {
        std::string_view word;
        std::string_view quantity;
    } words[] = {{"temperature", "a temperature"},
                 {"temp", "a temperature"},
                 {"temp.", "a temperature"},
                 {"time", "a time"},
                 {"sd", "a standard deviation"},
                 {"s.d.", "a standard deviation"},
                 {"std", "a standard deviation"},
                 {"std.", "a standard deviation"},
                 {"stdev", "a standard deviation"},
                 {"std dev", "a standard deviation"},
                 {"std. dev.", "a standard deviation"},
                 {"st dev", "a standard deviation"},
                 {"standard deviation", "a standard deviation"}};
    for (const auto& entry : words) {
        if (word == entry.word) {
            return entry.quantity;
        }
    }
    return {};
}

bool NamesNoSpectrum(std::string_view header) {
    return !SideQuantity(header).empty();
}

// Whether a column's header states the unit or the name of an axis and no y unit, nor one of a light's
// power or photons (whose "nm-1" is per nm): another axis beside the x ("Wavenumbers [1/cm]", "Energy (eV)",
// "um"), not a spectrum.
bool NamesAnAxis(std::string_view header) {
    const std::string xText = AsciiLower(XUnitFromHeader(header).text);
    // A time ("30 s", "2,5 min") titles a spectrum of a series, not an axis.
    return !xText.empty() && xText != "s" && xText != "min" && YUnitFromHeader(header).text.empty() &&
           !SourceQuantityFromUnit(header);
}

// Whether every cell of a header's row that is not empty is a unit, and one is: "nm", "uA", "(a.u.)".
bool IsUnitsRow(const TextList& row) {
    bool any = false;
    for (const std::string_view cell : row) {
        if (!TrimBlanks(cell).empty()) {
            if (!IsUnitText(cell)) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

// Whether the x column's cell of a header's row names an axis, or is empty: "Wavelength", "lambda", "nm",
// "Wavenumber / cm-1".
bool NamesXAxis(std::string_view cell) {
    if (TrimBlanks(cell).empty() || !XUnitFromHeader(cell).text.empty()) {
        return true;
    }
    for (const std::string& word : LowerWords(cell)) {
        for (const std::string_view name :
             {"wavelength", "wavelengths", "wave", "lambda", "\xCE\xBB", "wl", "x"}) {
            if (word == name) {
                return true;
            }
        }
    }
    return false;
}

// Where the title of a spectrum of the columns stands: nowhere, in the columns' names, or in the line of
// titles above them.
enum class TitleFrom : std::uint8_t { None, Names, TitleLine };

// A spectrum of the file's columns: its x and y columns, from 0, and where its title is (SpectrumTitle), so
// that a file of a million columns keeps no copy of their titles. A file is below 4 GiB: so is a column's
// number.
struct ColumnSpectrum {
    std::uint32_t x;
    std::uint32_t y;
    TitleFrom titleFrom = TitleFrom::None;
    std::uint32_t titleColumn = 0; // its title's field in the names or the title line
    // Another axis beside the x: it keeps its number, but is never read by default.
    bool axis = false;
};

// What the lines above the data and the first lines of data show: the delimiter and the decimal mark,
// where the data are, the columns' names, the units stated above the columns, and the spectra the columns
// hold.
struct FileLayout {
    std::string_view text;
    std::vector<SampleLine> sample;
    bool sampleIsWholeFile = false; // then the run is all the data, and its length their lines' count
    Candidate chosen = Candidates[0];
    DataRun run;
    // Each column's title (the header's, or none; no list without a header). Under a header of several
    // rows, every text of its rows, those texts as one, which its unit is read from (UnitText), and the
    // line that states its unit (UnitLine); a header of one row is its names alone.
    TextList names;
    std::vector<std::vector<std::string>> headerTexts;
    std::vector<std::string> unitTexts;
    std::vector<std::uint32_t> unitLines;
    std::size_t headerRows = 0;
    MeasuredQuantity measured;
    std::uint32_t headerLine = 0; // the header's lowest row
    StatedUnit<XUnit> xUnitLine;
    StatedUnit<YUnit> yUnitLine;
    // The line above the header, or the line itself when it is no header: it may hold the titles of pairs.
    TextList titleLine;
    bool pairs = false;
    std::vector<ColumnSpectrum> spectra;
};

// The title of spectrum `index` (from 0), "" for none.
std::string_view SpectrumTitle(const FileLayout& file, std::size_t index) {
    const ColumnSpectrum& spectrum = file.spectra[index];
    const std::size_t c = spectrum.titleColumn;
    switch (spectrum.titleFrom) {
    case TitleFrom::Names:
        return c < file.names.size() ? file.names[c] : std::string_view();
    case TitleFrom::TitleLine:
        return c < file.titleLine.size() ? file.titleLine[c] : std::string_view();
    case TitleFrom::None:
        break;
    }
    return {};
}

// The texts of column `c`'s header as one, which its unit is read from, and the line of the first that
// states a unit; for a file with a header.
std::string_view UnitText(const FileLayout& file, std::size_t c) {
    return file.headerRows > 1 ? std::string_view(file.unitTexts[c]) : file.names[c];
}
std::uint32_t UnitLine(const FileLayout& file, std::size_t c) {
    return file.headerRows > 1 ? file.unitLines[c] : file.headerLine;
}

// Whether one of the texts of column `c`'s header is `text`, which is not empty; for a file with a header.
bool HeaderHolds(const FileLayout& file, std::size_t c, std::string_view text) {
    if (file.headerRows > 1) {
        const std::vector<std::string>& texts = file.headerTexts[c];
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    return file.names[c] == text;
}

// Throws the error of a file without data, saying what it holds instead: a table of peaks, one number on
// every line, or lines of text.
[[noreturn]] void RefuseFile(const std::vector<SampleLine>& sample, std::string_view fileName) {
    Real value = 0;
    const auto isNumber = [&](std::string_view text) {
        return ReadFieldNumber(text, '.', value) == FieldNumber::Number ||
               ReadFieldNumber(text, ',', value) == FieldNumber::Number;
    };
    for (const SampleLine& line : sample) {
        for (const Delimiter delimiter :
             {Delimiter::Tab, Delimiter::Semicolon, Delimiter::Comma, Delimiter::Blanks}) {
            FieldCursor cursor(line.text, delimiter);
            Field field;
            std::optional<Field> mark;
            std::size_t markIndex = 0;
            bool anyNumber = false;
            while (cursor.Next(field)) {
                if (!mark) {
                    // Only a short field can be one of the two words.
                    const std::string_view text = field.quoted ? field.text : TrimBlanks(field.text);
                    if (text.size() <= 8) {
                        const std::string name = AsciiLower(FieldText(field));
                        if (name == "peak" || name == "valley") {
                            mark = field;
                            markIndex = cursor.Count() - 1;
                        }
                    }
                }
                anyNumber = anyNumber || isNumber(field.text);
            }
            if (mark && anyNumber) {
                throw ImportError(fileName, line.number,
                                  "column " + std::to_string(markIndex + 1) + " holds " +
                                      Quoted(FieldText(*mark)) + ": a peak table, not a spectrum");
            }
        }
    }
    std::size_t nonBlank = 0;
    std::size_t oneNumber = 0;
    const SampleLine* firstWithDigit = nullptr;
    for (const SampleLine& line : sample) {
        std::string_view text = TrimBlanks(line.text);
        if (text.empty()) {
            continue;
        }
        ++nonBlank;
        if (firstWithDigit == nullptr && text.find_first_of("0123456789") != std::string_view::npos) {
            firstWithDigit = &line;
        }
        if (text.back() == ',' || text.back() == ';') {
            text.remove_suffix(1);
        }
        oneNumber += isNumber(text) ? 1 : 0;
    }
    if (oneNumber >= 2 && 2 * oneNumber >= nonBlank) {
        throw ImportError(fileName, 0, "every line holds one number (x and y on alternate lines?)");
    }
    if (firstWithDigit != nullptr) {
        throw ImportError(fileName, 0,
                          "no lines of numbers found (" + CountText(nonBlank, "line", "lines") + "; line " +
                              std::to_string(firstWithDigit->number) + " reads " +
                              QuotedLine(firstWithDigit->text) + ")");
    }
    throw ImportError(fileName, 0, "no lines of numbers found");
}

// Whether the non-empty fields of a line stand over the first column of pairs only: at least `least` of
// them, and none beyond the data's columns.
template <class Texts> bool TitlesOverPairs(const Texts& titles, std::size_t columns, std::size_t least) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i].empty()) {
            continue;
        }
        if (i % 2 != 0 || i >= columns) {
            return false;
        }
        ++count;
    }
    return count >= least;
}

// Calls visit(column, value) for each number of the data's first lines (up to 64), line by line, in the
// columns below `last`: what the first lines show of each column, read field by field.
template <class Visit> void VisitSampleNumbers(const FileLayout& file, std::size_t last, Visit visit) {
    const std::size_t columns = std::min(last, file.run.fields);
    const std::size_t end =
        std::min(file.sample.size(), file.run.first + std::min<std::size_t>(file.run.length, 64));
    for (std::size_t i = file.run.first; i < end; ++i) {
        // Each line of the run is a line of data as the chosen delimiter and mark read it: every number of
        // it lies among its columns.
        FieldCursor cursor(file.sample[i].text, file.chosen.delimiter);
        Field field;
        while (cursor.Count() < columns && cursor.Next(field)) {
            Real value = 0;
            if (ReadFieldNumber(field.text, file.chosen.decimalMark, value) == FieldNumber::Number) {
                visit(cursor.Count() - 1, value);
            }
        }
    }
}

// Whether the odd columns (counted from 1) hold wavelengths like the first, in the data's first lines: each
// rises or falls all the way, within the first's range give or take a factor of 2; while the second column
// does not (else every column could be x).
bool OddColumnsHoldX(const FileLayout& file) {
    const std::size_t columns = file.run.fields;
    // The first two columns are read first: they alone tell most files.
    std::vector<Real> first;
    std::vector<Real> second;
    VisitSampleNumbers(file, 2, [&](std::size_t c, Real v) { (c == 0 ? first : second).push_back(v); });
    const auto direction = [](const std::vector<Real>& column) {
        if (column.size() < 2) {
            return 0;
        }
        const int sign = column[1] > column[0] ? 1 : column[1] < column[0] ? -1 : 0;
        for (std::size_t i = 1; i < column.size(); ++i) {
            if ((sign > 0 && !(column[i] > column[i - 1])) || (sign < 0 && !(column[i] < column[i - 1]))) {
                return 0;
            }
        }
        return sign;
    };
    if (direction(first) == 0) {
        return false;
    }
    const auto extremes = std::minmax_element(first.begin(), first.end());
    const Real low = *extremes.first;
    const Real high = *extremes.second;
    if (!(low > 0)) {
        return false;
    }
    const auto inRange = [&](Real v) { return v >= low / 2 && v <= high * 2; };
    if (direction(second) != 0 && std::all_of(second.begin(), second.end(), inRange)) {
        return false;
    }
    // The other odd columns, followed line by line rather than kept: rising or falling all the way, and in
    // the range.
    struct Follow {
        Real last = 0;
        std::size_t count = 0;
        int sign = 0;
        bool fits = true;
    };
    std::vector<Follow> follow((columns - 1) / 2); // columns 3, 5, ... (from 1)
    VisitSampleNumbers(file, columns, [&](std::size_t c, Real v) {
        if (c < 2 || c % 2 != 0) {
            return;
        }
        Follow& column = follow[(c - 2) / 2];
        if (!column.fits) {
            return;
        }
        if (!inRange(v)) {
            column.fits = false;
            return;
        }
        if (column.count == 1) {
            column.sign = v > column.last ? 1 : v < column.last ? -1 : 0;
            column.fits = column.sign != 0;
        } else if (column.count >= 2) {
            column.fits = column.sign > 0 ? v > column.last : v < column.last;
        }
        column.last = v;
        ++column.count;
    });
    return std::all_of(follow.begin(), follow.end(),
                       [](const Follow& column) { return column.fits && column.count >= 2; });
}

// Whether each column holds a number in the data's first lines.
std::vector<bool> ColumnsHoldingNumbers(const FileLayout& file) {
    std::vector<bool> holds(file.run.fields, false);
    VisitSampleNumbers(file, file.run.fields, [&](std::size_t c, Real) { holds[c] = true; });
    return holds;
}

// The spectra the columns hold. Pairs of columns side by side when the file shows them: the x header over
// every odd column, a title line whose titles stand over odd columns only, or the odd columns' values being
// wavelengths like the first's. Otherwise every y column under the x of column 1, but for a column whose
// header names no spectrum (NamesNoSpectrum).
void FindSpectra(FileLayout& file) {
    const std::size_t columns = file.run.fields;
    const TextList& names = file.names;
    const TextList& titleLine = file.titleLine;
    const auto column = [](std::size_t c) { return static_cast<std::uint32_t>(c); };
    file.spectra.reserve(columns);
    if (columns >= 4 && columns % 2 == 0) {
        bool xRepeated = !names.empty() && !names[0].empty();
        for (std::size_t c = 2; c < columns && xRepeated; c += 2) {
            xRepeated = names[c] == names[0];
        }
        // The titles of the pairs: the line above the header, or the line that stands where the header would.
        TitleFrom titles = TitleFrom::None;
        std::size_t titleCount = 0;
        if (TitlesOverPairs(titleLine, columns, 2) && !titleLine[0].empty()) {
            titles = TitleFrom::TitleLine;
            titleCount = titleLine.size();
        } else if (TitlesOverPairs(names, columns, 2) && !names[0].empty()) {
            titles = TitleFrom::Names;
            titleCount = names.size();
        }
        // Titles alone tell pairs when their line spans every column, as "Sample A,,Sample B," does; a
        // shorter line such as "Operator,,Jones" may be a setting above the columns.
        const bool titlesSpan = titles != TitleFrom::None && titleCount >= columns;
        if (xRepeated || titlesSpan || OddColumnsHoldX(file)) {
            file.pairs = true;
            for (std::size_t c = 0; c + 1 < columns; c += 2) {
                ColumnSpectrum spectrum{column(c), column(c + 1)};
                if (titles != TitleFrom::None) {
                    spectrum.titleFrom = titles;
                    spectrum.titleColumn = column(c);
                } else if (!names.empty()) {
                    spectrum.titleFrom = TitleFrom::Names;
                    spectrum.titleColumn = column(c + 1);
                }
                file.spectra.push_back(spectrum);
            }
            return;
        }
    }
    // Columns that hold no number in the data's first lines (an empty first column, as plate readers write
    // before their wavelengths) are neither the x nor a spectrum.
    const std::vector<bool> holdsNumbers = ColumnsHoldingNumbers(file);
    std::size_t x = 0;
    while (x + 2 < columns && !holdsNumbers[x]) {
        ++x;
    }
    for (std::size_t c = x + 1; c < columns; ++c) {
        if ((x == 0 || holdsNumbers[c]) && (names.empty() || !NamesNoSpectrum(names[c]))) {
            file.spectra.push_back({column(x), column(c), names.empty() ? TitleFrom::None : TitleFrom::Names,
                                    column(c), !names.empty() && NamesAnAxis(UnitText(file, c))});
        }
    }
    // Beside one y column there is nothing else to read: it is the spectrum, whatever its title says.
    if (file.spectra.size() == 1) {
        file.spectra.front().axis = false;
    }
    // A file of nothing but such columns is read as it always was: the column after the x is the y.
    if (file.spectra.empty()) {
        for (std::size_t c = x + 1; c < columns; ++c) {
            file.spectra.push_back(
                {column(x), column(c), names.empty() ? TitleFrom::None : TitleFrom::Names, column(c)});
        }
    }
}

FileLayout ScanFile(std::string_view text, std::string_view fileName) {
    FileLayout file;
    file.text = text;
    std::vector<SampleLine>& sample = file.sample;
    // The delimiter, the decimal mark and the first data line are found in the first lines. The sample grows
    // until its longest run of data reaches its end, or it holds the whole file: a run that ends inside the
    // sample may be a table of settings above the data.
    LineCursor sampler(text);
    std::size_t sampleSize = 1000;
    while (true) {
        std::string_view line;
        while (sample.size() < sampleSize && sampler.Next(line)) {
            sample.push_back({line, sampler.Number(), sampler.LineOffset()});
        }
        const bool wholeFile = sample.size() < sampleSize;
        file.run = {};
        for (const Candidate& candidate : Candidates) {
            const DataRun found = FindDataRun(sample, candidate);
            if (found.length > file.run.length) {
                file.run = found;
                file.chosen = candidate;
            }
        }
        if (wholeFile || (file.run.length != 0 && file.run.first + file.run.length == sample.size())) {
            file.sampleIsWholeFile = wholeFile;
            break;
        }
        sampleSize *= 4;
    }
    if (file.run.length == 0) {
        RefuseFile(sample, fileName);
    }
    const DataRun& run = file.run;

    // The header: the last line before the data that is not blank, when it has as many fields (empty fields
    // at its end aside, as on the data's lines); its fields may be split by blanks where the data's are by
    // TABs. Above it, lines of the same shape may be further rows of the header (names, units,
    // descriptions), when one of the rows is a row of units. The line above the header, or the line itself
    // when it is no header, may hold the titles of pairs of columns.
    std::vector<Field> fields;
    TextList& titleLine = file.titleLine;
    const auto headerFields = [&](std::size_t i) {
        SplitFields(sample[i].text, file.chosen.delimiter, fields);
        const auto fits = [&] {
            std::size_t named = fields.size();
            while (named > 0 && !fields[named - 1].quoted && fields[named - 1].text.empty()) {
                --named;
            }
            // A header may name more columns than the data fill only when it has the data lines' shape.
            return (named <= run.fields || (named <= run.rawFields && fields.size() == run.rawFields)) &&
                   run.fields <= fields.size();
        };
        if (fits()) {
            return true;
        }
        // Split by blanks, a line is a header only when it reads as one: it names the x axis or states a
        // unit, so that a title line of as many words as the data have columns names none.
        if (file.chosen.delimiter != Delimiter::Blanks) {
            SplitFields(sample[i].text, Delimiter::Blanks, fields);
            if (fields.size() == run.fields) {
                bool header = NamesXAxis(FieldText(fields.front()));
                for (const Field& field : fields) {
                    header = header || !YUnitFromHeader(FieldText(field)).text.empty();
                }
                if (header) {
                    return true;
                }
            }
            SplitFields(sample[i].text, file.chosen.delimiter, fields);
        }
        return false;
    };
    const auto lineFields = [&] {
        TextList texts;
        std::size_t bytes = 0;
        for (const Field& field : fields) {
            bytes += field.text.size();
        }
        texts.reserve(fields.size(), bytes);
        for (const Field& field : fields) {
            texts.push_back(field.quoted ? std::string_view(FieldText(field)) : TrimBlanks(field.text));
        }
        return texts;
    };
    std::vector<TextList> rows; // the header's rows, the lowest first
    std::vector<std::uint32_t> rowLines;
    std::size_t top = run.first;
    for (std::size_t i = run.first; i-- > 0;) {
        SplitFields(sample[i].text, file.chosen.delimiter, fields);
        if (fields.empty()) {
            if (rows.empty()) {
                continue;
            }
            break;
        }
        // A header line in the way of JCAMP-DX ("##NPOINTS= 3", "XUNITS,1/CM") names no columns.
        if (IsHeaderLabel(sample[i].text)) {
            break;
        }
        if (!headerFields(i)) {
            if (rows.empty()) {
                titleLine = lineFields();
            }
            break;
        }
        TextList row = lineFields();
        row.resize(run.fields);
        if (!rows.empty()) {
            // A line of titles over pairs of columns, or a line of numbers, is no row of the header; nor is
            // a line of settings ("Batch<TAB>scan064"): a row of the header is one of units, or names the
            // x column as an axis, or leaves its cell empty.
            std::vector<FieldNumber> kinds;
            std::vector<Real> values;
            if (rows.size() == MostHeaderRows || TitlesOverPairs(row, run.fields, 2) ||
                DataCellCount(fields, file.chosen.decimalMark, kinds, values) != 0 ||
                !(IsUnitsRow(row) || NamesXAxis(row.front()))) {
                break;
            }
        }
        rows.push_back(std::move(row));
        rowLines.push_back(sample[i].number);
        top = i;
        if (rows.size() == 1) {
            file.headerLine = sample[i].number;
        }
    }
    if (!rows.empty()) {
        // Rows above the lowest count only when one of them is a row of units.
        std::vector<bool> unitsRows;
        unitsRows.reserve(rows.size());
        for (const TextList& row : rows) {
            unitsRows.push_back(IsUnitsRow(row));
        }
        const bool anyUnits = std::find(unitsRows.begin(), unitsRows.end(), true) != unitsRows.end();
        if (rows.size() > 1 && !anyUnits) {
            top = top + rows.size() - 1;
            rows.resize(1);
            rowLines.resize(1);
            unitsRows.resize(1);
        }
        // Top first, as the file writes them.
        std::reverse(rows.begin(), rows.end());
        std::reverse(rowLines.begin(), rowLines.end());
        std::reverse(unitsRows.begin(), unitsRows.end());
        file.headerRows = rows.size();
        if (rows.size() == 1) {
            // One row: its cells are the names (a cell of blanks none), and the texts the units are read
            // from.
            const TextList& row = rows.front();
            if (std::none_of(row.begin(), row.end(), [](std::string_view cell) {
                    return !cell.empty() && TrimBlanks(cell).empty();
                })) {
                file.names = row;
            } else {
                file.names.reserve(run.fields);
                for (const std::string_view cell : row) {
                    file.names.push_back(TrimBlanks(cell).empty() ? std::string_view() : cell);
                }
            }
        }
        std::vector<std::string> names(rows.size() > 1 ? run.fields : 0);
        file.unitLines.assign(names.size(), file.headerLine);
        file.headerTexts.assign(names.size(), {});
        file.unitTexts.assign(names.size(), std::string());
        for (std::size_t c = 0; c < names.size(); ++c) {
            // A column's title is its first row that is not a unit; its unit comes from whichever row
            // states one, so every row's text is read for it.
            bool titled = false;
            bool unitFound = false;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const std::string_view cell = rows[r][c];
                if (TrimBlanks(cell).empty()) {
                    continue;
                }
                // The line a message names for the column's unit: the first row that states one.
                if (!unitFound &&
                    (!XUnitFromHeader(cell).text.empty() || !YUnitFromHeader(cell).text.empty())) {
                    file.unitLines[c] = rowLines[r];
                    unitFound = true;
                }
                file.headerTexts[c].emplace_back(cell);
                if (!file.unitTexts[c].empty()) {
                    file.unitTexts[c] += ' ';
                }
                file.unitTexts[c] += cell;
                if (!titled && !unitsRows[r]) {
                    names[c] = cell;
                    titled = true;
                }
            }
            if (!titled && !file.headerTexts[c].empty()) {
                names[c] = file.headerTexts[c].front();
            }
        }
        if (rows.size() > 1) {
            file.names = names;
        }
        for (std::size_t j = top; j-- > 0;) {
            SplitFields(sample[j].text, file.chosen.delimiter, fields);
            if (!fields.empty()) {
                titleLine = lineFields();
                break;
            }
        }
    }

    // The header's lines are read: a header across a million columns leaves their memory to the spectra.
    std::vector<Field>().swap(fields);
    std::vector<TextList>().swap(rows);

    // What the lines above the data say was measured: a mode, a laser line, an excitation wavelength.
    std::vector<std::string_view> above;
    for (std::size_t i = 0; i < std::min(top, run.first); ++i) {
        above.push_back(sample[i].text);
    }
    file.measured = QuantityFromHeaderLines(above, sample.empty() ? 1 : sample.front().number);

    // Units stated above the columns in the way of a JCAMP-DX header; the nearest the data wins.
    for (std::size_t i = 0; i < run.first; ++i) {
        if (const std::optional<std::string> value = KeyValue(sample[i].text, "XUNITS")) {
            file.xUnitLine = XUnitFromLabel(*value);
            file.xUnitLine.where = "the XUNITS line";
            file.xUnitLine.line = sample[i].number;
        } else if (const std::optional<std::string> yValue = KeyValue(sample[i].text, "YUNITS")) {
            file.yUnitLine = YUnitFromLabel(*yValue);
            file.yUnitLine.where = "the YUNITS line";
            file.yUnitLine.line = sample[i].number;
        }
    }

    FindSpectra(file);
    return file;
}

// The index of a column chosen by number or by the header's name.
std::size_t ColumnIndex(const Choice& choice, const TextList& names, std::size_t columns,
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
    // Chosen by name from here on, so there is no number beyond the columns to refuse; the names may be
    // fewer than the columns.
    const std::vector<std::string_view> named(names.begin(), names.end());
    const ChoiceRefusals refusals{
        .beyond = {},
        .none =
            [&] {
                return "no column is named " + Quoted(choice.name) + " (the columns: " + QuotedNames(named) +
                       ")";
            },
        .several =
            [&](const std::vector<std::size_t>&) {
                return "more than one column is named " + Quoted(choice.name) + ": choose it by number";
            },
    };
    return ChosenEntry(choice, named, refusals, fileName);
}

// How a message names spectrum `index` (from 0) of the file: "pair 2" or "column 3".
std::string SpectrumName(const FileLayout& file, std::size_t index) {
    return file.pairs ? "pair " + std::to_string(index + 1)
                      : "column " + std::to_string(file.spectra[index].y + 1);
}

// The spectrum `choice` names, from 0.
std::size_t ChosenSpectrum(const FileLayout& file, const Choice& choice, std::string_view fileName) {
    const std::size_t count = file.spectra.size();
    std::vector<std::string_view> titles;
    std::vector<std::string_view> given; // the titles that are not empty, for the message
    const ChoiceRefusals refusals{
        .beyond =
            [&] {
                if (file.pairs || count == 0) {
                    return "there is no pair of columns " + std::to_string(2 * choice.number - 1) + " and " +
                           std::to_string(2 * choice.number) + ": the data have " +
                           std::to_string(file.run.fields) + " columns";
                }
                return "there is no spectrum " + std::to_string(choice.number) + ": the file holds " +
                       CountText(count, "spectrum", "spectra");
            },
        .none =
            [&] {
                return "no title " + Quoted(choice.name) + " above the data" +
                       (count >= 2 && !given.empty() ? " (the titles: " + QuotedNames(given) + ")" : "");
            },
        .several =
            [&](const std::vector<std::size_t>& matches) {
                // Pairs by their number, y columns under one x by their column.
                std::string list = file.pairs ? "pairs " : "columns ";
                for (const std::size_t i : matches) {
                    list += (i == matches.front() ? "" : ", ") +
                            std::to_string(file.pairs ? i + 1 : file.spectra[i].y + 1);
                }
                return std::to_string(matches.size()) + " spectra are titled " + Quoted(choice.name) + " (" +
                       list + "): choose one by number";
            },
    };
    // A number needs no titles.
    if (choice.name.empty()) {
        return ChosenNumber(choice, count, refusals, fileName);
    }
    titles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view title = SpectrumTitle(file, i);
        titles.push_back(title);
        if (!title.empty()) {
            given.push_back(title);
        }
    }
    // A header of several rows: a name that is no title may be another of the column's header texts.
    if (!file.names.empty() && std::find(titles.begin(), titles.end(), choice.name) == titles.end()) {
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < count; ++i) {
            if (HeaderHolds(file, file.spectra[i].y, choice.name)) {
                matches.push_back(i);
            }
        }
        if (matches.size() == 1) {
            return matches.front();
        }
        if (matches.size() > 1) {
            throw ImportError(fileName, 0, refusals.several(matches));
        }
    }
    return ChosenEntry(choice, titles, refusals, fileName);
}

// " \"Counts\"": a spectrum's title for a message, after a blank; nothing for none.
std::string Titled(const FileLayout& file, std::size_t index) {
    const std::string_view title = SpectrumTitle(file, index);
    return title.empty() ? std::string() : " " + Quoted(title);
}

// The y unit the file states for spectrum `index`: its column's header, else a unit line above the columns.
StatedUnit<YUnit> StatedYUnit(const FileLayout& file, std::size_t index) {
    if (!file.names.empty()) {
        StatedUnit<YUnit> stated = YUnitFromHeader(UnitText(file, file.spectra[index].y));
        if (!stated.text.empty()) {
            return stated;
        }
    }
    return file.yUnitLine;
}

// How far spectrum `index` suits a default: 2 for a y unit the program reads stated by the file, 1 for
// none stated, 0 for another axis or a unit stated that the program cannot read (counts, an intensity,
// a current). For a light source, or where the user states the y unit, every spectrum but an axis suits.
int DefaultRank(const FileLayout& file, std::size_t index, const ImportOptions& options) {
    if (file.spectra[index].axis) {
        return 0;
    }
    if (options.readFor == ReadFor::LightSource || options.yUnit) {
        return 2;
    }
    const StatedUnit<YUnit> stated = StatedYUnit(file, index);
    if (stated.unit) {
        return 2;
    }
    return stated.text.empty() ? 1 : 0;
}

// Why spectrum `index` does not suit a default, for a note or a refusal.
std::string WhyNotUsable(const FileLayout& file, std::size_t index, const ImportOptions& options) {
    if (file.spectra[index].axis) {
        return "another axis";
    }
    const StatedUnit<YUnit> stated = StatedYUnit(file, index);
    if (DefaultRank(file, index, options) == 0) {
        return "it states " + Quoted(stated.text) + ", not absorbance, transmittance or epsilon";
    }
    return "a spectrum that states its unit comes first";
}

// The spectrum read when nothing is chosen, from 0: the first that states a y unit the program reads,
// else the first that states none. Throws ImportError, listing what the file holds, when there is none;
// a file of one such spectrum reads it, so that its unit is refused with the unit named.
std::size_t DefaultSpectrum(const FileLayout& file, const ImportOptions& options, std::string_view fileName) {
    const std::size_t count = file.spectra.size();
    for (const int rank : {2, 1}) {
        for (std::size_t i = 0; i < count; ++i) {
            if (DefaultRank(file, i, options) == rank) {
                return i;
            }
        }
    }
    std::vector<std::size_t> candidates;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < count; ++i) {
        if (!file.spectra[i].axis) {
            candidates.push_back(i);
        }
        listed.push_back(SpectrumName(file, i) + Titled(file, i) + " (" +
                         (file.spectra[i].axis ? std::string("another axis")
                                               : "states " + Quoted(StatedYUnit(file, i).text)) +
                         ")");
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    throw ImportError(fileName, 0,
                      "no column holds absorbance, transmittance or epsilon: " + AndList(listed) +
                          "; choose one with " + std::string(FieldOption(ImportField::Spectrum)) +
                          " and say its unit with " + std::string(FieldOption(ImportField::YUnit)));
}

// Which of the file's spectra a default may take, and which are axes, for the spectra read, which share
// the two lists.
void MarkUsable(const FileLayout& file, const ImportOptions& options, std::span<RawSpectrum> raws) {
    std::vector<bool> usable(file.spectra.size());
    std::vector<bool> axes(file.spectra.size());
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
        usable[i] = DefaultRank(file, i, options) != 0;
        axes[i] = file.spectra[i].axis;
    }
    const SharedList<bool> usableList(std::move(usable));
    const SharedList<bool> axisList(std::move(axes));
    for (RawSpectrum& raw : raws) {
        raw.detected.spectrumUsable = usableList;
        raw.detected.spectrumAxis = axisList;
    }
}

// The x and y columns of one spectrum to read, from 0, and its number in the layout (from 1; 0 for columns
// that are no spectrum of it).
struct Target {
    std::size_t x;
    std::size_t y;
    std::size_t spectrum;
};

// The cells of one column that were read as missing points, for its note.
struct MissingCells {
    std::size_t count = 0;
    std::vector<std::string> texts; // the first few different ones, "" for an empty cell
    bool moreTexts = false;

    void Add(std::string_view text) {
        ++count;
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) {
            return;
        }
        if (texts.size() < 3) {
            texts.emplace_back(text);
        } else {
            moreTexts = true;
        }
    }

    // "column 3: 2 cells that are not numbers ("OVRFLW", empty) read as missing points"
    // "column 2: 1 empty cell read as a missing point"
    std::string Note(std::size_t column) const {
        const std::string points = count == 1 ? " read as a missing point" : " read as missing points";
        if (texts.size() == 1 && texts[0].empty()) {
            return "column " + std::to_string(column + 1) + ": " +
                   CountText(count, "empty cell", "empty cells") + points;
        }
        std::string list;
        for (const std::string& text : texts) {
            list += (list.empty() ? "" : ", ") + (text.empty() ? std::string("empty") : Quoted(text));
        }
        if (moreTexts) {
            list += ", ...";
        }
        return "column " + std::to_string(column + 1) + ": " + CountText(count, "cell", "cells") +
               (count == 1 ? " that is not a number (" : " that are not numbers (") + list + ")" + points;
    }
};

// Reads the points of every target in one pass over the data, with the notes, units and what was detected
// for each.
std::vector<RawSpectrum> ReadColumns(const FileLayout& file, const std::vector<Target>& targets,
                                     std::string_view fileName) {
    const std::vector<SampleLine>& sample = file.sample;
    const DataRun& run = file.run;
    const std::string_view text = file.text;
    std::vector<RawSpectrum> raws(targets.size());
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
    // A file read whole for its sample tells how many lines of data it has: no guess, and no room to spare
    // in each of thousands of spectra.
    if (file.sampleIsWholeFile) {
        expected = run.length;
    }
    for (RawSpectrum& raw : raws) {
        ReservePoints(raw.x, expected);
        ReservePoints(raw.y, expected);
        ReservePoints(raw.line, expected);
    }
    std::vector<MissingCells> missing(2 * targets.size());
    // Whether a spectrum has a missing point since the last point it read.
    std::vector<char> gap(targets.size(), 0);

    // Only the cells of the targets' columns are kept of a line, each in its slot (the columns in order):
    // the other fields of a line are read only to tell that it is a line of data.
    std::vector<std::size_t> needed;
    needed.reserve(2 * targets.size());
    for (const Target& target : targets) {
        needed.push_back(target.x);
        needed.push_back(target.y);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    const auto slotOf = [&](std::size_t column) {
        return static_cast<std::size_t>(std::lower_bound(needed.begin(), needed.end(), column) -
                                        needed.begin());
    };
    struct Slots {
        std::size_t x;
        std::size_t y;
    };
    std::vector<Slots> slots;
    slots.reserve(targets.size());
    for (const Target& target : targets) {
        slots.push_back({slotOf(target.x), slotOf(target.y)});
    }
    struct Cell {
        Real value = 0;
        std::string_view text;
        FieldNumber kind = FieldNumber::Empty;
    };
    std::vector<Cell> cells(needed.size());
    // The columns of a line of data (0 for a line that is not one), its targets' cells in `cells`.
    const auto readLine = [&](std::string_view line) {
        FieldCursor fieldCursor(line, file.chosen.delimiter);
        DataCellCounter counter(file.chosen.decimalMark);
        Field field;
        std::size_t next = 0;
        Real passedOver = 0; // the value of a field no target reads
        while (fieldCursor.Next(field)) {
            const std::size_t index = fieldCursor.Count() - 1;
            Cell* cell = next < needed.size() && needed[next] == index ? &cells[next++] : nullptr;
            FieldNumber kind = FieldNumber::Empty;
            if (!counter.Take(index, field.text, kind, cell != nullptr ? cell->value : passedOver)) {
                return std::size_t{0};
            }
            if (cell != nullptr) {
                cell->text = field.text;
                cell->kind = kind;
            }
        }
        return counter.Columns(fieldCursor.Count());
    };

    LineCursor cursor(text, start.offset, start.number);
    std::string_view line;
    std::uint32_t lastDataLine = start.number;
    std::size_t columns = 0;
    bool more = false;
    while ((more = cursor.Next(line))) {
        const std::size_t count = readLine(line);
        if (count == 0) {
            break;
        }
        columns = std::max(columns, count);
        lastDataLine = cursor.Number();
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const std::size_t xIndex = targets[t].x;
            const std::size_t yIndex = targets[t].y;
            const Cell& xCell = cells[slots[t].x];
            const Cell& yCell = cells[slots[t].y];
            // A field beyond the end of a shorter line is empty.
            const FieldNumber xKind = xIndex < count ? xCell.kind : FieldNumber::Empty;
            const FieldNumber yKind = yIndex < count ? yCell.kind : FieldNumber::Empty;
            if (xKind == FieldNumber::Number && yKind == FieldNumber::Number) {
                RawSpectrum& raw = raws[t];
                if (gap[t] != 0 && !raw.x.empty()) {
                    raw.gapBefore.push_back(raw.x.size());
                }
                gap[t] = 0;
                raw.x.push_back(xCell.value);
                raw.y.push_back(yCell.value);
                raw.line.push_back(cursor.Number());
                continue;
            }
            // Below the end of a shorter pair of columns.
            if (xKind == FieldNumber::Empty && yKind == FieldNumber::Empty) {
                continue;
            }
            if (xKind == FieldNumber::OutOfRange || yKind == FieldNumber::OutOfRange) {
                throw ImportError(
                    fileName, cursor.Number(),
                    Quoted(TrimBlanks((xKind == FieldNumber::OutOfRange ? xCell : yCell).text)) +
                        " lies beyond the range of numbers");
            }
            if (xKind != FieldNumber::Number) {
                missing[2 * t].Add(xIndex < count ? TrimBlanks(xCell.text) : std::string_view());
            }
            if (yKind != FieldNumber::Number && yIndex != xIndex) {
                missing[2 * t + 1].Add(yIndex < count ? TrimBlanks(yCell.text) : std::string_view());
            }
            gap[t] = 1;
        }
    }
    std::string ignoredNote;
    if (more) {
        // The line that ended the data and every line after it, blank lines not counted.
        const LinesLeft left = CountLinesLeft(cursor, line);
        if (left.count != 0) {
            ignoredNote = CountText(left.count, "line", "lines") + " after the data ignored, from line " +
                          std::to_string(left.first);
        }
    }

    // The file's lists, one for all the spectra read.
    TextList columnNames = file.names;
    if (!columnNames.empty() && columnNames.size() != columns) {
        std::vector<std::string> names = columnNames;
        names.resize(columns);
        columnNames = names;
    }
    TextList titles;
    std::size_t titleBytes = 0;
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
        titleBytes += SpectrumTitle(file, i).size();
    }
    titles.reserve(file.spectra.size(), titleBytes);
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
        titles.push_back(SpectrumTitle(file, i));
    }

    for (std::size_t t = 0; t < targets.size(); ++t) {
        RawSpectrum& raw = raws[t];
        const std::size_t xIndex = targets[t].x;
        const std::size_t yIndex = targets[t].y;
        for (std::size_t k = 0; k < 2; ++k) {
            if (missing[2 * t + k].count != 0) {
                raw.notes.push_back(missing[2 * t + k].Note(k == 0 ? xIndex : yIndex));
            }
        }
        if (!ignoredNote.empty()) {
            raw.notes.push_back(ignoredNote);
        }
        // The column's own header wins over a unit line above the columns: it speaks of the very values
        // read, where a unit line may be a template's, left unchanged when the columns were written.
        if (!file.names.empty()) {
            raw.xUnit = XUnitFromHeader(UnitText(file, xIndex));
            raw.xUnit.where = "the header of column " + std::to_string(xIndex + 1);
            raw.xUnit.line = UnitLine(file, xIndex);
            raw.yUnit = YUnitFromHeader(UnitText(file, yIndex));
            raw.yUnit.where = "the header of column " + std::to_string(yIndex + 1);
            raw.yUnit.line = UnitLine(file, yIndex);
        }
        if (raw.xUnit.text.empty()) {
            raw.xUnit = file.xUnitLine;
        }
        if (!file.names.empty()) {
            const std::string_view side = SideQuantity(file.names[xIndex]);
            if (!side.empty() && side != "a standard deviation") {
                raw.notWavelengthAxis = "column " + std::to_string(xIndex + 1) + " " +
                                        Quoted(file.names[xIndex]) + " is " + std::string(side);
            }
        }
        if (raw.yUnit.text.empty()) {
            raw.yUnit = file.yUnitLine;
        }
        raw.measured = file.measured;
        ImportedSpectrum& detected = raw.detected;
        detected.format = SpectrumFormat::DelimitedText;
        detected.decimalMark = file.chosen.decimalMark;
        detected.columnCount = columns;
        detected.columnNames = columnNames;
        detected.xColumnRead = xIndex + 1;
        detected.yColumnRead = yIndex + 1;
        detected.spectrumTitles = titles;
        detected.spectrum = targets[t].spectrum;
        detected.layout = "delimited text, " + DelimiterName(file.chosen.delimiter) +
                          " between fields, decimal " + (file.chosen.decimalMark == ',' ? "comma" : "point") +
                          ", x in column " + std::to_string(xIndex + 1) + ", y in column " +
                          std::to_string(yIndex + 1) + ", data on lines " + std::to_string(start.number) +
                          " to " + std::to_string(lastDataLine);
    }
    return raws;
}

std::string_view CheckedText(std::string_view bytes, std::string_view fileName) {
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw ImportError(fileName, 0, "the file is too large to import (4 GiB or more)");
    }
    return WithoutByteOrderMark(bytes);
}

} // namespace

RawSpectrum ReadDelimitedPoints(std::string_view bytes, std::string_view fileName,
                                const ImportOptions& options) {
    const FileLayout file = ScanFile(CheckedText(bytes, fileName), fileName);
    Target target{};
    if (options.xColumn.IsSet() || options.yColumn.IsSet()) {
        target.x = ColumnIndex(options.xColumn.IsSet() ? options.xColumn : Choice{1, {}}, file.names,
                               file.run.fields, fileName);
        target.y = ColumnIndex(options.yColumn.IsSet() ? options.yColumn : Choice{2, {}}, file.names,
                               file.run.fields, fileName);
        for (std::size_t i = 0; i < file.spectra.size(); ++i) {
            if (file.spectra[i].x == target.x && file.spectra[i].y == target.y) {
                target.spectrum = i + 1;
            }
        }
    } else {
        const std::size_t index = options.spectrum.IsSet() ? ChosenSpectrum(file, options.spectrum, fileName)
                                                           : DefaultSpectrum(file, options, fileName);
        target = {file.spectra[index].x, file.spectra[index].y, index + 1};
    }
    RawSpectrum raw = std::move(ReadColumns(file, {target}, fileName)[0]);
    MarkUsable(file, options, std::span<RawSpectrum>(&raw, 1));
    if (!options.spectrum.IsSet() && !options.xColumn.IsSet() && !options.yColumn.IsSet() &&
        file.spectra.size() > 1) {
        const std::size_t index = target.spectrum - 1;
        const std::string_view title = SpectrumTitle(file, index);
        std::vector<std::string> notes;
        notes.push_back("the file holds " + std::to_string(file.spectra.size()) + " spectra; " +
                        SpectrumName(file, index) + (title.empty() ? "" : " " + Quoted(title)) + " was read");
        for (std::size_t i = 0; i < index; ++i) {
            notes.push_back(SpectrumName(file, i) + Titled(file, i) +
                            " passed over: " + WhyNotUsable(file, i, options));
        }
        raw.notes.insert(raw.notes.begin(), notes.begin(), notes.end());
    }
    return raw;
}

std::vector<RawSpectrum> ReadAllDelimitedPoints(std::string_view text, std::string_view fileName,
                                                const ImportOptions& options) {
    const FileLayout file = ScanFile(CheckedText(text, fileName), fileName);
    CheckSpectrumCount(file.spectra.size(), fileName,
                       file.run.first < file.sample.size() ? file.sample[file.run.first].number : 0);
    std::vector<Target> targets;
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
        targets.push_back({file.spectra[i].x, file.spectra[i].y, i + 1});
    }
    std::vector<RawSpectrum> all = ReadColumns(file, targets, fileName);
    MarkUsable(file, options, all);
    return all;
}

ImportedSpectrum ReadDelimitedSpectrum(std::string_view bytes, std::string_view fileName,
                                       const ImportOptions& options) {
    return FinishSpectrum(ReadDelimitedPoints(bytes, fileName, options), fileName, options);
}
