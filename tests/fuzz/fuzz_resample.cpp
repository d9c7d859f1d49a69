// SPDX-License-Identifier: GPL-3.0-or-later
// The resampled export on arbitrary grids and fields. Input layout:
//   byte 0        bit 0: initial_nm from 10 raw bytes (else from a text line), bit 1: final_nm likewise
//   bytes 1-2     nm_interval = 1 + (little-endian value % 10000)
//   raw fields    10 bytes each, in the order initial, final, for those taken raw
//   the rest      lines separated by LF: first the field texts not taken raw, then the column-0 texts of
//                 rows 1, 2, ... (TAB and CR become blanks so that the written lines can be read back)
// Every AppError is acceptable, and then no file may exist. After a successful export every written line
// must be a whole grid row (rows in grid order, each once) whose wavelength lies within the bounds, and a
// row whose wavelength equals initial_nm exactly must be among them. No temporary file may be left behind.
#include "FuzzScratch.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/StringGrid.h"
#include "export/ResampledExport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MaxRows = 256;
constexpr std::int32_t Columns = 10;
constexpr std::int32_t WrittenColumns[] = {0, 1, 2, 7, 8, 9};

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "absinhib fuzz_resample: %s\n", what.c_str());
    std::abort();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool Take(void* out, std::size_t count) {
        if (size - at < count) {
            return false;
        }
        std::memcpy(out, data + at, count);
        at += count;
        return true;
    }
    std::string_view Rest() const { return {reinterpret_cast<const char*>(data + at), size - at}; }
};

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < MaxRows + 2) {
        const auto end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::optional<Real> ParseField(const std::string& text) {
    try {
        return TextToNumber(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t next; (next = text.find(separator, from)) != std::string::npos;
         from = next + separator.size()) {
        parts.push_back(text.substr(from, next - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

void CheckWritten(const StringGrid& grid, const std::string& bytes, const ResampleSettings& settings) {
    std::vector<std::string> lines = Split(bytes, "\r\n");
    if (lines.size() < 2 || !lines.back().empty()) {
        Finding("the file does not end with a line end after the header");
    }
    lines.pop_back();
    std::int32_t previousRow = 0;
    std::vector<bool> written(std::size_t(grid.RowCount()), false);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i], "\t");
        if (fields.size() != std::size(WrittenColumns)) {
            Finding("a line without six fields: " + lines[i]);
        }
        const std::int32_t row = std::atoi(fields[1].c_str());
        if (row <= previousRow || row >= grid.RowCount()) {
            Finding("rows out of grid order: " + lines[i]);
        }
        previousRow = row;
        written[std::size_t(row)] = true;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k] != grid.CellText(WrittenColumns[k], row)) {
                Finding("a line that is not its row's cells: " + lines[i]);
            }
        }
        const Real w = TextToNumber(fields[0]);
        if (!(w >= settings.Initial && w <= settings.Final)) {
            Finding("a wavelength outside the bounds: " + lines[i]);
        }
    }
    for (std::int32_t row = 1; row < grid.RowCount(); ++row) {
        if (!written[std::size_t(row)] && settings.Initial <= settings.Final &&
            TextToNumber(grid.CellText(0, row)) == settings.Initial) {
            Finding("the row at initial_nm itself is missing: " + std::string(grid.CellText(0, row)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    SetDecimalMark('.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzScratch scratch;
    static const std::string target = scratch.File("resampled.txt");

    Reader in{data, size};
    std::uint8_t flags = 0;
    std::uint16_t stepBits = 0;
    if (!in.Take(&flags, 1) || !in.Take(&stepBits, 2)) {
        return 0;
    }
    ResampleSettings settings;
    settings.Step = 1 + stepBits % 10000;
    const bool rawInitial = (flags & 1) != 0;
    const bool rawFinal = (flags & 2) != 0;
    if ((rawInitial && !in.Take(&settings.Initial, 10)) || (rawFinal && !in.Take(&settings.Final, 10))) {
        return 0;
    }
    std::vector<std::string> lines = SplitLines(in.Rest());
    std::size_t next = 0;
    for (auto [raw, field] :
         {std::pair{rawInitial, &settings.Initial}, std::pair{rawFinal, &settings.Final}}) {
        if (!raw) {
            // A field that is not a number stops the command before any file is touched.
            const auto value = next < lines.size() ? ParseField(lines[next++]) : std::nullopt;
            if (!value) {
                return 0;
            }
            *field = *value;
        }
    }

    const std::size_t rows = std::min(lines.size() - std::min(next, lines.size()), MaxRows);
    StringGrid grid(Columns, std::int32_t(rows + 1));
    for (std::size_t r = 1; r <= rows; ++r) {
        std::string text = lines[next + r - 1];
        std::replace(text.begin(), text.end(), '\t', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        const std::string id = std::to_string(r);
        const std::string a = "a" + id, b = "b" + id, c = "c" + id;
        const std::string_view cells[] = {text, id, a, "", "", "", "", b, c, id};
        grid.SetRowTexts(std::int32_t(r), cells);
    }

    ::unlink(target.c_str());
    bool written = true;
    try {
        WriteResampledTable(grid, target, settings);
    } catch (const AppError&) {
        written = false;
        SetupArithmetic();
    }
    const std::vector<std::string> entries = FolderEntries(scratch.Folder());
    if (entries.size() != (written ? 1u : 0u)) {
        Finding("the folder holds " + std::to_string(entries.size()) + " files after the export");
    }
    if (written) {
        std::ifstream file(target, std::ios::binary);
        CheckWritten(grid, {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()},
                     settings);
    }
    return 0;
}
