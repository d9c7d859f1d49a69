// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/BinaryFormats.h"

#include "import/InstrumentText.h"
#include "import/TextDecoding.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace {

using namespace std::string_view_literals;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Where the first line that holds a NUL in the midst of its bytes begins in `text`, npos for none. Most
// texts hold no NUL at all, and are passed over by one search for the byte.
std::size_t BinaryNulLineStart(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, '\0', text.size() - from);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        while (pos < text.size() && !IsLineEnd(text[pos])) {
            if (text[pos] != '\0' && !IsBlank(text[pos])) {
                // The line begins after the last line end before its first NUL.
                const std::size_t end = text.find_last_of("\r\n", pos);
                return end == std::string_view::npos ? 0 : end + 1;
            }
            ++pos;
        }
        from = pos;
    }
    return std::string_view::npos;
}

// The number of the line that begins at `offset`, as LineCursor numbers it: one more than the line ends
// before it, CR LF counted once.
std::uint32_t LineNumberAt(std::string_view text, std::size_t offset) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++ends;
        }
    }
    // A text of more lines than a line number can count is refused by the readers before its numbers
    // matter; the count stops at the largest.
    constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ends < most ? ends + 1 : most);
}

// True when the first `size` bytes hold NUL bytes in the midst of a line, as no text does.
bool HoldsBinaryNul(std::string_view bytes, std::size_t size) {
    return BinaryNulLineStart(bytes.substr(0, size)) != std::string_view::npos;
}

// The version byte (the second) of each form, and the size of its fixed header.
constexpr char SpcNewLeastFirst = '\x4B';
constexpr char SpcNewMostFirst = '\x4C';
constexpr char SpcOld = '\x4D';
constexpr std::size_t SpcNewHeaderSize = 512;
constexpr std::size_t SpcOldHeaderSize = 256;

bool IsSpc(std::string_view bytes) {
    if (bytes.size() < 2) {
        return false;
    }
    const char version = bytes[1];
    if (version != SpcNewLeastFirst && version != SpcNewMostFirst && version != SpcOld) {
        return false;
    }
    const std::size_t header = version == SpcOld ? SpcOldHeaderSize : SpcNewHeaderSize;
    // Text of UTF-16 without a byte-order mark holds a NUL at every other byte; the high byte of a "K",
    // "L" or "M" first would make a version byte.
    return bytes.size() >= header && HoldsBinaryNul(bytes, header) && TextEncodingName(bytes).empty();
}

// The fixed header of an SPA file and the list of its parts after it lie within its first KiB.
constexpr std::size_t SpaHeadSize = 1024;

bool IsSpa(std::string_view bytes) {
    return bytes.starts_with("Spectral Data File"sv) && HoldsBinaryNul(bytes, SpaHeadSize);
}

// The HDF5 signature stands at the start of the file, or after a user block of 512 bytes or any power of 2
// times that.
bool IsHdf5(std::string_view bytes) {
    constexpr std::string_view signature = "\x89HDF\r\n\x1A\n"sv;
    if (bytes.starts_with(signature)) {
        return true;
    }
    for (std::size_t offset = 512; offset < bytes.size() && offset <= bytes.size() - signature.size();
         offset *= 2) {
        if (bytes.substr(offset, signature.size()) == signature) {
            return true;
        }
    }
    return false;
}

struct Signature {
    std::string_view start;
    std::string_view kind;
};

constexpr std::string_view Zip = "a ZIP archive";

// The first bytes of each format whose signature alone tells it from text.
constexpr Signature Signatures[] = {
    {"PK\x03\x04"sv, Zip},
    {"PK\x05\x06"sv, Zip}, // an empty archive: its end record alone
    {"PK\x07\x08"sv, Zip}, // the first part of a spanned or split archive
    // A split archive of one part only; the marker alone, "PK00", could start a line of text.
    {"PK00PK\x03\x04"sv, Zip},
    {"\x89PNG\r\n\x1A\n"sv, "a PNG image"},
    {"\xFF\xD8\xFF"sv, "a JPEG image"},
    {"GIF87a"sv, "a GIF image"},
    {"GIF89a"sv, "a GIF image"},
    {"%PDF-"sv, "a PDF document"},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "an OLE2 compound file (.xls)"},
};

constexpr std::string_view NotTextAdvice =
    ", not text: export the spectrum as text (CSV or TXT) from the instrument's program";

} // namespace

std::optional<std::string_view> BinaryFormatOf(std::string_view bytes) noexcept {
    for (const Signature& signature : Signatures) {
        if (bytes.starts_with(signature.start)) {
            return signature.kind;
        }
    }
    if (IsHdf5(bytes)) {
        return "an HDF5 file";
    }
    if (IsSpc(bytes)) {
        return "an SPC spectrum file (GRAMS)";
    }
    if (IsSpa(bytes)) {
        return "an OMNIC SPA spectrum file";
    }
    return std::nullopt;
}

std::optional<std::uint32_t> BinaryNulLine(std::string_view text) noexcept {
    const std::size_t start = BinaryNulLineStart(text);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    return LineNumberAt(text, start);
}

std::string NotTextRefusal(std::string_view kind) {
    return std::string(kind).append(NotTextAdvice);
}

std::string NotTextRefusal(std::uint32_t nulLine) {
    return ("binary data (NUL bytes on line " + std::to_string(nulLine) + ")").append(NotTextAdvice);
}
