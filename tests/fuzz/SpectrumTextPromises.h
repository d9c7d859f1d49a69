// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets of the spectrum-file writer check of its texts (analysis/SpectrumNumberText.h,
// import/SpectrumFileText.h):
//   - both forms of SpectrumNumberText and the plain search (SpectrumNumberTextByScanning) give one text;
//   - the layout: "-" exactly for a negative sign, "0" / "-0", "1E5120" / "-1E5120" for the infinities,
//     fixed notation exactly where the text's first digit stands for 10^-4 to 10^14, else d.dddEn, a digit
//     either side of a mark and no zero before the first digit but the "0" of "0.";
//   - the spectrum reader's token parser (ParseRealToken) reads the text back to the value, bit for bit;
//     or, where no text of up to 27 digits reads back to it, to a neighbour one unit in the last place away
//     (two where the reader scales the text by a power of ten beyond 10^27, which it holds rounded);
//   - of the texts that read back exactly, it has the fewest significant digits (as the reader takes them:
//     a zero written at the end of an exponent form's digits is one of them), and of those the one nearest
//     to the value.
// The last two are held against texts made apart from the writer: for every length p up to 27 digits (up
// to the text's own when it reads back exactly), the p-digit decimals just below and above the value, from
// the C library's correctly rounded expansion, and the one beyond each. A text among them that reads back
// exactly and is shorter, or nearer at the same length, breaks the promise; so does one at all when the
// writer's text does not read back exactly.
// A broken promise aborts through ExpectPromise.

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SpectrumPromises.h"

#include "analysis/Errors.h"
#include "analysis/SpectrumNumberText.h"
#include "analysis/TextReader.h"
#include "import/SpectrumFileText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace spectrumtext {

// A decimal text's digits from its first that is not 0, without the zeros at its end, and the power of ten
// of the first: "0.0250" -> {"25", -2}, "1.5E7" -> {"15", 7}, "400" -> {"4", 2}; the same number has the
// same Decimal. Empty digits for a zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool operator==(const Decimal&) const = default;
};

inline Decimal DecimalOf(std::string_view text) {
    Decimal decimal;
    const std::size_t e = text.find_first_of("Ee");
    const std::string_view mantissa = text.substr(0, e);
    const int written = e == std::string_view::npos ? 0 : std::atoi(std::string(text.substr(e + 1)).c_str());
    std::size_t mark = mantissa.find('.');
    if (mark == std::string_view::npos) {
        mark = mantissa.size();
    }
    // The place of the first nonzero digit relative to the mark.
    int place = 0;
    bool found = false;
    int digitIndex = 0; // digits before the mark counted from the mark, to the left positive
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (c < '0' || c > '9') {
            continue;
        }
        digitIndex = i < mark ? static_cast<int>(mark - i) - 1 : -static_cast<int>(i - mark);
        if (!found && c != '0') {
            found = true;
            place = digitIndex;
        }
        if (found) {
            decimal.digits += c;
        }
    }
    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    decimal.exponent = decimal.digits.empty() ? 0 : place + written;
    return decimal;
}

// The reader's value of `text`: false when it is not a number or lies beyond the range.
inline bool ReadToken(const std::string& text, Real& value) {
    try {
        return ParseRealToken(text.data(), text.size(), value);
    } catch (const OverflowError&) {
        return false;
    }
}

// Steps from a to b (both finite, one sign), counted up to 3; 3 means three or more.
inline int UnitsApart(Real a, Real b) {
    int steps = 0;
    while (!SameBits(a, b) && steps < 3) {
        a = std::nextafter(a, b);
        ++steps;
    }
    return steps;
}

// The text d.ddd...E<exponent> of a digit string (the first digit not 0).
// The digits of a text as the reader takes them into its mantissa: from the first that is not 0 to the
// last written, but for the zeros that end an integer written without a mark (fixed notation writes m x
// 10^e with e above 0 so). The length of the text as the writer counts it.
//   "400" -> 1   "12.500" -> 5   "3.8746662273867133753E-986" -> 20   "3.87466622738671337530E-986" -> 21
inline std::size_t WrittenDigits(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find_first_of("Ee"));
    std::size_t count = 0;
    std::size_t zeros = 0; // at the end so far
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9' && (count != 0 || c != '0')) {
            ++count;
            zeros = c == '0' ? zeros + 1 : 0;
        }
    }
    const bool integer =
        mantissa.find('.') == std::string_view::npos && text.find_first_of("Ee") == std::string_view::npos;
    return integer ? count - zeros : count;
}

inline std::string ExponentText(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    return text + "E" + std::to_string(exponent);
}

