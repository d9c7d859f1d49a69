// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileIdentity.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

using testfiles::TempDir;
using testfiles::WriteFile;

// Every spelling of one file is the same file; a missing name is no file, not even itself.
TEST(FileIdentity, NamesOfOneFileMatch) {
    TempDir dir;
    WriteFile(dir / "s.csv", "400,0.5\n");
    // Holds the same bytes as s.csv, so the false expected for this pair shows that equal contents
    // are not enough.
    WriteFile(dir / "other.csv", "400,0.5\n");
    ASSERT_EQ(link((dir / "s.csv").c_str(), (dir / "hard.csv").c_str()), 0);
    // A relative link target resolves from the link's own folder, so this reaches the s.csv beside
    // it whatever the working directory.
    ASSERT_EQ(symlink("s.csv", (dir / "soft.csv").c_str()), 0);
    // The link exists but nothing creates its target, so even paired with the name it points to it
    // must not match.
    ASSERT_EQ(symlink("missing.csv", (dir / "dangling.csv").c_str()), 0);
    struct Case {
        std::string first;
        std::string second;
        bool same;
    };
    const Case cases[] = {
        {dir / "s.csv", dir / "s.csv", true},
        {dir / "s.csv", dir.path + "/./s.csv", true},
        {dir / "s.csv", dir.path + "/../" + dir.path.substr(dir.path.rfind('/') + 1) + "/s.csv", true},
        {dir / "s.csv", dir / "hard.csv", true},
        {dir / "soft.csv", dir / "s.csv", true},
        {dir / "s.csv", dir / "other.csv", false},
        {dir / "missing.csv", dir / "missing.csv", false},
        {dir / "dangling.csv", dir / "missing.csv", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        EXPECT_EQ(SameFile(c.first, c.second), c.same);
    }
    // Checks the lookup by itself: a missing name gives a result that tests false.
    EXPECT_FALSE(IdentityOf(dir / "missing.csv"));
}
