// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FilePath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

// A folder, through a link too, is refused as a file to read; anything else is left to the read.
TEST(FilePath, AFolderIsRefusedAsAFileToRead) {
    testfiles::TempDir dir("absinhib-file-path");
    std::filesystem::create_directory(dir / "run");
    testfiles::WriteFile(dir / "run/t0.csv", "nm,Abs\n400,1\n");
    std::filesystem::create_directory_symlink(dir / "run", dir / "link");
    struct Case {
        std::string path;
        bool folder;
    };
    const Case cases[] = {
        {dir.path, true},     {dir / "run", true},         {dir / "run/", true},
        {dir / "link", true}, {dir / "run/t0.csv", false}, {dir / "missing", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NamesAFolder(c.path), c.folder);
        if (c.folder) {
            try {
                RefuseFolder(c.path);
                ADD_FAILURE() << "not refused";
            } catch (const FolderNotFileError& error) {
                EXPECT_EQ(error.Message(), "is a folder, not a file");
                EXPECT_EQ(DescribeFailure(error).meaning, "is a folder, not a file");
            }
        } else {
            EXPECT_NO_THROW(RefuseFolder(c.path));
        }
    }
}
