// SPDX-License-Identifier: GPL-3.0-or-later
// The JCAMP-DX reader on arbitrary bytes, with the default options and with one other set of options
// picked by the input's length. Every AppError is an acceptable outcome; anything else (a crash, undefined
// behaviour, a leak, a hang, an exception of another kind) is a finding, and so is a spectrum that breaks
// the reader's promises: as many absorbances as wavelengths, wavelengths strictly increasing, every value
// finite.
#include "analysis/FloatEnv.h"
#include "import/JcampReader.h"
#include "tests/fuzz/SpectrumPromises.h"

#include <cstdint>
#include <string_view>

namespace {

ImportOptions Variant(std::size_t pick) {
    ImportOptions options;
    switch (pick % 4) {
    case 0:
        options.spectrum = {2, {}};
        break;
    case 1:
        options.spectrum = {0, "after"};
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

void Read(std::string_view bytes, ImportOptions options) {
    options.maxTablePoints = FuzzTablePoints;
    CheckSpectrumPromises("fuzz_jcamp", [&] { return ReadJcampSpectrum(bytes, "fuzz.jdx", options); });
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
