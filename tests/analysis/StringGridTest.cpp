// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StringGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {
using Views = std::vector<std::string_view>;

// The texts of a row, read cell by cell; reading the whole row at once must give the same.
std::vector<std::string> Row(const StringGrid& grid, std::int32_t row) {
    std::vector<std::string> texts;
    for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
        texts.emplace_back(grid.CellText(c, row));
    }
    Views whole(static_cast<std::size_t>(grid.ColCount()) + 2, "sentinel");
    EXPECT_EQ(grid.RowTexts(row, whole), grid.ColCount());
    EXPECT_EQ(std::vector<std::string>(whole.begin(), whole.begin() + grid.ColCount()), texts);
    EXPECT_EQ(whole.back(), "sentinel");
    return texts;
}
} // namespace

TEST(StringGrid, EmptyCellsBoundsAndCounts) {
    StringGrid grid(0, -3);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.CellText(2, 1), "");
    // Writes and reads outside the bounds do nothing.
    grid.SetRowTexts(2, Views{"x"});
    grid.SetRowTexts(-1, Views{"x"});
    EXPECT_EQ(grid.CellText(3, 0), "");
    EXPECT_EQ(grid.CellText(0, -1), "");
    EXPECT_EQ(Row(grid, 0), (std::vector<std::string>{"", "", ""}));
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST(StringGrid, RowWritesKeepTheLaterCells) {
    StringGrid grid(5, 3);
    grid.SetRowTexts(1, Views{"", "one", "", "three"});
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"", "one", "", "three", ""}));
    // Longer and shorter texts, in place or moved.
    const std::string longText(300, 'L');
    grid.SetRowTexts(1, Views{"", longText});
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"", longText, "", "three", ""}));
    grid.SetRowTexts(1, Views{"", "", "", "3"});
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"", "", "", "3", ""}));

    // Only the leading cells are set; later ones keep their texts.
    grid.SetRowTexts(1, Views{"a", "bb"});
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"a", "bb", "", "3", ""}));
    grid.SetRowTexts(1, Views{"a long text here", "b", "c", "d", "e", "beyond the columns"});
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"a long text here", "b", "c", "d", "e"}));
    EXPECT_EQ(Row(grid, 0), (std::vector<std::string>(5, "")));
    EXPECT_EQ(Row(grid, 2), (std::vector<std::string>(5, "")));
}

TEST(StringGrid, TextsViewingTheSameRow) {
    StringGrid grid(4, 2);
    grid.SetRowTexts(1, Views{"alpha", "beta", "gamma", "delta"});
    // Shift the row left by one, with views into the row itself.
    const Views shifted{grid.CellText(1, 1), grid.CellText(2, 1), grid.CellText(3, 1)};
    grid.SetRowTexts(1, shifted);
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"beta", "gamma", "delta", "delta"}));
    // Reversed, each text a view of another cell of the same row.
    const Views reversed{grid.CellText(3, 1), grid.CellText(2, 1), grid.CellText(1, 1), grid.CellText(0, 1)};
    grid.SetRowTexts(1, reversed);
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"delta", "delta", "gamma", "beta"}));
}

TEST(StringGrid, ShrinkingHidesAndForgets) {
    StringGrid grid(4, 4);
    grid.SetRowTexts(3, Views{"a", "b", "c", "d"});
    grid.SetColCount(2);
    EXPECT_EQ(grid.CellText(2, 3), "");
    grid.SetRowCount(2);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.CellText(0, 3), ""); // rows beyond a smaller RowCount are not kept
}

