// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SharedList.h"
#include "import/TextList.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(SharedList, CopiesShareUntilOneChanges) {
    const SharedList<std::string> a(std::vector<std::string>{"x", "y"});
    SharedList<std::string> b = a;
    EXPECT_EQ(&a.Items(), &b.Items());
    b.push_back("z");
    EXPECT_EQ(a, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(b, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_NE(&a.Items(), &b.Items());
    // A list no other object holds is changed in place.
    const std::vector<std::string>* own = &b.Items();
    b.push_back("w");
    EXPECT_EQ(&b.Items(), own);

    SharedList<bool> flags;
    EXPECT_TRUE(flags.empty());
    flags.resize(3);
    const SharedList<bool> copy = flags;
    flags.clear();
    EXPECT_TRUE(flags.empty());
    EXPECT_EQ(copy, (std::vector<bool>{false, false, false}));
    const std::vector<bool>& items = copy;
    EXPECT_EQ(items.size(), 3u);
}

TEST(TextList, ReadsAsTheTitlesGiven) {
    const std::vector<std::string> given{"before", "", "after", "", "µm \"x\""};
    const TextList titles(given);
    ASSERT_EQ(titles.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(titles[i], given[i]);
    }
    EXPECT_EQ(titles.front(), "before");
    EXPECT_EQ(titles.back(), "µm \"x\"");
    EXPECT_EQ(titles, given);
    EXPECT_EQ(static_cast<std::vector<std::string>>(titles), given);
    std::vector<std::string_view> read(titles.begin(), titles.end());
    EXPECT_EQ(read, (std::vector<std::string_view>{"before", "", "after", "", "µm \"x\""}));
    EXPECT_FALSE(titles == (std::vector<std::string>{"before", "", "after", ""}));
    EXPECT_FALSE(titles == (std::vector<std::string>{"before", "", "after", "x", "µm \"x\""}));
    EXPECT_TRUE(TextList().empty());
    EXPECT_EQ(TextList(), std::vector<std::string>());
}

TEST(TextList, CopiesShareUntilOneChanges) {
    TextList a;
    a.push_back("one");
    a.push_back("");
    TextList b = a;
    b.push_back("three");
    EXPECT_EQ(a, (std::vector<std::string>{"one", ""}));
    EXPECT_EQ(b, (std::vector<std::string>{"one", "", "three"}));
    b.clear();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(a.size(), 2u);
    b = std::vector<std::string>{"x"};
    EXPECT_EQ(b[0], "x");
}

TEST(TextList, ResizeKeepsTheFirstOrAddsEmptyTexts) {
    TextList texts(std::vector<std::string>{"one", "two", "three"});
    const TextList copy = texts;
    texts.resize(2);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
    texts.push_back("four");
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "four"}));
    texts.resize(5);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "four", "", ""}));
    texts.resize(0);
    EXPECT_TRUE(texts.empty());
    texts.push_back("again");
    EXPECT_EQ(texts, (std::vector<std::string>{"again"}));
    EXPECT_EQ(copy, (std::vector<std::string>{"one", "two", "three"}));
}

} // namespace
