// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TextDecoding.h"

#include "analysis/Errors.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

enum class Encoding {
    AsItStands, // ASCII, UTF-8 without a mark, or bytes of any other kind, which are passed over as they are
    Utf8,
    Utf16Le,
    Utf16Be,
    Utf16LeUnmarked,
    Utf16BeUnmarked,
    Utf32Le,
    Utf32Be,
};

// How much of an unmarked file decides whether it is UTF-16, and the fewest code units that can.
constexpr std::size_t SampleBytes = 4096;
constexpr std::size_t FewestSampleUnits = 4;

// True when the code units at the start of `bytes`, in the order `bigEndian` says, can only be text of
// UTF-16 that its writer left without a byte-order mark. A text of ASCII or UTF-8 has no NUL bytes at every
// other position; NUL bytes padding a header field come in pairs (a NUL character, never text) and so refuse
// the whole file, as does any control character other than the line ends, a tab, a form feed or a Ctrl-Z.
bool LooksLikeUnmarkedUtf16(std::string_view bytes, bool bigEndian) {
    const std::size_t units = std::min(bytes.size(), SampleBytes) / 2;
    if (units < FewestSampleUnits) {
        return false;
    }
    const std::size_t high = bigEndian ? 0 : 1;
    std::size_t asciiUnits = 0;
    for (std::size_t i = 0; i < units; ++i) {
        if (bytes[2 * i + high] != '\0') {
            continue; // a character beyond U+00FF: a few are allowed, by the share below
        }
        const auto low = static_cast<unsigned char>(bytes[2 * i + 1 - high]);
        if ((low >= 0x20 && low < 0x7F) || low == '\t' || low == '\r' || low == '\n' || low == '\f' ||
            low == 0x1A) {
            ++asciiUnits;
        } else if (low < 0x20 || low == 0x7F) {
            return false;
        }
        // U+0080 to U+00FF (ä, µ, °) are neither for nor against.
    }
    return asciiUnits * 10 >= units * 9;
}

Encoding DetectEncoding(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (bytes.starts_with("\xFF\xFE\0\0"sv)) {
        return Encoding::Utf32Le;
    }
    if (bytes.starts_with("\0\0\xFE\xFF"sv)) {
        return Encoding::Utf32Be;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"sv)) {
        return Encoding::Utf8;
    }
    if (bytes.starts_with("\xFF\xFE"sv)) {
        return Encoding::Utf16Le;
    }
    if (bytes.starts_with("\xFE\xFF"sv)) {
        return Encoding::Utf16Be;
    }
    if (LooksLikeUnmarkedUtf16(bytes, false)) {
        return Encoding::Utf16LeUnmarked;
    }
    if (LooksLikeUnmarkedUtf16(bytes, true)) {
        return Encoding::Utf16BeUnmarked;
    }
    return Encoding::AsItStands;
}

template <bool bigEndian> unsigned CodeUnit(const unsigned char* p) {
    return bigEndian ? (unsigned{p[0]} << 8 | p[1]) : (unsigned{p[1]} << 8 | p[0]);
}

