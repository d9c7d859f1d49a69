// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the import tests share: the fixtures, the exact comparison of points, the absorbance of a
// transmittance and the text of an error.

#include "analysis/Photometry.h"
#include "analysis/Real.h"
#include "import/ImportError.h"
#include "import/ImportedSpectrum.h"
#include "import/SpectrumImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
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
