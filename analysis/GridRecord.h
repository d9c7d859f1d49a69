// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// One row of a StringGrid is one record, whose bytes are:
//
//   varint capacity   bytes available after this field for the body (at least the body's size)
//   kind              TextsKind or NumbersKind
//   texts:   varint cellCount, then cellCount x (varint length, bytes)
//   numbers: the decimal mark, then wavelength, A0 and At as 10 bytes each (the 80-bit values)
//
// A record of numbers is a results row: its cells are made from the numbers when they are read
// (ResultRowCache.h), so a million-row table keeps 33 bytes a row instead of its texts. This file reads and
// writes that layout; where the records live is GridRows.h's. The functions are inline because reading a
// table reads them for every cell.
namespace grid_store {

inline std::size_t VarintSize(std::size_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

inline char* PutVarint(char* out, std::size_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

inline const char* GetVarint(const char* in, std::size_t& value) {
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

// A record's body capacity and the size of its capacity field; Total() is all the bytes it takes.
struct RecordSpan {
    std::size_t capacity;
    std::size_t headerSize;
    std::size_t Total() const { return headerSize + capacity; }
};

inline RecordSpan ReadSpan(const char* record) {
    std::size_t capacity = 0;
    const char* body = GetVarint(record, capacity);
    return {capacity, static_cast<std::size_t>(body - record)};
}

// The body of a record: its kind byte, then the rest.
inline const char* RecordBody(const char* record) {
    return record + ReadSpan(record).headerSize;
}

inline constexpr char TextsKind = 0;
inline constexpr char NumbersKind = 1;
inline constexpr std::size_t RealBytes = 10;
inline constexpr std::size_t NumbersBody = 2 + 3 * RealBytes;

// The numbers of a results row.
struct RowNumbers {
    Real numbers[3];
    char mark;
};

inline RowNumbers ReadNumbers(const char* body) {
    RowNumbers row{};
    row.mark = body[1];
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(&row.numbers[i], body + 2 + i * RealBytes, RealBytes);
    }
    return row;
}

inline void PutNumbers(char* body, const RowNumbers& row) {
    body[0] = NumbersKind;
    body[1] = row.mark;
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(body + 2 + i * RealBytes, &row.numbers[i], RealBytes);
    }
}

// Writes `count` cells (varint length, bytes) at `out`; returns the end.
inline char* PutCells(char* out, const std::string_view* texts, std::size_t count) {
    for (std::size_t c = 0; c < count; ++c) {
        out = PutVarint(out, texts[c].size());
        if (!texts[c].empty()) {
            std::memcpy(out, texts[c].data(), texts[c].size());
        }
        out += texts[c].size();
    }
    return out;
}

// Cell `col` of a body of texts; empty past its cells.
inline std::string_view TextsCell(const char* body, std::size_t col) {
    std::size_t cellCount = 0;
    const char* p = GetVarint(body + 1, cellCount);
    if (col >= cellCount) {
        return {};
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < col; ++i) {
        p = GetVarint(p, length) + length;
    }
    p = GetVarint(p, length);
    return {p, length};
}

// Cells 0 .. n - 1 of a body of texts into `out`, those past its cells empty.
inline void TextsCells(const char* body, std::string_view* out, std::size_t n) {
    std::size_t cellCount = 0;
    const char* p = GetVarint(body + 1, cellCount);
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
}

} // namespace grid_store
