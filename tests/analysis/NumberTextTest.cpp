// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NumberText.h"
#include "analysis/Errors.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets DecimalMark for one test and puts the old one back.
class ScopedDecimalMark {
  public:
    // The member initializer runs before the body, so saved takes the old mark before
    // SetDecimalMark replaces it. The mark outlives a single test, and tests that expect '.' count
    // on the destructor to put it back, also when a test is left early by an exception.
    explicit ScopedDecimalMark(char mark) : saved(DecimalMark()) { SetDecimalMark(mark); }
    ~ScopedDecimalMark() { SetDecimalMark(saved); }

  private:
    char saved;
};

// One row: label names it in the failure trace, and text is what both overloads of NumberToText
// must give for value.
struct TextCase {
    const char* label;
    Real value;
    const char* text;
};

// The rows pin the limits of the two notations after rounding to fifteen digits, not before.
// 999999999999999 still fits in fixed notation, but 999999999999999.5 rounds up to 10^15 and so
// becomes "1E15". At the other end 0.0000999999999999999995 rounds up to "0.0001" and stays fixed,
// while 0.00009999999999999 keeps its size and becomes "9.999999999999E-5".
TEST(NumberToText, WorkedExamplesAndEdges) {
    const Real inf = std::numeric_limits<Real>::infinity();
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    const TextCase cases[] = {
        {"0", 0.0L, "0"},
        {"-0", -0.0L, "0"},
        {"100", 100.0L, "100"},
        {"0.1", 0.1L, "0.1"},
        {"12.5", 12.5L, "12.5"},
        {"-0.25", -0.25L, "-0.25"},
        {"1/3", 1.0L / 3.0L, "0.333333333333333"},
        {"2/3", 2.0L / 3.0L, "0.666666666666667"},
        {"9.99999995", 9.99999995L, "9.99999995"},
        {"9.9999999999999995", 9.9999999999999995L, "10"},
        {"tie at digit 16 goes away from zero", 0.1234567890123455L, "0.123456789012346"},
        {"negative tie at digit 16", -0.1234567890123455L, "-0.123456789012346"},
        {"0.0001", 0.0001L, "0.0001"},
        {"0.00012345678901234567", 0.00012345678901234567L, "0.000123456789012346"},
        {"0.00001", 0.00001L, "1E-5"},
        {"0.0000015", 0.0000015L, "1.5E-6"},
        {"-0.000000000725", -0.000000000725L, "-7.25E-10"},
        {"123456789012345.6", 123456789012345.6L, "123456789012346"},
        {"999999999999999", 999999999999999.0L, "999999999999999"},
        {"999999999999999.5", 999999999999999.5L, "1E15"},
        {"10^15", 1e15L, "1E15"},
        {"123456789012345678", 123456789012345678.0L, "1.23456789012346E17"},
        {"2.5E20", 2.5e20L, "2.5E20"},
        {"+inf", inf, "INF"},
        {"-inf", -inf, "-INF"},
        {"NaN", nan, "NAN"},
        {"NaN with its sign bit set", -nan, "NAN"},
        {"smallest denormal", std::numeric_limits<Real>::denorm_min(), "0"},
        {"negative denormal", -LDBL_MIN / 2, "0"},
        {"just below 0.0001", 0.00009999999999999L, "9.999999999999E-5"},
        {"rounds up to 0.0001", 0.0000999999999999999995L, "0.0001"},
        {"10^100", 1e100L, "1E100"},
        {"-2.5E-300", -2.5e-300L, "-2.5E-300"},
        {"fifteen integer digits", 123456789012345.0L, "123456789012345"},
        {"10^14 is filled with zeros", 1e14L, "100000000000000"},
        {"carry through every digit", 0.99999999999999999L, "1"},
        {"largest finite", LDBL_MAX, "1.18973149535723E4932"},
        {"smallest normal", LDBL_MIN, "3.36210314311209E-4932"},
        {"longest scientific text", -1.23456789012345e-1234L, "-1.23456789012345E-1234"},
        {"longest fixed text", -0.000123456789012345L, "-0.000123456789012345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(NumberToText(c.value), c.text);
        // The buffer has exactly MaxNumberTextLength characters, and the string is built from the
        // returned length, so the check needs no terminating zero. The two "longest" rows take 23
        // characters (scientific) and 21 (fixed).
        char buffer[MaxNumberTextLength];
        const int length = NumberToText(c.value, buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), c.text);
    }
}

