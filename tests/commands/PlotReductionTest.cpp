// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PlotReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t None = PlotColumns::None;

TEST(PlotReduction, SplitIntoColumns) {
    struct Case {
        const char* name;
        std::vector<double> x;
        double xMin;
        double xMax;
        int columns;
        std::vector<std::size_t> starts;
        std::size_t before;
        std::size_t after;
    };
    const Case cases[] = {
        {"neighbours outside", {1, 2, 3, 4, 5}, 2, 4, 2, {1, 2, 4}, 0, 4},
        {"whole range", {1, 2, 3, 4, 5}, 1, 5, 4, {0, 1, 2, 3, 5}, None, None},
        {"a point on a bound starts the right column", {0, 1, 2}, 0, 2, 2, {0, 1, 3}, None, None},
        {"points between columns", {0, 0.1, 0.2, 9.9, 10}, 0, 10, 5, {0, 3, 3, 3, 3, 5}, None, None},
        {"equal x stay in one column", {1, 2, 2, 2, 3}, 1, 3, 2, {0, 1, 5}, None, None},
        {"no point inside", {1, 5}, 2, 4, 3, {1, 1, 1, 1}, 0, 1},
        {"all left of the range", {1, 2}, 3, 4, 2, {2, 2, 2}, 1, None},
        {"all right of the range", {5, 6}, 3, 4, 2, {0, 0, 0}, None, 0},
        {"no columns count as one", {1, 2, 3}, 1, 3, 0, {0, 3}, None, None},
        {"a range of no width", {1, 2, 2, 3}, 2, 2, 2, {1, 1, 3}, 0, 3},
        {"no points", {}, 0, 1, 2, {0, 0, 0}, None, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotColumns split = SplitIntoColumns(c.x, c.xMin, c.xMax, c.columns);
        EXPECT_EQ(split.Starts, c.starts);
        EXPECT_EQ(split.Before, c.before);
        EXPECT_EQ(split.After, c.after);
    }
}

TEST(PlotReduction, ReduceKeepsEachColumnsLowestAndHighestInOrder) {
    struct Case {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
        double xMin;
        double xMax;
        int columns;
        std::vector<PlotPoint> expected;
    };
    const Case cases[] = {
        {"low before high", {1, 2, 3, 4}, {5, 9, 7, 8}, 1, 4, 1, {{1, 5}, {2, 9}}},
        {"high before low", {1, 2, 3, 4}, {9, 5, 7, 4}, 1, 4, 1, {{1, 9}, {4, 4}}},
        {"one point a column", {1, 2, 3, 4}, {5, 9, 7, 8}, 1, 4, 4, {{1, 5}, {2, 9}, {3, 7}, {4, 8}}},
        {"the first of equal values", {1, 2, 3, 4}, {2, 2, 7, 7}, 1, 4, 1, {{1, 2}, {3, 7}}},
        {"a flat column gives one point", {1, 2, 3}, {4, 4, 4}, 1, 3, 1, {{1, 4}}},
        {"neighbours outside come first and last",
         {0, 1, 2, 3, 9},
         {1, 6, 2, 5, 3},
         1,
         3,
         1,
         {{0, 1}, {1, 6}, {2, 2}, {9, 3}}},
        {"empty columns give nothing", {0, 10}, {1, 2}, 0, 10, 10, {{0, 1}, {10, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlotPoint> out{{-1, -1}}; // appended to, never cleared
        ReduceToColumns(SplitIntoColumns(c.x, c.xMin, c.xMax, c.columns), c.x, c.y, out);
        std::vector<PlotPoint> expected{{-1, -1}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected);
    }
}

// Random series with runs of equal x and equal y, against a plain per-column search: the same extremes,
// at most two points a column, in index order, every one an input point.
TEST(PlotReduction, ReduceMatchesAPlainSearchOnRandomSeries) {
    std::mt19937_64 engine(2024);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const int n = std::uniform_int_distribution<int>(0, 3000)(engine);
        std::vector<double> x(static_cast<std::size_t>(n));
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = std::uniform_int_distribution<int>(0, 1000)(engine) / 4.0;
            y[i] = std::uniform_int_distribution<int>(-20, 20)(engine);
        }
        std::sort(x.begin(), x.end());
        const double a = std::uniform_real_distribution<double>(-10, 260)(engine);
        const double b = std::uniform_real_distribution<double>(-10, 260)(engine);
        const int columns = std::uniform_int_distribution<int>(1, 700)(engine);
        const PlotColumns split = SplitIntoColumns(x, std::min(a, b), std::max(a, b), columns);

        ASSERT_EQ(split.Starts.size(), static_cast<std::size_t>(columns) + 1);
        ASSERT_TRUE(std::is_sorted(split.Starts.begin(), split.Starts.end()));
        // The columns hold exactly the points within the range.
        const auto inside = [&](double v) { return v >= std::min(a, b) && v <= std::max(a, b); };
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(x.begin(), x.end(), inside)),
                  split.Starts.back() - split.Starts.front());

        std::vector<PlotPoint> out;
        ReduceToColumns(split, x, y, out);
        EXPECT_LE(out.size(), 2 * static_cast<std::size_t>(columns) + 2);
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                                   [](const PlotPoint& p, const PlotPoint& q) { return p.X < q.X; }));

        std::vector<PlotPoint> expected;
        if (split.Before != None) {
            expected.push_back({x[split.Before], y[split.Before]});
        }
        for (std::size_t c = 0; c + 1 < split.Starts.size(); ++c) {
            if (split.Starts[c] == split.Starts[c + 1]) {
                continue;
            }
            std::size_t lowest = split.Starts[c];
            std::size_t highest = lowest;
            for (std::size_t i = split.Starts[c]; i < split.Starts[c + 1]; ++i) {
                lowest = y[i] < y[lowest] ? i : lowest;
                highest = y[i] > y[highest] ? i : highest;
            }
            const std::size_t first = std::min(lowest, highest);
            const std::size_t second = std::max(lowest, highest);
            expected.push_back({x[first], y[first]});
            if (second != first) {
                expected.push_back({x[second], y[second]});
            }
        }
        if (split.After != None) {
            expected.push_back({x[split.After], y[split.After]});
        }
        EXPECT_EQ(out, expected);
    }
}

TEST(PlotReduction, DrawnLength) {
    struct Case {
        std::vector<PlotPoint> points;
        double xScale;
        double yScale;
        double length;
    };
    const Case cases[] = {
        {{{0, 0}, {0, 3}, {4, 3}}, 1, 1, 7},
        {{{0, 0}, {0, 3}, {4, 3}}, 2, 1, 11},
        {{{0, 0}, {3, 4}}, 1, 1, 5},
        {{{0, 0}, {3, 4}}, 1, 0.5, std::hypot(3, 2)},
        {{{7, 7}}, 1, 1, 0},
        {{}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_DOUBLE_EQ(DrawnLength(c.points, c.xScale, c.yScale), c.length);
    }
}

} // namespace
