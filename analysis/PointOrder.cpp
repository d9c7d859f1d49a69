// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PointOrder.h"

#include <numeric>

template <class X> PointOrder PointOrder::ByX(std::span<const X> x, bool decreasing) {
    const std::size_t n = x.size();
    PointOrder order;
    order.count = n;
    // Whether point a comes before point b by its x alone.
    const auto before = [&](std::size_t a, std::size_t b) { return decreasing ? x[a] > x[b] : x[a] < x[b]; };
    bool inOrder = true;
    bool strictlyReversed = true;
    bool reversed = true;
    for (std::size_t i = 1; i < n && (inOrder || reversed); ++i) {
        const bool back = before(i, i - 1);
        const bool ahead = before(i - 1, i);
        inOrder = inOrder && !back;
        strictlyReversed = strictlyReversed && back;
        reversed = reversed && !ahead;
    }
    if (inOrder) {
        return order;
    }
    if (strictlyReversed) {
        order.kind = Kind::Reversed;
        return order;
    }
    order.kind = Kind::Listed;
    order.points.resize(n);
    if (reversed) {
        // Runs of equal x in reverse order, each run in its own order: a spectrum recorded from the far
        // end that gives some x twice costs no sort.
        std::size_t k = 0;
        for (std::size_t end = n; end > 0;) {
            std::size_t start = end - 1;
            while (start > 0 && x[start - 1] == x[end - 1]) {
                --start;
            }
            for (std::size_t i = start; i < end; ++i) {
                order.points[k++] = i;
            }
            end = start;
        }
        return order;
    }
    std::iota(order.points.begin(), order.points.end(), std::size_t{0});
    std::stable_sort(order.points.begin(), order.points.end(), before);
    return order;
}

template PointOrder PointOrder::ByX<double>(std::span<const double>, bool);
template PointOrder PointOrder::ByX<long double>(std::span<const long double>, bool);
