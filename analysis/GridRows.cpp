// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/GridRows.h"

#include "analysis/Errors.h"
#include "analysis/ResultRow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

namespace grid_store {

namespace {

std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    if (a > std::numeric_limits<std::size_t>::max() - b) {
        throw OutOfMemoryError();
    }
    return a + b;
}

} // namespace

GridRows::~GridRows() {
    for (char** page : pages) {
        std::free(page);
    }
}

char*& GridRows::Slot(std::size_t row) {
    char**& page = pages[row >> PageShift];
    if (page == nullptr) {
        page = static_cast<char**>(std::calloc(PageRows, sizeof(char*)));
        if (page == nullptr) {
            throw OutOfMemoryError();
        }
    }
    return page[row & (PageRows - 1)];
}

void GridRows::Resize(std::size_t count) {
    const std::size_t pageCount = (count + PageRows - 1) >> PageShift;
    if (pageCount > pages.size()) {
        WithOutOfMemoryError([&] { pages.resize(pageCount, nullptr); });
        return;
    }
    ForEachRecord(count, [&](char*& record) {
        const std::size_t total = ReadSpan(record).Total();
        liveBytes -= total;
        garbageBytes += total;
        record = nullptr;
    });
    for (std::size_t p = pageCount; p < pages.size(); ++p) {
        std::free(pages[p]);
    }
    pages.resize(pageCount);
    if (pages.capacity() > 2 * pageCount + 64) {
        pages.shrink_to_fit();
    }
    MaybeCompact();
}

void GridRows::WriteTexts(std::size_t row, const std::string_view* texts, std::size_t count,
                          std::size_t keepCount) {
    char* old = Record(row);
    RecordSpan oldSpan{0, 0};
    std::size_t oldCount = 0;
    const char* oldCells = nullptr;
    ResultRow oldRow;
    std::vector<std::string_view> merged;
    if (old != nullptr) {
        oldSpan = ReadSpan(old);
        if (old[oldSpan.headerSize] == NumbersKind) {
            // A results row's cells become texts: the new ones, then its own from `count` on, kept as a
            // row of texts keeps its later cells. The old record then holds nothing that is kept.
            const RowNumbers numbers = ReadNumbers(old + oldSpan.headerSize);
            oldRow.Make(numbers.numbers[0], numbers.numbers[1], numbers.numbers[2], numbers.mark);
            const std::span<const std::string_view> oldTexts = oldRow.Texts();
            const std::size_t cellCount = std::max(count, std::min(oldTexts.size(), keepCount));
            WithOutOfMemoryError([&] { merged.reserve(cellCount); });
            merged.insert(merged.end(), texts, texts + count);
            for (std::size_t c = count; c < cellCount; ++c) {
                merged.push_back(oldTexts[c]);
            }
            texts = merged.data();
            count = cellCount;
        } else {
            oldCells = GetVarint(old + oldSpan.headerSize + 1, oldCount);

            // Texts that view this very record would be overwritten while being copied: copy them first.
            const char* oldEnd = old + oldSpan.Total();
            for (std::size_t c = 0; c < count; ++c) {
                if (!texts[c].empty() && texts[c].data() < oldEnd &&
                    texts[c].data() + texts[c].size() > old) {
                    WriteTextsFromCopies(row, texts, count, keepCount);
                    return;
                }
            }
        }
    }
    const std::size_t cellCount = std::max(count, std::min(oldCount, keepCount));

    std::size_t headBytes = 0;
    for (std::size_t c = 0; c < count; ++c) {
        headBytes = CheckedAdd(headBytes, CheckedAdd(VarintSize(texts[c].size()), texts[c].size()));
    }
    const char* tail = nullptr;
    std::size_t tailBytes = 0;
    if (cellCount > count) {
        const char* p = oldCells;
        std::size_t length = 0;
        for (std::size_t c = 0; c < count; ++c) {
            p = GetVarint(p, length) + length;
        }
        tail = p;
        for (std::size_t c = count; c < cellCount; ++c) {
            p = GetVarint(p, length) + length;
        }
        tailBytes = static_cast<std::size_t>(p - tail);
    }
    const std::size_t body = CheckedAdd(1 + VarintSize(cellCount), CheckedAdd(headBytes, tailBytes));

    if (old != nullptr && oldSpan.capacity >= body) {
        // Over the old record. The new cell count is never longer than the old when a tail survives, so
        // writing it cannot touch the tail; the tail moves first, then the head is written before it.
        old[oldSpan.headerSize] = TextsKind;
        char* out = PutVarint(old + oldSpan.headerSize + 1, cellCount);
        if (tailBytes > 0) {
            std::memmove(out + headBytes, tail, tailBytes);
        }
        PutCells(out, texts, count);
        return;
    }

    const std::size_t total = CheckedAdd(body, VarintSize(body));
    char*& slot = Slot(row); // its page first, so a failure leaves nothing half done
    char* record = arena.Allocate(total);
    char* out = PutVarint(record, body);
    *out++ = TextsKind;
    out = PutVarint(out, cellCount);
    out = PutCells(out, texts, count);
    if (tailBytes > 0) {
        std::memcpy(out, tail, tailBytes);
    }
    Replace(slot, old, record, total);
}

void GridRows::WriteTextsFromCopies(std::size_t row, const std::string_view* texts, std::size_t count,
                                    std::size_t keepCount) {
    std::string copy;
    std::vector<std::string_view> views;
    WithOutOfMemoryError([&] {
        std::size_t bytes = 0;
        for (std::size_t c = 0; c < count; ++c) {
            bytes = CheckedAdd(bytes, texts[c].size());
        }
        copy.reserve(bytes);
        views.reserve(count);
    });
    for (std::size_t c = 0; c < count; ++c) {
        copy.append(texts[c]);
    }
    std::size_t at = 0;
    for (std::size_t c = 0; c < count; ++c) {
        views.emplace_back(copy.data() + at, texts[c].size());
        at += texts[c].size();
    }
    // The copies lie outside the grid, so this cannot come back here.
    WriteTexts(row, views.data(), count, keepCount);
}

void GridRows::WriteNumbers(std::size_t row, const RowNumbers& numbers) {
    char* old = Record(row);
    if (old != nullptr) {
        const RecordSpan span = ReadSpan(old);
        if (span.capacity >= NumbersBody) {
            PutNumbers(old + span.headerSize, numbers);
            return;
        }
    }
    const std::size_t total = NumbersBody + VarintSize(NumbersBody);
    char*& slot = Slot(row);
    char* record = arena.Allocate(total);
    PutNumbers(PutVarint(record, NumbersBody), numbers);
    Replace(slot, old, record, total);
}

void GridRows::Replace(char*& slot, const char* old, char* record, std::size_t total) {
    if (old != nullptr) {
        const std::size_t oldTotal = ReadSpan(old).Total();
        liveBytes -= oldTotal;
        garbageBytes += oldTotal;
    }
    liveBytes += total;
    slot = record;
    MaybeCompact();
}

std::size_t GridRows::MemoryBytes() const {
    std::size_t bytes = pages.capacity() * sizeof(char**);
    for (char** page : pages) {
        bytes += page != nullptr ? PageRows * sizeof(char*) : 0;
    }
    return bytes + arena.MemoryBytes();
}

} // namespace grid_store
