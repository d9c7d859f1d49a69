// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the spectrum file's numbers against the spectrum reader's own token parser.

#include "analysis/SpectrumNumberText.h"
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "analysis/PowersOfTen.h"
#include "analysis/TextReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

Real ReadBack(const std::string& text) {
    Real value = 0;
    EXPECT_TRUE(ParseRealToken(text.data(), text.size(), value)) << text;
    return value;
}

// Steps from a to b (same sign, finite), counted up to 3; 3 means three or more.
int UnitsApart(Real a, Real b) {
    int steps = 0;
    while (!SameBits(a, b) && steps < 3) {
        a = std::nextafter(a, b);
        ++steps;
    }
    return steps;
}

// The significant digits of a number text: without sign, mark, exponent, and zeros at either end.
std::size_t SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text.substr(0, text.find_first_of("Ee"))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return 0;
    }
    return digits.find_last_not_of('0') - first + 1;
}

// The C library's correctly rounded text of |value| with `digits` significant digits, in the reader's
// syntax. An independent reference for what the shortest exact text could be.
std::string CorrectlyRounded(Real value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, std::fabs(value));
    return text;
}

Real RandomBits(std::mt19937_64& random) {
    Real value = 0;
    const std::uint64_t significand = random();
    const auto signExponent = static_cast<std::uint16_t>(random() % 0xffff); // below 0x7fff | sign: finite
    if ((signExponent & 0x7fff) == 0x7fff) {
        return 1;
    }
    std::uint64_t bits = significand;
    if ((signExponent & 0x7fff) != 0) {
        bits |= std::uint64_t{1} << 63; // normal: the integer bit set
    } else {
        bits &= ~(std::uint64_t{1} << 63);
    }
    std::memcpy(&value, &bits, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, 2);
    return value;
}

class SpectrumNumberTextTest : public testing::Test {
  protected:
    void SetUp() override { SetupArithmetic(); }
};

TEST_F(SpectrumNumberTextTest, ExamplesGiveTheirTexts) {
    struct Case {
        Real value;
        const char* text;
    };
    const Case cases[] = {
        {400, "400"},
        {0.1L, "0.1"},
        {400.5L, "400.5"},
        {-2.5e-7L, "-2.5E-7"},
        {0.0001L, "0.0001"},
        {0.00009L, "9E-5"},
        {999999999999999.9L, "999999999999999.9"},
        {1e15L, "1E15"},
        {123456789012345678.0L, "1.23456789012345678E17"},
        {Real{1} / 3, "0.33333333333333333334"},
        {Real{2} / 3, "0.6666666666666666667"},
        {std::numeric_limits<Real>::denorm_min(), "4E-4951"},
        {std::numeric_limits<Real>::max(), "1.1897314953572317651E4932"},
        {0, "0"},
        {-Real{0}, "-0"},
        {std::numeric_limits<Real>::infinity(), "1E5120"},
        {-std::numeric_limits<Real>::infinity(), "-1E5120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = SpectrumNumberText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(SameBits(ReadBack(text), c.value));
    }
    EXPECT_THROW(SpectrumNumberText(std::numeric_limits<Real>::quiet_NaN()), InvalidOperationError);
}

// A value that the reader made from some text has a text: the writer must find one, and one no longer
// than the text the value came from.
TEST_F(SpectrumNumberTextTest, ValuesReadFromTextsComeBackExactly) {
    std::mt19937_64 random(17);
    int tried = 0;
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 27);
        std::string source = random() % 2 == 0 ? "-" : "";
        source += static_cast<char>('1' + random() % 9);
        for (int d = 1; d < digits; ++d) {
            source += static_cast<char>('0' + random() % 10);
        }
        source += "e" + std::to_string(static_cast<int>(random() % 9900) - 4970);
        Real value = 0;
        try {
            if (!ParseRealToken(source.data(), source.size(), value)) {
                continue;
            }
        } catch (const OverflowError&) {
            SetupArithmetic();
            continue;
        }
        if (value == 0 || std::isinf(value)) {
            continue;
        }
        ++tried;
        const std::string text = SpectrumNumberText(value);
        ASSERT_TRUE(SameBits(ReadBack(text), value)) << source << " -> " << text;
        EXPECT_LE(SignificantDigits(text), static_cast<std::size_t>(digits)) << source << " -> " << text;
    }
    EXPECT_GT(tried, 15000);
}