// The UTF-8 of the `units` code units at `in`, then U+FFFD when `oddByte` says a byte without its partner
// follows them. Returns the number of bytes; writes them to `out` only when `write`, so that a first pass
// finds the size to allocate once and a second fills it, both by this one loop.
template <bool bigEndian, bool write>
std::size_t Utf16ToUtf8(const unsigned char* in, std::size_t units, bool oddByte, char* out) {
    // Four code units at a time while all four are ASCII: their high bytes are 0 and their low bytes below
    // 0x80. The mask is laid out in the bytes' order, whatever the machine's.
    static constexpr unsigned char NonAsciiBytes[8] = {
        bigEndian ? 0xFF : 0x80, bigEndian ? 0x80 : 0xFF, bigEndian ? 0xFF : 0x80, bigEndian ? 0x80 : 0xFF,
        bigEndian ? 0xFF : 0x80, bigEndian ? 0x80 : 0xFF, bigEndian ? 0xFF : 0x80, bigEndian ? 0x80 : 0xFF};
    std::uint64_t nonAscii;
    std::memcpy(&nonAscii, NonAsciiBytes, sizeof nonAscii);
    constexpr std::size_t low = bigEndian ? 1 : 0;

    std::size_t n = 0;
    const auto put = [&](unsigned byte) {
        if constexpr (write) {
            out[n] = static_cast<char>(byte);
        }
        ++n;
    };
    const auto putThree = [&](unsigned c) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    };
    std::size_t i = 0;
    while (i < units) {
        while (i + 4 <= units) {
            std::uint64_t block;
            std::memcpy(&block, in + 2 * i, sizeof block);
            if ((block & nonAscii) != 0) {
                break;
            }
            if constexpr (write) {
                const unsigned char* p = in + 2 * i + low;
                out[n] = static_cast<char>(p[0]);
                out[n + 1] = static_cast<char>(p[2]);
                out[n + 2] = static_cast<char>(p[4]);
                out[n + 3] = static_cast<char>(p[6]);
            }
            n += 4;
            i += 4;
        }
        if (i == units) {
            break;
        }
        const unsigned c = CodeUnit<bigEndian>(in + 2 * i);
        ++i;
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            putThree(c);
        } else if (c < 0xDC00 && i < units && (CodeUnit<bigEndian>(in + 2 * i) & 0xFC00) == 0xDC00) {
            const unsigned scalar =
                0x10000 + ((c - 0xD800) << 10) + (CodeUnit<bigEndian>(in + 2 * i) - 0xDC00);
            ++i;
            put(0xF0 | scalar >> 18);
            put(0x80 | (scalar >> 12 & 0x3F));
            put(0x80 | (scalar >> 6 & 0x3F));
            put(0x80 | (scalar & 0x3F));
        } else {
            putThree(0xFFFD);
        }
    }
    if (oddByte) {
        putThree(0xFFFD);
    }
    return n;
}

template <bool bigEndian> void DecodeUtf16(std::string_view bytes, std::string& decoded) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const bool oddByte = bytes.size() % 2 != 0;
    const std::size_t size = Utf16ToUtf8<bigEndian, false>(in, units, oddByte, nullptr);
    WithOutOfMemoryError([&] {
        decoded.clear();
        decoded.resize(size);
    });
    Utf16ToUtf8<bigEndian, true>(in, units, oddByte, decoded.data());
}

} // namespace

std::string_view DecodeInstrumentText(std::string_view bytes, std::string& decoded,
                                      std::string_view fileName) {
    switch (DetectEncoding(bytes)) {
    case Encoding::Utf32Le:
    case Encoding::Utf32Be:
        throw ImportError(fileName, 0, "UTF-32 text is not read: save the file as UTF-8 or UTF-16");
    case Encoding::Utf16Le:
        DecodeUtf16<false>(bytes.substr(2), decoded);
        return decoded;
    case Encoding::Utf16Be:
        DecodeUtf16<true>(bytes.substr(2), decoded);
        return decoded;
    case Encoding::Utf16LeUnmarked:
        DecodeUtf16<false>(bytes, decoded);
        return decoded;
    case Encoding::Utf16BeUnmarked:
        DecodeUtf16<true>(bytes, decoded);
        return decoded;
    case Encoding::Utf8:
    case Encoding::AsItStands:
        break;
    }
    return WithoutByteOrderMark(bytes);
}

std::string_view TextEncodingName(std::string_view bytes) {
    switch (DetectEncoding(bytes)) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16Le:
        return "UTF-16LE";
    case Encoding::Utf16Be:
        return "UTF-16BE";
    case Encoding::Utf16LeUnmarked:
        return "UTF-16LE, no byte-order mark";
    case Encoding::Utf16BeUnmarked:
        return "UTF-16BE, no byte-order mark";
    case Encoding::Utf32Le:
        return "UTF-32LE";
    case Encoding::Utf32Be:
        return "UTF-32BE";
    case Encoding::AsItStands:
        break;
    }
    return "";
}
