#include "analysis/NumberText.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

char decimalMark = '.';

// Powers of ten as the nearest extended numbers (written in hexadecimal so that no decimal conversion,
// and no locale, is involved). Up to 10^27 they are exact.
constexpr Real Pow10Small[32] = {
    0x8p-3L,
    0xap+0L,
    0xc.8p+3L,
    0xf.ap+6L,
    0x9.c4p+10L,
    0xc.35p+13L,
    0xf.424p+16L,
    0x9.8968p+20L,
    0xb.ebc2p+23L,
    0xe.e6b28p+26L,
    0x9.502f9p+30L,
    0xb.a43b74p+33L,
    0xe.8d4a51p+36L,
    0x9.184e72ap+40L,
    0xb.5e620f48p+43L,
    0xe.35fa931ap+46L,
    0x8.e1bc9bf04p+50L,
    0xb.1a2bc2ec5p+53L,
    0xd.e0b6b3a764p+56L,
    0x8.ac7230489e8p+60L,
    0xa.d78ebc5ac62p+63L,
    0xd.8d726b7177a8p+66L,
    0x8.78678326eac9p+70L,
    0xa.968163f0a57b4p+73L,
    0xd.3c21bcecceda1p+76L,
    0x8.4595161401484ap+80L,
    0xa.56fa5b99019a5c8p+83L,
    0xc.ecb8f27f4200f3ap+86L,
    0x8.13f3978f8940984p+90L,
    0xa.18f07d736b90be5p+93L,
    0xc.9f2c9cd04674edfp+96L,
    0xf.c6f7c4045812296p+99L,
};

// 10^(32 j), j = 0 .. 15.
constexpr Real Pow10Mid[16] = {
    0x8p-3L,
    0x9.dc5ada82b70b59ep+103L,
    0xc.2781f49ffcfa6d5p+209L,
    0xe.fb3ab16c59b14a3p+315L,
    0x9.3ba47c980e98cep+422L,
    0xb.616a12b7fe617aap+528L,
    0xe.070f78d3927556bp+634L,
    0x8.a5296ffe33cc93p+741L,
    0xa.a7eebfb9df9de8ep+847L,
    0xd.226fc195c6a2f8cp+953L,
    0x8.1842f29f2cce376p+1060L,
    0x9.fa42700db900ad2p+1166L,
    0xc.4c5e310aef8aa17p+1272L,
    0xf.28a9c07e9b09c59p+1378L,
    0x9.57a4ae1ebf7f3d4p+1485L,
    0xb.83ed8dc0795a262p+1591L,
};

// 10^(512 k), k = 0 .. 9.
constexpr Real Pow10Big[10] = {
    0x8p-3L,
    0xe.319a0aea60e91c7p+1697L,
    0xc.976758681750c17p+3398L,
    0xb.2b8353b3993a7e4p+5099L,
    0x9.e8b3b5dc53d5de5p+6800L,
    0x8.ca554c020a1f0a6p+8501L,
    0xf.9895d25d88b5a8bp+10201L,
    0xd.d5dc8a2bf27f3f8p+11902L,
    0xc.46052028a20979bp+13603L,
    0xa.e3511626ed559fp+15304L,
};

// 10^k for k = -10 .. -1 (10^0 .. 10^18 are the exact Pow10Small entries), only to pick the decimal
// exponent of a number quickly; an inexact entry can only make that first pick one off, which the scaling
// then notices.
constexpr Real Pow10Negative[10] = {
    0xd.be6fecebdedd5bfp-37L, 0x8.9705f4136b4a597p-33L, 0xa.bcc77118461cefdp-30L, 0xd.6bf94d5e57a42bcp-27L,
    0x8.637bd05af6c69b6p-23L, 0xa.7c5ac471b478423p-20L, 0xd.1b71758e219652cp-17L, 0x8.3126e978d4fdf3bp-13L,
    0xa.3d70a3d70a3d70ap-10L, 0xc.ccccccccccccccdp-7L,
};

// True when m >= 10^k, for the k where a quick answer is at hand (-10 .. 18); false elsewhere.
bool AtLeastPowerOfTen(Real m, int k) {
    if (k >= -10 && k < 0) {
        return m >= Pow10Negative[k + 10];
    }
    return k >= 0 && k <= 18 && m >= Pow10Small[k];
}

