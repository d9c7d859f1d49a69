// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

// What the plot window hands to a chart: never more than about two points per pixel column of the plot,
// however many rows the table has. Plain arithmetic on sorted arrays, no window toolkit.

// One point as the chart draws it.
struct PlotPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// Where the points of each pixel column begin in x (sorted ascending), for one visible range
// [xMin, xMax] split into `columns` columns of equal width w = (xMax - xMin) / columns. Column c holds
// the points with xMin + c w <= x < xMin + (c + 1) w, the last column also those with x == xMax. Found
// once per view and shared by every series over the same x.
struct PlotColumns {
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Columns + 1 indices: column c holds the points Starts[c] .. Starts[c + 1] - 1. Empty when there are
    // no columns.
    std::vector<std::size_t> Starts;
    // The last point left of xMin and the first point right of xMax (None when there is none): drawn too,
    // so that the lines run on to the edges of the plot.
    std::size_t Before = None;
    std::size_t After = None;
};

// Splits sorted `x` (ascending; NaN-free) into pixel columns of [xMin, xMax]. `columns` below 1 counts as
// 1; xMin above xMax gives columns with no points. O(columns log n); never throws but std::bad_alloc.
//   x {1, 2, 3, 4, 5}, [2, 4], 2 columns -> Starts {1, 2, 4} (column 0: x 2; column 1: x 3 and 4),
//   Before 0 (x 1), After 4 (x 5)
PlotColumns SplitIntoColumns(std::span<const double> x, double xMin, double xMax, int columns);

// Appends to `out` the points (x[i], y[i]) that represent the columns: for each column its lowest and
// its highest y (the first of equal ones), in the order of their index, once when they are the same
// point; Before first and After last. At most 2 * columns + 2 points, in ascending x, each an input point
// unchanged, so the line looks as the full series would at that width: every column's extent is kept.
// `y` has x's size. O(points in the range); never throws but std::bad_alloc.
//   x {1, 2, 3, 4}, y {5, 9, 7, 8}, [1, 4], 1 column -> (1, 5), (2, 9)
//   x {1, 2, 3, 4}, y {5, 9, 7, 8}, [1, 4], 4 columns -> all four points
void ReduceToColumns(const PlotColumns& columns, std::span<const double> x, std::span<const double> y,
                     std::vector<PlotPoint>& out);

// The length of the line through `points` as drawn, with x scaled by xScale and y by yScale (pixels per
// unit of each): the plot draws a long, zigzagging line differently.
//   (0, 0), (0, 3), (4, 3) at scales 1, 1 -> 3 + 4 = 7;   at scales 2, 1 -> 3 + 8 = 11
double DrawnLength(std::span<const PlotPoint> points, double xScale, double yScale);
