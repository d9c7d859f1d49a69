#include "analysis/SpectrumReader.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/LargePages.h"
#include "analysis/TextReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

namespace {

// Powers of ten as the extended numbers nearest to them, split the way a scale is applied:
// 10^E = 10^(E mod 32) x 10^(32 x ((E div 32) mod 16)) x 10^(512 x (E div 512)).
struct PowersOfTen {
    Real units[32];
    Real thirtyTwos[16];
    Real fiveTwelves[10];

    PowersOfTen() {
        // The C library's conversion is correctly rounded, so each entry is the nearest extended number.
        const auto power = [](int exponent) {
            const std::string text = "1e" + std::to_string(exponent);
            return std::strtold(text.c_str(), nullptr);
        };
        for (int i = 0; i < 32; ++i) {
            units[i] = power(i);
        }
        for (int i = 0; i < 16; ++i) {
            thirtyTwos[i] = power(32 * i);
        }
        for (int i = 0; i < 10; ++i) {
            fiveTwelves[i] = power(512 * i);
        }
    }
};

const PowersOfTen& Powers() {
    static const PowersOfTen powers;
    return powers;
}

// Scales beyond these give infinity and 0.
constexpr int InfiniteScale = 5120;
// Written exponents stop growing here; anything this large is already infinite or 0.
constexpr int ExponentClamp = 100000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool ParseRealToken(const char* token, std::size_t length, Real& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    if (length == 0 || (i == 1 && length == 1)) {
        return false; // nothing, or a sign alone
    }

    // The mantissa's digits form one integer M, accumulated digit by digit. An integer below 2^64 is exact
    // in both the 64-bit integer and the extended format, so the integer carries it while it fits.
    std::uint64_t whole = 0;
    bool wide = false;
    Real mantissa = 0;
    int fractionDigits = 0;
    const auto takeDigit = [&](char c) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (!wide) {
            if (whole <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                whole = whole * 10 + digit;
                return;
            }
            wide = true;
            mantissa = static_cast<Real>(whole);
        }
        mantissa = mantissa * 10 + static_cast<Real>(digit);
    };
    while (i < length && IsDigit(token[i])) {
        takeDigit(token[i++]);
    }
    if (i < length && token[i] == '.') {
        ++i;
        while (i < length && IsDigit(token[i])) {
            takeDigit(token[i++]);
            ++fractionDigits;
        }
    }
    int exponent = 0;
    if (i < length && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < length && (token[i] == '+' || token[i] == '-')) {
            negativeExponent = token[i] == '-';
            ++i;
        }
        if (i == length || !IsDigit(token[i])) {
            return false;
        }
        while (i < length && IsDigit(token[i])) {
            exponent = std::min(exponent * 10 + (token[i++] - '0'), ExponentClamp);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != length) {
        return false;
    }
    if (!wide) {
        mantissa = static_cast<Real>(whole);
    }

    const int scale = exponent - fractionDigits;
    Real result = mantissa;
    if (scale >= InfiniteScale) {
        result = std::numeric_limits<Real>::infinity();
    } else if (scale <= -InfiniteScale) {
        result = 0;
    } else if (scale != 0) {
        const PowersOfTen& powers = Powers();
        const int magnitude = scale < 0 ? -scale : scale;
        const Real factors[3] = {powers.units[magnitude % 32], powers.thirtyTwos[(magnitude / 32) % 16],
                                 powers.fiveTwelves[magnitude / 512]};
        const int used = magnitude < 32 ? 1 : 3; // the usual short decimals need only the first factor
        for (int f = 0; f < used; ++f) {
            if (factors[f] == 1) {
                continue;
            }
            // Only growth can fault (overflow). A quotient of a finite number by a factor of at least 1
            // cannot; leaving the range downwards gives a denormal or 0 without error.
            result = scale > 0 ? CheckedMul(result, factors[f]) : result / factors[f];
        }
    }
    value = negative ? -result : result;
    return true;
}

std::int32_t CountSpectrumLines(const std::string& path) {
    TextReader reader(path);
    const std::int64_t count = reader.CountLines();
    reader.Check();
    reader.Close();
    if (count > std::numeric_limits<std::int32_t>::max()) {
        throw OutOfMemoryError();
    }
    return static_cast<std::int32_t>(count);
}

void ResizeSpectrumArrays(SpectrumData& data, std::int32_t lineCount) {
    const std::size_t length = static_cast<std::size_t>(std::max(lineCount, 0)) + 100;
    // All three get their memory before any of them changes length, so a failure leaves the lengths and
    // values as they were.
    try {
        data.WavelengthData.reserve(length);
        data.AbsIniData.reserve(length);
        data.AbsSatData.reserve(length);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    } catch (const std::length_error&) {
        throw OutOfMemoryError();
    }
    for (auto* array : {&data.WavelengthData, &data.AbsIniData, &data.AbsSatData}) {
        AdviseLargePages(array->data(), array->capacity() * sizeof(Real));
    }
    data.WavelengthData.resize(length);
    data.AbsIniData.resize(length);
    data.AbsSatData.resize(length);
}

void ReadSpectrumRows(const std::string& path, SpectrumData& data) {
    TextReader reader(path);
    // Row k goes to element k. A file that gained lines since it was counted could give more rows than
    // the arrays hold: reading stops at the last element, and the rows after it are dropped unread.
    const std::size_t capacity =
        std::min({data.WavelengthData.size(), data.AbsIniData.size(), data.AbsSatData.size()});
    Real* wavelengths = data.WavelengthData.data();
    Real* absIni = data.AbsIniData.data();
    Real* absSat = data.AbsSatData.data();
    std::size_t k = 0;
    for (;;) {
        const bool atEnd = reader.AtEnd();
        reader.Check();
        if (atEnd || k + 1 >= capacity) {
            break;
        }
        ++k;
        // No check between the three numbers: an invalid token is raised after the row's line skip.
        wavelengths[k] = reader.ReadReal();
        absIni[k] = reader.ReadReal();
        absSat[k] = reader.ReadReal();
        reader.SkipLine();
        reader.Check();
    }
    reader.Close();
}
