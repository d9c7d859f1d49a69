#include "analysis/DecimalScan.h"

#include "analysis/PowersOfTen.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool IsDigit(char c) {
    return static_cast<unsigned>(c - '0') <= 9;
}

// A written exponent stops growing here: any scale this large is already beyond every limit.
constexpr std::int64_t ExponentClamp = 100000;
// A field text takes exponent digits only until the exponent reaches this; a digit left over makes
// the text no number ("1E5000").
constexpr std::int64_t FieldExponentStop = 500;

// The digits of M, accumulated as M x 10 + digit. Below 2^64 every such integer is exact both as a 64-bit
// integer and as an extended real, so the integer carries M while it fits, and from the digit that would
// leave that range on, M goes on in extended precision, each step rounded to nearest.
class Mantissa {
  public:
    void Take(char c) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (!isWide) {
            if (exact <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                exact = exact * 10 + digit;
                return;
            }
            isWide = true;
            wide = static_cast<Real>(exact);
        }
        wide = wide * 10;
        wide = wide + static_cast<Real>(digit);
    }
    Real Value() const { return isWide ? wide : static_cast<Real>(exact); }

  private:
    std::uint64_t exact = 0;
    Real wide = 0;
    bool isWide = false;
};

} // namespace

ScanResult ScanDecimal(std::string_view text, ScanOptions options) {
    const bool field = options.syntax == NumberSyntax::FieldText;
    const char* p = text.data();
    const char* const end = p + text.size();
    if (field) {
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // A token is anything but nothing or a sign alone; the rest of its syntax is checked below.
    if (!field && p == end) {
        return {};
    }

    Mantissa mantissa;
    bool tookMantissa = false;
    std::int64_t fractionDigits = 0;
    while (p != end && IsDigit(*p)) {
        mantissa.Take(*p++);
        tookMantissa = true;
    }
    if (p != end && *p == options.decimalMark) {
        ++p;
        tookMantissa = true;
        while (p != end && IsDigit(*p)) {
            mantissa.Take(*p++);
            ++fractionDigits;
        }
    }
    if (field && !tookMantissa) {
        return {};
    }

    std::int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (field) {
            while (p != end && IsDigit(*p) && exponent < FieldExponentStop) {
                exponent = exponent * 10 + (*p++ - '0');
            }
        } else {
            if (p == end || !IsDigit(*p)) {
                return {};
            }
            while (p != end && IsDigit(*p)) {
                exponent = std::min(exponent * 10 + (*p++ - '0'), ExponentClamp);
            }
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (field) {
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    if (p != end) {
        return {};
    }

    // Only a mantissa of more than 4932 digits can be infinite.
    Real value = mantissa.Value();
    if (std::isinf(value)) {
        return {ScanStatus::Overflow, 0};
    }
    const std::int64_t scale = exponent - fractionDigits;
    if (scale <= -PowerOfTenScaleLimit) {
        value = 0;
    } else if (scale >= PowerOfTenScaleLimit) {
        if (field) {
            return {ScanStatus::Overflow, 0};
        }
        value = std::numeric_limits<Real>::infinity();
    } else if (scale != 0) {
        value = ScaleByPowerOfTen(value, static_cast<int>(scale));
        if (std::isinf(value)) {
            return {ScanStatus::Overflow, 0};
        }
    }
    return {ScanStatus::Number, negative ? -value : value};
}