// The rule's one deliberate difference from exact rounding: the eighteen digits are rounded first, so a
// value whose digits from the sixteenth on lie between 499.5 and 500 units of the eighteenth rounds up,
// where rounding the exact value to fifteen digits goes down. The comparison with the C library's exact
// expansion below leaves this window out; these rows sit well inside it.
TEST(NumberToText, EighteenDigitsAreRoundedFirst) {
    // Each row keeps both results, so the test shows that the two roundings really differ there.
    // For 1234567890123454998 the digits after the fifteenth are 4998: rounded to eighteen digits
    // they become 500, a tie that goes up to ...346, while rounding once sees 4998 < 5000 and
    // stays at ...345.
    const struct {
        Real value; // exact digits in the comment
        const char* text;
        const char* exactlyRounded;
    } cases[] = {
        {0xf.cd6e9ba37b291a3p-7L, "0.123456789012346", "1.23456789012345e-01"},   // 0.12345678901234549979...
        {0x8.91087a3ef4bd0bp+57L, "1.23456789012346E18", "1.23456789012345e+18"}, // 1234567890123454998
        {-0x8.000000000005a11p-2L, "-2.00000000000001", "2.00000000000000e+00"},  // -2.0000000000000049996...
        {0xb.e7d8c1a6c01555bp-998L, "4.44444444444445E-300", "4.44444444444444e-300"}, // 4.44...44499973...
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToText(c.value), c.text);
        char exact[32];
        // Fourteen decimals after the leading digit make fifteen significant digits. The absolute
        // value is printed because exactlyRounded carries no sign, even in the row with a negative
        // value.
        std::snprintf(exact, sizeof exact, "%.14Le", std::fabs(c.value));
        EXPECT_STREQ(exact, c.exactlyRounded);
    }
}

TEST(NumberToText, UsesDecimalMark) {
    ScopedDecimalMark comma(',');
    EXPECT_EQ(NumberToText(12.5L), "12,5");
    EXPECT_EQ(NumberToText(0.0000015L), "1,5E-6");
    EXPECT_EQ(NumberToText(0.0001L), "0,0001");
}

struct ParseCase {
    const char* text;
    Real value;
};

// Digits may be missing on either side of the mark, or on both, and an exponent letter without
// digits counts as exponent 0, so "1E" is 1. Something must stand before that letter, though: "E5"
// is among the rejected texts further down.
TEST(TextToNumber, Numbers) {
    const ParseCase cases[] = {
        {" 12 ", 12.0L},
        {"+7", 7.0L},
        {"1.", 1.0L},
        {".5", 0.5L},
        {".", 0.0L},
        {"-.", 0.0L},
        {"2.5e3", 2500.0L},
        {"1E", 1.0L},
        {"1e+", 1.0L},
        {"1E0000000002", 100.0L},
        {"0012.50", 12.5L},
        {"-0.25", -0.25L},
        {"   -7.25E-10   ", -7.25e-10L},
        {"0.1", 0.1L},
        {"1E-5", 1e-5L},
        {"123456789012345678", 123456789012345678.0L},
        {"18446744073709551615", 18446744073709551615.0L},
        {"9.999999999999999999E27", 9.999999999999999999e27L},
        {"0E499", 0.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToNumber(c.text), c.value);
    }
    // -0 and 0 compare equal, so the table above could not notice a lost sign; signbit can.
    // Writing the number drops the sign again.
    EXPECT_TRUE(std::signbit(TextToNumber("-0")));
    EXPECT_EQ(NumberToText(TextToNumber("-0")), "0");
    // The largest finite value is about 1.19E4932, so this is the largest power of ten that can be
    // read; "1E4933" is rejected in the NotANumber test.
    EXPECT_EQ(NumberToText(TextToNumber("1E4932")), "1E4932");
}

