// SPDX-License-Identifier: GPL-3.0-or-later
// Number text on arbitrary input. The first byte picks the decimal mark ('.' or ','); the rest is both
//   - a text for TextToNumber, which may only answer with a number or a ConversionError, and
//   - raw 10-byte extended reals, whose NumberToText text must parse back to a value that writes the
//     same text, with both forms of NumberToText agreeing.
// Two slivers of the range cannot round-trip and are left out, exactly as far as they reach:
//   - values just above the smallest normal number print as a 15-digit text below it, which parses to a
//     denormal and then writes "0";
//   - values within about 3e-15 of the largest finite number print a text beyond it, which overflows.
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Finding(const char* what, Real value, std::string_view text) {
    std::fprintf(stderr, "absinhib fuzz_number_text: %s: value %.21Lg, text \"%.*s\"\n", what, value,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

unsigned short ControlWord() {
    unsigned short cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void CheckRoundTrip(Real value);

void CheckParse(std::string_view text) {
    const unsigned short before = ControlWord();
    try {
        const Real value = TextToNumber(text);
        if (std::isnan(value) || std::isinf(value)) {
            Finding("TextToNumber gave a value that is not finite", value, text);
        }
        CheckRoundTrip(value);
    } catch (const ConversionError& error) {
        if (error.Text() != text) {
            Finding("the conversion error does not name the whole text", 0, text);
        }
    }
    if (ControlWord() != before) {
        Finding("TextToNumber changed the arithmetic environment", 0, text);
    }
}

bool InLowSliver(Real magnitude) {
    constexpr Real smallest = std::numeric_limits<Real>::min();
    return magnitude >= smallest && magnitude < smallest * (1 + 1e-14L);
}

bool InHighSliver(Real magnitude) {
    constexpr Real largest = std::numeric_limits<Real>::max();
    return magnitude > largest * (1 - 3e-15L);
}

void CheckRoundTrip(Real value) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string text = NumberToText(value);
    char buffer[MaxNumberTextLength];
    const int length = NumberToText(value, buffer);
    if (length < 1 || length > MaxNumberTextLength || std::string_view(buffer, std::size_t(length)) != text) {
        Finding("the two forms of NumberToText differ", value, text);
    }
    Real back = 0;
    try {
        back = TextToNumber(text);
    } catch (const ConversionError&) {
        if (InHighSliver(std::fabs(value))) {
            return;
        }
        Finding("NumberToText made a text that does not parse", value, text);
    }
    const std::string again = NumberToText(back);
    if (again != text) {
        if (again == "0" && std::fpclassify(back) == FP_SUBNORMAL && InLowSliver(std::fabs(value))) {
            return;
        }
        Finding("the text does not survive a round trip", value, text + " -> " + again);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    SetDecimalMark((data[0] & 1) != 0 ? ',' : '.');
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckParse(rest);

    constexpr std::size_t RealBytes = 10;
    for (std::size_t at = 0; at + RealBytes <= rest.size(); at += RealBytes) {
        Real value = 0;
        std::memcpy(&value, rest.data() + at, RealBytes);
        CheckRoundTrip(value);
        CheckRoundTrip(-value);
        try {
            (void)RoundToInteger(value);
        } catch (const InvalidOperationError&) {
        }
    }
    return 0;
}
