// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SpectrumNumberText.h"

#include "analysis/DecimalScan.h"
#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/PowersOfTen.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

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

// The expansion by the C library, which rounds correctly (ties to even). Its decimal point follows the
// process's locale (which the window toolkit sets), so only the digits and the exponent are taken from its
// text.
Expansion PrintedExpansion(Real magnitude) {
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

// 10^k as integers, k = 0 .. 38.
constexpr auto WidePowersOfTen = [] {
    std::array<Wide, 39> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k != powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

// m / D into m, returning m % D, in 32-bit steps of 64-bit divisions by the constant D (below 2^32), which
// the compiler makes multiplications: a 128-bit division is a library call several times slower.
template <std::uint32_t D> std::uint32_t DivideBy(Wide& m) {
    const auto high = static_cast<std::uint64_t>(m >> 64);
    const auto low = static_cast<std::uint64_t>(m);
    std::uint64_t quotient[4];
    std::uint64_t rest = 0;
    const std::uint64_t halves[4] = {high >> 32, high & 0xffffffffU, low >> 32, low & 0xffffffffU};
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t current = rest << 32 | halves[i];
        quotient[i] = current / D;
        rest = current % D;
    }
    m = (Wide{quotient[0] << 32 | quotient[1]} << 64) | (quotient[2] << 32 | quotient[3]);
    return static_cast<std::uint32_t>(rest);
}

// The significand and binary exponent of a finite extended number: magnitude = significand x 2^exponent.
void Decompose(Real magnitude, std::uint64_t& significand, int& exponent) {
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &magnitude, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&magnitude) + 8, 2);
    exponent = (signExponent & 0x7fff) - 16383 - 63;
}