TEST(TextToNumber, LongTextsAndExtremeScales) {
    // More than 19 digits: accumulated in extended precision digit by digit (here it lands on the nearest
    // value; tests/analysis/DecimalScanTest.cpp pins texts where it does not).
    EXPECT_EQ(TextToNumber("1234567890123456789012345"), 0x8.2b7079b53221ef1p+77L);

    // Below the normal range the value becomes a denormal, then 0; a scale of -5120 or less is 0 at once.
    const Real denormal = TextToNumber("0." + std::string(4940, '0') + "1");
    // The text is 1E-4941, which lies between the smallest denormal, about 3.6E-4951, and
    // LDBL_MIN, about 3.4E-4932. It must lose precision, not vanish.
    EXPECT_GT(denormal, 0.0L);
    EXPECT_LT(denormal, LDBL_MIN);
    // M = 10^4000 with scale -5201 is 0 by the rule, not 1E-1201; with scale -5101 it is scaled as usual.
    const std::string tiny = "0." + std::string(1200, '0') + "1" + std::string(4000, '0');
    // The scale comes from the digits after the mark: 1200 + 1 + 4000 = 5201. Appending E100
    // brings it to -5101, just inside the limit, and the value to 1E-1101.
    EXPECT_EQ(TextToNumber(tiny), 0.0L);
    EXPECT_EQ(NumberToText(TextToNumber(tiny + "E100")), "1E-1101");
    // Overflow while accumulating M is not a number either, whatever the scale.
    EXPECT_THROW(TextToNumber("1" + std::string(5000, '0') + "E-499"), ConversionError);
}

// Spaces around a number are accepted but tabs are not, and spaces inside it are refused. INF and
// NAN are refused too although NumberToText writes them, so only texts of finite numbers can be
// read back.
TEST(TextToNumber, NotANumber) {
    const char* const texts[] = {
        "",     " ",   "   ",  "+",   "-",      "E5",     "1,5",   "1.5.", "1 000", "12\t",  "\t12",
        "0x1A", "INF", "-INF", "NAN", "1E4933", "1E5000", "1E+-2", "--1",  "1e5x",  "1E5 0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("text: [") + text + "]");
        // EXPECT_THROW would check only the type; catching the error by hand lets the test look at
        // its contents. Text() must return the input unchanged, blanks and tabs included, and the
        // message quotes it the same way.
        try {
            TextToNumber(text);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.Text(), text);
            EXPECT_EQ(error.Message(), std::string("'") + text + "' は浮動小数点数ではありません");
        }
    }
    // The message itself has no full stop at its end; the text for the error box has one.
    EXPECT_EQ(ErrorBoxText(ConversionError("").Message()), "'' は浮動小数点数ではありません.");
}

// The mark replaces the point instead of being accepted beside it, so each half also tries the
// other character. The inner block ends the guard's life, and the second half therefore runs with
// the mark that was set before, which has to be '.'.
TEST(TextToNumber, UsesDecimalMark) {
    {
        ScopedDecimalMark comma(',');
        EXPECT_EQ(TextToNumber("12,5"), 12.5L);
        EXPECT_THROW(TextToNumber("12.5"), ConversionError);
    }
    EXPECT_EQ(TextToNumber("12.5"), 12.5L);
    EXPECT_THROW(TextToNumber("12,5"), ConversionError);
}

