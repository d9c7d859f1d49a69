// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/JcampReader.h"

#include "analysis/AsciiText.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "import/ChoiceByName.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/JcampTables.h"
#include "import/MeasuredQuantity.h"
#include "import/PointStorage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A record's value as the file writes it, without comment and outer blanks.
struct Record {
    std::string_view value;
    std::uint32_t line = 0; // 0: the block has no such record
    std::string label;      // as the file writes it, for messages

    bool Present() const { return line != 0; }
    // The record as a message shows it, without quotes: the messages read "##NPOINTS=5 but ...".
    std::string Text() const { return PrintableLine("##" + label + "=" + std::string(value)); }
};

enum class TableKind { None, XyData, XyPoints };

struct Block {
    std::size_t parent = 0; // index + 1 of the block around it, 0 for none
    bool holdsBlocks = false;
    Record title, version, dataType, xUnits, yUnits, xFactor, yFactor, firstX, lastX, deltaX, nPoints;
    TableKind table = TableKind::None;
    Record tableRecord;
    std::size_t tableOffset = 0; // where the table's lines begin
    std::size_t tableEnd = 0;    // and where they end: at the next record, or at the end of the text
    // The first ##PEAK TABLE or ##PEAK ASSIGNMENTS, and whether ##DATA TYPE says the block holds peaks:
    // a list of peaks is no spectrum, whatever table holds it.
    Record peakTable;
    bool peaksByType = false;

    bool HoldsSpectrum() const { return table != TableKind::None && !peaksByType; }
    bool HoldsPeaks() const { return peakTable.Present() || peaksByType; }
};

// A label compared as the format wants it: upper case, without blanks, "-", "/" and "_".
std::string LabelKey(std::string_view label) {
    std::string key;
    for (const char c : label) {
        if (c == ' ' || c == '\t' || c == '-' || c == '/' || c == '_') {
            continue;
        }
        key += AsciiUpper(c);
    }
    return key;
}

std::vector<Block> ReadBlocks(std::string_view text) {
    std::vector<Block> blocks;
    std::vector<std::size_t> open; // indices of the blocks not yet ended, innermost last
    // The block whose table runs up to the next record. Each table is decoded from its own lines only, so
    // that reading every table of a file of many blocks takes time linear in the file.
    std::size_t tableBlock = 0; // index + 1, 0 for none
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.substr(0, 2) != "##") {
            continue;
        }
        if (tableBlock != 0) {
            blocks[tableBlock - 1].tableEnd = cursor.LineOffset();
            tableBlock = 0;
        }
        const std::size_t equals = trimmed.find('=');
        const std::string_view label =
            trimmed.substr(2, equals == std::string_view::npos ? trimmed.size() : equals - 2);
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : trimmed.substr(equals + 1);
        value = TrimBlanks(value.substr(0, value.find("$$")));
        const std::string key = LabelKey(label);
        const Record record{value, cursor.Number(), std::string(TrimBlanks(label))};
        if (key == "END") {
            if (!open.empty()) {
                open.pop_back();
            }
            continue;
        }
        if (key == "TITLE" || open.empty()) {
            Block block;
            if (!open.empty()) {
                block.parent = open.back() + 1;
                blocks[open.back()].holdsBlocks = true;
            }
            open.push_back(blocks.size());
            blocks.push_back(std::move(block));
        }
        Block& block = blocks[open.back()];
        // The first of each record counts.
        const auto keep = [&](Record& slot) {
            if (!slot.Present()) {
                slot = record;
            }
        };
        if (key == "TITLE") {
            keep(block.title);
        } else if (key == "JCAMPDX") {
            keep(block.version);
        } else if (key == "DATATYPE") {
            if (!block.dataType.Present()) {
                block.dataType = record;
                const std::string type = LabelKey(value);
                block.peaksByType = type.find("PEAKTABLE") != std::string::npos ||
                                    type.find("PEAKASSIGNMENTS") != std::string::npos;
            }
        } else if (key == "XUNITS") {
            keep(block.xUnits);
        } else if (key == "YUNITS") {
            keep(block.yUnits);
        } else if (key == "XFACTOR") {
            keep(block.xFactor);
        } else if (key == "YFACTOR") {
            keep(block.yFactor);
        } else if (key == "FIRSTX") {
            keep(block.firstX);
        } else if (key == "LASTX") {
            keep(block.lastX);
        } else if (key == "DELTAX") {
            keep(block.deltaX);
        } else if (key == "NPOINTS") {
            keep(block.nPoints);
        } else if ((key == "XYDATA" || key == "XYPOINTS") && block.table == TableKind::None) {
            block.table = key == "XYDATA" ? TableKind::XyData : TableKind::XyPoints;
            block.tableRecord = record;
            block.tableOffset = cursor.NextOffset();
            tableBlock = open.back() + 1;
        } else if (key == "PEAKTABLE" || key == "PEAKASSIGNMENTS") {
            keep(block.peakTable);
        }
    }
    if (tableBlock != 0) {
        blocks[tableBlock - 1].tableEnd = text.size();
    }
    return blocks;
}

