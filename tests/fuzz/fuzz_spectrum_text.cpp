// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the program's spectrum file as an import writes them (SpectrumNumberText), on the whole
// extended range. The input is both
//   - extended numbers, 10 bytes each (made valid encodings: the integer bit follows the exponent), and
//   - a text whose blank-separated tokens the spectrum reader reads (ParseRealToken): a value read from a
//     token of up to 27 digits has a text that reads back exactly, with no more significant digits than
//     the token has digits from its first that is not 0;
// each value held to the promises that SpectrumTextPromises.h lists, and the numbers, three a row, written
// as a spectrum file (SpectrumFileText, WriteSpectrumFileText). A NaN has no text: InvalidOperationError.
// Anything else (a crash, undefined behaviour, another exception) is a finding.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SpectrumTextPromises.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/SpectrumNumberText.h"
#include "analysis/TextReader.h"
#include "import/SpectrumFileText.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Target = "fuzz_spectrum_text";

// The digits of a token's mantissa from its first that is not 0 (its zeros at the end count: the reader
// takes them into the mantissa), and whether it has any.
std::size_t MantissaDigits(std::string_view token) {
    token = token.substr(0, token.find_first_of("Ee"));
    std::size_t count = 0;
    for (const char c : token) {
        if (c >= '0' && c <= '9' && (count != 0 || c != '0')) {
            ++count;
        }
    }
    return count;
}

void CheckTokens(std::string_view text, std::vector<Real>& values) {
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const std::string token(text.substr(0, std::min<std::size_t>(text.find_first_of(" \t\r\n"), 64)));
        text.remove_prefix(token.size());
        Real value = 0;
        if (!spectrumtext::ReadToken(token, value)) {
            continue;
        }
        values.push_back(value);
        const std::string written = spectrumtext::CheckNumberText(Target, value);
        const std::size_t digits = MantissaDigits(token);
        if (value == 0 || std::isinf(value) || digits > 27) {
            continue;
        }
        Real back = 0;
        spectrumtext::ReadToken(written, back);
        ExpectPromise(Target, SameBits(back, value), "a value read from a text has no exact text");
        ExpectPromise(Target, spectrumtext::WrittenDigits(written) <= digits,
                      "a value read from a text has a longer text than the text it came from");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Real> values;
    FuzzInput raw(data, size);
    while (raw.Left() >= 10) {
        values.push_back(raw.RawReal());
        spectrumtext::CheckNumberText(Target, values.back());
    }
    CheckTokens(std::string_view(reinterpret_cast<const char*>(data), size), values);

    std::vector<CombinedRow> rows;
    for (std::size_t i = 0; i + 3 <= values.size(); i += 3) {
        rows.push_back({values[i], values[i + 1], values[i + 2]});
    }
    spectrumtext::CheckSpectrumFile(Target, rows);
    SetupArithmetic();
    return 0;
}
