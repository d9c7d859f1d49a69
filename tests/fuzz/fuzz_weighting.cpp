// SPDX-License-Identifier: GPL-3.0-or-later
// A light source read from arbitrary bytes (delimited text or JCAMP-DX, photon flux or power by the input's
// length), then weighed against two tables: a fixed one in decreasing wavelength, and one made from the
// source's own points (so that rows and source points meet and interleave in every way the input finds).
// Every AppError is an acceptable outcome; anything else is a finding (a crash, undefined behaviour, a leak,
// a hang, an exception of another kind), and so are a source that breaks the reader's promises (points
// at all, wavelengths strictly increasing, every value finite and 0 or above) and figures that are not
// finite or whose overlap lies outside both ranges.
#include "analysis/FloatEnv.h"
#include "analysis/SourceWeighting.h"
#include "import/LightSource.h"
#include "tests/fuzz/SpectrumPromises.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Target = "fuzz_weighting";

void CheckFigures(const WeightedFigures& f, Real tableFirst, Real tableLast, const LightSource& source) {
    for (const Real value : {f.fromNm, f.toNm, f.absorbedBefore, f.pigmentAtSaturation,
                             f.solutionAtSaturation, f.effect, f.outsidePercent}) {
        ExpectPromise(Target, std::isfinite(value), "a figure not finite");
    }
    ExpectPromise(Target, f.fromNm < f.toNm, "an empty overlap");
    ExpectPromise(Target, f.fromNm >= std::max(tableFirst, source.nm.front()), "the overlap starts too soon");
    ExpectPromise(Target, f.toNm <= std::min(tableLast, source.nm.back()), "the overlap ends too late");
    ExpectPromise(Target, f.outsidePercent >= 0 && f.outsidePercent <= 100,
                  "an outside share beyond 0 to 100");
}

void Weigh(const std::vector<Real>& nm, const std::vector<Real>& a0, const std::vector<Real>& at,
           const LightSource& source) {
    try {
        const auto [first, last] = std::minmax_element(nm.begin(), nm.end());
        CheckFigures(WeighBySource(nm, a0, at, source.Spectrum()), *first, *last, source);
    } catch (const AppError& error) {
        ExpectPromise(Target, !error.Message().empty(), "an error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImportOptions options;
    options.maxTablePoints = FuzzTablePoints;
    LightSource source;
    try {
        source = ReadLightSource(bytes, "fuzz.txt", options,
                                 size % 2 == 0 ? SourceQuantity::PhotonFlux : SourceQuantity::Power);
    } catch (const AppError& error) {
        ExpectPromise(Target, !error.Message().empty(), "an error without a message");
        return 0;
    }
    ExpectPromise(Target, !source.nm.empty() && source.nm.size() == source.flux.size(),
                  "a source without points");
    for (std::size_t i = 0; i < source.nm.size(); ++i) {
        ExpectPromise(Target, std::isfinite(source.nm[i]) && std::isfinite(source.flux[i]),
                      "a value not finite");
        ExpectPromise(Target, source.flux[i] >= 0, "a flux below 0");
        ExpectPromise(Target, i == 0 || source.nm[i] > source.nm[i - 1],
                      "wavelengths not strictly increasing");
    }

    Weigh({700, 550, 400, 250}, {0.1L, 0.9L, 1.4L, 0.3L}, {0.2L, 1.1L, 2, 0.6L}, source);
    // Rows at every second source point, some a little to the side (not always in order, then), with
    // absorbances that pass the table's arithmetic (At above 0).
    std::vector<Real> nm;
    std::vector<Real> a0;
    std::vector<Real> at;
    for (std::size_t i = 0; i < source.nm.size(); i += 2) {
        nm.push_back(source.nm[i] + (i % 4 == 0 ? 0 : 0.5L));
        a0.push_back(static_cast<Real>(i % 7) / 4);
        at.push_back(0.25L + static_cast<Real>(i % 5) / 3);
    }
    Weigh(nm, a0, at, source);
    return 0;
}
