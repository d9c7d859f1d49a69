// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultRow.h"
#include "analysis/Errors.h"
#include "analysis/NumberText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Numbers {
    Real wavelength, a0, at;
};

std::vector<std::string> Made(const Numbers& n, char mark) {
    ResultRow row;
    row.Make(n.wavelength, n.a0, n.at, mark);
    return {row.Texts().begin(), row.Texts().end()};
}

} // namespace

// A row kept as numbers gives, cell by cell in any order, the texts that Make writes in column order:
// column 7 read before column 5, column 9 read alone, the "0" ratio of a row that absorbs nothing at first.
TEST(ResultRow, CellsReadInAnyOrderAreMakesTexts) {
    std::vector<Numbers> rows = {{400, 0.5L, 1}, {400, 0, 1}, {400, 5000, 5000}, {250.5L, -0.25L, 3}};
    std::mt19937_64 random(424242);
    for (int i = 0; i < 200; ++i) {
        rows.push_back({Real(std::uniform_real_distribution<double>(200, 1100)(random)),
                        Real(std::uniform_real_distribution<double>(-0.5, 4)(random)),
                        Real(std::uniform_real_distribution<double>(0.001, 4)(random))});
    }
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {7, 5, 9}, {9}, {5, 7}, {2, 7}};
    EXPECT_EQ(Made(rows[1], ',')[9], "0");
    EXPECT_EQ(Made(rows[0], ',')[3], "31,6227765259639");
    ResultRow kept;
    for (const Numbers& n : rows) {
        for (const char mark : {'.', ','}) {
            const std::vector<std::string> expected = Made(n, mark);
            ASSERT_EQ(expected.size(), 10u);
            for (const auto& order : orders) {
                SCOPED_TRACE(expected[0] + " " + expected[1] + " " + expected[2] + " " + mark);
                kept.Keep(n.wavelength, n.a0, n.at, mark);
                std::vector<std::string_view> views;
                for (const int c : order) {
                    views.push_back(kept.Cell(c));
                }
                // Checked once all are made: making a cell leaves the texts already made as they were.
                for (std::size_t i = 0; i < order.size(); ++i) {
                    ASSERT_EQ(views[i], expected[static_cast<std::size_t>(order[i])])
                        << "column " << order[i];
                }
            }
        }
    }
}

// The three shares a light source weighs are the values of columns 6, 7 and 8, bit for bit, and fail where
// those cells fail.
TEST(ResultRow, AbsorbedSharesAreColumnsSixToEight) {
    const auto same = [](Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; };
    for (const Numbers& n :
         std::vector<Numbers>{{400, 0.5L, 1}, {1, 0, 0.25L}, {2, -0.3L, 2.75L}, {3, 120, 1e-3L}}) {
        SCOPED_TRACE(static_cast<double>(n.wavelength));
        Real values[ResultRow::Columns];
        ResultRow::Values(n.wavelength, n.a0, n.at, values);
        const ResultRow::Shares shares = ResultRow::AbsorbedShares(n.a0, n.at);
        EXPECT_TRUE(same(shares.solutionAtSaturation, values[6]));
        EXPECT_TRUE(same(shares.absorbedBefore, values[7]));
        EXPECT_TRUE(same(shares.pigmentAtSaturation, values[8]));
    }
    EXPECT_EQ(NumberToText(ResultRow::AbsorbedShares(0.5L, 1).solutionAtSaturation), "90.0000000478895");
    // Where the table cannot compute column 8 (At = 0), the pigment's share is its limit A0 / c x 100.
    const struct {
        Real a0;
        Real at;
        const char* pigment;
        const char* solution;
    } limits[] = {{0.5L, 0, "115.12925488915", "0"}, {0.5L, -0.0L, "115.12925488915", "0"},
                  {0, 0, "0", "0"}, {-0.002L, 0, "-0.460517019556599", "0"}};
    for (const auto& c : limits) {
        SCOPED_TRACE(static_cast<double>(c.a0));
        EXPECT_THROW(ResultRow::Check(400, c.a0, c.at), AppError);
        const ResultRow::Shares shares = ResultRow::AbsorbedShares(c.a0, c.at);
        EXPECT_EQ(NumberToText(shares.pigmentAtSaturation), c.pigment);
        EXPECT_EQ(NumberToText(shares.solutionAtSaturation), c.solution);
    }
}
