// SPDX-License-Identifier: GPL-3.0-or-later
// The ticks of the charts' axes: round intervals for a span and a plot's length.
#include "commands/PlotZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

TEST(RoundTicks, IntervalsAreOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen) {
    const struct {
        double span;
        double length;
        double interval;
        int decimals;
    } cases[] = {
        {270, 600, 50, 0},         // 40.5 a tick at 90 px: up to 50
        {400, 900, 50, 0},         // 40
        {20, 900, 2, 0},           // exactly 2
        {22, 900, 2.5, 1},         // 2.2: the step between 2 and 5
        {1, 400, 0.25, 2},         // 0.225
        {100, 900, 10, 0},         // exactly a power of ten
        {1000, 900, 100, 0},       //
        {0.03, 300, 0.01, 2},      // 0.009: up to the next power
        {0.0025, 900, 0.00025, 5}, //
        {2.1e5, 900, 25000, 0},    //
        {7, 90, 10, 0},            // one tick's length: the span is one interval
        {1000, 30, 1000, 0},       // shorter than one tick's spacing
        {3e-7, 900, 5e-8, 8},      // 3e-8 a tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " over " << c.length);
        const RoundTicks ticks = RoundTicksFor(c.span, c.length, 90);
        EXPECT_DOUBLE_EQ(ticks.interval, c.interval);
        EXPECT_EQ(ticks.decimals, c.decimals);
    }
}

TEST(RoundTicks, NoSpanGivesOneUnit) {
    for (const double span :
         {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(span);
        const RoundTicks ticks = RoundTicksFor(span, 600, 90);
        EXPECT_EQ(ticks.interval, 1);
        EXPECT_EQ(ticks.decimals, 0);
    }
}

// Over spans of many sizes: ticks at least the spacing apart and less than twice it, and labels with the
// interval's decimals that show its multiples exactly.
TEST(RoundTicks, TicksKeepTheirSpacingAndTheirLabelsAreExact) {
    for (double span = 1e-6; span < 1e7; span *= 1.37) {
        SCOPED_TRACE(span);
        const RoundTicks ticks = RoundTicksFor(span, 600, 90);
        const double apart = ticks.interval / span * 600;
        EXPECT_GE(apart, 90 * (1 - 1e-9));
        EXPECT_LT(apart, 2 * 90);
        for (int k = 1; k <= 7; ++k) {
            char label[64];
            std::snprintf(label, sizeof label, "%.*f", ticks.decimals, k * ticks.interval);
            EXPECT_NEAR(std::strtod(label, nullptr), k * ticks.interval, ticks.interval * 1e-9) << label;
        }
        // No decimal more than needed: with one fewer, some multiple is shown wrong.
        if (ticks.decimals > 0) {
            bool inexact = false;
            for (int k = 1; k <= 7; ++k) {
                char label[64];
                std::snprintf(label, sizeof label, "%.*f", ticks.decimals - 1, k * ticks.interval);
                inexact = inexact ||
                          std::abs(std::strtod(label, nullptr) - k * ticks.interval) > ticks.interval * 1e-9;
            }
            EXPECT_TRUE(inexact);
        }
    }
}

} // namespace
