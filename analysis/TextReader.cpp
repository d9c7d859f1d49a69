// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/TextReader.h"

#include "analysis/DecimalScan.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <string_view>

namespace {
constexpr std::size_t MaxTokenLength = 64;

// The line ends among p[0 .. n): every LF, and every CR that is not followed by an LF inside the run (a CR
// LF pair is one line end, counted at its LF). A CR in the last byte counts. Sixteen bytes at a time: a
// million-line file is counted in a few milliseconds.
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

void TextReader::SkipLine() {
    const char* const from = text.data() + pos;
    const std::size_t left = text.size() - pos;
    const char* p = from;
    const char* const stop = from + left;
    while (p != stop && *p != '\r' && *p != '\n') {
        ++p;
    }
    if (p == stop) {
        pos = text.size();
        return;
    }
    pos = static_cast<std::size_t>(p - text.data()) + 1;
    if (*p == '\r' && pos < text.size() && text[pos] == '\n') {
        ++pos;
    }
}

Real TextReader::ReadReal() {
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= 32) {
        ++pos;
    }
    if (pos >= text.size()) {
        return 0;
    }
    const char* const token = text.data() + pos;
    const std::size_t limit = std::min(text.size() - pos, MaxTokenLength);
    std::size_t length = 0;
    while (length<limit&& static_cast<unsigned char>(token[length])> 32) {
        ++length;
    }
    pos += length;
    Real value = 0;
    if (!ParseRealToken(token, length, value)) {
        invalidNumber = true;
    }
    return value;
}

std::int64_t TextReader::CountLines() {
    const std::size_t n = text.size() - pos;
    const char* const p = text.data() + pos;
    pos = text.size();
    if (n == 0) {
        return 0;
    }
    // A last line without a line end still counts, whatever its last byte is.
    const char last = p[n - 1];
    return CountLineEnds(p, n) + (last != '\r' && last != '\n' ? 1 : 0);
}

void TextReader::Check() {
    if (invalidNumber) {
        invalidNumber = false;
        throw IoError(IoCode::InvalidNumber);
    }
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