// digits + 1 or - 1 in the last place, keeping the first digit's power of ten in `exponent`.
inline void StepDigits(std::string& digits, int& exponent, int step) {
    std::size_t i = digits.size();
    if (step > 0) {
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    } else {
        while (i > 0 && digits[i - 1] == '0') {
            digits[--i] = '9';
        }
        --digits[i - 1];
        if (digits[0] == '0') {
            digits.erase(digits.begin());
            --exponent;
        }
    }
}

inline void CheckLayout(const char* target, const std::string& text) {
    const auto ExpectPromise = [&](const char* in, bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "absinhib %s: the text \"%s\"\n", in, text.c_str());
            ::ExpectPromise(in, condition, what);
        }
    };
    const std::string_view body = text[0] == '-' ? std::string_view(text).substr(1) : std::string_view(text);
    const Decimal decimal = DecimalOf(body);
    const std::size_t e = body.find('E');
    const std::string_view mantissa = body.substr(0, e);
    const std::size_t mark = mantissa.find('.');
    bool digitsOnly = !mantissa.empty();
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        digitsOnly = digitsOnly && ((mantissa[i] >= '0' && mantissa[i] <= '9') || i == mark);
    }
    ExpectPromise(target, digitsOnly && mantissa.find('.', mark + 1) == std::string_view::npos,
                  "a text that is not digits with one mark");
    ExpectPromise(target, mark == std::string_view::npos || (mark > 0 && mark + 1 < mantissa.size()),
                  "a mark without a digit either side");
    const bool fixed = decimal.exponent >= -4 && decimal.exponent <= 14;
    if (e == std::string_view::npos) {
        ExpectPromise(target, fixed, "fixed notation outside 0.0001 to 10^15");
        ExpectPromise(target, mantissa[0] != '0' || mark == 1, "a zero before the first digit");
        return;
    }
    ExpectPromise(target, !fixed, "an exponent where fixed notation belongs");
    ExpectPromise(target, mantissa[0] != '0' && (mark == std::string_view::npos || mark == 1),
                  "an exponent form without one digit before its mark");
    const std::string_view exponent = body.substr(e + 1);
    const std::string_view magnitude = exponent.substr(exponent.starts_with('-') ? 1 : 0);
    ExpectPromise(target,
                  !magnitude.empty() && magnitude[0] != '0' &&
                      magnitude.find_first_not_of("0123456789") == std::string_view::npos,
                  "an exponent that is not a plain integer");
}