// The power of ten by which the reader scales a text's digits, read as one integer: the written exponent
// less the digits after the point.   "1.25E-7" -> -9   "400.5" -> -1   "-2E300" -> 300
int ReaderScale(const std::string& text) {
    const std::size_t e = text.find('E');
    const std::string body = text.substr(0, e);
    const std::size_t point = body.find('.');
    const int after = point == std::string::npos ? 0 : static_cast<int>(body.size() - point - 1);
    return (e == std::string::npos ? 0 : std::stoi(text.substr(e + 1))) - after;
}

// Any value: the text reads back exactly or as near as the search allows, and no correctly rounded text
// with fewer digits reads back exactly.
TEST_F(SpectrumNumberTextTest, EveryValueReadsBackNearestWithTheFewestDigits) {
    std::mt19937_64 random(5);
    std::vector<Real> values;
    for (int i = 0; i < 6000; ++i) {
        values.push_back(RandomBits(random));
    }
    // Denormals and the values next to the range's ends.
    for (int i = 0; i < 500; ++i) {
        values.push_back(
            std::ldexp(static_cast<Real>(random() >> 1), -16445 - static_cast<int>(random() % 64)));
        values.push_back(std::nextafter(std::numeric_limits<Real>::max(), Real{0}) *
                         (1 - static_cast<Real>(random() % 1000) * 0x1p-60L));
        values.push_back(std::numeric_limits<Real>::min() *
                         (1 + static_cast<Real>(random() % 1000) * 0x1p-60L));
    }
    // Next to powers of ten, where the exponent of the text changes.
    for (int k = -4940; k <= 4930; k += 7) {
        Real power = 0;
        const std::string text = "1e" + std::to_string(k);
        ParseRealToken(text.data(), text.size(), power);
        values.push_back(power);
        values.push_back(std::nextafter(power, Real{0}));
        values.push_back(-std::nextafter(power, std::numeric_limits<Real>::infinity()));
    }
    // Values of a spectrum: wavelengths from wavenumbers, absorbances from transmittances, and points
    // between two measured ones.
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 6000; ++i) {
        values.push_back(Real{10000000} / (4000 + static_cast<Real>(random() % 46000)));
        values.push_back(-0.434294481L * std::log(static_cast<Real>(unit(random))));
        const Real t = static_cast<Real>(unit(random));
        values.push_back(static_cast<Real>(random() % 100000) / 10000 * (1 - t) +
                         static_cast<Real>(random() % 100000) / 10000 * t);
    }

    int inexact = 0;
    for (const Real value : values) {
        const std::string text = SpectrumNumberText(value);
        const Real back = ReadBack(text);
        ASSERT_FALSE(std::isinf(back)) << text;
        const int apart = UnitsApart(back, value);
        // One unit at most, two where the reader scales the text's digits by a power of ten beyond 10^27,
        // which it holds rounded: its inexact powers leave wider gaps between the values it can make.
        ASSERT_LE(apart, std::abs(ReaderScale(text)) > 27 ? 2 : 1)
            << std::hexfloat << value << " -> " << text;
        if (apart != 0) {
            ++inexact;
        }
        const int digits = static_cast<int>(SignificantDigits(text));
        const int shorterThan = apart == 0 ? digits : 28;
        for (int p = 1; p < shorterThan; ++p) {
            const std::string shorter = CorrectlyRounded(value, p);
            Real shorterBack = 0;
            try {
                ASSERT_TRUE(ParseRealToken(shorter.data(), shorter.size(), shorterBack));
            } catch (const OverflowError&) {
                SetupArithmetic(); // rounded up beyond the range
                continue;
            }
            ASSERT_FALSE(SameBits(shorterBack, std::fabs(value)))
                << std::hexfloat << value << ": " << shorter << " is shorter than " << text;
        }
    }
    // Most values have an exact text.
    EXPECT_LT(inexact, static_cast<int>(values.size()) / 5);
}