Real Number(const Record& record, std::string_view fileName) {
    Real value = 0;
    if (ReadFieldNumber(record.value, '.', value) != FieldNumber::Number) {
        throw ImportError(fileName, record.line, record.Text() + " is not a number");
    }
    return value;
}

Real NumberOr(const Record& record, Real fallback, std::string_view fileName) {
    return record.Present() ? Number(record, fileName) : fallback;
}

// Each value times the factor; a product beyond the range is an error at its line.
void Scale(std::vector<Real>& values, const std::vector<std::uint32_t>& lines, Real factor,
           std::string_view fileName) {
    if (factor == 1) {
        return;
    }
    std::size_t i = 0;
    try {
        for (; i < values.size(); ++i) {
            values[i] = CheckedMul(values[i], factor);
        }
    } catch (const AppError& error) {
        throw ImportError(fileName, lines[i], ValueText(values[i]) + " times the factor: " + error.Meaning());
    }
}

void CheckPointCount(const Block& block, std::size_t count, std::string_view fileName) {
    if (count == 0) {
        throw ImportError(fileName, block.tableRecord.line, "the table holds no points");
    }
    if (block.nPoints.Present()) {
        const Real stated = Number(block.nPoints, fileName);
        if (stated != static_cast<Real>(count)) {
            throw ImportError(fileName, block.nPoints.line,
                              block.nPoints.Text() + " but the table holds " +
                                  CountText(count, "point", "points"));
        }
    }
}

// The abscissas of an (X++(Y..Y)) table and the checks of what the file states about them.
std::vector<Real> XyDataAbscissas(const Block& block, const XyDataTable& table, std::string_view fileName) {
    const std::size_t n = table.y.size();
    CheckPointCount(block, n, fileName);
    if (!block.firstX.Present()) {
        throw ImportError(fileName, block.tableRecord.line, "the table needs ##FIRSTX");
    }
    if (!block.lastX.Present() && !block.deltaX.Present()) {
        throw ImportError(fileName, block.tableRecord.line, "the table needs ##LASTX or ##DELTAX");
    }
    const Real firstX = Number(block.firstX, fileName);
    const Real xFactor = NumberOr(block.xFactor, 1, fileName);
    std::vector<Real> x;
    ReservePoints(x, n);
    x.resize(n);
    Real step = 0;
    try {
        if (block.lastX.Present()) {
            const Real lastX = Number(block.lastX, fileName);
            if (n == 1) {
                const Real tolerance =
                    block.deltaX.Present() ? std::fabs(Number(block.deltaX, fileName)) / 2 : 0;
                if (!(std::fabs(lastX - firstX) <= tolerance)) {
                    throw ImportError(fileName, block.lastX.line,
                                      block.lastX.Text() + " but the table holds one point, at " +
                                          block.firstX.Text());
                }
                x[0] = firstX;
            } else {
                // x_i = FIRSTX + (LASTX - FIRSTX) i / (n - 1): the last abscissa is LASTX itself, and a grid
                // of whole steps has no rounding at all.
                const Real span = lastX - firstX;
                if (!std::isfinite(span)) {
                    throw OverflowError();
                }
                const auto intervals = static_cast<Real>(n - 1);
                for (std::size_t i = 0; i < n; ++i) {
                    x[i] = firstX + CheckedDiv(CheckedMul(span, static_cast<Real>(i)), intervals);
                }
                x[n - 1] = lastX;
                step = CheckedDiv(span, intervals);
                if (block.deltaX.Present()) {
                    const Real deltaX = Number(block.deltaX, fileName);
                    const Real predicted = firstX + CheckedMul(deltaX, intervals);
                    if (!(std::fabs(predicted - lastX) <= std::fabs(step) / 2)) {
                        throw ImportError(fileName, block.deltaX.line,
                                          block.deltaX.Text() + " does not agree with " +
                                              block.firstX.Text() + ", " + block.lastX.Text() + " and the " +
                                              std::to_string(n) + " points, which lie " + ValueText(step) +
                                              " apart");
                    }
                }
            }
        } else {
            step = Number(block.deltaX, fileName);
            for (std::size_t i = 0; i < n; ++i) {
                x[i] = firstX + CheckedMul(step, static_cast<Real>(i));
                if (!std::isfinite(x[i])) {
                    throw OverflowError();
                }
            }
        }
    } catch (const ImportError&) {
        throw;
    } catch (const AppError& error) {
        throw ImportError(fileName, block.firstX.line,
                          "the abscissas from " + block.firstX.Text() + ": " + error.Meaning());
    }
    // Each line's X value checks the abscissa of its point; with one point and no step there is no scale
    // for the check.
    const Real tolerance = std::fabs(step) / 2;
    if (step != 0) {
        for (const XyDataLineStart& start : table.starts) {
            const Real lineX = start.x * xFactor;
            if (!(std::fabs(lineX - x[start.point]) <= tolerance)) {
                throw ImportError(fileName, start.line,
                                  "X value " + ValueText(lineX) +
                                      " at the start of the line lies more than half "
                                      "a step from its point, " +
                                      ValueText(x[start.point]));
            }
        }
    }
    return x;
}

