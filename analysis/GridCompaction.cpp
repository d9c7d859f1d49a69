// SPDX-License-Identifier: GPL-3.0-or-later
// When and how a grid gives back the space of records it no longer uses.
#include "analysis/GridRows.h"

#include "analysis/Errors.h"

#include <cstring>
#include <utility>

namespace grid_store {

namespace {

// Compaction waits until garbage is at least this large as well as larger than the live records: a small
// table is never copied, and a compaction copies fewer bytes than were thrown away since the last one.
constexpr std::size_t MinGarbageForCompaction = std::size_t{32} << 20;

} // namespace

void GridRows::MaybeCompact() {
    if (garbageBytes < MinGarbageForCompaction || garbageBytes <= liveBytes) {
        return;
    }
    // Room for every block's bookkeeping up front, so that giving up half way allocates nothing.
    const std::size_t most = arena.MostBlocksFor(liveBytes);
    GridArena fresh;
    if (!fresh.ReserveBlocks(most) || !arena.ReserveBlocks(most)) {
        return;
    }
    std::size_t moved = 0;
    try {
        ForEachRecord(0, [&](char*& record) {
            const std::size_t total = ReadSpan(record).Total();
            char* at = fresh.Allocate(total);
            std::memcpy(at, record, total);
            record = at;
            moved += total;
        });
    } catch (const OutOfMemoryError&) {
        // Compaction only saves memory: keep both arenas, the moved records' old copies are garbage now.
        arena.TakeBlocks(fresh);
        garbageBytes += moved;
        return;
    }
    arena = std::move(fresh);
    garbageBytes = 0;
}

} // namespace grid_store
