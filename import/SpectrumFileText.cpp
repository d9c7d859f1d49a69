// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumFileText.h"

#include "analysis/DecimalScan.h"
#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

static_assert(MaxNumberTextLength <= MaxSpectrumNumberLength);

namespace {

using Wide = unsigned __int128;

// Significant digits tried at most. 21 give every value a text that is within half a unit of 10^-20 of
// it, but the reader rounds the digits beyond 2^64 and its scalings, so a value it cannot reach with 21
// digits may still be reached with a few more, through other roundings.
constexpr int MaxDigits = 27;
// Digits of the expansion below: enough to round to MaxDigits and to see the next digit.
constexpr int ExpansionDigits = MaxDigits + 5;
// Up to this many digits a text is tried only when it lies close to the value (see CanReadBack).
constexpr int CloseDigits = 17;

// The decimal expansion of a magnitude above 0: d1.d2d3... x 10^exponent (d1 not 0), rounded to
// ExpansionDigits digits.
struct Expansion {
    char digits[ExpansionDigits];
    int exponent;
};

Expansion ExpansionOf(Real magnitude) {
    // The C library rounds correctly. Its decimal point follows the process's locale (which the window
    // toolkit sets), so only the digits and the exponent are taken from its text.
    char text[ExpansionDigits + 16];
    std::snprintf(text, sizeof text, "%.*Le", ExpansionDigits - 1, magnitude);
    Expansion x{};
    int n = 0;
    const char* p = text;
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9' && n < ExpansionDigits) {
            x.digits[n++] = *p;
        }
    }
    x.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return x;
}

// The decimal digits of v, at least `width` of them (leading zeros), into the end of the buffer before
// `end`; returns where they begin.
char* WriteDigits64(std::uint64_t v, int width, char* end) {
    char* p = end;
    while (v != 0 || width > 0) {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
        --width;
    }
    return p;
}

// The decimal digits of m > 0; returns their number. One 128-bit division at most: the rest is done in
// 64 bits, which is several times faster.
int WriteDigits(Wide m, char* out) {
    constexpr std::uint64_t Pow10_19 = 10000000000000000000ULL;
    char buffer[48];
    char* const end = buffer + sizeof buffer;
    char* first;
    if (m >> 64 == 0) {
        first = WriteDigits64(static_cast<std::uint64_t>(m), 1, end);
    } else {
        first = WriteDigits64(static_cast<std::uint64_t>(m % Pow10_19), 19, end);
        first = WriteDigits64(static_cast<std::uint64_t>(m / Pow10_19), 0, first);
    }
    const auto n = static_cast<int>(end - first);
    std::memcpy(out, first, static_cast<std::size_t>(n));
    return n;
}

int WriteExponent(int exponent, char* out) {
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", exponent);
    std::memcpy(out, text, static_cast<std::size_t>(n));
    return n;
}

// The text of m x 10^e (m > 0), without a sign. The reader takes every digit written into its mantissa
// and the place of the mark and the exponent only into its scale, so the layout changes nothing of what
// it reads back, except the zeros written after the digits of an integer, which fixed notation takes into
// the mantissa: every text is read back as laid out here.
int Layout(Wide m, int e, char* out) {
    char digits[40];
    const int n = WriteDigits(m, digits);
    const int x = n - 1 + e; // the decimal exponent of the first digit
    char* p = out;
    if (x >= -4 && x <= 14) {
        if (e >= 0) {
            std::memcpy(p, digits, static_cast<std::size_t>(n));
            p += n;
            std::memset(p, '0', static_cast<std::size_t>(e));
            p += e;
        } else if (n + e > 0) {
            const int whole = n + e;
            std::memcpy(p, digits, static_cast<std::size_t>(whole));
            p += whole;
            *p++ = '.';
            std::memcpy(p, digits + whole, static_cast<std::size_t>(n - whole));
            p += n - whole;
        } else {
            *p++ = '0';
            *p++ = '.';
            std::memset(p, '0', static_cast<std::size_t>(-(n + e)));
            p += -(n + e);
            std::memcpy(p, digits, static_cast<std::size_t>(n));
            p += n;
        }
    } else {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        p += WriteExponent(x, p);
    }
    return static_cast<int>(p - out);
}

