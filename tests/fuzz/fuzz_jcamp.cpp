// SPDX-License-Identifier: GPL-3.0-or-later
// The JCAMP-DX reader on arbitrary bytes, with the default options and with one other set of options
// picked by the input's length. Every AppError is an acceptable outcome; anything else (a crash, undefined
// behaviour, a leak, a hang, an exception of another kind) is a finding, and so is a spectrum that breaks
// the reader's promises: as many absorbances as wavelengths, wavelengths strictly increasing, every value
// finite.
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "import/JcampReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "absinhib fuzz_jcamp: %s\n", what);
        std::abort();
    }
}

ImportOptions Variant(std::size_t pick) {
    ImportOptions options;
    switch (pick % 4) {
    case 0:
        options.block = {2, {}};
        break;
    case 1:
        options.block = {0, "after"};
        options.xUnit = XUnit::Micrometre;
        break;
    case 2:
        options.yUnit = YUnit::Epsilon;
        options.concPath = 1e-5L;
        options.scale = 0.5L;
        break;
    default:
        options.xUnit = XUnit::Wavenumber;
        options.yUnit = YUnit::PercentTransmittance;
        break;
    }
    return options;
}

// A repeat count of a few bytes may stand for millions of points, which the reader decodes in full up to its
// bound; under the fuzzer's instrumentation that takes longer than its time limit, and shows no more paths
// than a smaller bound does.
constexpr std::size_t FuzzTablePoints = std::size_t{1} << 18;

void Read(std::string_view bytes, ImportOptions options) {
    options.maxTablePoints = FuzzTablePoints;
    try {
        const ImportedSpectrum spectrum = ReadJcampSpectrum(bytes, "fuzz.jdx", options);
        Expect(!spectrum.nm.empty(), "a spectrum without points");
        Expect(spectrum.nm.size() == spectrum.absorbance.size(),
               "wavelengths and absorbances of other lengths");
        for (std::size_t i = 0; i < spectrum.nm.size(); ++i) {
            Expect(std::isfinite(spectrum.nm[i]) && std::isfinite(spectrum.absorbance[i]),
                   "a value not finite");
            Expect(i == 0 || spectrum.nm[i] > spectrum.nm[i - 1], "wavelengths not strictly increasing");
        }
    } catch (const AppError& error) {
        Expect(!error.Message().empty(), "an error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes, {});
    Read(bytes, Variant(size));
    return 0;
}
