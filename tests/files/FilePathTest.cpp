// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FilePath.h"

#include <gtest/gtest.h>

// Each helper's answer for the same names: the folder records write FileDirPart (a bare name has no
// folder), the file writer looks a bare name up in ".".
TEST(FilePath, SplitsAtTheLastSlash) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* folderToOpen;
    };
    const Case cases[] = {
        {"/data/run1.txt", "/data", "run1.txt", "/data"},
        {"/data/sub/run1.txt", "/data/sub", "run1.txt", "/data/sub"},
        {"/run1.txt", "/", "run1.txt", "/"},
        {"run1.txt", "", "run1.txt", "."},
        {"", "", "", "."},
        {"rel/run1.txt", "rel", "run1.txt", "rel"},
        {"/data/", "/data", "", "/data"},
        {"/", "/", "", "/"},
        {"a//b", "a/", "b", "a/"},
        {"/データ/スペクトル.txt", "/データ", "スペクトル.txt", "/データ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(FileDirPart(c.path), c.folder);
        EXPECT_EQ(FolderToOpen(c.path), c.folderToOpen);
    }
}