// The digits PrintedExpansion gives, computed in integers: round(magnitude x 10^(31 - x)) with ties to
// even, x the decimal exponent of the first digit, for magnitudes from 10^-7 up to 10^31, where that
// takes a product of 192 bits and a shift. False outside that range. Much faster than formatting.
bool ComputedExpansion(Real magnitude, Expansion& out) {
    if (!(magnitude >= 1e-7L && magnitude < 1e31L)) {
        return false;
    }
    std::uint64_t significand = 0;
    int binary = 0;
    Decompose(magnitude, significand, binary);
    // log10(2) x the exponent of the leading bit: x or one less.
    int x = static_cast<int>(std::floor((binary + 63) * 0.30102999566398119521));
    Wide n = 0;
    for (;;) {
        const int s = ExpansionDigits - 1 - x;
        if (s < 0 || s >= static_cast<int>(WidePowersOfTen.size())) {
            return false;
        }
        // significand x 10^s in three 64-bit limbs.
        const Wide power = WidePowersOfTen[static_cast<std::size_t>(s)];
        const Wide low = Wide{significand} * static_cast<std::uint64_t>(power);
        const Wide high = Wide{significand} * static_cast<std::uint64_t>(power >> 64);
        const Wide middle = (low >> 64) + static_cast<std::uint64_t>(high);
        const auto limb0 = static_cast<std::uint64_t>(low);
        const auto limb1 = static_cast<std::uint64_t>(middle);
        const auto limb2 = static_cast<std::uint64_t>((high >> 64) + (middle >> 64));
        const Wide upper = (Wide{limb2} << 64) | limb1;
        bool roundUp = false;
        if (binary >= 0) {
            // The magnitude is below 10^31 and at least 2^63: s is at most 13 and the product below 2^108.
            n = ((Wide{limb1} << 64) | limb0) << binary;
        } else {
            const int k = -binary; // at most 87 over this range
            Wide rest = 0;
            Wide half = 0;
            if (k < 64) {
                n = (upper << (64 - k)) | (limb0 >> k);
                rest = limb0 & ((std::uint64_t{1} << k) - 1);
                half = std::uint64_t{1} << (k - 1);
            } else if (k == 64) {
                n = upper;
                rest = limb0;
                half = std::uint64_t{1} << 63;
            } else {
                n = upper >> (k - 64);
                rest = ((upper & ((Wide{1} << (k - 64)) - 1)) << 64) | limb0;
                half = Wide{1} << (k - 1);
            }
            roundUp = rest > half || (rest == half && (n & 1) != 0);
        }
        if (n < WidePowersOfTen[ExpansionDigits - 1]) {
            --x;
        } else if (n >= WidePowersOfTen[ExpansionDigits]) {
            ++x;
        } else {
            n += roundUp ? 1 : 0;
            break;
        }
    }
    if (n == WidePowersOfTen[ExpansionDigits]) {
        n = WidePowersOfTen[ExpansionDigits - 1];
        ++x;
    }
    // 32 digits as four groups of 8, the last first.
    for (int group = 3; group >= 0; --group) {
        std::uint32_t digits = DivideBy<100000000>(n);
        for (int i = 7; i >= 0; --i) {
            out.digits[group * 8 + i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
    }
    out.exponent = x;
    return true;
}

// The decimal digits of v, at least `width` of them (leading zeros), into the end of the buffer before
// `end`; returns where they begin.
char* WriteDigits64(std::uint64_t v, int width, char* end) {
    // Two digits a step, from a table of the hundred pairs.
    static constexpr auto Pairs = [] {
        std::array<char, 200> pairs{};
        for (std::size_t i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    char* p = end;
    while (v >= 100 || width > 2) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        p -= 2;
        p[0] = Pairs[pair];
        p[1] = Pairs[pair + 1];
        width -= 2;
    }
    while (v != 0 || width > 0) {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
        --width;
    }
    return p;
}

// The decimal digits of m > 0, below 10^28; returns their number.
int WriteDigits(Wide m, char* out) {
    char buffer[48];
    char* const end = buffer + sizeof buffer;
    char* first;
    if (m >> 64 == 0) {
        first = WriteDigits64(static_cast<std::uint64_t>(m), 1, end);
    } else {
        first = WriteDigits64(DivideBy<1000000000>(m), 9, end);
        first = WriteDigits64(static_cast<std::uint64_t>(m), 0, first);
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

// What the spectrum reader makes of the text Layout gives for m x 10^e: 0 for m = 0, an infinity for a
// text beyond its range. Laid out and read by the reader's own scanner.
Real ScannedReadBack(Wide m, int e) {
    if (m == 0) {
        return 0;
    }
    char text[64];
    const int length = Layout(m, e, text);
    const ScanResult scan =
        ScanDecimal(std::string_view(text, static_cast<std::size_t>(length)), {'.', NumberSyntax::FileToken});
    return scan.status == ScanStatus::Number ? scan.value : std::numeric_limits<Real>::infinity();
}

// The mantissa the reader accumulates from the digits of m: exact while it stays below 2^64 (the first 19
// digits always, the 20th when the 19 before it are at most 1844674407370955160), then each further digit
// as x 10 + digit in extended precision, rounded at each step. m has at most 28 digits.
Real MantissaOf(Wide m) {
    constexpr std::uint64_t ExactLimit = 1844674407370955160ULL;
    constexpr std::uint64_t Pow10_19 = 10000000000000000000ULL;
    if (m >> 64 == 0) {
        const auto v = static_cast<std::uint64_t>(m);
        if (v < Pow10_19 || v / 10 <= ExactLimit) {
            return static_cast<Real>(v);
        }
        // The first 19 digits, exactly, then the last as the reader adds it.
        const std::uint64_t first19 = v / 10;
        Real wide = static_cast<Real>(first19);
        wide = wide * 10;
        return wide + static_cast<Real>(v % 10);
    }
    // 20 digits or more, the first 19 of which are beyond the exact limit when there are only 20 (2^64
    // has 20 digits): the first 19, then the rest.
    int restDigits = 1;
    while (m >= WidePowersOfTen[static_cast<std::size_t>(19) + static_cast<std::size_t>(restDigits)]) {
        ++restDigits;
    }
    // One division by 10^restDigits, a constant for each count, splits them.
    unsigned restDigit[20]; // the last first
    std::uint32_t rest = 0;
    switch (restDigits) {
    case 1:
        rest = DivideBy<10>(m);
        break;
    case 2:
        rest = DivideBy<100>(m);
        break;
    case 3:
        rest = DivideBy<1000>(m);
        break;
    case 4:
        rest = DivideBy<10000>(m);
        break;
    case 5:
        rest = DivideBy<100000>(m);
        break;
    case 6:
        rest = DivideBy<1000000>(m);
        break;
    case 7:
        rest = DivideBy<10000000>(m);
        break;
    case 8:
        rest = DivideBy<100000000>(m);
        break;
    default:
        for (int i = 0; i < restDigits; ++i) {
            restDigit[i] = DivideBy<10>(m);
        }
        break;
    }
    if (restDigits <= 8) {
        for (int i = 0; i < restDigits; ++i) {
            restDigit[i] = rest % 10;
            rest /= 10;
        }
    }
    auto first = static_cast<std::uint64_t>(m);
    int next = restDigits - 1;
    if (first <= ExactLimit) {
        first = first * 10 + restDigit[next--];
    }
    Real wide = static_cast<Real>(first);
    for (; next >= 0; --next) {
        wide = wide * 10;
        wide = wide + static_cast<Real>(restDigit[next]);
    }
    return wide;
}

// The same as ScannedReadBack without the text: Layout's texts all give the reader the digits of m as its
// mantissa and e as its scale (the zeros an integer's fixed notation adds make a product below 10^15,
// which scaling gives exactly too).
Real ComputedReadBack(Wide m, int e) {
    if (m == 0 || e <= -PowerOfTenScaleLimit) {
        return 0;
    }
    if (e >= PowerOfTenScaleLimit) {
        return std::numeric_limits<Real>::infinity();
    }
    const Real mantissa = MantissaOf(m);
    return e == 0 ? mantissa : ScaleByPowerOfTen(mantissa, e);
}

// A number of up to 192 bits in three 64-bit limbs, least significant first.
struct Limbs {
    std::uint64_t limb[3];
};

// a x b for b below 2^128.
Limbs Multiply(std::uint64_t a, Wide b) {
    const Wide low = Wide{a} * static_cast<std::uint64_t>(b);
    const Wide high = Wide{a} * static_cast<std::uint64_t>(b >> 64);
    const Wide middle = (low >> 64) + static_cast<std::uint64_t>(high);
    return {{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
             static_cast<std::uint64_t>((high >> 64) + (middle >> 64))}};
}

// x x 2^s + b or - b (b below 2^128, s at most 2, no overflow or borrow beyond the top limb).
Limbs ScaledPlus(const Limbs& x, int s, Wide b, bool subtract) {
    const std::uint64_t l0 = x.limb[0] << s;
    const std::uint64_t l1 = (x.limb[1] << s) | (x.limb[0] >> (64 - s));
    const std::uint64_t l2 = (x.limb[2] << s) | (x.limb[1] >> (64 - s));
    const Wide low = (Wide{l1} << 64) | l0;
    if (subtract) {
        return {{static_cast<std::uint64_t>(low - b), static_cast<std::uint64_t>((low - b) >> 64),
                 l2 - (low < b ? 1 : 0)}};
    }
    const Wide sum = low + b;
    return {
        {static_cast<std::uint64_t>(sum), static_cast<std::uint64_t>(sum >> 64), l2 + (sum < low ? 1 : 0)}};
}

// floor(x / 2^k) for 0 < k < 128 when it is below 2^64, and whether the division is exact; false when
// the quotient does not fit.
bool ShiftDown(const Limbs& x, int k, std::uint64_t& quotient, bool& exact) {
    const std::uint64_t l0 = x.limb[0];
    const std::uint64_t l1 = x.limb[1];
    const std::uint64_t l2 = x.limb[2];
    if (k < 64) {
        if (l2 != 0 || (l1 >> k) != 0) {
            return false;
        }
        quotient = (l0 >> k) | (l1 << (64 - k));
        exact = (l0 & ((std::uint64_t{1} << k) - 1)) == 0;
    } else if (k == 64) {
        if (l2 != 0) {
            return false;
        }
        quotient = l1;
        exact = l0 == 0;
    } else {
        if ((l2 >> (k - 64)) != 0) {
            return false;
        }
        quotient = (l1 >> (k - 64)) | (l2 << (128 - k));
        exact = l0 == 0 && (l1 & ((std::uint64_t{1} << (k - 64)) - 1)) == 0;
    }
    return true;
}

// The mantissas m of p digits whose texts m x 10^-t read back exactly to `magnitude` (significand x
// 2^binary, binary below 0, t at most 27, m below 2^64): the reader takes m exactly and divides it by the
// exact 10^t once, so m / 10^t must round to the magnitude, ties to even: it must lie between the
// midpoints to the neighbouring numbers, on them only for an even significand. `least` is the least m
// that reads back to the magnitude or above, `most` the greatest that reads back to it or below: when
// no m reads back exactly, most is least - 1. Nothing when they do not fit in 64 bits.
struct MantissaRange {
    std::uint64_t least;
    std::uint64_t most;
};
std::optional<MantissaRange> MantissaBounds(std::uint64_t significand, int binary, int t) {
    const Wide power = WidePowersOfTen[static_cast<std::size_t>(t)];
    const Limbs scaled = Multiply(significand, power); // significand x 10^t
    const bool even = (significand & 1) == 0;
    const int k = 1 - binary;
    // The upper midpoint: (2 significand + 1) x 2^(binary - 1) x 10^t.
    std::uint64_t most = 0;
    bool mostExact = false;
    if (!ShiftDown(ScaledPlus(scaled, 1, power, false), k, most, mostExact)) {
        return std::nullopt;
    }
    if (mostExact && !even) {
        --most;
    }
    // The lower midpoint; below a power of two the number beneath lies half as far.
    const bool powerOfTwo = significand == std::uint64_t{1} << 63;
    std::uint64_t least = 0;
    bool leastExact = false;
    if (!ShiftDown(ScaledPlus(scaled, powerOfTwo ? 2 : 1, power, true), powerOfTwo ? k + 1 : k, least,
                   leastExact)) {
        return std::nullopt;
    }
    if (!(leastExact && even)) {
        if (least == std::numeric_limits<std::uint64_t>::max()) {
            return std::nullopt;
        }
        ++least;
    }
    return MantissaRange{least, most};
}

// The two ways of the search: with the C library's digits and the reader's scanner, the plainest to
// check, and with both computed, which gives the same texts several times faster.
struct ScannedSteps {
    static Expansion ExpansionOf(Real magnitude) { return PrintedExpansion(magnitude); }
    static Real ReadBack(Wide m, int e) { return ScannedReadBack(m, e); }
};

struct ComputedSteps {
    static Expansion ExpansionOf(Real magnitude) {
        Expansion x{};
        return ComputedExpansion(magnitude, x) ? x : PrintedExpansion(magnitude);
    }
    static Real ReadBack(Wide m, int e) { return ComputedReadBack(m, e); }
};

// The search for the text of one magnitude: every text tried is read back as the spectrum reader reads
// it, and the best so far is kept.
template <class Steps> class TextSearch {
  public:
    explicit TextSearch(Real magnitude) : target(magnitude), expansion(Steps::ExpansionOf(magnitude)) {}

    // Tries the texts of p significant digits; true once a text reads back exactly.
    bool TryLength(int p) {
        if (!CanReadBack(p)) {
            return false;
        }
        const int e = expansion.exponent - p + 1;
        const Wide low = Truncated(p);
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

    // What TryLength(p) does where the read-back never falls as the mantissa grows, as for every text of
    // 20 digits (the accumulated mantissa is rounded once after 19 exact digits x 10 and once after the
    // last digit added, both in order, and scaled once): its bisection can only end at the least mantissa
    // that reads back to the value or above, found here in steps from the correctly rounded digits, a few
    // units away. Falls back to TryLength when the steps leave the mantissas of p digits.
    bool TryOrderedLength(int p) {
        const int e = expansion.exponent - p + 1;
        const Wide nearest = Truncated(p) + (expansion.digits[p] >= '5' ? 1 : 0);
        const Wide least = WidePowersOfTen[static_cast<std::size_t>(p - 1)];
        const Wide bound = WidePowersOfTen[static_cast<std::size_t>(p)];
        const Real nearestValue = ReadBack(nearest, e);
        if (Consider(nearest, e, nearestValue)) {
            return true;
        }
        Wide hi = nearest;
        Real hiValue = nearestValue;
        Wide lo = nearest;
        Real loValue = nearestValue;
        if (hiValue >= target) {
            for (;;) {
                if (hi <= least) {
                    return TryLength(p);
                }
                lo = hi - 1;
                loValue = ReadBack(lo, e);
                if (loValue < target) {
                    break;
                }
                hi = lo;
                hiValue = loValue;
            }
        } else {
            for (;;) {
                if (hi + 1 >= bound) {
                    return TryLength(p);
                }
                lo = hi;
                loValue = hiValue;
                ++hi;
                hiValue = ReadBack(hi, e);
                if (hiValue >= target) {
                    break;
                }
            }
        }
        const bool exact = Consider(hi, e, hiValue);
        Consider(lo, e, loValue);
        return exact;
    }

    // What TryLength(p) considers for the texts m x 10^-t of p digits (up to 20, t from 0 to 27, taken
    // exactly by the reader) when none reads back exactly: the read-back grows with m, so its search ends
    // at the least m that reads back above the value (MantissaBounds) and the one before it, after the
    // correctly rounded digits `nearest`. Call it for the lengths in the order the search tries them,
    // before any TryLength. These texts only matter when no longer text reads back exactly, which is
    // rare: Write considers them then.
    void ConsiderAround(std::uint64_t nearest, int t) {
        pending[static_cast<std::size_t>(pendingCount++)] = {nearest, t};
    }

    // Takes m x 10^e, which reads back exactly, as the text found.
    void Take(Wide m, int e) {
        bestM = m;
        bestE = e;
        bestValue = target;
        bestDistance = 0;
    }

    const Expansion& Digits() const { return expansion; }

    // The best text: drops the zeros at the end of its digits as long as the text still reads back to
    // the same value.
    int Write(char* out) {
        if (pendingCount != 0 && !(bestM != 0 && bestDistance == 0)) {
            ConsiderPending();
        }
        // 2^64 leaves 6 when divided by 10.
        const auto lastDigit = [](Wide m) {
            return (static_cast<std::uint64_t>(m >> 64) % 10 * 6 + static_cast<std::uint64_t>(m) % 10) % 10;
        };
        while (lastDigit(bestM) == 0 && ReadBack(bestM / 10, bestE + 1) == bestValue) {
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
  public:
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

  private:
    static Real ReadBack(Wide m, int e) { return Steps::ReadBack(m, e); }

    // The texts ConsiderAround kept, considered before those found since (ties keep the earlier).
    void ConsiderPending() {
        const Wide laterM = bestM;
        const int laterE = bestE;
        const Real laterValue = bestValue;
        const Real laterDistance = bestDistance;
        bestM = 0;
        std::uint64_t significand = 0;
        int binary = 0;
        Decompose(target, significand, binary);
        for (int i = 0; i < pendingCount; ++i) {
            const Pending& around = pending[static_cast<std::size_t>(i)];
            const int e = -around.t;
            Consider(around.nearest, e, ReadBack(around.nearest, e));
            const std::uint64_t least = MantissaBounds(significand, binary, around.t)->least;
            Consider(least, e, ReadBack(least, e));
            if (least > 1) {
                Consider(least - 1, e, ReadBack(least - 1, e));
            }
        }
        pendingCount = 0;
        if (laterM != 0 && (bestM == 0 || laterDistance < bestDistance)) {
            bestM = laterM;
            bestE = laterE;
            bestValue = laterValue;
            bestDistance = laterDistance;
        }
    }

    // The first p digits of the expansion.
    Wide Truncated(int p) const {
        Wide low = 0;
        for (int i = 0; i < p; ++i) {
            low = low * 10 + static_cast<unsigned>(expansion.digits[i] - '0');
        }
        return low;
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
    struct Pending {
        std::uint64_t nearest;
        int t;
    };
    std::array<Pending, 20> pending; // one for each length up to 20, filled in order
    int pendingCount = 0;
};

// The text the search finds, found with less work for the values most spectra hold, from 10^-7 up to
// 10^17. For the lengths up to 19 digits that the search tries (and 20 digits below the first mantissa
// the reader rounds) with its scale not above 1 (10^-t, t from 0 to 27), the reader's read-back is one
// correctly rounded division of an exact mantissa, so the texts that read back exactly form a range of
// mantissas (MantissaBounds) and the search's choice is known: the correctly rounded digits when they are
// in it, else the least; when the range is empty, the search considers the correctly rounded digits and
// the two mantissas either side of it. Texts of 20 digits the reader rounds still read back in order
// (TryOrderedLength); longer texts are searched as the search does. Returns the length written, or 0
// when the value lies outside these cases.
// Whether digits p + 1 to 19 of the expansion are all 0 or all 9.
bool RunsToDigit19(const Expansion& x, int p) {
    const char first = x.digits[p];
    if (first != '0' && first != '9') {
        return false;
    }
    for (int i = p + 1; i < 19; ++i) {
        if (x.digits[i] != first) {
            return false;
        }
    }
    return true;
}

int QuickText(Real magnitude, char* out) {
    if (!(magnitude >= 1e-7L && magnitude < 1e17L)) {
        return 0;
    }
    TextSearch<ComputedSteps> search(magnitude);
    const Expansion& digits = search.Digits();
    std::uint64_t significand = 0;
    int binary = 0;
    Decompose(magnitude, significand, binary);
    // Up to 19 digits every mantissa is taken exactly; with 20 digits, those up to this one.
    constexpr std::uint64_t Exact20 = 18446744073709551609ULL;
    std::uint64_t low = 0;
    int p = 1;
    for (; p <= 20; ++p) {
        const auto digit = static_cast<unsigned>(digits.digits[p - 1] - '0');
        if (p == 20 && (low > (Exact20 - 2 - digit) / 10)) {
            break; // the texts of 20 digits near the value are not all taken exactly
        }
        low = low * 10 + digit;
        if (!search.CanReadBack(p)) {
            continue;
        }
        const int t = p - 1 - digits.exponent;
        if (t < 0 || t > 27) {
            return 0;
        }
        const std::uint64_t nearest = low + (digits.digits[p] >= '5' ? 1 : 0);
        // An exact text lies within half a unit in the last place of the value, less than 5.5 x 10^-20 of
        // it relative to 10^x: unless the digits after the p-th are 0 or 9 up to the 19th, the value is
        // further than that from either text of p digits next to it.
        if (p < 19 && !RunsToDigit19(digits, p)) {
            search.ConsiderAround(nearest, t);
            continue;
        }
        const auto range = MantissaBounds(significand, binary, t);
        if (!range || range->least > Exact20 || range->most > Exact20) {
            return 0;
        }
        if (range->least <= range->most) {
            search.Take(nearest >= range->least && nearest <= range->most ? nearest : range->least, -t);
            return search.Write(out);
        }
        search.ConsiderAround(nearest, t);
    }
    if (p == 20) {
        if (search.TryOrderedLength(p)) {
            return search.Write(out);
        }
        ++p;
    }
    for (; p <= MaxDigits; ++p) {
        if (search.TryLength(p)) {
            break;
        }
    }
    return search.Write(out);
}

// The text the search finds for `magnitude` (significand x 2^binary, from 10^-7 up to 10^17, x the decimal
// exponent of its first digit) when no text of 19 digits or fewer reads back to it exactly but one of 20
// digits does; 0 when none does, for the whole search to settle. The 20-digit mantissas up to
// 18446744073709551609 are taken exactly, so the exact ones are a range (MantissaBounds), and the search
// takes the correctly rounded digits when they are in it, else the least; beyond it the reader rounds
// them, in order (TryOrderedLength).
int LongText(Real magnitude, std::uint64_t significand, int binary, int x, char* out) {
    constexpr std::uint64_t Exact20 = 18446744073709551609ULL;
    const int t = 19 - x;
    if (t < 0 || t > 27) {
        return 0;
    }
    TextSearch<ComputedSteps> search(magnitude);
    const Expansion& digits = search.Digits();
    if (digits.exponent != x) {
        return 0;
    }
    std::uint64_t low = 0;
    for (int i = 0; i < 19; ++i) {
        low = low * 10 + static_cast<unsigned>(digits.digits[i] - '0');
    }
    const auto digit = static_cast<unsigned>(digits.digits[19] - '0');
    if (low > (Exact20 - 2 - digit) / 10) {
        // Mantissas the reader rounds, which still read back in order.
        return search.TryOrderedLength(20) ? search.Write(out) : 0;
    }
    const std::optional<MantissaRange> range = MantissaBounds(significand, binary, t);
    if (!range || range->least > range->most || range->most > Exact20) {
        return 0;
    }
    const std::uint64_t nearest = low * 10 + digit + (digits.digits[20] >= '5' ? 1 : 0);
    return Layout(nearest >= range->least && nearest <= range->most ? nearest : range->least, -t, out);
}

// The text the search finds for a magnitude from 10^-7 up to 10^17 that a text of 19 digits or fewer reads
// back to exactly, found from the 19-digit mantissas alone; 0 for any other magnitude, and where the
// answer needs more than this (two exact 19-digit texts, a scale above 1), for the longer ways to decide.
// A text of p digits m x 10^-t reads back exactly when its mantissa with 19 - p zeros added does (the
// same quotient, rounded once), so the exact texts of every length up to 19 are the multiples of powers
// of ten among the exact 19-digit mantissas (MantissaBounds), and the shortest is the one with the most
// zeros at its end. A unit in the last place of the magnitude is at most 1.08 units of its 19th digit: at
// most two mantissas are exact, and of two consecutive ones only the one ending in 0 can be shorter.
int ShortExactText(Real magnitude, char* out) {
    if (!(magnitude >= 1e-7L && magnitude < 1e17L)) {
        return 0;
    }
    std::uint64_t significand = 0;
    int binary = 0;
    Decompose(magnitude, significand, binary);
    constexpr std::uint64_t Least19 = 1000000000000000000ULL;
    // log10(2) x the exponent of the leading bit, floored: the decimal exponent of the first digit, or one
    // less, which makes the mantissas one digit too long.
    int x = (binary + 63) * 78913 >> 18;
    std::optional<MantissaRange> range = MantissaBounds(significand, binary, 18 - x);
    if (range && range->least >= 10 * Least19) {
        ++x;
        range = MantissaBounds(significand, binary, 18 - x);
    }
    if (!range || range->least < Least19 - 1 || range->most >= 10 * Least19) {
        return 0;
    }
    if (range->least > range->most) {
        return LongText(magnitude, significand, binary, x, out);
    }
    if (range->least < Least19) {
        return 0;
    }
    std::uint64_t m = range->least;
    if (range->most != range->least) {
        if (range->most - range->least > 1) {
            return 0;
        }
        if (range->most % 10 == 0) {
            m = range->most;
        } else if (range->least % 10 != 0) {
            return 0; // two texts of 19 digits: the correctly rounded one, when it is one, is taken
        }
    }
    int t = 18 - x;
    // Most values read from a text end in many zeros here: they go eight and four at a time first, each
    // divisor a constant, which the compiler turns into a multiplication.
    while (m % 100000000 == 0) {
        m /= 100000000;
        t -= 8;
    }
    while (m % 10000 == 0) {
        m /= 10000;
        t -= 4;
    }
    while (m % 10 == 0) {
        m /= 10;
        --t;
    }
    if (t < 0) {
        return 0;
    }
    return Layout(m, -t, out);
}

// False when no text of up to fifteen significant digits can read back to `magnitude` (finite, above 0):
// true for the values read from a short decimal text, false for most values computed from them, even when
// they lie a few tens of units in the last place from a short decimal. Over 10^-7 to 10^17 such a text is
// d x 10^(x-14) for an integer d (x the decimal exponent of the magnitude's first digit, or one more when
// the text rounds up to 10^(x+1)), and the reader reads it with one correctly rounded scaling by an exact
// power of ten: it reads back to the magnitude only from within half a unit in its last place. Scaled by
// 10^(14-x) to y in [10^14, 10^15) with one rounding (under a unit of the magnitude, scaled alike), the
// magnitude lies within 1.5 units of an integer when it can read back; beyond 4 units (y x 2^-61, as a
// unit is at most y x 2^-63) it cannot. True outside 10^-7 to 10^17.
bool FifteenDigitsMayReadBack(Real magnitude) {
    if (!(magnitude >= 1e-7L && magnitude < 1e17L)) {
        return true;
    }
    std::uint64_t significand = 0;
    int binary = 0;
    Decompose(magnitude, significand, binary);
    // log10(2) x the exponent of the leading bit, floored (78913 / 2^18 is log10(2) close enough for
    // these exponents): x or one less. Integers, as floor is a library call here.
    int shift = 14 - ((binary + 63) * 78913 >> 18);
    for (;;) {
        // shift lies from -2 to 22 here: the powers are exact.
        const Real y = shift >= 0 ? magnitude * PowersOfTen[shift] : magnitude / PowersOfTen[-shift];
        if (y < 1e14L) {
            ++shift;
        } else if (y >= 1e15L) {
            --shift;
        } else {
            // y + 2^63 keeps no fraction: the sum rounds y to the nearest integer.
            const Real nearest = (y + 0x1p63L) - 0x1p63L;
            return std::fabs(y - nearest) <= y * 0x1p-61L;
        }
    }
}

template <class Steps> int NumberText(Real value, char* out) {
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
    if constexpr (std::is_same_v<Steps, ComputedSteps>) {
        if (const int length = ShortExactText(std::fabs(value), p)) {
            return static_cast<int>(p - out) + length;
        }
    }
    // Most values of a spectrum are read from short decimal texts. When the program's fifteen-digit text
    // (laid out as here, zeros at the end dropped) reads back exactly, no shorter text does: a text of
    // fewer digits reading back to the value would lie within a few units in its last place of it, and
    // rounding the value to fifteen digits would give that text's digits.
    // The computed search skips the texts that cannot read back; the tests hold it to the plain one.
    if (!std::is_same_v<Steps, ComputedSteps> || FifteenDigitsMayReadBack(std::fabs(value))) {
        char fifteen[MaxNumberTextLength];
        if (const int length = NumberToText(value, fifteen, '.');
            ReadsBackTo(std::string_view(fifteen, static_cast<std::size_t>(length)), value)) {
            std::memcpy(out, fifteen, static_cast<std::size_t>(length));
            return length;
        }
    }
    if constexpr (std::is_same_v<Steps, ComputedSteps>) {
        if (const int length = QuickText(std::fabs(value), p)) {
            return static_cast<int>(p - out) + length;
        }
    }
    TextSearch<Steps> search(std::fabs(value));
    for (int digits = 1; digits <= MaxDigits && !search.TryLength(digits); ++digits) {
    }
    return static_cast<int>(p - out) + search.Write(p);
}

} // namespace

int SpectrumNumberText(Real value, char* out) {
    return NumberText<ComputedSteps>(value, out);
}

int SpectrumNumberTextByScanning(Real value, char* out) {
    return NumberText<ScannedSteps>(value, out);
}

std::string SpectrumNumberText(Real value) {
    char text[MaxSpectrumNumberLength];
    const int length = SpectrumNumberText(value, text);
    return {text, static_cast<std::size_t>(length)};
}
