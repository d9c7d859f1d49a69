// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/ImportSession.h"

#include "analysis/FloatEnv.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string ImportData = ABSINHIB_TEST_DATA "/import";

// One file of three columns named for both spectra in three spellings: read once, the spectrum at
// saturation the one after the before spectrum.
TEST(ImportSession, OneFileIsReadOnceAndGivesTheNextSpectrum) {
    SetupArithmetic();
    testfiles::TempDir dir("absinhib-import-session");
    const std::string both = dir / "both.csv";
    testfiles::WriteFile(both, "nm,Before,After\n400,0.5,1\n401,0.25,1.5\n");
    std::filesystem::create_symlink(both, dir / "link.csv");
    for (const std::string& afterPath : {std::string(), dir / "./both.csv", dir / "link.csv"}) {
        SCOPED_TRACE("after file '" + afterPath + "'");
        ImportSession session;
        session.Read(both, afterPath);
        EXPECT_TRUE(session.AfterInBeforeFile());
        EXPECT_EQ(session.after.bytes, session.before.bytes);
        EXPECT_EQ(ImportSession::List(session.after, session.AfterSourcePath(), {}).size(), 2u);
        session.Update({}, {}, "");
        ASSERT_TRUE(session.combined) << session.combineProblem;
        ASSERT_EQ(session.combined->rows.size(), 2u);
        EXPECT_EQ(session.combined->rows[1].absBefore, 0.25L);
        EXPECT_EQ(session.combined->rows[1].absAfter, 1.5L);
    }
}

// A field, a file or the combination that fails says so where it belongs, and nothing is combined.
TEST(ImportSession, FaultsGoWhereTheyBelong) {
    const std::string csv = ImportData + "/comma_crlf_header.csv";
    const std::string jcamp = ImportData + "/form_difdup.jdx";
    ImportSession session;
    session.Read(csv, jcamp);
    EXPECT_FALSE(session.AfterInBeforeFile());
    EXPECT_NE(session.after.bytes, session.before.bytes);

    ImportFieldTexts wrongScale;
    wrongScale.scale = "1,5";
    session.Update({}, wrongScale, "");
    EXPECT_TRUE(session.before.spectrum);
    EXPECT_EQ(session.after.problem, "--scale takes a number above 0, not '1,5'");
    EXPECT_EQ(session.after.wrongField, ImportField::Scale);
    EXPECT_FALSE(session.combined);
    EXPECT_EQ(session.combineProblem, "");

    session.Update({}, {}, "400:700:0");
    EXPECT_EQ(session.after.problem, "");
    EXPECT_EQ(session.combineProblem,
              "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '400:700:0'");

    session.Update({}, {}, "400:402:0.5");
    ASSERT_TRUE(session.combined) << session.combineProblem;
    EXPECT_EQ(session.combined->rows.size(), 5u);

    session.Read(csv, ImportData + "/missing.csv");
    session.Update({}, {}, "");
    EXPECT_EQ(session.after.problem, session.after.readProblem);
    EXPECT_EQ(session.after.problem.rfind(ImportData + "/missing.csv: ", 0), 0u) << session.after.problem;
    EXPECT_FALSE(session.combined);

    // A folder is said to be one, not "access denied".
    session.Read(ImportData, jcamp);
    session.Update({}, {}, "");
    EXPECT_EQ(session.before.problem, ImportData + ": is a folder, not a file");
    EXPECT_FALSE(session.combined);

    // The before file alone holds one spectrum: none follows it to be the one at saturation.
    session.Read(csv, "");
    session.Update({}, {}, "");
    EXPECT_NE(session.combineProblem.find("choose the spectrum or the y column at saturation"),
              std::string::npos)
        << session.combineProblem;
}

} // namespace