void CheckXyPointsEnds(const Block& block, const std::vector<Real>& x, std::string_view fileName) {
    const std::size_t n = x.size();
    if (n < 2) {
        return;
    }
    const Real tolerance = std::fabs(x[n - 1] - x[0]) / static_cast<Real>(n - 1) / 2;
    const auto check = [&](const Record& record, Real actual, const char* which) {
        if (record.Present() && !(std::fabs(Number(record, fileName) - actual) <= tolerance)) {
            throw ImportError(fileName, record.line,
                              record.Text() + " but the " + which + " point lies at " + ValueText(actual));
        }
    };
    check(block.firstX, x[0], "first");
    check(block.lastX, x[n - 1], "last");
}

// The count ##NPOINTS states, when it is a whole number above 0; a record that is no such number is
// reported once the table is read.
StatedPoints StatedPointsOf(const Block& block, std::size_t most) {
    Real stated = 0;
    if (!block.nPoints.Present() ||
        ReadFieldNumber(block.nPoints.value, '.', stated) != FieldNumber::Number || !(stated >= 1) ||
        stated != std::floor(stated)) {
        return {0, {}, most};
    }
    const std::size_t count = stated < static_cast<Real>(most) ? static_cast<std::size_t>(stated) : most;
    return {count, block.nPoints.Text(), most};
}

std::string FormList(const XyDataTable& table) {
    std::vector<std::string> forms;
    for (const auto& [seen, name] :
         {std::pair{table.affn, "AFFN"}, std::pair{table.pac, "PAC"}, std::pair{table.sqz, "SQZ"},
          std::pair{table.dif, "DIF"}, std::pair{table.dup, "DUP"}}) {
        if (seen) {
            forms.emplace_back(name);
        }
    }
    return forms.empty() ? "AFFN" : AndList(forms);
}

// The block structure of a file, read once: every block, and those that can be chosen, which hold no other
// block (a LINK block holds the others), in the file's order.
struct BlockList {
    std::vector<Block> all;
    std::vector<std::size_t> leaves; // indices in `all`
    std::vector<std::string> titles; // of the leaves
    std::vector<bool> hasData;       // of the leaves: whether each holds a spectrum
    std::size_t spectra = 0;         // leaves that hold a spectrum
    // Of every block, its version: a block of a LINK file may leave it to the block around it.
    std::vector<std::string_view> versions;

    const Block& Leaf(std::size_t index) const { return all[leaves[index]]; }
};

BlockList ReadBlockList(std::string_view text) {
    BlockList list;
    list.all = ReadBlocks(text);
    list.versions.reserve(list.all.size());
    for (std::size_t i = 0; i < list.all.size(); ++i) {
        const Block& block = list.all[i];
        // A block comes after the block around it.
        list.versions.push_back(block.version.value.empty() && block.parent != 0
                                    ? list.versions[block.parent - 1]
                                    : block.version.value);
        if (!block.holdsBlocks) {
            list.leaves.push_back(i);
            list.titles.emplace_back(block.title.value);
            list.hasData.push_back(block.HoldsSpectrum());
            list.spectra += block.HoldsSpectrum() ? 1 : 0;
        }
    }
    return list;
}

