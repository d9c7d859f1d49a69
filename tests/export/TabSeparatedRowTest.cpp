// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TabSeparatedRow.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs a table of cell lists and line ends through AppendTabSeparatedRow and compares the whole
// resulting string, down to a row without cells, which gives the line end alone.
TEST(TabSeparatedRowTest, JoinsCellsByTabAndEndsWithTheCallersLineEnd) {
    const struct {
        std::vector<std::string_view> cells;
        std::string_view lineEnd;
        std::string_view text;
    } cases[] = {
        {{"400", "0.5"}, FileLineEnd, "400\t0.5\r\n"},
        {{"a", "", "c"}, "\n", "a\t\tc\n"}, // an empty cell keeps its place
        {{"", ""}, "\n", "\t\n"},
        {{"x"}, "\n", "x\n"},
        {{}, FileLineEnd, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts non-empty, so a call that replaced the text instead of appending to it would
        // fail.
        std::string text = "before\n";
        AppendTabSeparatedRow(text, c.cells, c.lineEnd);
        EXPECT_EQ(text, "before\n" + std::string(c.text));
    }
}

} // namespace