// The texts are found with computed digits and read-backs; the plain search, with the C library's digits
// and the reader's scanner, must give the very same bytes. Interpolated values need 18 to 21 digits and
// are the bulk of an import; the other values reach the ends of the computed range (10^-7, 10^31), the
// mantissas beyond 2^64, exact ties of the 32-digit rounding and the values without an exact text.
TEST_F(SpectrumNumberTextTest, ComputedSearchGivesTheScannedTexts) {
    std::mt19937_64 random(29);
    std::vector<Real> values;
    // Between two measured points, on a grid shifted against theirs, at every decade of a spectrum.
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 150000; ++i) {
        const int decade = static_cast<int>(random() % 16) - 6;
        const Real scale = decade >= 0 ? PowersOfTen[decade] : 1 / PowersOfTen[-decade];
        const Real y0 = static_cast<Real>(random() % 10000000) / 1000000 * scale;
        const Real y1 = static_cast<Real>(random() % 10000000) / 1000000 * scale;
        const Real x0 = 300 + static_cast<Real>(i) / 1000;
        const Real x1 = x0 + Real{1} / 1000;
        const Real x = x0 + static_cast<Real>(unit(random)) / 1000;
        values.push_back(y0 + (y1 - y0) * ((x - x0) / (x1 - x0)));
    }
    // Any significand, at magnitudes from 10^-9 to 10^33.
    for (int i = 0; i < 30000; ++i) {
        values.push_back(std::ldexp(static_cast<Real>(random() | (std::uint64_t{1} << 63)),
                                    -63 - 30 + static_cast<int>(random() % 140)));
    }
    // Few significant bits: exact decimal expansions, some ending in a 5 just past the 32nd digit.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(
            std::ldexp(static_cast<Real>(random() % 100000 + 1), -static_cast<int>(random() % 120)));
    }
    // Powers of two, whose lower neighbour lies half as far as the upper.
    for (int k = -30; k <= 70; ++k) {
        values.push_back(std::ldexp(Real{1}, k));
    }
    // Next to the ends of the computed range and of the 64-bit mantissa.
    for (const Real edge :
         {1e-7L, 0x1p-24L, 0x1p-23L, 1e31L, 0x1p63L, 0x1p64L, 1e19L, 1.8446744073709551616e19L}) {
        Real below = edge;
        Real above = edge;
        for (int i = 0; i < 50; ++i) {
            values.push_back(below = std::nextafter(below, Real{0}));
            values.push_back(above = std::nextafter(above, Real{1e40L}));
        }
    }
    for (const Real value : values) {
        char computed[MaxSpectrumNumberLength];
        char scanned[MaxSpectrumNumberLength];
        const std::string a(computed, static_cast<std::size_t>(SpectrumNumberText(value, computed)));
        const std::string b(scanned, static_cast<std::size_t>(SpectrumNumberTextByScanning(value, scanned)));
        ASSERT_EQ(a, b) << std::hexfloat << value;
    }
}

// The values whose texts take the longer ways, compared the same way: texts of 20 digits above
// 18446744073709551609 (the reader rounds their mantissa), texts of 21 digits and more, and values that no
// text reads back to exactly, whose text is the nearest of every length tried. Made like an interpolated
// absorbance: a few digits, a run of 0 or 9 (so that the shorter lengths are tried too), the run ending at
// each digit from the 15th to the 21st, then the error of the arithmetic (random digits and up to three
// units in the last place), at decades from 10^-7 to 10^16.
TEST_F(SpectrumNumberTextTest, ComputedSearchGivesTheScannedTextsOfLongValues) {
    struct Kind {
        const char* name;
        int wanted;
        int taken;
    };
    Kind kinds[] = {{"16 to 19 digits", 1000, 0},
                    {"20 digits, rounded mantissa", 2000, 0},
                    {"21 digits or more", 1000, 0},
                    {"no exact text", 500, 0}};
    std::mt19937_64 random(41);
    const auto filled = [&] {
        return std::all_of(std::begin(kinds), std::end(kinds),
                           [](const Kind& kind) { return kind.taken == kind.wanted; });
    };
    for (int i = 0; i < 1000000 && !filled(); ++i) {
        std::string source = std::to_string(1 + random() % 9) + ".";
        const int leading = static_cast<int>(random() % 19);
        const int runEnd = 15 + static_cast<int>(random() % 10); // 24: a text of `leading` digits
        const char run = random() % 2 == 0 ? '0' : '9';
        for (int d = 1; d < 24; ++d) {
            source += d < leading  ? static_cast<char>('0' + random() % 10)
                      : d < runEnd ? run
                                   : static_cast<char>('0' + random() % 10);
        }
        source += "e" + std::to_string(static_cast<int>(random() % 24) - 7);
        Real value = 0;
        ASSERT_TRUE(ParseRealToken(source.data(), source.size(), value));
        // A value read from a text has a text; a few units away, some have none.
        for (int step = static_cast<int>(random() % 7) - 3; step != 0; step += step < 0 ? 1 : -1) {
            value = std::nextafter(value, step < 0 ? Real{0} : Real{1e30L});
        }
        const std::string text = SpectrumNumberText(value);
        const bool exact = SameBits(ReadBack(text), value);
        std::string digits;
        for (const char c : text.substr(0, text.find_first_of("Ee"))) {
            if ((c >= '1' && c <= '9') || (c == '0' && !digits.empty())) {
                digits += c;
            }
        }
        const std::size_t length = SignificantDigits(text);
        Kind* kind = nullptr;
        if (!exact) {
            kind = &kinds[3];
        } else if (length >= 21) {
            kind = &kinds[2];
        } else if (length == 20 && digits.compare(0, 20, "18446744073709551609") > 0) {
            kind = &kinds[1];
        } else if (length >= 16 && length <= 19) {
            kind = &kinds[0];
        }
        if (kind == nullptr || kind->taken >= kind->wanted) {
            continue;
        }
        ++kind->taken;
        char scanned[MaxSpectrumNumberLength];
        const std::string plain(scanned,
                                static_cast<std::size_t>(SpectrumNumberTextByScanning(value, scanned)));
        ASSERT_EQ(text, plain) << kind->name << ": " << source;
    }
    for (const Kind& kind : kinds) {
        EXPECT_EQ(kind.taken, kind.wanted) << kind.name;
    }
}

