#include "analysis/StringGrid.h"

#include "analysis/Errors.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

// Simple first version: one std::string per written cell. To be replaced by a compact store.
struct StringGrid::Impl {
    std::int32_t colCount;
    std::int32_t rowCount;
    std::vector<std::vector<std::string>> rows;
};

StringGrid::StringGrid(std::int32_t colCount, std::int32_t rowCount)
    : impl(new Impl{std::max(colCount, 1), std::max(rowCount, 1), {}}) {
    impl->rows.resize(static_cast<std::size_t>(impl->rowCount));
}

StringGrid::~StringGrid() { delete impl; }

std::int32_t StringGrid::ColCount() const { return impl->colCount; }
std::int32_t StringGrid::RowCount() const { return impl->rowCount; }

void StringGrid::SetColCount(std::int32_t count) { impl->colCount = std::max(count, 1); }

void StringGrid::SetRowCount(std::int32_t count) {
    count = std::max(count, 1);
    try {
        impl->rows.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    impl->rowCount = count;
}

std::string_view StringGrid::CellText(std::int32_t col, std::int32_t row) const {
    if (col < 0 || row < 0 || col >= impl->colCount || row >= impl->rowCount) {
        return {};
    }
    const auto& cells = impl->rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(col) >= cells.size()) {
        return {};
    }
    return cells[static_cast<std::size_t>(col)];
}

void StringGrid::SetCellText(std::int32_t col, std::int32_t row, std::string_view text) {
    if (col < 0 || row < 0 || col >= impl->colCount || row >= impl->rowCount) {
        return;
    }
    auto& cells = impl->rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(col) >= cells.size()) {
        cells.resize(static_cast<std::size_t>(col) + 1);
    }
    cells[static_cast<std::size_t>(col)] = std::string(text);
}

void StringGrid::SetRowTexts(std::int32_t row, std::span<const std::string_view> texts) {
    for (std::size_t c = 0; c < texts.size(); ++c) {
        SetCellText(static_cast<std::int32_t>(c), row, texts[c]);
    }
}

std::size_t StringGrid::MemoryBytes() const {
    std::size_t bytes = 0;
    for (const auto& cells : impl->rows) {
        bytes += sizeof(cells) + cells.capacity() * sizeof(std::string);
        for (const auto& text : cells) {
            bytes += text.capacity() > 15 ? text.capacity() : 0;
        }
    }
    return bytes;
}
