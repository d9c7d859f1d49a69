// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ChoiceByName.h"
#include "import/ImportError.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each refusal says which it is and, for several, which entries matched.
const ChoiceRefusals Refusals{
    .beyond = [] { return std::string("beyond"); },
    .none = [] { return std::string("none"); },
    .several = [](const std::vector<std::size_t>& matches) { return "several " + EntryNumbers(matches); },
};

TEST(ChosenEntryTest, PicksByNumberOrByTheOneEqualName) {
    const std::vector<std::string_view> names{"nm", "Abs", "abs", "", "Abs "};
    const struct {
        Choice choice;
        std::size_t index;
    } cases[] = {
        {{0, ""}, 0},     // not set: the first
        {{1, ""}, 0},     // by number, from 1
        {{5, ""}, 4},     // the last
        {{0, "abs"}, 2},  // case counts
        {{0, "Abs"}, 1},  // and so do blanks: "Abs " is another name
        {{0, "Abs "}, 4}, //
        {{9, "nm"}, 0},   // a name wins over a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice.number) + " \"" + c.choice.name + "\"");
        EXPECT_EQ(ChosenEntry(c.choice, names, Refusals, "f.csv"), c.index);
    }
}

TEST(ChosenEntryTest, RefusesANumberBeyondNoMatchAndSeveral) {
    const std::vector<std::string_view> names{"a", "b", "a", "c", "a"};
    const struct {
        std::vector<std::string_view> names;
        Choice choice;
        const char* message;
    } cases[] = {
        {names, {6, ""}, "f.csv: beyond"},
        {{}, {1, ""}, "f.csv: beyond"},
        {names, {0, "d"}, "f.csv: none"},
        {{}, {0, "a"}, "f.csv: none"},
        {names, {0, "a"}, "f.csv: several 1, 3 and 5"},
        {{"x", "x"}, {0, "x"}, "f.csv: several 1 and 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ChosenEntry(c.choice, c.names, Refusals, "f.csv");
            ADD_FAILURE() << "no refusal";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// By number among a count of entries, as ChosenEntry picks among as many names.
TEST(ChosenEntryTest, ChosenNumberPicksAsChosenEntry) {
    const std::vector<std::string_view> names{"a", "b", "c"};
    for (const std::size_t number : {0, 1, 2, 3}) {
        EXPECT_EQ(ChosenNumber({number, ""}, names.size(), Refusals, "f.csv"),
                  ChosenEntry({number, ""}, names, Refusals, "f.csv"));
    }
    EXPECT_EQ(ChosenNumber({2, ""}, 3, Refusals, "f.csv"), 1u);
    for (const auto& [number, count] : {std::pair<std::size_t, std::size_t>{4, 3}, {1, 0}}) {
        try {
            ChosenNumber({number, ""}, count, Refusals, "f.csv");
            ADD_FAILURE() << "no refusal of " << number << " among " << count;
        } catch (const ImportError& error) {
            EXPECT_EQ(error.Message(), "f.csv: beyond");
        }
    }
}

TEST(ChosenEntryTest, QuotedNamesListsTheFirstFewAndCountsTheRest) {
    const std::vector<std::string_view> names{"a", "b", "c"};
    EXPECT_EQ(QuotedNames(names), "\"a\", \"b\", \"c\"");
    EXPECT_EQ(QuotedNames(names, 3), "\"a\", \"b\", \"c\"");
    EXPECT_EQ(QuotedNames(names, 2), "\"a\", \"b\" and 1 more");
    EXPECT_EQ(QuotedNames({}), "");
}

} // namespace
