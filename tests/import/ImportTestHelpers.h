// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the import tests share: the fixtures, the exact comparison of points, the absorbance of a
// transmittance and the text of an error.

#include "analysis/Photometry.h"
#include "analysis/Real.h"
#include "import/ImportError.h"
#include "import/ImportedSpectrum.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace importtest {

inline std::string FixturePath(const std::string& name) {
    return std::string(ABSINHIB_TEST_DATA) + "/import/" + name;
}

inline std::string Fixture(const std::string& name) {
    return ReadFileBytes(FixturePath(name));
}

inline bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

struct Point {
    Real nm;
    Real absorbance;
};

// The points, bit for bit.
inline void ExpectPoints(const ImportedSpectrum& spectrum, const std::vector<Point>& expected) {
    ASSERT_EQ(spectrum.nm.size(), expected.size());
    ASSERT_EQ(spectrum.absorbance.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(SameBits(spectrum.nm[i], expected[i].nm))
            << "point " << i << ": nm " << std::hexfloat << spectrum.nm[i] << " not " << expected[i].nm;
        EXPECT_TRUE(SameBits(spectrum.absorbance[i], expected[i].absorbance))
            << "point " << i << ": absorbance " << std::hexfloat << spectrum.absorbance[i] << " not "
            << expected[i].absorbance;
    }
}

// The absorbance of a transmittance `t`, and of a transmittance in percent, by the program's own divisor.
inline Real AbsorbanceOf(Real t) {
    return -(AbsorbanceDivisor() * std::log(t));
}

inline Real AbsorbanceOfPercent(Real percent) {
    return -(AbsorbanceDivisor() * std::log(percent / 100));
}

// Points as a reader hands them over, read from lines firstLine, firstLine + 1, ..., with nothing stated
// about their units and `gapBefore` as the reader found it.
inline RawSpectrum RawPoints(const std::vector<Real>& x, const std::vector<Real>& y,
                             std::uint32_t firstLine = 1, std::vector<std::size_t> gapBefore = {}) {
    RawSpectrum raw;
    raw.x = x;
    raw.y = y;
    for (std::size_t i = 0; i < x.size(); ++i) {
        raw.line.push_back(static_cast<std::uint32_t>(firstLine + i));
    }
    raw.gapBefore = std::move(gapBefore);
    return raw;
}

// Options that state both units, and the concentration x path length and scale.
inline ImportOptions Units(XUnit x, YUnit y, std::optional<Real> concPath = std::nullopt, Real scale = 1) {
    ImportOptions options;
    options.xUnit = x;
    options.yUnit = y;
    options.concPath = concPath;
    options.scale = scale;
    return options;
}

// The message of the ImportError that `read` throws, or a text saying that none was thrown.
inline std::string ImportErrorText(const std::function<void()>& read) {
    try {
        read();
    } catch (const ImportError& error) {
        EXPECT_EQ(error.Message(), error.Meaning());
        return error.Message();
    }
    return "(no error)";
}

} // namespace importtest
