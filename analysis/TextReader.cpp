// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/TextReader.h"

#include "analysis/DecimalScan.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <emmintrin.h>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <unistd.h>

namespace {
constexpr std::size_t MaxTokenLength = 64;
constexpr char EndOfText = 26;

// The line ends among p[0 .. n): every LF, and every CR that is not followed by an LF inside the run (a CR
// LF pair is one line end, counted at its LF). A CR in the last byte counts; the caller takes one off when
// the next run starts with an LF. Sixteen bytes at a time: a million-line file is counted in a few
// milliseconds.
std::int64_t CountLineEnds(const char* p, std::size_t n) {
    std::int64_t count = 0;
    std::size_t i = 0;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    while (n - i > 16) {
        // Byte counters, each step adding 1 where a line end is; summed before any can pass 255.
        __m128i counters = zero;
        const std::size_t rounds = std::min<std::size_t>((n - i - 1) / 16, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i ends =
                _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                             _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
            counters = _mm_sub_epi8(counters, ends);
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
    for (; i < n; ++i) {
        count += p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n')) ? 1 : 0;
    }
    return count;
}
} // namespace

TextReader::TextReader(const std::string& path) : path(path) {
    try {
        buffer.reset(new char[BufferSize]);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowIoError(errno, path);
    }
}

TextReader::~TextReader() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool TextReader::Fill() {
    pos = 0;
    end = 0;
    if (finished) {
        return false;
    }
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer.get(), BufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        pendingCode = errno;
        pendingIsErrno = true;
        return false;
    }
    if (got == 0) {
        finished = true;
        return false;
    }
    end = static_cast<std::size_t>(got);
    if (const void* stop = std::memchr(buffer.get(), EndOfText, end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.get());
        finished = true;
    }
    return end > 0;
}

void TextReader::SkipLine() {
    for (;;) {
        if (pos >= end && !Fill()) {
            return;
        }
        const char* const from = buffer.get() + pos;
        const char* const stop = buffer.get() + end;
        const char* p = from;
        while (p != stop && *p != '\r' && *p != '\n') {
            ++p;
        }
        if (p == stop) {
            pos = end;
            continue;
        }
        pos = static_cast<std::size_t>(p - buffer.get()) + 1;
        if (*p == '\r' && (pos < end || Fill()) && buffer[pos] == '\n') {
            ++pos;
        }
        return;
    }
}

Real TextReader::ReadReal() {
    for (;;) {
        while (pos < end && static_cast<unsigned char>(buffer[pos]) <= 32) {
            ++pos;
        }
        if (pos < end) {
            break;
        }
        if (!Fill()) {
            return 0;
        }
    }
    const char* token = buffer.get() + pos;
    std::size_t length = 0;
    const std::size_t limit = std::min(end - pos, MaxTokenLength);
    while (length<limit&& static_cast<unsigned char>(token[length])> 32) {
        ++length;
    }
    char joined[MaxTokenLength];
    if (length == end - pos && length < MaxTokenLength) {
        // The token may go on in the next buffer.
        std::memcpy(joined, token, length);
        token = joined;
        pos = end;
        while (length < MaxTokenLength && (pos < end || Fill()) &&
               static_cast<unsigned char>(buffer[pos]) > 32) {
            joined[length++] = buffer[pos++];
        }
    } else {
        pos += length;
    }
    Real value = 0;
    if (!ParseRealToken(token, length, value)) {
        pendingCode = IoCode::InvalidNumber;
        pendingIsErrno = false;
    }
    return value;
}

std::int64_t TextReader::CountLines() {
    std::int64_t count = 0;
    char last = 0; // the last byte of the text so far; 0 before the first
    while (pos < end || Fill()) {
        const char* p = buffer.get() + pos;
        const std::size_t n = end - pos;
        pos = end;
        // A CR at the end of the previous buffer and an LF at the start of this one are one line end.
        if (last == '\r' && p[0] == '\n') {
            --count;
        }
        count += CountLineEnds(p, n);
        last = p[n - 1];
    }
    // A last line without a line end still counts.
    return count + (last != 0 && last != '\r' && last != '\n' ? 1 : 0);
}

void TextReader::Check() {
    if (pendingCode == 0) {
        return;
    }
    const int code = pendingCode;
    const bool isErrno = pendingIsErrno;
    pendingCode = 0;
    pendingIsErrno = false;
    if (isErrno) {
        ThrowIoError(code, path);
    }
    throw IoError(code);
}

void TextReader::Close() {
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0 && errno != EINTR) {
        pendingCode = errno;
        pendingIsErrno = true;
    }
    Check();
}

bool ParseRealToken(const char* token, std::size_t length, Real& value) {
    const ScanResult scan = ScanDecimal(std::string_view(token, length), {'.', NumberSyntax::FileToken});
    switch (scan.status) {
    case ScanStatus::Number:
        value = scan.value;
        return true;
    case ScanStatus::NotANumber:
        return false;
    case ScanStatus::Overflow:
        break;
    }
    // Unlike a field text, a number beyond the range in the file is the overflow error, at once.
    SetupArithmetic();
    throw OverflowError();
}