std::string BlockName(std::size_t index, const Block& block) {
    return "block " + std::to_string(index + 1) +
           (block.title.value.empty() ? std::string() : " " + Quoted(block.title.value));
}

// Why a block that holds no spectrum cannot be read.
[[noreturn]] void ThrowNoSpectrum(std::size_t index, const Block& block, std::string_view fileName) {
    if (block.peakTable.Present() && block.table == TableKind::None) {
        throw ImportError(fileName, block.peakTable.line,
                          block.peakTable.Text() + " holds peaks, not a spectrum");
    }
    if (block.peaksByType) {
        throw ImportError(fileName, block.dataType.line,
                          block.dataType.Text() + ": the block holds peaks, not a spectrum");
    }
    throw ImportError(fileName, block.title.line,
                      BlockName(index, block) + " holds no ##XYDATA or ##XYPOINTS");
}

// The first block that holds a spectrum; without one, the error says why: a list of peaks where a spectrum
// was looked for, or no table at all.
std::size_t FirstSpectrum(const BlockList& list, std::string_view fileName) {
    for (std::size_t i = 0; i < list.leaves.size(); ++i) {
        if (list.Leaf(i).HoldsSpectrum()) {
            return i;
        }
    }
    for (std::size_t i = 0; i < list.leaves.size(); ++i) {
        if (list.Leaf(i).HoldsPeaks()) {
            ThrowNoSpectrum(i, list.Leaf(i), fileName);
        }
    }
    throw ImportError(fileName, 0, "no block holds ##XYDATA or ##XYPOINTS");
}

// The index among the leaves of the block the options choose.
std::size_t ChosenBlock(const BlockList& list, const Choice& choice, std::string_view fileName) {
    const std::size_t count = list.leaves.size();
    if (!choice.IsSet()) {
        return FirstSpectrum(list, fileName);
    }
    const std::vector<std::string_view> titles(list.titles.begin(), list.titles.end());
    const ChoiceRefusals refusals{
        .beyond =
            [&] {
                return "there is no block " + std::to_string(choice.number) + ": the file holds " +
                       std::to_string(count);
            },
        .none = [&] { return "no block is titled " + Quoted(choice.name); },
        .several =
            [&](const std::vector<std::size_t>& matches) {
                return "more than one block is titled " + Quoted(choice.name) + " (blocks " +
                       EntryNumbers(matches) + "): choose it by number";
            },
    };
    return ChosenEntry(choice, titles, refusals, fileName);
}

// The pairs of an (XY..XY) table with the block's factors and the checks of what it states about them.
void ReadPairs(std::string_view text, const Block& block, std::string_view fileName,
               const ImportOptions& options, RawSpectrum& raw) {
    XyPointsTable table =
        DecodeXyPoints(text.substr(0, block.tableEnd), block.tableOffset, block.tableRecord.line + 1,
                       fileName, StatedPointsOf(block, options.maxTablePoints));
    CheckPointCount(block, table.x.size(), fileName);
    raw.x = std::move(table.x);
    raw.y = std::move(table.y);
    raw.line = std::move(table.line);
    Scale(raw.x, raw.line, NumberOr(block.xFactor, 1, fileName), fileName);
    CheckXyPointsEnds(block, raw.x, fileName);
}

