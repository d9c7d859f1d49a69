// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Photometry.h"
#include "analysis/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

// Pins the absorbance formulas down at three kinds of input: the divisor to its last bit, points
// whose results must be exact, and inputs that must raise one particular error kind rather than
// return infinity or NaN.
TEST(Photometry, DivisorIsOneUnitBelowTheNearestValue) {
    const Real c = AbsorbanceDivisor();
    int exponent = 0;
    // The value is about 0.8686 times 2^-1. Scaling that mantissa by 2^64 turns all 64 significant
    // bits of an extended-precision number into one integer.
    const Real mantissa = std::frexp(c, &exponent);
    EXPECT_EQ(exponent, -1);
    EXPECT_EQ(static_cast<unsigned long long>(std::ldexp(mantissa, 64)), 0xDE5BD8A174E2DE8FULL);
    EXPECT_LT(c, 0.434294481L);
    EXPECT_EQ(std::nextafter(c, Real{1}), 0.434294481L);
}

TEST(Photometry, ExactPoints) {
    EXPECT_EQ(PercentTransmittance(0), 100);
    EXPECT_EQ(PercentAbsorbed(0), 0);
    EXPECT_EQ(PigmentAbsorbedPercent(0, 1), 0);
    // Very large absorbances are no failure: nothing is transmitted, everything absorbed.
    EXPECT_EQ(PercentTransmittance(5000), 0);
    EXPECT_EQ(PercentAbsorbed(5000), 100);
    // Negative absorbances pass through the same formulas.
    EXPECT_GT(PercentTransmittance(-1), 100);
    EXPECT_LT(PercentAbsorbed(-1), 0);
}

TEST(Photometry, FaultsRaiseTheirErrorKinds) {
    const Real inf = std::numeric_limits<Real>::infinity();
    // 10^5000 is beyond the largest extended-precision value, about 1.19e4932.
    EXPECT_THROW(PercentTransmittance(-5000), OverflowError);
    EXPECT_THROW(PercentAbsorbed(-5000), OverflowError);
    EXPECT_THROW(PercentTransmittance(inf), InvalidOperationError);
    EXPECT_THROW(PercentAbsorbed(-inf), InvalidOperationError);
    EXPECT_THROW(PigmentAbsorbedPercent(0.5L, 0), ZeroDivideError);
    // 0 / 0 has no value, unlike 0.5 / 0 above, so its error kind differs.
    EXPECT_THROW(PigmentAbsorbedPercent(0, 0), InvalidOperationError);
    EXPECT_THROW(PigmentAbsorbedPercent(1e4931L, 1), OverflowError); // A0 x 100
    EXPECT_THROW(PigmentAbsorbedPercent(1, -5000), OverflowError);
}
