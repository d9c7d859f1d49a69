// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PlotReduction.h"

#include <algorithm>
#include <cmath>

PlotColumns SplitIntoColumns(std::span<const double> x, double xMin, double xMax, int columns) {
    columns = std::max(columns, 1);
    PlotColumns split;
    split.Starts.resize(static_cast<std::size_t>(columns) + 1);
    const double width = xMax - xMin;
    // Each bound is searched only right of the one before, which also keeps the starts ascending where
    // rounding makes two neighbouring bounds equal.
    auto from = std::lower_bound(x.begin(), x.end(), xMin);
    split.Starts[0] = static_cast<std::size_t>(from - x.begin());
    for (int c = 1; c < columns; ++c) {
        const double bound = xMin + width * c / columns;
        from = std::lower_bound(from, x.end(), bound);
        split.Starts[static_cast<std::size_t>(c)] = static_cast<std::size_t>(from - x.begin());
    }
    const auto end = xMax < xMin ? from : std::upper_bound(from, x.end(), xMax);
    split.Starts[static_cast<std::size_t>(columns)] = static_cast<std::size_t>(end - x.begin());
    if (split.Starts.front() > 0) {
        split.Before = split.Starts.front() - 1;
    }
    if (split.Starts.back() < x.size()) {
        split.After = split.Starts.back();
    }
    return split;
}

void ReduceToColumns(const PlotColumns& columns, std::span<const double> x, std::span<const double> y,
                     std::vector<PlotPoint>& out) {
    if (columns.Before != PlotColumns::None) {
        out.push_back({x[columns.Before], y[columns.Before]});
    }
    for (std::size_t c = 0; c + 1 < columns.Starts.size(); ++c) {
        const std::size_t begin = columns.Starts[c];
        const std::size_t end = columns.Starts[c + 1];
        if (begin == end) {
            continue;
        }
        // The extremes first, in a loop the compiler can vectorise; then where each first occurs.
        double low = y[begin];
        double high = y[begin];
        for (std::size_t i = begin + 1; i < end; ++i) {
            low = std::min(low, y[i]);
            high = std::max(high, y[i]);
        }
        std::size_t lowest = begin;
        while (y[lowest] != low) {
            ++lowest;
        }
        std::size_t highest = begin;
        while (y[highest] != high) {
            ++highest;
        }
        const std::size_t first = std::min(lowest, highest);
        const std::size_t second = std::max(lowest, highest);
        out.push_back({x[first], y[first]});
        if (second != first) {
            out.push_back({x[second], y[second]});
        }
    }
    if (columns.After != PlotColumns::None) {
        out.push_back({x[columns.After], y[columns.After]});
    }
}

double DrawnLength(std::span<const PlotPoint> points, double xScale, double yScale) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length +=
            std::hypot((points[i].X - points[i - 1].X) * xScale, (points[i].Y - points[i - 1].Y) * yScale);
    }
    return length;
}