// The points of leaf `index`, as ReadJcampPoints gives them when it is chosen.
RawSpectrum ReadBlockPoints(std::string_view text, std::string_view fileName, const ImportOptions& options,
                            const BlockList& list, std::size_t index) {
    const Block& block = list.Leaf(index);
    if (!block.HoldsSpectrum()) {
        ThrowNoSpectrum(index, block, fileName);
    }

    RawSpectrum raw;
    const std::string variables = WithoutBlanks(block.tableRecord.value);
    const Real yFactor = NumberOr(block.yFactor, 1, fileName);
    std::string tableText;
    if (block.table == TableKind::XyData && variables == "(XY..XY)") {
        // Some instrument programs write their pairs under ##XYDATA.
        ReadPairs(text, block, fileName, options, raw);
        raw.notes.push_back(block.tableRecord.Text() + " read as x, y pairs");
        tableText = "XYDATA as x, y pairs";
    } else if (block.table == TableKind::XyData) {
        if (variables != "(X++(Y..Y))") {
            throw ImportError(fileName, block.tableRecord.line,
                              block.tableRecord.Text() + " is not read: only (X++(Y..Y)) and (XY..XY) are");
        }
        XyDataTable table =
            DecodeXyData(text.substr(0, block.tableEnd), block.tableOffset, block.tableRecord.line + 1,
                         fileName, StatedPointsOf(block, options.maxTablePoints));
        raw.x = XyDataAbscissas(block, table, fileName);
        raw.y = std::move(table.y);
        raw.line = std::move(table.line);
        tableText = "XYDATA in " + FormList(table) + " form";
    } else {
        if (variables != "(XY..XY)") {
            throw ImportError(fileName, block.tableRecord.line,
                              block.tableRecord.Text() + " is not read: only (XY..XY) is");
        }
        ReadPairs(text, block, fileName, options, raw);
        tableText = "XYPOINTS";
    }
    Scale(raw.y, raw.line, yFactor, fileName);

    if (block.xUnits.Present()) {
        raw.xUnit = XUnitFromLabel(block.xUnits.value);
        raw.xUnit.line = block.xUnits.line;
    }
    if (block.yUnits.Present()) {
        raw.yUnit = YUnitFromLabel(block.yUnits.value);
        raw.yUnit.line = block.yUnits.line;
    }
    // "##DATA TYPE=RAMAN SPECTRUM" says what was measured as a mode line of delimited text does.
    if (block.dataType.Present()) {
        const std::string record = "##" + block.dataType.label + "=" + std::string(block.dataType.value);
        raw.measured = QuantityFromHeaderLines({record}, block.dataType.line);
    }
    ImportedSpectrum& detected = raw.detected;
    detected.format = SpectrumFormat::Jcamp;
    detected.spectrumTitles = list.titles;
    detected.spectrumHasData = list.hasData;
    detected.spectrum = index + 1;
    const std::string_view version = list.versions[list.leaves[index]];
    detected.layout = "JCAMP-DX" + (version.empty() ? std::string() : " " + PrintableText(version)) +
                      ", block " + std::to_string(index + 1) + " of " + std::to_string(list.leaves.size()) +
                      (block.title.value.empty() ? std::string() : " " + Quoted(block.title.value)) + ", " +
                      tableText;
    return raw;
}

std::string_view CheckedText(std::string_view bytes, std::string_view fileName) {
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw ImportError(fileName, 0, "the file is too large to import (4 GiB or more)");
    }
    return WithoutByteOrderMark(bytes);
}

} // namespace

RawSpectrum ReadJcampPoints(std::string_view text, std::string_view fileName, const ImportOptions& options) {
    text = CheckedText(text, fileName);
    const BlockList list = ReadBlockList(text);
    const std::size_t chosen = ChosenBlock(list, options.spectrum, fileName);
    RawSpectrum raw = ReadBlockPoints(text, fileName, options, list, chosen);
    if (list.spectra > 1 && !options.spectrum.IsSet()) {
        raw.notes.push_back("the file holds " + std::to_string(list.spectra) + " spectra; " +
                            BlockName(chosen, list.Leaf(chosen)) + " was read");
    }
    return raw;
}

std::vector<RawSpectrum> ReadAllJcampPoints(std::string_view text, std::string_view fileName,
                                            const ImportOptions& options) {
    text = CheckedText(text, fileName);
    const BlockList list = ReadBlockList(text);
    FirstSpectrum(list, fileName);
    CheckSpectrumCount(list.spectra, fileName, 0);
    std::vector<RawSpectrum> spectra;
    spectra.reserve(list.spectra);
    for (std::size_t i = 0; i < list.leaves.size(); ++i) {
        if (list.Leaf(i).HoldsSpectrum()) {
            spectra.push_back(ReadBlockPoints(text, fileName, options, list, i));
            // The list of blocks is the same for every spectrum: a copy in each of a thousand blocks would
            // cost more than reading them.
            if (spectra.size() > 1) {
                spectra.back().detected.spectrumTitles.clear();
                spectra.back().detected.spectrumHasData.clear();
            }
        }
    }
    return spectra;
}

ImportedSpectrum ReadJcampSpectrum(std::string_view text, std::string_view fileName,
                                   const ImportOptions& options) {
    return FinishSpectrum(ReadJcampPoints(text, fileName, options), fileName, options);
}

bool IsJcampText(std::string_view text) {
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) {
        line = TrimBlanks(line);
        if (line.empty()) {
            continue;
        }
        // The label runs to the "=", or to the line's end when there is none.
        return line.substr(0, 2) == "##" && LabelKey(line.substr(2, line.find('=') - 2)) == "TITLE";
    }
    return false;
}