// Two units in the last place are not kept for magnitudes beyond 10^700: where the reader scales a text by
// a power of ten beyond 10^27, which it holds rounded, a value may have no text nearer, at 10^-19 as at
// 10^618. For each of these no text of up to 27 digits near it, at any length, reads back nearer than the
// writer's, and the writer's own text is one of those the reader scales so.
TEST_F(SpectrumNumberTextTest, TwoUnitsAwayWhereNoTextReadsBackNearer) {
    for (const Real value :
         {0xd.e2a2c78b07c8207p-65L, 0xe.cf56897f3fe2127p-1168L, -0xf.d532617c1bd7adbp+2051L}) {
        const std::string text = SpectrumNumberText(value);
        SCOPED_TRACE(text);
        ASSERT_EQ(UnitsApart(ReadBack(text), value), 2);
        const std::size_t e = text.find('E');
        ASSERT_NE(e, std::string::npos);
        const int scale = std::stoi(text.substr(e + 1)) - static_cast<int>(SignificantDigits(text)) + 1;
        EXPECT_TRUE(scale > 27 || scale < -27) << scale;
        char expansion[80];
        std::snprintf(expansion, sizeof expansion, "%.45Le", std::fabs(value));
        std::string digits;
        for (const char* c = expansion; *c != 'e'; ++c) {
            if (*c != '.') {
                digits += *c;
            }
        }
        const int exponent = std::atoi(std::strchr(expansion, 'e') + 1);
        for (int p = 1; p <= 27; ++p) {
            std::int64_t high = 0; // the first p digits as high x 10^9 + low, below 10^27
            std::int64_t low = 0;
            for (int i = 0; i < p; ++i) {
                low = low * 10 + (digits[static_cast<std::size_t>(i)] - '0');
                high = high * 10 + low / 1000000000;
                low %= 1000000000;
            }
            for (int step = -300; step <= 300; ++step) {
                std::int64_t h = high;
                std::int64_t l = low + step;
                h += l < 0 ? -1 : l / 1000000000;
                l = l < 0 ? l + 1000000000 : l % 1000000000;
                if (h < 0 || (h == 0 && l <= 0)) {
                    continue;
                }
                char mantissa[40];
                if (h > 0) {
                    std::snprintf(mantissa, sizeof mantissa, "%lld%09lld", static_cast<long long>(h),
                                  static_cast<long long>(l));
                } else {
                    std::snprintf(mantissa, sizeof mantissa, "%lld", static_cast<long long>(l));
                }
                const std::string near = mantissa + std::string("E") + std::to_string(exponent - p + 1);
                Real back = 0;
                ASSERT_TRUE(ParseRealToken(near.data(), near.size(), back)) << near;
                ASSERT_GE(UnitsApart(back, std::fabs(value)), 2) << near << " reads back nearer";
            }
        }
    }
}

} // namespace
