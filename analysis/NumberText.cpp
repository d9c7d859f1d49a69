// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NumberText.h"

#include "analysis/DecimalScan.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/PowersOfTen.h"
#include "analysis/RealBits.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

// Never set while a worker may read it (see DecimalMark), so a plain char serves.
char decimalMark = '.';

// 10^-k for k = 1 .. 10, the extended numbers nearest to them (1 / 10^k, rounded once, at compile time),
// only to pick the decimal exponent of a number quickly; an entry that were one unit off could only make
// that first pick one off, which the scaling then notices.
constexpr auto NegativePowersOfTen = [] {
    std::array<Real, 11> powers{};
    std::size_t k = 0;
    for (Real& power : powers) {
        power = 1 / PowersOfTen[k++];
    }
    return powers;
}();

// True when m >= 10^k, for the k where a quick answer is at hand (-10 .. 18); false elsewhere.
bool AtLeastPowerOfTen(Real m, int k) {
    if (k >= -10 && k < 0) {
        return m >= NegativePowersOfTen[static_cast<std::size_t>(-k)];
    }
    return k >= 0 && k <= 18 && m >= PowersOfTen[k];
}

constexpr char DigitPairs[201] = "00010203040506070809"
                                 "10111213141516171819"
                                 "20212223242526272829"
                                 "30313233343536373839"
                                 "40414243444546474849"
                                 "50515253545556575859"
                                 "60616263646566676869"
                                 "70717273747576777879"
                                 "80818283848586878889"
                                 "90919293949596979899";

inline void WritePair(char* out, unsigned v) {
    std::memcpy(out, DigitPairs + 2 * v, 2);
}

// The 8 decimal digits of v < 10^8 as one word, leading zeros included, the first digit in the lowest
// byte (so that storing the word writes them in reading order); each byte holds a digit value 0 to 9.
// Lane arithmetic: 4+4 digits in 32-bit lanes, then 2-digit and 1-digit lanes.
inline std::uint64_t DigitValues8(std::uint32_t v) {
    std::uint64_t x = v;
    const std::uint64_t upper4 = (x * 109951163) >> 40; // v / 10000
    x = upper4 | ((x - upper4 * 10000) << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;
    return tens | ((x - tens * 10) << 8);
}

inline void Store16(char* out, unsigned __int128 v) {
    std::memcpy(out, &v, 16);
}

constexpr std::uint64_t Pow10_14 = 100000000000000ULL;
constexpr std::uint64_t Pow10_15 = 1000000000000000ULL;
constexpr std::uint64_t Pow10_17 = 100000000000000000ULL;
constexpr std::uint64_t Pow10_18 = 1000000000000000000ULL;

// m × 10^(18 - x) rounded to an integer.
inline std::int64_t ScaledDigits(Real m, int x) {
    const int e = 18 - x;
    if (e >= 0 && e <= 27) {
        return RoundToNearestInt64(m * PowersOfTen[e]);
    }
    return RoundToNearestInt64(ScaleByPowerOfTen(m, e));
}

} // namespace

char DecimalMark() {
    return decimalMark;
}

void SetDecimalMark(char mark) {
    decimalMark = mark;
}

char DecimalMarkFromEnvironment() {
    // A locale object of its own: the process's locale (which the window toolkit may have changed) is
    // neither read nor touched.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    char mark = '.';
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0' &&
        static_cast<unsigned char>(radix[0]) < 0x80) {
        mark = radix[0];
    }
    freelocale(numeric);
    return mark;
}

int NumberToText(Real value, char* out) {
    return NumberToText(value, out, decimalMark);
}