TEST(StringGrid, LargeTextsAndManyRows) {
    StringGrid grid(3, 1);
    const std::string big(10 << 20, 'x');
    grid.SetRowTexts(0, Views{"small", big, "after"});
    EXPECT_EQ(grid.CellText(1, 0), big);
    EXPECT_EQ(grid.CellText(2, 0), "after");

    // Rewriting every row many times with changing lengths creates garbage that must be reclaimed
    // without losing a text.
    constexpr std::int32_t rows = 20000;
    grid.SetRowCount(rows);
    for (int pass = 0; pass < 12; ++pass) {
        for (std::int32_t r = 0; r < rows; ++r) {
            const std::string text =
                std::to_string(r) + std::string(static_cast<std::size_t>((r + pass) % 400), '.');
            grid.SetRowTexts(r, Views{text, "x"});
        }
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        ASSERT_EQ(grid.CellText(0, r),
                  std::to_string(r) + std::string(static_cast<std::size_t>((r + 11) % 400), '.'));
        ASSERT_EQ(grid.CellText(2, r), r == 0 ? "after" : "");
    }
    // About 4 MB live after some 45 MB written.
    EXPECT_LT(grid.MemoryBytes() - big.size(), std::size_t{24} << 20);
}

TEST(StringGrid, HugeRowCountCostsNothingUntilWritten) {
    StringGrid grid(2, 1);
    grid.SetRowCount(std::numeric_limits<std::int32_t>::max());
    const std::int32_t last = std::numeric_limits<std::int32_t>::max() - 1;
    grid.SetRowTexts(last, Views{"", "end"});
    EXPECT_EQ(grid.CellText(1, last), "end");
    grid.SetRowCount(3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_LT(grid.MemoryBytes(), std::size_t{1} << 20);
}

// A view of a results row's cell holds while the reading thread reads cells of fewer than eight other
// results rows, of any grid, since it last read that row: rows read again count as reads as much as rows
// read afresh.
TEST(StringGrid, ResultRowViewsOutliveSevenOtherRows) {
    constexpr std::int32_t rows = 12;
    StringGrid grids[2] = {StringGrid(10, rows + 1), StringGrid(10, rows + 1)};
    for (std::int32_t g = 0; g < 2; ++g) {
        for (std::int32_t r = 1; r <= rows; ++r) {
            grids[g].SetResultRow(r, 300 + 20 * g + r, Real(r) / 8, Real(r) / 5, '.');
        }
    }
    Views whole(10);

    // Rows 1 to 8, then a view of row 1 (read again), then row 9: row 1 is the most recently read of the
    // eight, so row 9 takes another row's place.
    for (std::int32_t r = 1; r <= 8; ++r) {
        grids[0].RowTexts(r, whole);
    }
    const std::string_view view = grids[0].CellText(3, 1);
    const std::string text(view);
    grids[0].CellText(3, 9);
    EXPECT_EQ(view, text);

    // Random reads of both grids, whole rows and single cells, with a view taken at each step. Every view
    // is checked while fewer than eight other rows were read since its row was last read.
    struct Held {
        std::int32_t grid, row;
        std::string_view view;
        std::string text;
        std::vector<std::int32_t> othersSince; // grid * 100 + row of each other row read since
    };
    std::vector<Held> held;
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const auto g = static_cast<std::int32_t>(random() % 2);
        const auto r = static_cast<std::int32_t>(random() % rows) + 1;
        const auto c = static_cast<std::int32_t>(random() % 10);
        if (random() % 2 == 0) {
            grids[g].RowTexts(r, whole);
        }
        const std::string_view view = grids[g].CellText(c, r);
        const std::int32_t key = g * 100 + r;
        for (Held& h : held) {
            auto& others = h.othersSince;
            if (h.grid * 100 + h.row == key) {
                others.clear();
            } else if (std::find(others.begin(), others.end(), key) == others.end()) {
                others.push_back(key);
            }
        }
        std::erase_if(held, [](const Held& h) { return h.othersSince.size() >= 8; });
        held.push_back({g, r, view, std::string(view), {}});
        for (const Held& h : held) {
            ASSERT_EQ(h.view, h.text) << "step " << step << ", row " << h.row << " of grid " << h.grid;
        }
    }
}
