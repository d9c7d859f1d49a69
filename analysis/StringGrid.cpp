// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StringGrid.h"

#include "analysis/Errors.h"
#include "analysis/LargePages.h"
#include "analysis/NumberText.h"
#include "analysis/ResultRow.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

// Storage layout
//
// Every written row is one record in a byte arena made of large blocks that never move:
//
//   varint capacity   bytes available after this field for the body (at least the body's size)
//   kind              TextsKind or NumbersKind
//   texts:   varint cellCount, then cellCount x (varint length, bytes)
//   numbers: the decimal mark, then wavelength, A0 and At as 10 bytes each (the 80-bit values)
//
// A row of numbers is a results row: its cells are made from the numbers when they are read, into a small
// cache of each reading thread, so a million-row table keeps 33 bytes a row instead of its texts.
//
// A row slot holds a pointer to its record, or null for a row that was never written. Writing a row builds
// the new record; it goes over the old one when it fits, otherwise at the arena's end, and the old one then
// becomes garbage. When garbage outgrows the live records the live ones are copied into fresh blocks.
//
// Row slots live in pages of PageRows slots, made when a row of the page is first written, so a large
// RowCount costs nothing until its rows are written and dropping rows skips pages never used.

namespace {

constexpr std::size_t BlockSize = std::size_t{4} << 20;
// Records at least this large get a block of their own, so a big text never wastes a block's tail.
constexpr std::size_t LargeRecord = BlockSize / 4;
// Compaction waits until garbage is at least this large as well as larger than the live records.
constexpr std::size_t MinGarbageForCompaction = std::size_t{32} << 20;
constexpr unsigned PageShift = 12;
constexpr std::size_t PageRows = std::size_t{1} << PageShift;

std::size_t VarintSize(std::size_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

char* PutVarint(char* out, std::size_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

const char* GetVarint(const char* in, std::size_t& value) {
    std::size_t result = 0;
    unsigned shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*in++);
        result |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80) {
            break;
        }
        shift += 7;
    }
    value = result;
    return in;
}

std::size_t CheckedAdd(std::size_t a, std::size_t b) {
    if (a > std::numeric_limits<std::size_t>::max() - b) {
        throw OutOfMemoryError();
    }
    return a + b;
}

// The record's body size (cell count and cells) and its total size including the capacity field.
struct RecordSpan {
    std::size_t capacity;
    std::size_t headerSize;
    std::size_t Total() const { return headerSize + capacity; }
};

RecordSpan ReadSpan(const char* record) {
    std::size_t capacity = 0;
    const char* body = GetVarint(record, capacity);
    return {capacity, static_cast<std::size_t>(body - record)};
}

constexpr char TextsKind = 0;
constexpr char NumbersKind = 1;
constexpr std::size_t RealBytes = 10;
constexpr std::size_t NumbersBody = 2 + 3 * RealBytes;

// The numbers of a results row.
struct RowNumbers {
    Real numbers[3];
    char mark;
};

RowNumbers ReadNumbers(const char* body) {
    RowNumbers row{};
    row.mark = body[1];
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(&row.numbers[i], body + 2 + i * RealBytes, RealBytes);
    }
    return row;
}

void PutNumbers(char* body, const RowNumbers& row) {
    body[0] = NumbersKind;
    body[1] = row.mark;
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(body + 2 + i * RealBytes, &row.numbers[i], RealBytes);
    }
}

// The texts of results rows that this thread read last. A view of a cell stays valid while its entry does:
// until the grid changes (its stamp) or CachedRows other results rows were read since.
constexpr std::size_t CachedRows = 8;

struct CachedRow {
    std::uint64_t stamp = 0; // 0: empty
    std::size_t row = 0;
    RowNumbers numbers{};
    bool haveValues = false;
    Real values[ResultRow::Columns];
    std::uint16_t made = 0; // cells whose text is made
    std::uint8_t length[ResultRow::Columns];
    char text[ResultRow::Columns][MaxNumberTextLength];

