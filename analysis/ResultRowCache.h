// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/ResultRow.h"

#include <cstddef>
#include <cstdint>

// The texts of the results rows that a thread read last. A grid keeps a results row as its numbers
// (GridRecord.h); reading a cell of it makes the cell's text here, in a ResultRow of the reading thread's
// own, where the row's other cells are made when they are read in turn.
namespace grid_store {

// Each thread keeps the rows it read last, of all grids together.
inline constexpr std::size_t CachedResultRows = 8;

// A stamp that no grid had before: a grid takes a new one whenever it changes, so that no cached text
// outlives the row it was made from. Safe from any thread.
std::uint64_t NewGridStamp();

// The results row `row` of the grid whose current stamp is `stamp`, its numbers the body of its record
// (numbersBody). Its texts stay valid until this thread has asked for CachedResultRows different other rows
// since it last asked for this one, or the stamp is out of date: the least recently asked-for row gives way.
//   rows 1 to 8, then 1 again, then 9: row 2 gives way, and texts of row 1 stay valid
ResultRow& CachedResultRow(std::uint64_t stamp, std::size_t row, const char* numbersBody);

} // namespace grid_store
