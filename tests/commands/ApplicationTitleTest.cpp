// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Startup.h"

#include <gtest/gtest.h>

// The title is the text after the last slash, cut at its first dot, with a capital first letter
// and the rest lowered: "DATA.tool.EXE" gives "Data", ".hidden" gives nothing.
TEST(ApplicationTitleFromPath, CapitalisedNameBeforeFirstDot) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/absinhib", "Absinhib"},
        {"/usr/bin/Absinhib", "Absinhib"},
        {"/opt/x/DATA.tool.EXE", "Data"},
        {"/opt/x/mYPROG", "Myprog"},
        {"/a.b/Tool", "Tool"},
        {"/a/.hidden", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title);
    }
}