    std::string_view Cell(std::size_t c) {
        if ((made & (1u << c)) == 0) {
            Real value = 0;
            if (c < 3) {
                value = numbers.numbers[c];
            } else {
                if (!haveValues) {
                    ResultRow::Values(numbers.numbers[0], numbers.numbers[1], numbers.numbers[2], values);
                    haveValues = true;
                }
                value = values[c];
            }
            // Column 7 is usually column 5's number, reached another way: equal numbers, equal texts.
            constexpr std::size_t Absorbed = 7;
            constexpr std::size_t Complement = 5;
            if (c == Absorbed && (made & (1u << Complement)) != 0 && value == values[Complement]) {
                std::memcpy(text[c], text[Complement], length[Complement]);
                length[c] = length[Complement];
            } else {
                length[c] = static_cast<std::uint8_t>(NumberToText(value, text[c], numbers.mark));
            }
            made = static_cast<std::uint16_t>(made | (1u << c));
        }
        return {text[c], length[c]};
    }
};

thread_local CachedRow cachedRows[CachedRows];
thread_local std::size_t nextCachedRow = 0;

CachedRow& CachedResultRow(std::uint64_t stamp, std::size_t row, const char* body) {
    for (CachedRow& entry : cachedRows) {
        if (entry.stamp == stamp && entry.row == row) {
            return entry;
        }
    }
    CachedRow& entry = cachedRows[nextCachedRow];
    nextCachedRow = (nextCachedRow + 1) % CachedRows;
    entry.stamp = stamp;
    entry.row = row;
    entry.numbers = ReadNumbers(body);
    entry.haveValues = false;
    entry.made = 0;
    return entry;
}

// Every change of any grid gets a new stamp, so that no cached text outlives the row it was made from.
std::atomic<std::uint64_t> lastStamp{0};

} // namespace

struct StringGrid::Impl {
    struct Block {
        char* data;
        std::size_t size;
        std::size_t used;
        bool mapped; // a large-page block of BlockSize bytes, else from malloc
    };

    std::int32_t colCount = 1;
    std::int32_t rowCount = 1;
    std::uint64_t stamp = 0;

    void Changed() { stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Row r's record is pages[r / PageRows][r % PageRows], or null; a null page holds no record.
    std::vector<char**> pages;

    std::vector<Block> blocks;
    std::size_t liveBytes = 0;
    std::size_t garbageBytes = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        FreeBlocks(blocks);
        for (char** page : pages) {
            std::free(page);
        }
    }

    char* Record(std::size_t row) const {
        const std::size_t p = row >> PageShift;
        return p < pages.size() && pages[p] != nullptr ? pages[p][row & (PageRows - 1)] : nullptr;
    }

    // The slot of a row inside the bounds, making its page when needed.
    char*& Slot(std::size_t row) {
        char**& page = pages[row >> PageShift];
        if (page == nullptr) {
            page = static_cast<char**>(std::calloc(PageRows, sizeof(char*)));
            if (page == nullptr) {
                throw OutOfMemoryError();
            }
        }
        return page[row & (PageRows - 1)];
    }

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

    static void FreeBlocks(std::vector<Block>& list) {
        for (auto& block : list) {
            if (block.mapped) {
                UnmapLargeBlock(block.data, block.size);
            } else {
                std::free(block.data);
            }
        }
        list.clear();
    }

    // Room for `size` bytes in `list`; the bytes are not initialised. Throws OutOfMemoryError.
    static char* Allocate(std::vector<Block>& list, std::size_t size) {
        if (!list.empty() && size < LargeRecord) {
            Block& last = list.back();
            if (last.size - last.used >= size) {
                char* at = last.data + last.used;
                last.used += size;
                return at;
            }
        }
        const bool large = size >= LargeRecord;
        const std::size_t blockSize = large ? size : BlockSize;
        try {
            list.reserve(list.size() + 1);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryError();
        }
        char* data = large ? static_cast<char*>(std::malloc(blockSize)) : MapLargeBlock(blockSize);
        if (data == nullptr) {
            throw OutOfMemoryError();
        }
        // A record with a block of its own goes before the block that small records are filling.
        if (large && !list.empty()) {
            list.insert(list.end() - 1, Block{data, blockSize, size, false});
        } else {
            list.push_back(Block{data, blockSize, size, !large});
        }
        return data;
    }