// Checks the text of one value; returns it ("" for NaN, which has none).
inline std::string CheckNumberText(const char* target, Real value) {
    char out[MaxSpectrumNumberLength];
    if (std::isnan(value)) {
        for (const bool computed : {true, false}) {
            try {
                (void)(computed ? SpectrumNumberText(value, out) : SpectrumNumberTextByScanning(value, out));
                ExpectPromise(target, false, "a text for NaN");
            } catch (const InvalidOperationError&) {
            }
        }
        return {};
    }
    const int length = SpectrumNumberText(value, out);
    ExpectPromise(target, length >= 1 && length <= MaxSpectrumNumberLength, "a text of no or too many bytes");
    const std::string text(out, static_cast<std::size_t>(length));
    ExpectPromise(target, SpectrumNumberText(value) == text, "the two forms of SpectrumNumberText differ");
    char plain[MaxSpectrumNumberLength];
    const int plainLength = SpectrumNumberTextByScanning(value, plain);
    if (std::string_view(plain, static_cast<std::size_t>(plainLength)) != text) {
        std::fprintf(stderr, "absinhib %s: %La: computed \"%s\", scanned \"%.*s\"\n", target, value,
                     text.c_str(), plainLength, plain);
        ExpectPromise(target, false, "the computed search and the plain one give other texts");
    }
    const bool negative = std::signbit(value);
    ExpectPromise(target, (text[0] == '-') == negative, "a sign that is not the value's");
    const std::string_view body = std::string_view(text).substr(negative ? 1 : 0);
    if (std::isinf(value)) {
        ExpectPromise(target, body == "1E5120", "an infinity that is not 1E5120");
    } else if (value == 0) {
        ExpectPromise(target, body == "0", "a zero that is not 0");
    }
    Real back = 0;
    ExpectPromise(target, ReadToken(text, back), "a text the reader does not read");
    if (std::isinf(value) || value == 0) {
        ExpectPromise(target, SameBits(back, value), "a zero or an infinity that does not read back");
        return text;
    }
    CheckLayout(target, text);

    const Real magnitude = std::fabs(value);
    const bool exact = SameBits(back, value);
    if (!exact) {
        // Two units only where the reader scales the text by a power of ten beyond 10^27, which it holds
        // rounded: the text's digits times 10^scale, |scale| above 27.
        const int scale = DecimalOf(body).exponent - static_cast<int>(WrittenDigits(body)) + 1;
        const int allowed = scale > 27 || scale < -27 ? 2 : 1;
        if (std::signbit(back) != negative || UnitsApart(back, value) > allowed) {
            std::fprintf(stderr, "absinhib %s: %La -> \"%s\" -> %La\n", target, value, text.c_str(), back);
            ExpectPromise(target, false, "a text that reads back further than its promise allows");
        }
    }

    // The value's expansion to 40 digits, correctly rounded: enough to tell the p-digit decimals next to
    // it for p up to 27, and, but for the two patterns below, which of the two is nearer.
    char expansion[80];
    std::snprintf(expansion, sizeof expansion, "%.39Le", magnitude);
    std::string all;
    const char* p = expansion;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            all += *p;
        }
    }
    const int exponent = std::atoi(p + 1);
    const Decimal written = DecimalOf(body);
    const int writtenDigits = static_cast<int>(WrittenDigits(body));
    const int longest = exact ? writtenDigits : 27;
    for (int digits = 1; digits <= longest; ++digits) {
        const std::string rest = all.substr(static_cast<std::size_t>(digits));
        const bool unclear = (rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos) ||
                             (rest[0] == '4' && rest.find_first_not_of('9', 1) == std::string::npos);
        const bool roundsUp = rest[0] >= '5';
        for (const int step : {-1, 0, 1, 2}) {
            std::string candidate = all.substr(0, static_cast<std::size_t>(digits));
            int candidateExponent = exponent;
            if (step != 0) {
                StepDigits(candidate, candidateExponent, step > 0 ? 1 : -1);
            }
            if (step == 2) {
                StepDigits(candidate, candidateExponent, 1);
            }
            if (candidate.empty()) {
                continue;
            }
            const std::string candidateText = ExponentText(candidate, candidateExponent);
            Real candidateBack = 0;
            if (!ReadToken(candidateText, candidateBack) || !SameBits(candidateBack, magnitude)) {
                continue;
            }
            const Decimal found = DecimalOf(candidateText);
            if (!exact || digits < writtenDigits) {
                std::fprintf(stderr, "absinhib %s: %La -> \"%s\", but \"%s\" reads back exactly\n", target,
                             value, text.c_str(), candidateText.c_str());
                ExpectPromise(target, false,
                              exact ? "a shorter text reads back exactly" : "an exact text was not found");
            }
            // At the text's own length, the correctly rounded decimal is the nearest.
            const bool nearest = (step == 0 && !roundsUp) || (step == 1 && roundsUp);
            if (digits == writtenDigits && nearest && !unclear && !(found == written)) {
                std::fprintf(stderr, "absinhib %s: %La -> \"%s\", but \"%s\" is nearer and reads back\n",
                             target, value, text.c_str(), candidateText.c_str());
                ExpectPromise(target, false, "a nearer text of the same length reads back exactly");
            }
        }
    }
    return text;
}

// The spectrum file of `rows`: SpectrumFileText must be, line by line, the texts of the rows' values with
// TAB between and CR LF after each, and WriteSpectrumFileText must hand over the same bytes in pieces of
// whole lines. With a NaN among the values both throw InvalidOperationError. Returns the file's bytes
// ("" after the error).
inline std::string CheckSpectrumFile(const char* target, const std::vector<CombinedRow>& rows) {
    bool hasNaN = false;
    std::string expected;
    for (const CombinedRow& row : rows) {
        const Real values[] = {row.nm, row.absBefore, row.absAfter};
        for (int i = 0; i < 3; ++i) {
            hasNaN = hasNaN || std::isnan(values[i]);
            expected += hasNaN ? std::string() : CheckNumberText(target, values[i]);
            expected += i < 2 ? "\t" : "\r\n";
        }
    }
    std::string text;
    try {
        text = SpectrumFileText(rows);
        ExpectPromise(target, !hasNaN, "a spectrum file with a NaN in it");
    } catch (const InvalidOperationError&) {
        ExpectPromise(target, hasNaN, "InvalidOperationError without a NaN");
    }
    std::string pieces;
    try {
        WriteSpectrumFileText(rows, [&](std::string_view piece) {
            ExpectPromise(target, piece.ends_with("\r\n"), "a piece that is not whole lines");
            pieces += piece;
        });
        ExpectPromise(target, !hasNaN, "pieces of a spectrum file with a NaN in it");
    } catch (const InvalidOperationError&) {
        ExpectPromise(target, hasNaN, "InvalidOperationError without a NaN");
        ExpectPromise(target, expected.starts_with(pieces), "pieces before the NaN that are not the file's");
        return {};
    }
    ExpectPromise(target, text == expected, "a spectrum file that is not the texts of its rows");
    ExpectPromise(target, pieces == text, "pieces that do not make the spectrum file");
    return text;
}

} // namespace spectrumtext