// m × 10^e for e > 0, m / 10^-e for e < 0, by the factors 10^(n mod 32), 10^(32 ((n div 32) mod 16)) and
// 10^(512 (n div 512)) with n = |e| < 5120, in that order, each operation rounded to nearest.
Real ScaleByPowerOfTen(Real m, int e) {
    const unsigned n = static_cast<unsigned>(e < 0 ? -e : e);
    const unsigned mid = (n / 32) % 16;
    const unsigned big = n / 512;
    if (e >= 0) {
        m *= Pow10Small[n % 32];
        if (mid != 0) {
            m *= Pow10Mid[mid];
        }
        if (big != 0) {
            m *= Pow10Big[big];
        }
    } else {
        m /= Pow10Small[n % 32];
        if (mid != 0) {
            m /= Pow10Mid[mid];
        }
        if (big != 0) {
            m /= Pow10Big[big];
        }
    }
    return m;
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
        return RoundToNearestInt64(m * Pow10Small[e]);
    }
    return RoundToNearestInt64(ScaleByPowerOfTen(m, e));
}

[[noreturn]] void NotANumber(std::string_view text) {
    throw ConversionError(text);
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
    // The class of the value from its bits: the x87 status word (fxam) is slow to read.
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signExponent);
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
               (static_cast<unsigned __int128>(static_cast<unsigned char>(decimalMark)) << (8 * at)) |
               ((digits & ~below) << 8);
    };

    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (x >= -3 && x <= 15) {
        if (x <= 0) {
            std::memcpy(p, "0.000", 5);
            p[1] = decimalMark;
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
    char buf[MaxNumberTextLength];
    return std::string(buf, static_cast<std::size_t>(NumberToText(value, buf)));
}

Real TextToNumber(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // M: up to 19 digits it is exact in a 64-bit integer, as it is in extended; from the digit that could
    // leave that range on, it is accumulated in extended, each step rounded to nearest.
    std::uint64_t exact = 0;
    Real wide = 0;
    bool isWide = false;
    bool tookAny = false;
    std::int64_t fractionDigits = 0;
    const auto takeDigit = [&](unsigned digit) {
        if (isWide) {
            wide = wide * 10;
            wide = wide + static_cast<Real>(digit);
        } else if (exact <= 1844674407370955160ULL) {
            exact = exact * 10 + digit;
        } else {
            isWide = true;
            wide = static_cast<Real>(exact) * 10;
            wide = wide + static_cast<Real>(digit);
        }
    };
    while (p != end && static_cast<unsigned>(*p - '0') <= 9) {
        takeDigit(static_cast<unsigned>(*p - '0'));
        tookAny = true;
        ++p;
    }
    if (p != end && *p == decimalMark) {
        tookAny = true;
        ++p;
        while (p != end && static_cast<unsigned>(*p - '0') <= 9) {
            takeDigit(static_cast<unsigned>(*p - '0'));
            ++fractionDigits;
            ++p;
        }
    }
    if (!tookAny) {
        NotANumber(text);
    }

    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        while (p != end && static_cast<unsigned>(*p - '0') <= 9) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
            if (exponent >= 500) {
                break;
            }
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    while (p != end && *p == ' ') {
        ++p;
    }
    if (p != end) {
        NotANumber(text);
    }

    Real m = isWide ? wide : static_cast<Real>(exact);
    if (std::isinf(m)) {
        NotANumber(text);
    }
    const std::int64_t scale = exponent - fractionDigits;
    if (scale <= -5120) {
        m = 0;
    } else if (scale != 0) {
        m = ScaleByPowerOfTen(m, static_cast<int>(scale));
        if (std::isinf(m)) {
            NotANumber(text);
        }
    }
    return negative ? -m : m;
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

std::string ApplicationTitleFromPath(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of('/');
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Linux programs are named in lower case; the title keeps the capital that the name has on the
    // system the program was first made for ("absinhib" -> "Absinhib").
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') {
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    }
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') {
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
        }
    }
    return title;
}