    // Makes room for rows 0 .. count - 1; forgets rows from `count` on, which are never read again.
    void ResizeRowSlots(std::size_t count) {
        const std::size_t pageCount = (count + PageRows - 1) >> PageShift;
        if (pageCount > pages.size()) {
            try {
                pages.resize(pageCount, nullptr);
            } catch (const std::bad_alloc&) {
                throw OutOfMemoryError();
            } catch (const std::length_error&) {
                throw OutOfMemoryError();
            }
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

    // Copies the live records into fresh blocks once garbage outweighs them.
    void MaybeCompact() {
        if (garbageBytes < MinGarbageForCompaction || garbageBytes <= liveBytes) {
            return;
        }
        // Room for every block descriptor up front, so that giving up half way allocates nothing. A shared
        // block ends with less than LargeRecord unused; records of their own keep blocks of their own.
        std::size_t ownBlocks = 0;
        for (const auto& block : blocks) {
            ownBlocks += block.mapped ? 0 : 1;
        }
        const std::size_t most = liveBytes / (BlockSize - LargeRecord) + 1 + ownBlocks;
        std::vector<Block> fresh;
        try {
            fresh.reserve(most);
            blocks.reserve(blocks.size() + most);
        } catch (const std::bad_alloc&) {
            return;
        }
        std::size_t moved = 0;
        try {
            ForEachRecord(0, [&](char*& record) {
                const std::size_t total = ReadSpan(record).Total();
                char* at = Allocate(fresh, total);
                std::memcpy(at, record, total);
                record = at;
                moved += total;
            });
        } catch (const OutOfMemoryError&) {
            // Compaction only saves memory: keep both arenas, the moved records' old copies are garbage now.
            blocks.insert(blocks.end(), fresh.begin(), fresh.end());
            garbageBytes += moved;
            return;
        }
        FreeBlocks(blocks);
        blocks = std::move(fresh);
        garbageBytes = 0;
    }

    // Writes row `row`: cells 0 .. count - 1 from `texts`, then the old record's cells from `count` on, up to
    // keepCount cells in all.
    void WriteRow(std::size_t row, const std::string_view* texts, std::size_t count, std::size_t keepCount) {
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
                try {
                    merged.reserve(cellCount);
                } catch (const std::bad_alloc&) {
                    throw OutOfMemoryError();
                } catch (const std::length_error&) {
                    throw OutOfMemoryError();
                }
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
                        WriteRowFromCopies(row, texts, count, keepCount);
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
        char* record = Allocate(blocks, total);
        char* out = PutVarint(record, body);
        *out++ = TextsKind;
        out = PutVarint(out, cellCount);
        out = PutCells(out, texts, count);
        if (tailBytes > 0) {
            std::memcpy(out, tail, tailBytes);
        }
        Replace(slot, old, record, total);
    }

    // Puts a new record of `total` bytes in the row's slot in place of `old` (or of nothing).
    void Replace(char*& slot, const char* old, char* record, std::size_t total) {
        if (old != nullptr) {
            const std::size_t oldTotal = ReadSpan(old).Total();
            liveBytes -= oldTotal;
            garbageBytes += oldTotal;
        }
        liveBytes += total;
        slot = record;
        MaybeCompact();
    }

    void WriteNumbers(std::size_t row, const RowNumbers& numbers) {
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
        char* record = Allocate(blocks, total);
        PutNumbers(PutVarint(record, NumbersBody), numbers);
        Replace(slot, old, record, total);
    }

    void WriteRowFromCopies(std::size_t row, const std::string_view* texts, std::size_t count,
                            std::size_t keepCount) {
        std::string copy;
        std::vector<std::string_view> views;
        try {
            std::size_t bytes = 0;
            for (std::size_t c = 0; c < count; ++c) {
                bytes = CheckedAdd(bytes, texts[c].size());
            }
            copy.reserve(bytes);
            views.reserve(count);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryError();
        } catch (const std::length_error&) {
            throw OutOfMemoryError();
        }
        for (std::size_t c = 0; c < count; ++c) {
            copy.append(texts[c]);
        }
        std::size_t at = 0;
        for (std::size_t c = 0; c < count; ++c) {
            views.emplace_back(copy.data() + at, texts[c].size());
            at += texts[c].size();
        }
        // The copies lie outside the grid, so this cannot come back here.
        WriteRow(row, views.data(), count, keepCount);
    }

    static char* PutCells(char* out, const std::string_view* texts, std::size_t count) {
        for (std::size_t c = 0; c < count; ++c) {
            out = PutVarint(out, texts[c].size());
            if (!texts[c].empty()) {
                std::memcpy(out, texts[c].data(), texts[c].size());
            }
            out += texts[c].size();
        }
        return out;
    }
};

StringGrid::StringGrid(std::int32_t colCount, std::int32_t rowCount) : impl(new Impl) {
    impl->colCount = std::max(colCount, 1);
    impl->rowCount = std::max(rowCount, 1);
    impl->Changed();
    try {
        impl->ResizeRowSlots(static_cast<std::size_t>(impl->rowCount));
    } catch (...) {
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
    impl->colCount = std::max(count, 1);
}

void StringGrid::SetRowCount(std::int32_t count) {
    count = std::max(count, 1);
    impl->ResizeRowSlots(static_cast<std::size_t>(count));
    impl->rowCount = count;
    impl->Changed();
}

std::string_view StringGrid::CellText(std::int32_t col, std::int32_t row) const {
    if (col < 0 || row < 0 || col >= impl->colCount || row >= impl->rowCount) {
        return {};
    }
    const auto r = static_cast<std::size_t>(row);
    const char* p = impl->Record(r);
    if (p == nullptr) {
        return {};
    }
    p += ReadSpan(p).headerSize;
    const auto c = static_cast<std::size_t>(col);
    if (*p == NumbersKind) {
        return c < ResultRow::Columns ? CachedResultRow(impl->stamp, r, p).Cell(c) : std::string_view();
    }
    std::size_t cellCount = 0;
    p = GetVarint(p + 1, cellCount);
    if (c >= cellCount) {
        return {};
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < c; ++i) {
        p = GetVarint(p, length) + length;
    }
    p = GetVarint(p, length);
    return {p, length};
}

std::int32_t StringGrid::RowTexts(std::int32_t row, std::span<std::string_view> out) const {
    const std::size_t n = std::min(out.size(), static_cast<std::size_t>(impl->colCount));
    std::size_t cellCount = 0;
    const char* p = nullptr;
    if (row >= 0 && row < impl->rowCount) {
        p = impl->Record(static_cast<std::size_t>(row));
    }
    if (p != nullptr) {
        p += ReadSpan(p).headerSize;
        if (*p == NumbersKind) {
            CachedRow& cached = CachedResultRow(impl->stamp, static_cast<std::size_t>(row), p);
            for (std::size_t c = 0; c < n; ++c) {
                out[c] = c < ResultRow::Columns ? cached.Cell(c) : std::string_view();
            }
            return static_cast<std::int32_t>(n);
        }
        p = GetVarint(p + 1, cellCount);
    }
    for (std::size_t c = 0; c < n; ++c) {
        if (c < cellCount) {
            std::size_t length = 0;
            p = GetVarint(p, length);
            out[c] = {p, length};
            p += length;
        } else {
            out[c] = {};
        }
    }
    return static_cast<std::int32_t>(n);
}

bool StringGrid::ResultRowValues(std::int32_t row, Real (&values)[10], char& mark) const {
    static_assert(ResultRow::Columns == 10);
    if (row < 0 || row >= impl->rowCount) {
        return false;
    }
    const char* p = impl->Record(static_cast<std::size_t>(row));
    if (p == nullptr) {
        return false;
    }
    p += ReadSpan(p).headerSize;
    if (*p != NumbersKind) {
        return false;
    }
    const RowNumbers numbers = ReadNumbers(p);
    ResultRow::Values(numbers.numbers[0], numbers.numbers[1], numbers.numbers[2], values);
    mark = numbers.mark;
    return true;
}

void StringGrid::SetRowTexts(std::int32_t row, std::span<const std::string_view> texts) {
    if (row < 0 || row >= impl->rowCount || texts.empty()) {
        return;
    }
    const std::size_t count = std::min(texts.size(), static_cast<std::size_t>(impl->colCount));
    impl->WriteRow(static_cast<std::size_t>(row), texts.data(), count,
                   static_cast<std::size_t>(impl->colCount));
    impl->Changed();
}

void StringGrid::SetResultRow(std::int32_t row, Real wavelength, Real a0, Real at, char mark) {
    if (row < 0 || row >= impl->rowCount) {
        return;
    }
    impl->WriteNumbers(static_cast<std::size_t>(row), {{wavelength, a0, at}, mark});
    impl->Changed();
}

std::size_t StringGrid::MemoryBytes() const {
    std::size_t bytes = sizeof(Impl) + impl->pages.capacity() * sizeof(char**);
    for (char** page : impl->pages) {
        bytes += page != nullptr ? PageRows * sizeof(char*) : 0;
    }
    bytes += impl->blocks.capacity() * sizeof(Impl::Block);
    for (const auto& block : impl->blocks) {
        bytes += block.used;
    }
    return bytes;
}
