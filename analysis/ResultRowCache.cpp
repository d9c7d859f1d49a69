// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultRowCache.h"

#include "analysis/GridRecord.h"

#include <atomic>

namespace grid_store {

namespace {

// Looks up a row in the calling thread's own small table by grid stamp and row number; on a miss,
// the entry asked for longest ago is refilled from the row's record.
struct CachedRow {
    std::uint64_t stamp = 0; // 0: empty
    std::size_t row = 0;
    std::uint64_t lastAsked = 0;
    ResultRow cells;
};

thread_local CachedRow cachedRows[CachedResultRows];
thread_local std::uint64_t asks = 0;

std::atomic<std::uint64_t> lastStamp{0};

} // namespace

std::uint64_t NewGridStamp() {
    // Relaxed order is enough, as only uniqueness matters; the first stamp is 1, leaving 0 for
    // empty entries.
    return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

ResultRow& CachedResultRow(std::uint64_t stamp, std::size_t row, const char* numbersBody) {
    ++asks;
    CachedRow* oldest = &cachedRows[0];
    for (CachedRow& entry : cachedRows) {
        if (entry.stamp == stamp && entry.row == row) {
            entry.lastAsked = asks;
            return entry.cells;
        }
        // Unused entries still have lastAsked 0, below any real ask, so they are filled before a
        // held row gives way.
        if (entry.lastAsked < oldest->lastAsked) {
            oldest = &entry;
        }
    }
    const RowNumbers numbers = ReadNumbers(numbersBody);
    oldest->stamp = stamp;
    oldest->row = row;
    oldest->lastAsked = asks;
    oldest->cells.Keep(numbers.numbers[0], numbers.numbers[1], numbers.numbers[2], numbers.mark);
    return oldest->cells;
}

} // namespace grid_store
