// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PointOrder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// One input with the outcome of both stages, ordering and then dropping repeats. Points are named
// by their index in the given arrays throughout: in "shuffled with ties", x = 2, 1, 3, 1, 2, 1 is
// ordered as 1, 3, 5, 0, 4, 2 and thinned to 1, 0, 2.
struct OrderCase {
    const char* name;
    std::vector<double> x;
    std::vector<int> y; // the values that a repeat must match, else it is refused
    bool decreasing;
    // Whether ordering leaves each point in its place, before a repeat is dropped.
    bool asGiven;
    std::vector<std::size_t> ordered; // the points in order
    Pairs repeats;                    // (kept, repeat) in the order they are met
    bool refused;                     // the last repeat has another y
    std::vector<std::size_t> kept;    // the points left, when none is refused
};

// The indices of the points in `order`, read one by one.
void ExpectPoints(const PointOrder& order, const std::vector<std::size_t>& expected) {
    std::vector<std::size_t> read;
    for (std::size_t k = 0; k < order.Count(); ++k) {
        read.push_back(order[k]);
    }
    EXPECT_EQ(read, expected);
}

} // namespace

// Ties keep their given order in both directions, so reversed input is not simply read backwards:
// x = 3, 2, 2, 1 gives 3, 1, 2, 0 and not 3, 2, 1, 0.
TEST(PointOrder, OrdersByXKeepingTiesAndFindsRepeats) {
    const OrderCase cases[] = {
        {"no points", {}, {}, false, true, {}, {}, false, {}},
        {"one point", {400}, {0}, false, true, {0}, {}, false, {0}},
        {"in order, a point given twice",
         {1, 2, 2, 3},
         {0, 1, 1, 2},
         false,
         true,
         {0, 1, 2, 3},
         {{1, 2}},
         false,
         {0, 1, 3}},
        {"exactly reversed", {4, 3, 2, 1}, {0, 0, 0, 0}, false, false, {3, 2, 1, 0}, {}, false, {3, 2, 1, 0}},
        {"reversed with a tie",
         {3, 2, 2, 1},
         {0, 5, 5, 0},
         false,
         false,
         {3, 1, 2, 0},
         {{1, 2}},
         false,
         {3, 1, 0}},
        {"shuffled with ties",
         {2, 1, 3, 1, 2, 1},
         {7, 4, 9, 4, 7, 4},
         false,
         false,
         {1, 3, 5, 0, 4, 2},
         {{1, 3}, {1, 5}, {0, 4}},
         false,
         {1, 0, 2}},
        {"decreasing, shuffled with a tie",
         {1, 3, 2, 3},
         {0, 6, 0, 6},
         true,
         false,
         {1, 3, 2, 0},
         {{1, 3}},
         false,
         {1, 2, 0}},
        {"decreasing, already in order", {3, 2, 1}, {0, 0, 0}, true, true, {0, 1, 2}, {}, false, {0, 1, 2}},
        {"decreasing, increasing given", {1, 2, 3}, {0, 0, 0}, true, false, {2, 1, 0}, {}, false, {2, 1, 0}},
        {"same x, other value", {2, 1, 2}, {5, 0, 6}, false, false, {1, 0, 2}, {{0, 2}}, true, {}},
        // The third of a run is matched against the first, the one kept.
        {"third of a run differs", {1, 1, 1}, {3, 3, 8}, false, true, {0, 1, 2}, {{0, 1}, {0, 2}}, true, {}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointOrder order = PointOrder::ByX(std::span<const double>(c.x), c.decreasing);
        EXPECT_EQ(order.AsGiven(), c.asGiven);
        ExpectPoints(order, c.ordered);
        // Element k of an applied array is the one that stood at order[k], so applying the order
        // to 0, 1, 2, ... must give the order itself.
        std::vector<std::size_t> moved(c.x.size());
        std::iota(moved.begin(), moved.end(), std::size_t{0});
        order.Apply(moved);
        EXPECT_EQ(moved, c.ordered);

        Pairs repeats;
        std::size_t dropped = 0;
        bool refused = false;
        try {
            dropped =
                order.DropRepeatedX(std::span<const double>(c.x), [&](std::size_t kept, std::size_t point) {
                    // Recorded before the values are compared, so that a refused pair still ends
                    // the list of repeats.
                    repeats.emplace_back(kept, point);
                    if (c.y[kept] != c.y[point]) {
                        // The exception has to pass out through DropRepeatedX to reach the catch
                        // below.
                        throw std::runtime_error("refused");
                    }
                });
        } catch (const std::runtime_error&) {
            refused = true;
        }
        EXPECT_EQ(repeats, c.repeats);
        EXPECT_EQ(refused, c.refused);
        if (refused) {
            // After a refusal nothing is asked of the order, and the case's kept list is empty.
            continue;
        }
        EXPECT_EQ(dropped, c.x.size() - c.kept.size());
        // A dropped point ends AsGiven even for sorted input: x = 1, 2, 2, 3 leaves the points 0,
        // 1, 3, so the last one has moved up a place.
        EXPECT_EQ(order.AsGiven(), c.asGiven && dropped == 0);
        ExpectPoints(order, c.kept);
        // Three arrays moved by one order stay together, whether thinned in place or gathered afresh.
        std::vector<double> x = c.x;
        std::vector<int> y = c.y;
        order.Apply(x);
        order.Apply(y);
        // Apply also shortens the array to the points left. A wrong size stops the test here,
        // because the loop below indexes both arrays up to kept.size().
        ASSERT_EQ(x.size(), c.kept.size());
        ASSERT_EQ(y.size(), c.kept.size());
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(x[k], c.x[c.kept[k]]);
            EXPECT_EQ(y[k], c.y[c.kept[k]]);
        }
    }
}
