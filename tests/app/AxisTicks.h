// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>

namespace axisticks {

// Checks that `axis` ticks on round numbers as the plot window does: ticks counted from 0, an interval of 1,
// 2, 2.5 or 5 times a power of ten, and between 2 and 12 ticks over its range.
inline void ExpectRoundTicks(const QValueAxis& axis) {
    SCOPED_TRACE(axis.objectName().toStdString());
    EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis.tickAnchor(), 0);
    const double interval = axis.tickInterval();
    ASSERT_GT(interval, 0);
    const double mantissa = interval / std::pow(10.0, std::floor(std::log10(interval) + 1e-12));
    bool round = false;
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
        round = round || std::abs(mantissa - m) < 1e-9;
    }
    EXPECT_TRUE(round) << interval;
    const double ticks = (axis.max() - axis.min()) / interval;
    EXPECT_GE(ticks, 2) << axis.min() << " to " << axis.max() << " by " << interval;
    EXPECT_LE(ticks, 12) << axis.min() << " to " << axis.max() << " by " << interval;
}

} // namespace axisticks
