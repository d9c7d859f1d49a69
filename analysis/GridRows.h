// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/GridArena.h"
#include "analysis/GridRecord.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace grid_store {

// The rows of a StringGrid: each written row is one record (GridRecord.h) in an arena (GridArena.h), reached
// through its row's slot; a row never written has no record.
//
// Writing a row builds the new record; it goes over the old one when it fits, otherwise into fresh arena
// space, and the old one then becomes garbage. When garbage outgrows the live records the live ones are
// copied into a fresh arena (GridCompaction.cpp).
//
// Row slots live in pages of PageRows slots, made when a row of the page is first written, so a large row
// count costs nothing until its rows are written and dropping rows skips pages never used.
class GridRows {
  public:
    GridRows() = default;
    ~GridRows();
    GridRows(const GridRows&) = delete;
    GridRows& operator=(const GridRows&) = delete;

    // The record of `row`, or null for a row never written or past the slots.
    const char* Record(std::size_t row) const {
        const std::size_t p = row >> PageShift;
        return p < pages.size() && pages[p] != nullptr ? pages[p][row & (PageRows - 1)] : nullptr;
    }

    // Makes slots for rows 0 .. count - 1 and forgets the records from row `count` on, which are never read
    // again. Growing may throw OutOfMemoryError and then changes nothing.
    void Resize(std::size_t count);

    // Writes `row` (below the slot count) as texts: cells 0 .. count - 1 from `texts`, then the old record's
    // cells from `count` on, up to keepCount cells in all. `texts` may view records of these rows, this
    // row's own included. Throws OutOfMemoryError, leaving the row as it was.
    void WriteTexts(std::size_t row, const std::string_view* texts, std::size_t count, std::size_t keepCount);

    // Makes `row` (below the slot count) a results row of `numbers`. Throws OutOfMemoryError, leaving the
    // row as it was.
    void WriteNumbers(std::size_t row, const RowNumbers& numbers);

    // Bytes held for records and bookkeeping.
    std::size_t MemoryBytes() const;

  private:
    static constexpr unsigned PageShift = 12;
    static constexpr std::size_t PageRows = std::size_t{1} << PageShift;

    char* Record(std::size_t row) { return const_cast<char*>(std::as_const(*this).Record(row)); }

    // The slot of a row inside the bounds, making its page when needed. Throws OutOfMemoryError.
    char*& Slot(std::size_t row);

    // Calls visit(slot) for the slot of every record from row `from` on.
    template <class Visit> void ForEachRecord(std::size_t from, Visit visit) {
        for (std::size_t p = from >> PageShift; p < pages.size(); ++p) {
            if (pages[p] == nullptr) {
                continue;
            }
            const std::size_t first = p == (from >> PageShift) ? (from & (PageRows - 1)) : 0;
            for (std::size_t i = first; i < PageRows; ++i) {
                if (pages[p][i] != nullptr) {
                    visit(pages[p][i]);
                }
            }
        }
    }

    // WriteTexts with `texts` copied out of the grid first.
    void WriteTextsFromCopies(std::size_t row, const std::string_view* texts, std::size_t count,
                              std::size_t keepCount);
    // Puts a new record of `total` bytes in the row's slot in place of `old` (or of nothing).
    void Replace(char*& slot, const char* old, char* record, std::size_t total);
    // Copies the live records into a fresh arena once garbage outweighs them (GridCompaction.cpp).
    void MaybeCompact();

    // Row r's record is pages[r / PageRows][r % PageRows], or null; a null page holds no record.
    std::vector<char**> pages;
    GridArena arena;
    std::size_t liveBytes = 0;
    std::size_t garbageBytes = 0;
};

} // namespace grid_store