int NumberToText(Real value, char* out, char mark) {
    // The class of the value from its bits: the x87 status word (fxam) is slow to read.
    const auto [significand, signExponent] = BitsOf(value);
    const bool negative = (signExponent & 0x8000) != 0;
    const int biasedExponent = signExponent & 0x7fff;
    if (biasedExponent == 0x7fff) {
        if ((significand << 1) != 0) {
            std::memcpy(out, "NAN", 3);
            return 3;
        }
        if (negative) {
            std::memcpy(out, "-INF", 4);
            return 4;
        }
        std::memcpy(out, "INF", 3);
        return 3;
    }
    if (biasedExponent == 0) {
        // Zero of either sign and every denormal.
        out[0] = '0';
        return 1;
    }
    const Real m = std::fabs(value);

    // The decimal exponent x with 10^(x-1) <= m < 10^x. From the binary exponent b (2^b <= m < 2^(b+1)),
    // floor(b log10 2) + 1 is x or x - 1.
    const std::int64_t b = biasedExponent - 16383;
    // 1292913986 / 2^32 is log10 2 rounded down; a first pick that is one off is put right by the scaling.
    int x = static_cast<int>((b * 1292913986LL) >> 32) + 1;
    if (AtLeastPowerOfTen(m, x)) {
        ++x;
    }

    // Eighteen digits: N = m × 10^(18 - x) rounded to an integer, 10^17 <= N < 10^18.
    std::int64_t n = ScaledDigits(m, x);
    for (;;) {
        if (n < static_cast<std::int64_t>(Pow10_17)) {
            --x;
        } else if (n > static_cast<std::int64_t>(Pow10_18)) {
            ++x;
        } else {
            break;
        }
        n = ScaledDigits(m, x);
    }
    if (n == static_cast<std::int64_t>(Pow10_18)) {
        n = static_cast<std::int64_t>(Pow10_17);
        ++x;
    }

    // Fifteen digits: the sixteenth decides, a tie going away from zero; digits 17 and 18 are not looked at.
    std::uint64_t d = static_cast<std::uint64_t>(n) / 1000;
    if (static_cast<std::uint64_t>(n) % 1000 >= 500) {
        ++d;
        if (d == Pow10_15) {
            d = Pow10_14;
            ++x;
        }
    }

    // The fifteen digits as the 16 bytes of one integer (the last byte a 0 digit), kept in registers:
    // the text is stored with whole-word writes, which all stay inside the MaxNumberTextLength bytes.
    const std::uint64_t upper = DigitValues8(static_cast<std::uint32_t>(d / 100000000)); // "0" + 7 digits
    const std::uint64_t lower = DigitValues8(static_cast<std::uint32_t>(d % 100000000));
    const std::uint64_t values0 = (upper >> 8) | (lower << 56);
    const std::uint64_t values1 = lower >> 8;
    // Digits without the trailing zeros: up to the last nonzero byte.
    const int count =
        values1 != 0 ? 8 + (63 - __builtin_clzll(values1)) / 8 + 1 : (63 - __builtin_clzll(values0)) / 8 + 1;
    constexpr std::uint64_t Ascii = 0x3030303030303030ULL;
    const unsigned __int128 digits = (static_cast<unsigned __int128>(values1 | Ascii) << 64) |
                                     static_cast<unsigned __int128>(values0 | Ascii);
    // The digits with the decimal mark put in before digit number `at` (0 < at < 16).
    const auto withMark = [&](int at) {
        const unsigned __int128 below = (static_cast<unsigned __int128>(1) << (8 * at)) - 1;
        return (digits & below) |
               (static_cast<unsigned __int128>(static_cast<unsigned char>(mark)) << (8 * at)) |
               ((digits & ~below) << 8);
    };

    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (x >= -3 && x <= 15) {
        if (x <= 0) {
            std::memcpy(p, "0.000", 5);
            p[1] = mark;
            p += 2 - x;
            Store16(p, digits);
            p += count;
        } else if (count <= x) {
            // The digits past count are zeros already.
            Store16(p, digits);
            p += x;
        } else {
            Store16(p, withMark(x));
            p += count + 1;
        }
    } else {
        if (count > 1) {
            Store16(p, withMark(1));
            p += count + 1;
        } else {
            Store16(p, digits);
            p += 1;
        }
        *p++ = 'E';
        int exponent = x - 1;
        if (exponent < 0) {
            *p++ = '-';
            exponent = -exponent;
        }
        // At most four digits: |x - 1| <= 4951.
        if (exponent >= 1000) {
            *p++ = static_cast<char>('0' + exponent / 1000);
            WritePair(p, static_cast<unsigned>(exponent / 10 % 100));
            p += 2;
        } else if (exponent >= 100) {
            *p++ = static_cast<char>('0' + exponent / 100);
            *p++ = static_cast<char>('0' + exponent / 10 % 10);
        } else if (exponent >= 10) {
            *p++ = static_cast<char>('0' + exponent / 10);
        }
        *p++ = static_cast<char>('0' + exponent % 10);
    }
    return static_cast<int>(p - out);
}

std::string NumberToText(Real value) {
    return NumberToText(value, decimalMark);
}

std::string NumberToText(Real value, char mark) {
    char buf[MaxNumberTextLength];
    return std::string(buf, static_cast<std::size_t>(NumberToText(value, buf, mark)));
}

Real TextToNumber(std::string_view text) {
    return TextToNumber(text, decimalMark);
}

Real TextToNumber(std::string_view text, char mark) {
    const ScanResult scan = ScanDecimal(text, {mark, NumberSyntax::FieldText});
    if (scan.status != ScanStatus::Number) {
        // Overflow included: a text beyond the range is no number either.
        throw ConversionError(text);
    }
    return scan.value;
}

std::int64_t RoundToInteger(Real value) {
    constexpr Real TwoTo63 = 9223372036854775808.0L;
    // Ties to even whatever the rounding mode: floor, then look at the exact remainder.
    if (!(value >= -TwoTo63 && value < TwoTo63)) {
        SetupArithmetic();
        throw InvalidOperationError();
    }
    const Real below = std::floor(value);
    const Real fraction = value - below;
    std::int64_t result = static_cast<std::int64_t>(below);
    if (fraction > 0.5L || (fraction == 0.5L && (result & 1) != 0)) {
        if (result == INT64_MAX) {
            SetupArithmetic();
            throw InvalidOperationError();
        }
        ++result;
    }
    return result;
}