bool ReadsBackTo(std::string_view text, Real value) {
    const ScanResult scan = ScanDecimal(text, {'.', NumberSyntax::FileToken});
    return scan.status == ScanStatus::Number && std::memcmp(&scan.value, &value, 10) == 0;
}

// The search for the text of one magnitude: every text tried is laid out and read back by the spectrum
// reader's own scanner, and the best so far is kept.
class TextSearch {
  public:
    explicit TextSearch(Real magnitude) : target(magnitude), expansion(ExpansionOf(magnitude)) {}

    // Tries the texts of p significant digits; true once a text reads back exactly.
    bool TryLength(int p) {
        if (!CanReadBack(p)) {
            return false;
        }
        const int e = expansion.exponent - p + 1;
        Wide low = 0;
        for (int i = 0; i < p; ++i) {
            low = low * 10 + static_cast<unsigned>(expansion.digits[i] - '0');
        }
        // The correctly rounded digits first: when they read back exactly, theirs is the nearest text.
        const Wide nearest = low + (expansion.digits[p] >= '5' ? 1 : 0);
        if (Consider(nearest, e, ReadBack(nearest, e))) {
            return true;
        }
        // Else the least mantissa whose text reads back to the value or above, found by halving a bracket
        // that starts at the two neighbours of the value and widens until it holds it. Below 2^64 the
        // read-back never falls as the mantissa grows (the mantissa is exact and each scaling keeps the
        // order); beyond, the rounding of each further digit can break the order by a unit, which at
        // worst hides an exact text from the search.
        Wide lo = low;
        Wide hi = low + 1;
        Real loValue = ReadBack(lo, e);
        Real hiValue = ReadBack(hi, e);
        for (Wide step = 1; loValue >= target && lo > 0; step *= 2) {
            lo = step >= lo ? 0 : lo - step;
            loValue = ReadBack(lo, e);
        }
        for (Wide step = 1; hiValue < target; step *= 2) {
            hi += step;
            hiValue = ReadBack(hi, e);
        }
        while (hi - lo > 1) {
            const Wide mid = lo + (hi - lo) / 2;
            const Real midValue = ReadBack(mid, e);
            if (midValue >= target) {
                hi = mid;
                hiValue = midValue;
            } else {
                lo = mid;
                loValue = midValue;
            }
        }
        const bool exact = Consider(hi, e, hiValue);
        if (lo > 0) {
            Consider(lo, e, loValue);
        }
        return exact;
    }

    // The best text: drops the zeros at the end of its digits as long as the text still reads back to
    // the same value.
    int Write(char* out) {
        while (bestM % 10 == 0 && ReadBack(bestM / 10, bestE + 1) == bestValue) {
            bestM /= 10;
            ++bestE;
        }
        return Layout(bestM, bestE, out);
    }

  private:
    // A text of p digits has its read-back within a few units in the last place of what it writes (the
    // mantissa is exact below 2^64, each of at most three scalings and their powers of ten adds half a
    // unit). Unless digits p + 1 .. 17 of the value are all 0 or all 9, the nearest p-digit text lies at
    // least 10^(x-16) from it, x being its decimal exponent, which is more than 90 units in the last
    // place of a normal number: then no text of p digits can read back to it. A denormal's unit is
    // larger than its digits suggest: all its lengths are tried.
    bool CanReadBack(int p) const {
        if (p >= CloseDigits || target < std::numeric_limits<Real>::min()) {
            return true;
        }
        const char first = expansion.digits[p];
        if (first != '0' && first != '9') {
            return false;
        }
        for (int i = p + 1; i < CloseDigits; ++i) {
            if (expansion.digits[i] != first) {
                return false;
            }
        }
        return true;
    }

