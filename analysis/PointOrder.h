// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// The order that puts a set of points in increasing x (or decreasing x), points of equal x in the order
// they were given, and where the same x comes more than once. It holds indices, never the points: its
// caller moves its own arrays with Apply, or reads them through operator[]. Points already in order, or
// in exactly the reverse order, cost one pass over x and no memory; any other order one index per point.
class PointOrder {
  public:
    // The order of the points x[0 .. n - 1] (no NaN): increasing x, or decreasing when `decreasing`;
    // points of equal x keep their order. Never fails but for std::bad_alloc.
    //   x {3, 1, 2, 1}            -> points 1, 3, 2, 0
    //   x {3, 1, 2, 1}, decreasing -> points 0, 2, 1, 3
    //   x {1, 2, 2}               -> AsGiven()
    //   x {3, 2, 2, 1}            -> points 3, 1, 2, 0 (the two 2s stay in their order)
    template <class X> static PointOrder ByX(std::span<const X> x, bool decreasing = false);

    // How many points the order holds: all of them, less those DropRepeatedX dropped.
    std::size_t Count() const { return count; }

    // The index, among the given points, of the k-th point in order; k < Count().
    std::size_t operator[](std::size_t k) const {
        switch (kind) {
        case Kind::AsGiven:
            return k;
        case Kind::Reversed:
            return count - 1 - k;
        case Kind::Listed:
            break;
        }
        return points[k];
    }

    // True when the points are in order as given and none was dropped: there is nothing to move.
    bool AsGiven() const { return kind == Kind::AsGiven; }

    // Puts `values`, one for each given point, in this order, keeping the Count() points it holds. In place
    // when the points are only reversed or only thinned out; otherwise one new array replaces `values`.
    //   order 1, 3, 2, 0, values {a, b, c, d} -> {b, d, c, a}
    template <class V> void Apply(std::vector<V>& values) const {
        switch (kind) {
        case Kind::AsGiven:
            return;
        case Kind::Reversed:
            std::reverse(values.begin(), values.end());
            return;
        case Kind::Listed:
            break;
        }
        if (thinnedOnly) {
            // Each index is at or beyond its place and beyond every earlier index: nothing is overwritten
            // before it is read.
            for (std::size_t k = 0; k < count; ++k) {
                values[k] = values[points[k]];
            }
            values.resize(count);
            return;
        }
        std::vector<V> ordered(count);
        for (std::size_t k = 0; k < count; ++k) {
            ordered[k] = values[points[k]];
        }
        values.swap(ordered);
    }

    // Walks the order and drops every point whose x equals that of the point kept before it, so that the
    // first of each run of equal x is kept. Before a point is dropped, repeat(kept, point) is called with
    // the indices of the kept point and of the repeat; it may throw to refuse the repeat in the caller's
    // words (the order is then left in part thinned). Returns how many points were dropped. `x` is the
    // one the order was made of.
    //   x {2, 1, 2, 1}, increasing -> repeat(1, 3), repeat(0, 2); points 1, 0; returns 2
    template <class X, class Repeat> std::size_t DropRepeatedX(std::span<const X> x, Repeat&& repeat) {
        // Strictly decreasing: no two points share an x.
        if (kind == Kind::Reversed || count < 2) {
            return 0;
        }
        std::size_t k = 1;
        if (kind == Kind::AsGiven) {
            while (k < count && x[k] != x[k - 1]) {
                ++k;
            }
            if (k == count) {
                return 0;
            }
            // The first repeat: from here on the order is a list of the points kept.
            points.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                points[i] = i;
            }
            kind = Kind::Listed;
            thinnedOnly = true;
        }
        std::size_t kept = k;
        for (; k < count; ++k) {
            const std::size_t point = points[k];
            const std::size_t last = points[kept - 1];
            if (x[point] == x[last]) {
                repeat(last, point);
                continue;
            }
            points[kept++] = point;
        }
        const std::size_t dropped = count - kept;
        points.resize(kept);
        count = kept;
        return dropped;
    }

  private:
    enum class Kind {
        AsGiven,  // the k-th point is point k
        Reversed, // the k-th point is point count - 1 - k
        Listed,   // the k-th point is points[k]
    };
    Kind kind = Kind::AsGiven;
    std::size_t count = 0;
    std::vector<std::size_t> points;
    // Listed: the indices increase, so the points only lost some of their number.
    bool thinnedOnly = false;
};

extern template PointOrder PointOrder::ByX<double>(std::span<const double>, bool);
extern template PointOrder PointOrder::ByX<long double>(std::span<const long double>, bool);
