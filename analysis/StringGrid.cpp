// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StringGrid.h"

#include "analysis/GridRecord.h"
#include "analysis/GridRows.h"
#include "analysis/ResultRow.h"
#include "analysis/ResultRowCache.h"

#include <algorithm>

// The grid's pieces: the byte layout of a row (GridRecord.h), the rows and their memory (GridRows.h,
// GridArena.h, GridCompaction.cpp), and the texts of results rows made as they are read (ResultRowCache.h).

using namespace grid_store;

// CellText's promise that a view outlasts reads of fewer than eight other results rows rests on
// the cache's size, so resizing the cache must stop the build until that contract is reworded.
static_assert(CachedResultRows == 8, "CellText's view contract counts eight results rows");

// Holds the bounds, the row records and a stamp. The stamp and the row number go to
// CachedResultRow with each lookup; a write or a change of the row count takes a new stamp, so
// texts made before it are not taken for the row's present ones.
struct StringGrid::Impl {
    std::int32_t colCount = 1;
    std::int32_t rowCount = 1;
    std::uint64_t stamp = NewGridStamp();
    GridRows rows;

    void Changed() { stamp = NewGridStamp(); }

    // The body of `row`'s record, or null for a row outside the bounds or never written.
    const char* Body(std::int32_t row) const {
        // Tested before the cast below, which would turn row -1 into a huge index.
        if (row < 0 || row >= rowCount) {
            return nullptr;
        }
        const char* record = rows.Record(static_cast<std::size_t>(row));
        return record != nullptr ? RecordBody(record) : nullptr;
    }
};

StringGrid::StringGrid(std::int32_t colCount, std::int32_t rowCount) : impl(new Impl) {
    impl->colCount = std::max(colCount, 1);
    impl->rowCount = std::max(rowCount, 1);
    try {
        impl->rows.Resize(static_cast<std::size_t>(impl->rowCount));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so impl is freed
        // here.
        delete impl;
        throw;
    }
}

StringGrid::~StringGrid() {
    delete impl;
}

std::int32_t StringGrid::ColCount() const {
    return impl->colCount;
}
std::int32_t StringGrid::RowCount() const {
    return impl->rowCount;
}

void StringGrid::SetColCount(std::int32_t count) {
    // Only the limit moves; no row is rewritten. Going from 10 columns to 3 hides cells 3 to 9,
    // and going back to 10 shows them again if the row was not written meanwhile.
    impl->colCount = std::max(count, 1);
}

void StringGrid::SetRowCount(std::int32_t count) {
    count = std::max(count, 1);
    // Resize comes first because it may throw: the row count and stamp then still match the old
    // rows.
    impl->rows.Resize(static_cast<std::size_t>(count));
    impl->rowCount = count;
    impl->Changed();
}

std::string_view StringGrid::CellText(std::int32_t col, std::int32_t row) const {
    if (col < 0 || col >= impl->colCount) {
        return {};
    }
    const char* body = impl->Body(row);
    if (body == nullptr) {
        return {};
    }
    const auto c = static_cast<std::size_t>(col);
    // The body's first byte tells the row's kind. A results row has ten cells, so column 10 and
    // beyond read as empty in a wider grid.
    if (*body == NumbersKind) {
        return c < ResultRow::Columns
                   ? CachedResultRow(impl->stamp, static_cast<std::size_t>(row), body).Cell(col)
                   : std::string_view();
    }
    return TextsCell(body, c);
}

std::int32_t StringGrid::RowTexts(std::int32_t row, std::span<std::string_view> out) const {
    // Entries of `out` from n on are left untouched: with 4 columns and room for 10, only out[0]
    // to out[3] are set.
    const std::size_t n = std::min(out.size(), static_cast<std::size_t>(impl->colCount));
    const char* body = impl->Body(row);
    if (body == nullptr) {
        std::fill_n(out.begin(), n, std::string_view());
    } else if (*body == NumbersKind) {
        // One lookup serves the whole row, so its views all come from the same cached entry.
        ResultRow& cells = CachedResultRow(impl->stamp, static_cast<std::size_t>(row), body);
        for (std::size_t c = 0; c < n; ++c) {
            out[c] = c < ResultRow::Columns ? cells.Cell(static_cast<int>(c)) : std::string_view();
        }
    } else {
        TextsCells(body, out.data(), n);
    }
    return static_cast<std::int32_t>(n);
}

bool StringGrid::ResultRowValues(std::int32_t row, Real (&values)[10], char& mark) const {
    static_assert(ResultRow::Columns == 10);
    const char* body = impl->Body(row);
    if (body == nullptr || *body != NumbersKind) {
        return false;
    }
    // Worked out from the three stored numbers without the cache, so this call displaces no row
    // whose views a reader still holds.
    const RowNumbers numbers = ReadNumbers(body);
    ResultRow::Values(numbers.numbers[0], numbers.numbers[1], numbers.numbers[2], values);
    mark = numbers.mark;
    return true;
}

void StringGrid::SetRowTexts(std::int32_t row, std::span<const std::string_view> texts) {
    if (row < 0 || row >= impl->rowCount || texts.empty()) {
        return;
    }
    const std::size_t count = std::min(texts.size(), static_cast<std::size_t>(impl->colCount));
    // The new stamp follows the write, so a write that throws leaves the stamp as it was.
    impl->rows.WriteTexts(static_cast<std::size_t>(row), texts.data(), count,
                          static_cast<std::size_t>(impl->colCount));
    impl->Changed();
}

void StringGrid::SetResultRow(std::int32_t row, Real wavelength, Real a0, Real at, char mark) {
    if (row < 0 || row >= impl->rowCount) {
        return;
    }
    impl->rows.WriteNumbers(static_cast<std::size_t>(row), {{wavelength, a0, at}, mark});
    impl->Changed();
}

std::size_t StringGrid::MemoryBytes() const {
    return sizeof(Impl) + impl->rows.MemoryBytes();
}
