// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PlotData.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/PointOrder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace {

// The number of a cell text in decimal mark `mark` for the plot; false when the text is no number or beyond
// double's range.
bool PlotNumber(std::string_view text, char mark, double& number) {
    // An empty cell (the start-up grid, rows a failed open left unwritten) is no number; answering that
    // here spares the exception, which would cost far more than the parse.
    if (text.empty()) {
        return false;
    }
    try {
        number = static_cast<double>(TextToNumber(text, mark));
    } catch (const ConversionError&) {
        return false;
    }
    return std::isfinite(number);
}

// The plotted numbers of grid row r into `row` (wavelength first); false when the row is not plotted.
bool RowNumbers(const StringGrid& grid, std::int32_t r, char mark, double (&row)[1 + PlotData::ValueCount]) {
    // A row that the open command filled keeps its numbers, and its texts are made from them when read:
    // in the current decimal mark those texts are these numbers to 15 digits, every one a number, so the
    // numbers serve without making and parsing ten texts (a fifth of the time). A row of another decimal
    // mark, and any row of texts, is read from its texts.
    Real values[10];
    char rowMark = 0;
    if (grid.ColCount() >= 10 && grid.ResultRowValues(r, values, rowMark) && rowMark == mark) {
        row[0] = static_cast<double>(values[0]);
        bool finite = std::isfinite(row[0]);
        for (std::size_t k = 0; k < PlotData::ValueCount; ++k) {
            row[k + 1] = static_cast<double>(values[PlotData::ValueColumns[k]]);
            finite = finite && std::isfinite(row[k + 1]);
        }
        return finite;
    }
    std::string_view texts[10];
    bool plotted = grid.RowTexts(r, texts) == 10 && PlotNumber(texts[0], mark, row[0]);
    for (std::size_t k = 0; plotted && k < PlotData::ValueCount; ++k) {
        plotted = PlotNumber(texts[PlotData::ValueColumns[k]], mark, row[k + 1]);
    }
    return plotted;
}

// Reads grid rows [firstRow, endRow) into data's arrays from index firstRow - 1 on, keeping only plotted
// rows, packed; returns how many were kept.
std::size_t ParseRows(const StringGrid& grid, std::int32_t firstRow, std::int32_t endRow, char mark,
                      PlotData& data) {
    auto kept = static_cast<std::size_t>(firstRow - 1);
    const std::size_t first = kept;
    double row[1 + PlotData::ValueCount];
    for (std::int32_t r = firstRow; r < endRow; ++r) {
        if (!RowNumbers(grid, r, mark, row)) {
            continue;
        }
        data.Wavelength[kept] = row[0];
        for (std::size_t k = 0; k < PlotData::ValueCount; ++k) {
            data.Values[k][kept] = row[k + 1];
        }
        data.GridRow[kept] = r;
        ++kept;
    }
    return kept - first;
}

// Moves the points [from, from + count) of every array to `to` (to <= from).
void MovePoints(PlotData& data, std::size_t from, std::size_t count, std::size_t to) {
    if (from == to) {
        return;
    }
    const auto move = [&](auto& array) {
        std::copy(array.begin() + static_cast<std::ptrdiff_t>(from),
                  array.begin() + static_cast<std::ptrdiff_t>(from + count),
                  array.begin() + static_cast<std::ptrdiff_t>(to));
    };
    move(data.Wavelength);
    for (auto& values : data.Values) {
        move(values);
    }
    move(data.GridRow);
}

void Resize(PlotData& data, std::size_t count) {
    data.Wavelength.resize(count);
    for (auto& values : data.Values) {
        values.resize(count);
    }
    data.GridRow.resize(count);
}

// Puts the points in ascending wavelength, rows of equal wavelength in grid order.
void SortByWavelength(PlotData& data) {
    const PointOrder order = PointOrder::ByX(std::span<const double>(data.Wavelength));
    order.Apply(data.Wavelength);
    for (auto& values : data.Values) {
        order.Apply(values);
    }
    order.Apply(data.GridRow);
}

void ReadRows(const StringGrid& grid, std::int32_t rows, PlotData& data, int threads) {
    // Room for every row. The arrays still hold the points of the last read, which are all overwritten
    // before they are read: only the room beyond them is cleared, so reading a table of the same size
    // again neither clears nor touches fresh memory.
    Resize(data, static_cast<std::size_t>(rows));

    // The workers parse in the mark read here, once.
    const char mark = DecimalMark();
    // Each chunk's points are packed at its own start, then moved down to close the gaps, in row order: the
    // points moved lie below those of every chunk still being read.
    std::size_t count = 0;
    RunRowChunksInOrder<std::size_t>(
        1, rows + 1,
        [&](std::int32_t first, std::int32_t stop) { return ParseRows(grid, first, stop, mark, data); },
        [&](std::size_t kept, std::int32_t first, std::int32_t) {
            MovePoints(data, static_cast<std::size_t>(first - 1), kept, count);
            count += kept;
        },
        threads > 0 ? static_cast<unsigned>(threads) : ChunkThreads());
    Resize(data, count);
    data.LeftOut = rows - static_cast<std::int32_t>(count);
    SortByWavelength(data);
}

} // namespace

void ReadPlotData(const StringGrid& grid, PlotData& data, int threads) {
    data.LeftOut = 0;
    const std::int32_t rows = grid.RowCount() - 1;
    if (rows <= 0) {
        Resize(data, 0);
        return;
    }
    try {
        ReadRows(grid, rows, data, threads);
    } catch (...) {
        Resize(data, 0);
        throw;
    }
}
