// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstdint>
#include <span>
#include <string_view>

// The results grid: text cells addressed by column and row, both from 0, with ColCount columns and
// RowCount rows (each at least 1). A cell that was never written reads as empty text. The analysis fills
// it, the exports read it, and the window shows it through a model that reads it on demand.
//
// Texts are stored compactly (a million-row table must stay well under 200 bytes a row).
class StringGrid {
  public:
    StringGrid(std::int32_t colCount, std::int32_t rowCount);
    ~StringGrid();
    StringGrid(const StringGrid&) = delete;
    StringGrid& operator=(const StringGrid&) = delete;

    std::int32_t ColCount() const;
    std::int32_t RowCount() const;

    // Values below 1 become 1. Growing may throw OutOfMemoryError and then leaves the grid as it was.
    // Shrinking forgets nothing that must be seen again: cells outside the bounds are simply not read.
    void SetColCount(std::int32_t count);
    void SetRowCount(std::int32_t count);

    // The text of cell (col, row); empty outside the bounds or when never written. The view stays valid
    // until the grid is next changed; a view of a results row's cell (SetResultRow) moreover only while the
    // reading thread has read cells of fewer than eight other results rows, of any grid, since it last read
    // a cell of that row. Reading is safe from several threads at once while nothing changes the grid.
    //   read rows 1 to 8, take a view of row 1, read rows 2 to 7 and row 9: the view still shows row 1
    std::string_view CellText(std::int32_t col, std::int32_t row) const;

    // The texts of cells 0 .. n - 1 of `row` in one pass, n = min(ColCount, out.size()); returns n. Views
    // as CellText gives them, for reading whole rows without walking the row once per cell.
    std::int32_t RowTexts(std::int32_t row, std::span<std::string_view> out) const;

    // Sets cells 0 .. texts.size() - 1 of `row` in one step; the row's later cells keep their texts.
    // Texts beyond ColCount are ignored; texts may be views of this grid's own cells.
    // The fast path for filling a table row by row. Throws OutOfMemoryError, leaving the row as it was.
    void SetRowTexts(std::int32_t row, std::span<const std::string_view> texts);

    // Makes `row` a results row of the numbers (wavelength, A0, At), whose arithmetic ResultRow::Check
    // passes: its cells are then the ten texts that ResultRow::Make(wavelength, a0, at, mark) writes (none
    // after them), made only when they are read. About a fifth of the memory of the texts, and nothing
    // formatted that nobody reads. Throws OutOfMemoryError, leaving the row as it was.
    void SetResultRow(std::int32_t row, Real wavelength, Real a0, Real at, char mark);

    // For a results row: its ten values (the numbers whose NumberToText texts are its cells, as
    // ResultRow::Values gives them) and the decimal mark of its texts; true. False for any other row, and
    // outside the bounds. For readers that want the numbers and not the texts, without making the texts.
    bool ResultRowValues(std::int32_t row, Real (&values)[10], char& mark) const;

    // Bytes held for texts and bookkeeping, for benchmarks.
    std::size_t MemoryBytes() const;

  private:
    struct Impl;
    Impl* impl;
};
