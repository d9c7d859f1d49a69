// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of an instrument file on arbitrary bytes, as the import reads it (the text decoded, the
// format detected, delimited text in columns or rows, the fixed-layout ASCII form, JCAMP-DX), with the
// default options and with one other set of options picked by the input's length, and the list of the
// spectra the bytes hold. Every AppError is an acceptable outcome; anything else (a crash, undefined
// behaviour, a leak, a hang, an exception of another kind) is a finding, and so is a spectrum that breaks
// the reader's promises: as many absorbances as wavelengths, wavelengths strictly increasing, every value
// finite.
#include "analysis/FloatEnv.h"
#include "import/SpectrumImport.h"
#include "tests/fuzz/SpectrumPromises.h"

#include <cstdint>
#include <string_view>

namespace {

ImportOptions Variant(std::size_t pick) {
    ImportOptions options;
    options.maxTablePoints = FuzzTablePoints;
    switch (pick % 4) {
    case 0:
        options.spectrum = {2, {}};
        break;
    case 1:
        options.xUnit = XUnit::Wavenumber;
        options.yUnit = YUnit::Transmittance;
        break;
    case 2:
        options.yUnit = YUnit::LogEpsilon;
        options.concPath = 1e-3L;
        options.scale = 2;
        break;
    default:
        options.xColumn = {0, "nm"};
        options.yColumn = {3, {}};
        break;
    }
    return options;
}

void Read(std::string_view bytes, const ImportOptions& options) {
    CheckSpectrumPromises("fuzz_delimited",
                          [&] { return ReadInstrumentSpectrum(bytes, "fuzz.csv", options); });
}

void List(std::string_view bytes) {
    ImportOptions options;
    options.maxTablePoints = FuzzTablePoints;
    try {
        for (const SpectrumListing& entry : ListInstrumentSpectra(bytes, "fuzz.csv", options)) {
            ExpectPromise("fuzz_delimited", entry.number >= 1, "a spectrum numbered 0");
            ExpectPromise("fuzz_delimited", !entry.problem.empty() || entry.fromNm <= entry.toNm,
                          "a listed range that runs back");
        }
    } catch (const AppError& error) {
        ExpectPromise("fuzz_delimited", !error.Message().empty(), "an error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImportOptions defaults;
    defaults.maxTablePoints = FuzzTablePoints;
    Read(bytes, defaults);
    Read(bytes, Variant(size));
    List(bytes);
    return 0;
}
