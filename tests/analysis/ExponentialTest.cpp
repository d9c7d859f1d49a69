// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Exponential.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <limits>
#include <random>

// Checked against a reference in quadruple precision: every result is within a hair of half a unit in
// the last place (the C library's own expl reaches a whole unit).
TEST(ExpExtended, WithinHalfAUnitOfTheExactValue) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> wide(-700.0, 700.0);
    std::uniform_real_distribution<double> absorbance(-12.0, 25.0); // -A / c for A from -5 to 10
    for (int i = 0; i < 1000000; ++i) {
        const Real x =
            i % 2 == 0 ? static_cast<Real>(wide(random)) : static_cast<Real>(absorbance(random)) / 3;
        const Real got = ExpExtended(x);
        const __float128 exact = expq(static_cast<__float128>(x));
        const Real ulp = std::nextafter(got, std::numeric_limits<Real>::infinity()) - got;
        const auto error =
            static_cast<double>((static_cast<__float128>(got) - exact) / static_cast<__float128>(ulp));
        ASSERT_LE(std::fabs(error), 0.51) << static_cast<double>(x);
    }
}

TEST(ExpExtended, ExactPointsAndTheLibrarysRanges) {
    EXPECT_EQ(ExpExtended(0), 1);
    EXPECT_EQ(ExpExtended(-0.0L), 1);
    // e to 21 digits, and its inverse.
    EXPECT_EQ(ExpExtended(1), 2.71828182845904523536L);
    EXPECT_EQ(ExpExtended(-1), 0.367879441171442321596L);
    // Beyond +-700 the library answers: overflow, denormals and the special values are its own.
    for (const Real x : {700.5L, -700.5L, 11356.0L, 11357.0L, -11355.0L, -11400.0L, -20000.0L}) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_EQ(ExpExtended(x), std::exp(x));
    }
    EXPECT_EQ(ExpExtended(std::numeric_limits<Real>::infinity()), std::numeric_limits<Real>::infinity());
    EXPECT_EQ(ExpExtended(-std::numeric_limits<Real>::infinity()), 0);
    EXPECT_TRUE(std::isnan(ExpExtended(std::numeric_limits<Real>::quiet_NaN())));
}
