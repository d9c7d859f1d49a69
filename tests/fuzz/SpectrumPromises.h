// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the instrument-file fuzz targets share. Of a reading they check: every AppError is an acceptable
// outcome (with a message); a spectrum must keep the readers' promises: points at all, as many absorbances as
// wavelengths, wavelengths strictly increasing, every value finite, gaps that are intervals. A broken
// promise aborts, which the fuzzer reports.

#include "analysis/Errors.h"
#include "import/ImportedSpectrum.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// The bound on a JCAMP-DX table's points in the fuzz targets (ImportOptions::maxTablePoints). A repeat count
// of a few bytes may stand for millions of points, which the reader decodes in full up to its bound; under
// the fuzzer's instrumentation that takes longer than its time limit, and shows no more paths than a
// smaller bound does.
inline constexpr std::size_t FuzzTablePoints = std::size_t{1} << 18;

inline void ExpectPromise(const char* target, bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "absinhib %s: %s\n", target, what);
        std::abort();
    }
}

// Runs read() and checks what it gives or throws.
template <class Read> void CheckSpectrumPromises(const char* target, Read read) {
    try {
        const ImportedSpectrum spectrum = read();
        ExpectPromise(target, !spectrum.nm.empty(), "a spectrum without points");
        ExpectPromise(target, spectrum.nm.size() == spectrum.absorbance.size(),
                      "wavelengths and absorbances of other lengths");
        for (std::size_t i = 0; i < spectrum.nm.size(); ++i) {
            ExpectPromise(target, std::isfinite(spectrum.nm[i]) && std::isfinite(spectrum.absorbance[i]),
                          "a value not finite");
            ExpectPromise(target, i == 0 || spectrum.nm[i] > spectrum.nm[i - 1],
                          "wavelengths not strictly increasing");
        }
        for (const auto& [low, high] : spectrum.gaps) {
            ExpectPromise(target, std::isfinite(low) && std::isfinite(high) && low <= high,
                          "a gap that is not an interval of wavelengths");
        }
    } catch (const AppError& error) {
        ExpectPromise(target, !error.Message().empty(), "an error without a message");
    }
}
