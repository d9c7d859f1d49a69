// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/FullTableExport.h"

#include "analysis/Errors.h"
#include "analysis/OrderedChunks.h"
#include "export/TabSeparatedRow.h"
#include "files/SafeFileWriter.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

void WriteFullTable(const StringGrid& grid, const std::string& path) {
    SafeFileWriter file(path);
    WriteFullTable(grid, file);
    file.Close();
}

namespace {

// The lines into `sink`, which takes bytes through Write(std::string_view).
template <class Sink> void WriteFullTableTo(const StringGrid& grid, Sink& sink) {
    const std::int32_t colCount = grid.ColCount();
    const std::int32_t rowCount = grid.RowCount();
    // A results row's texts are made as they are read: chunks of rows are made into lines on the idle
    // cores and written in order here.
    RunRowChunksInOrder<std::string>(
        0, rowCount,
        [&](std::int32_t first, std::int32_t stop) {
            std::vector<std::string_view> cells;
            std::string lines;
            WithOutOfMemoryError([&] {
                cells.resize(static_cast<std::size_t>(colCount));
                lines.reserve(static_cast<std::size_t>(ChunkRows) * 160);
            });
            for (std::int32_t row = first; row < stop; ++row) {
                grid.RowTexts(row, cells);
                AppendTabSeparatedRow(lines, cells, FileLineEnd);
            }
            return lines;
        },
        [&](std::string&& lines, std::int32_t, std::int32_t) { sink.Write(lines); });
}

} // namespace

void WriteFullTable(const StringGrid& grid, SafeFileWriter& file) {
    WriteFullTableTo(grid, file);
}

std::string FullTableText(const StringGrid& grid) {
    struct Text {
        std::string bytes;
        void Write(std::string_view lines) {
            WithOutOfMemoryError([&] { bytes.append(lines); });
        }
    } text;
    WriteFullTableTo(grid, text);
    return std::move(text.bytes);
}