// The comparison is between texts, because fifteen digits cannot hold an extended number: 1/3
// comes back as 0.333333333333333, a different value with the same text. LDBL_MAX can be in the
// list because its text is rounded down and so stays within range.
TEST(TextToNumber, ReadsBackEveryWorkedExampleText) {
    const Real values[] = {100.0L,
                           0.1L,
                           12.5L,
                           -0.25L,
                           1.0L / 3.0L,
                           2.0L / 3.0L,
                           9.99999995L,
                           0.0001L,
                           1e-5L,
                           0.0000015L,
                           -0.000000000725L,
                           123456789012345.6L,
                           999999999999999.0L,
                           1e15L,
                           2.5e20L,
                           123456789012345678.0L,
                           LDBL_MAX,
                           0.1234567890123455L,
                           1e100L,
                           -2.5e-300L};
    for (const Real value : values) {
        const std::string text = NumberToText(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(NumberToText(TextToNumber(text)), text);
    }
}

// result is read only for the rows that must succeed; the invalid table fills it with 0 and
// ignores it.
struct RoundCase {
    const char* label;
    Real value;
    std::int64_t result;
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Just below 2^63 the extended format
// still has steps of 0.5, so 2^63 - 1.5 is an exact tie and goes to the even 9223372036854775806.
TEST(RoundToInteger, TiesToEvenAndRange) {
    const RoundCase cases[] = {
        {"2.5", 2.5L, 2},
        {"3.5", 3.5L, 4},
        {"-2.5", -2.5L, -2},
        {"0.5", 0.5L, 0},
        {"-0.5", -0.5L, 0},
        {"-3.5", -3.5L, -4},
        {"2.4999", 2.4999L, 2},
        {"-2.6", -2.6L, -3},
        {"2^63 - 1024", 9223372036854774784.0L, 9223372036854774784LL},
        {"2^63 - 1.5", 9223372036854775806.5L, 9223372036854775806LL},
        {"-2^63", -9223372036854775808.0L, INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RoundToInteger(c.value), c.result);
    }

    // The range is checked on the rounded value: 2^63 - 0.5 is itself below the limit, but its
    // even neighbour 2^63 no longer fits in 64 signed bits. On the negative side -2^63 is still
    // valid and -2^63 - 1 is the first integer that is not.
    const RoundCase invalid[] = {
        {"2^63", 9223372036854775808.0L, 0},
        {"2^63 - 0.5 rounds to the even 2^63", 9223372036854775807.5L, 0},
        {"-2^63 - 1", -9223372036854775809.0L, 0},
        {"+inf", std::numeric_limits<Real>::infinity(), 0},
        {"-inf", -std::numeric_limits<Real>::infinity(), 0},
        {"NaN", std::numeric_limits<Real>::quiet_NaN(), 0},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(RoundToInteger(c.value), InvalidOperationError);
    }
}

// The user's decimal symbol, read from the locale environment. Needs the locales de_DE.UTF-8 (decimal
// comma) and ps_AF.UTF-8 (a two-byte decimal symbol) to be installed.
class DecimalMarkFromEnvironmentTest : public ::testing::Test {
  protected:
    // newlocale builds a separate locale object and returns null if the locale cannot be loaded,
    // so the question is answered without touching the process's locale. The object must be freed
    // again.
    static bool Installed(const char* locale) {
        const locale_t loc = newlocale(LC_NUMERIC_MASK, locale, static_cast<locale_t>(nullptr));
        if (loc == static_cast<locale_t>(nullptr)) {
            return false;
        }
        freelocale(loc);
        return true;
    }

    testenvironment::ScopedEnvironment environment{{}, {"LC_ALL", "LC_NUMERIC", "LANG"}};
};

TEST_F(DecimalMarkFromEnvironmentTest, FollowsLocaleVariables) {
    if (!Installed("de_DE.UTF-8") || !Installed("ps_AF.UTF-8")) {
        GTEST_SKIP()
            << "needs: localedef -i de_DE -f UTF-8 de_DE.UTF-8; localedef -i ps_AF -f UTF-8 ps_AF.UTF-8";
    }
    const struct {
        const char* label;
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        // The mark is a single char, so a symbol of two bytes cannot be represented and '.' is
        // expected instead, as it is for a locale that cannot be loaded.
        char mark;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, '.'},
        {"LANG with a decimal comma", nullptr, nullptr, "de_DE.UTF-8", ','},
        {"LC_NUMERIC over LANG", nullptr, "de_DE.UTF-8", "C", ','},
        {"LC_ALL over LC_NUMERIC", "C", "de_DE.UTF-8", nullptr, '.'},
        {"LC_ALL with a decimal comma", "de_DE.UTF-8", nullptr, nullptr, ','},
        {"two-byte decimal symbol", "ps_AF.UTF-8", nullptr, nullptr, '.'},
        {"locale that cannot be loaded", "xx_NOWHERE.UTF-8", nullptr, nullptr, '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row passes all three variables, the null ones too. The environment object lives
        // through the whole loop, so a variable left out would keep the value of an earlier row,
        // and a leftover LC_ALL would hide the other two.
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", c.lcAll}, {"LC_NUMERIC", c.lcNumeric}, {"LANG", c.lang}};
        for (const auto& [name, value] : vars) {
            environment.Set(name, value);
        }
        EXPECT_EQ(DecimalMarkFromEnvironment(), c.mark);
    }
    // The process's own locale is left alone.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

// Random extended numbers: either any bit pattern of a finite number (denormals included) or a number
// whose magnitude lies where the table's values live, from about 1E-5 to 1E16.
class RandomReals {
  public:
    // The engine's sequence is fixed by the standard, so a given seed yields the same numbers on
    // each run and a failure can be repeated.
    explicit RandomReals(std::uint64_t seed) : engine(seed) {}

    // The exponent is drawn evenly from 0 to 32766, so magnitudes spread over the whole range of
    // the format and few of these numbers get a text in fixed notation; TableRange makes up for
    // that.
    Real AnyFinite() {
        const std::uint64_t bits = engine();
        const auto exponent = static_cast<std::uint16_t>(engine() % 32767); // 32767 is inf/NaN
        return Make(bits, exponent);
    }

    Real TableRange() {
        const std::uint64_t bits = engine();
        // The remainder runs from 0 to 70, so the power of two runs from -17 to 53: magnitudes
        // from 2^-17, about 7.6E-6, to just under 2^54, about 1.8E16. Both switches of notation
        // lie inside.
        const auto exponent = static_cast<std::uint16_t>(16383 - 17 + engine() % 71);
        return Make(bits, exponent);
    }

  private:
    // Builds an x87 extended number from its parts. Unlike in a double, the integer bit is stored,
    // as bit 63 of the significand: it must be set when the exponent is not 0 and clear for a
    // denormal, or the pattern is not a regular encoding.
    static Real Make(std::uint64_t significand, std::uint16_t exponent) {
        if (exponent == 0) {
            significand &= ~(std::uint64_t{1} << 63); // denormal
        } else {
            significand |= std::uint64_t{1} << 63;
        }
        // The lowest significand bit doubles as the sign, so no further draw is needed. The shift
        // binds tighter than the |, which puts that bit at position 15, above the fifteen exponent
        // bits.
        const std::uint16_t signExponent = static_cast<std::uint16_t>(exponent | (significand & 1) << 15);
        Real value = 0;
        // The value takes ten bytes, lowest first: eight of significand, then two of sign and
        // exponent. What is left of the Real is padding.
        std::memcpy(&value, &significand, 8);
        std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, 2);
        return value;
    }

    std::mt19937_64 engine;
};

// INF and NAN contain no 'E' either and would count as fixed; the caller passes only texts of
// finite numbers.
bool IsFixedNotation(const std::string& text) {
    return text.find('E') == std::string::npos;
}

// Every text comes back through TextToNumber as the same text; a text in fixed notation comes back as the
// extended number nearest to it, which strtold (C locale, correctly rounded) finds independently.
TEST(NumberTextProperty, RoundTripOverRandomExtendedNumbers) {
    ASSERT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    RandomReals random(20240611);
    int fixedTexts = 0;
    for (int i = 0; i < 1500000; ++i) {
        // Every third number comes from TableRange, 500000 in all.
        const Real x = i % 3 == 2 ? random.TableRange() : random.AnyFinite();
        const std::string text = NumberToText(x);
        ASSERT_GE(text.size(), 1u);
        ASSERT_LE(text.size(), static_cast<std::size_t>(MaxNumberTextLength));
        const Real back = TextToNumber(text);
        ASSERT_EQ(NumberToText(back), text) << "bits of x: " << std::hexfloat << x;
        if (IsFixedNotation(text)) {
            ++fixedTexts;
            ASSERT_EQ(back, std::strtold(text.c_str(), nullptr)) << text;
        }
    }
    // About 63 of the 71 binary exponents in TableRange give fixed notation, so some 440000 texts
    // are expected. The limit makes sure that the strtold comparison was not skipped for most of
    // them.
    EXPECT_GT(fixedTexts, 400000);
}

// The text that the rounding rule gives, taken from the C library's exact decimal expansion: its
// 15-digit rounding ("%.14Le") agrees with the rule except when digits 16 to 18 lie within about one unit
// of 500, where either result is correct, so such values are left out.
std::optional<std::string> ReferenceText(Real x) {
    char wide[64];
    // Without a sign the layout is fixed: the first digit is at index 0, the point at 1, and digit
    // n at index n from the second on. Hence wide + 16 starts at digit 16.
    std::snprintf(wide, sizeof wide, "%.24Le", std::fabs(x));
    const long long beyond15 = std::atoll(std::string(wide + 16, 10).c_str()); // digits 16..25
    if (beyond15 >= 4985000000LL && beyond15 <= 5015000000LL) {
        return std::nullopt;
    }
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.14Le", std::fabs(x));
    std::string digits = std::string(1, rounded[0]) + std::string(rounded + 2, 14);
    // In "d.dddddddddddddde+NN" index 16 is the 'e', so atoi starts at the exponent's sign. 12.5
    // prints as 1.25000000000000e+01 and gives x10 = 2, the number of digits before the decimal
    // point.
    const int x10 = std::atoi(rounded + 17) + 1; // 10^(x10-1) <= |x| < 10^x10 after rounding
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string text = x < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // With x10 = 2 the digits "125" split into "12.5"; 100 has x10 = 3 and the single digit "1",
    // so two zeros are added; 0.000123 has x10 = -3 and gets three zeros after "0.". 0.00001 has
    // x10 = -4 and falls to the scientific form.
    if (x10 >= -3 && x10 <= 15) {
        if (x10 <= 0) {
            text += "0." + std::string(static_cast<std::size_t>(-x10), '0') + digits;
        } else if (count <= x10) {
            text += digits + std::string(static_cast<std::size_t>(x10 - count), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(x10)) + "." +
                    digits.substr(static_cast<std::size_t>(x10));
        }
    } else {
        text += digits.substr(0, 1);
        if (count > 1) {
            text += "." + digits.substr(1);
        }
        // to_string writes a minus sign but no plus and no leading zeros, which is the form
        // wanted: "1E15", "1E-5".
        text += "E" + std::to_string(x10 - 1);
    }
    return text;
}

TEST(NumberTextProperty, AgreesWithExactDecimalExpansion) {
    RandomReals random(77001);
    int compared = 0;
    for (int i = 0; i < 300000; ++i) {
        const Real x = i % 2 == 0 ? random.TableRange() : random.AnyFinite();
        // NumberToText writes denormals as "0", while printf would expand their digits, so the
        // reference does not apply to them. This also keeps zero out of ReferenceText.
        if (std::fabs(x) < LDBL_MIN) {
            continue;
        }
        const auto expected = ReferenceText(x);
        if (!expected) {
            continue;
        }
        ++compared;
        ASSERT_EQ(NumberToText(x), *expected) << std::hexfloat << x;
    }
    // The window left out covers 3 of 1000 units, so about 900 of the 300000 numbers should drop
    // out, and a handful of denormals. A count below the limit would mean that the test had
    // compared too little.
    EXPECT_GT(compared, 290000);
}

} // namespace
