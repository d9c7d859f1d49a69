// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DecimalScan.h"
#include "analysis/PowersOfTen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr ScanOptions Field{'.', NumberSyntax::FieldText};
constexpr ScanOptions Token{'.', NumberSyntax::FileToken};

bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// The extended number nearest to a decimal text, from the C library (correctly rounded, C locale).
Real Nearest(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

} // namespace

// What the two syntaxes accept around the common core, side by side. NotANumber and Overflow are given
// as the status; a number as its value (with its sign, for zeros).
TEST(DecimalScan, TheTwoSyntaxes) {
    const Real inf = std::numeric_limits<Real>::infinity();
    struct Outcome {
        ScanStatus status;
        Real value;
    };
    const Outcome no{ScanStatus::NotANumber, 0};
    const Outcome overflow{ScanStatus::Overflow, 0};
    const auto number = [](Real v) { return Outcome{ScanStatus::Number, v}; };
    const struct {
        const char* text;
        Outcome field;
        Outcome token;
    } cases[] = {
        {"12", number(12), number(12)},
        {" 12 ", number(12), no},
        {"-0.5", number(-0.5L), number(-0.5L)},
        {".", number(0), number(0)},
        {"-.", number(-0.0L), number(-0.0L)},
        {"e5", no, number(0)},
        {"-e5", no, number(-0.0L)},
        {"1e", number(1), no},
        {"1E+", number(1), no},
        {"", no, no},
        {"+", no, no},
        {"1,5", no, no},
        {"1E500", number(1e500L), number(1e500L)},
        // A field takes exponent digits only until the exponent reaches 500; the last 0 is left over.
        {"1E5000", no, overflow},
        {"0e5120", no, number(inf)},
        {"-0e5120", no, number(-inf)},
        {"1e-5120", no, number(0)},
        {"1e0000000000000000003", number(1000), number(1000)},
        {"1E4933", overflow, overflow},
        {"1e4932", number(0xd.72cb2a95c7ef6cdp+16380L), number(0xd.72cb2a95c7ef6cdp+16380L)},
        // Below the normal range: a denormal, then 0, never an error.
        {"1e-4950", number(0x3p-16445L), number(0x3p-16445L)},
        {"1e-4999", number(0), number(0)},
        {"1e-5000", no, number(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ScanResult field = ScanDecimal(c.text, Field);
        const ScanResult token = ScanDecimal(c.text, Token);
        EXPECT_EQ(field.status, c.field.status);
        EXPECT_EQ(token.status, c.token.status);
        EXPECT_TRUE(SameBits(field.value, c.field.value)) << std::hexfloat << field.value;
        EXPECT_TRUE(SameBits(token.value, c.token.value)) << std::hexfloat << token.value;
    }
    EXPECT_EQ(ScanDecimal("1,5", {',', NumberSyntax::FieldText}).value, 1.5L);
    EXPECT_EQ(ScanDecimal("1.5", {',', NumberSyntax::FieldText}).status, ScanStatus::NotANumber);
    // Only a mantissa of more than 4932 digits is infinite before it is scaled.
    const std::string longMantissa = std::string(4933, '9');
    EXPECT_EQ(ScanDecimal(longMantissa, Field).status, ScanStatus::Overflow);
    EXPECT_EQ(ScanDecimal(longMantissa + "e-5119", Token).status, ScanStatus::Overflow);
}

// At most 19 significant digits and a scale from -27 to 27: M and the power of ten are both exact, so the
// one rounded multiplication or division gives the extended number nearest to the text, in both syntaxes.
TEST(DecimalScan, NearestForShortTextsOfSmallScale) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 random(4711);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string mantissa;
        for (int d = 0; d < digits; ++d) {
            mantissa += static_cast<char>('0' + random() % 10);
        }
        const int point = static_cast<int>(random() % (digits + 1)); // digits after the point
        const int scale = -27 + static_cast<int>(random() % 55);
        const int exponent = scale + point;
        std::string text = std::string(random() % 2 ? "-" : "") + std::string(random() % 3, '0') +
                           mantissa.substr(0, static_cast<std::size_t>(digits - point)) + "." +
                           mantissa.substr(static_cast<std::size_t>(digits - point));
        if (exponent != 0 || random() % 2) {
            text.append("e").append(std::to_string(exponent));
        }
        SCOPED_TRACE(text);
        const Real nearest = Nearest(text);
        for (const ScanOptions options : {Field, Token}) {
            const ScanResult scan = ScanDecimal(text, options);
            ASSERT_EQ(scan.status, ScanStatus::Number);
            ASSERT_TRUE(SameBits(scan.value, nearest)) << std::hexfloat << scan.value << " " << nearest;
        }
        std::string comma = text;
        comma[comma.find('.')] = ',';
        ASSERT_TRUE(SameBits(ScanDecimal(comma, {',', NumberSyntax::FieldText}).value, nearest));
    }
}

// Longer mantissas and larger scales follow the scaling steps, not the nearest value: M rounded digit by
// digit beyond 2^64, then up to three rounded factors. The results are pinned bit for bit, with how far
// each lies from the nearest extended number (up to two units here).
TEST(DecimalScan, LongTextsAndLargeScalesFollowTheScalingSteps) {
    const struct {
        const char* text;
        Real value;
        int unitsFromNearest;
    } cases[] = {
        {"1234567890123456789012345", 0x8.2b7079b53221ef1p+77L, 0},
        {"123456789012345678901234567890.5e-3", 0xc.c3dfbe2b1e55058p+83L, -1},
        {"1234567890123456789012345678901234567890123456789012345678901234", 0xc.01180c3c9bd18b8p+206L, 2},
        {"3.14159265358979323846264338327950288", 0xc.90fdaa22168c236p-2L, 1},
        {"2.718281828459045235360287e100", 0xc.6d8768a3b4133eap+330L, -2},
        {"1e-300", 0xa.b70fe17c79ac6cbp-1000L, 1},
        {"1.18973149535723176e4932", 0xf.fffffffffffffbp+16380L, -1},
        {"6.02214076e23", 0xf.f0c2e52be28b98cp+75L, 0},
        {"4.5e-4950", 0xcp-16445L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const ScanOptions options : {Field, Token}) {
            const ScanResult scan = ScanDecimal(c.text, options);
            ASSERT_EQ(scan.status, ScanStatus::Number);
            EXPECT_TRUE(SameBits(scan.value, c.value)) << std::hexfloat << scan.value;
        }
        Real nearest = Nearest(c.text);
        int units = 0;
        for (; nearest < c.value && units < 8; ++units) {
            nearest = std::nextafter(nearest, std::numeric_limits<Real>::infinity());
        }
        for (; nearest > c.value && units > -8; --units) {
            nearest = std::nextafter(nearest, Real{0});
        }
        EXPECT_EQ(units, c.unitsFromNearest);
    }
}

// The table holds the nearest extended numbers: the C library's correctly rounded conversion agrees.
TEST(PowersOfTen, EntriesAreTheNearestValues) {
    for (int k = 0; k < 32; ++k) {
        EXPECT_TRUE(SameBits(PowersOfTen[k], Nearest("1e" + std::to_string(k)))) << k;
    }
    for (int j = 0; j < 16; ++j) {
        EXPECT_TRUE(SameBits(PowersOfTenBy32[j], Nearest("1e" + std::to_string(32 * j)))) << j;
    }
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(SameBits(PowersOfTenBy512[k], Nearest("1e" + std::to_string(512 * k)))) << k;
    }
}