    // What the reader makes of the text of m x 10^e: 0 for m = 0, an infinity for a text beyond its range.
    static Real ReadBack(Wide m, int e) {
        if (m == 0) {
            return 0;
        }
        char text[64];
        const int length = Layout(m, e, text);
        const ScanResult scan = ScanDecimal(std::string_view(text, static_cast<std::size_t>(length)),
                                            {'.', NumberSyntax::FileToken});
        return scan.status == ScanStatus::Number ? scan.value : std::numeric_limits<Real>::infinity();
    }

    // Keeps m x 10^e when it reads back nearer than the best so far (ties keep the earlier, shorter
    // text); true when it reads back exactly. Two finite values this close differ exactly.
    bool Consider(Wide m, int e, Real readBack) {
        if (m == 0 || std::isinf(readBack)) {
            return false;
        }
        const Real distance = std::fabs(readBack - target);
        if (bestM == 0 || distance < bestDistance) {
            bestM = m;
            bestE = e;
            bestValue = readBack;
            bestDistance = distance;
        }
        return distance == 0;
    }

    Real target;
    Expansion expansion;
    Wide bestM = 0;
    int bestE = 0;
    Real bestValue = 0;
    Real bestDistance = 0;
};

} // namespace

int SpectrumNumberText(Real value, char* out) {
    if (std::isnan(value)) {
        throw InvalidOperationError();
    }
    char* p = out;
    if (std::signbit(value)) {
        *p++ = '-';
    }
    if (std::isinf(value)) {
        std::memcpy(p, "1E5120", 6);
        return static_cast<int>(p - out) + 6;
    }
    if (value == 0) {
        *p++ = '0';
        return static_cast<int>(p - out);
    }
    // Most values of a spectrum are read from short decimal texts. When the program's fifteen-digit text
    // (laid out as here, zeros at the end dropped) reads back exactly, no shorter text does: a text of
    // fewer digits reading back to the value would lie within a few units in its last place of it, and
    // rounding the value to fifteen digits would give that text's digits.
    char fifteen[MaxNumberTextLength];
    if (const int length = NumberToText(value, fifteen, '.');
        ReadsBackTo(std::string_view(fifteen, static_cast<std::size_t>(length)), value)) {
        std::memcpy(out, fifteen, static_cast<std::size_t>(length));
        return length;
    }
    TextSearch search(std::fabs(value));
    for (int digits = 1; digits <= MaxDigits && !search.TryLength(digits); ++digits) {
    }
    return static_cast<int>(p - out) + search.Write(p);
}

std::string SpectrumNumberText(Real value) {
    char text[MaxSpectrumNumberLength];
    const int length = SpectrumNumberText(value, text);
    return {text, static_cast<std::size_t>(length)};
}

std::string SpectrumFileText(const std::vector<CombinedRow>& rows) {
    try {
        if (rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            throw OutOfMemoryError();
        }
        std::string text;
        text.reserve(rows.size() * 48);
        // Finding a number's text takes a few microseconds: chunks of rows are written on the idle cores
        // and joined in order here.
        RunRowChunksInOrder<std::string>(
            0, static_cast<std::int32_t>(rows.size()),
            [&](std::int32_t first, std::int32_t stop) {
                std::string lines;
                lines.reserve(static_cast<std::size_t>(stop - first) * 48);
                char number[MaxSpectrumNumberLength];
                const auto append = [&](Real value, std::string_view end) {
                    lines.append(number, static_cast<std::size_t>(SpectrumNumberText(value, number)));
                    lines.append(end);
                };
                for (std::int32_t i = first; i < stop; ++i) {
                    const CombinedRow& row = rows[static_cast<std::size_t>(i)];
                    append(row.nm, "\t");
                    append(row.absBefore, "\t");
                    append(row.absAfter, "\r\n");
                }
                return lines;
            },
            [&](std::string&& lines, std::int32_t, std::int32_t) { text += lines; });
        return text;
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    } catch (const std::length_error&) {
        throw OutOfMemoryError();
    }
}
