// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/SeriesSession.h"

#include "analysis/FloatEnv.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run in rows: the first row before irradiation (at 5 s), the later ones during it.
const std::string Kinetics = "Time (s),400,500,600\n5,1,0.8,0.5\n35,0.8,0.6,0.4\n65,0.6,0.5,0.3\n";

class SeriesSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetupArithmetic();
        kinetics = dir / "kinetics.csv";
        testfiles::WriteFile(kinetics, Kinetics);
        fields.beforePath = kinetics;
        fields.atNm = "500";
    }

    testfiles::TempDir dir{"absinhib-series-session"};
    std::string kinetics;
    SeriesFieldTexts fields;
    SeriesSession session;
};

// The before file's own later spectra, their times from the labels less the before spectrum's.
TEST_F(SeriesSessionTest, ReadsTheBeforeFilesLaterSpectraAndComputesEachTime) {
    session.Update(fields);
    ASSERT_TRUE(session.result) << session.readProblem << session.fieldProblem << session.figuresProblem;
    EXPECT_FALSE(session.WithSource());
    const std::vector<std::string> detected = session.DetectedLines();
    ASSERT_EQ(detected.size(), 3u);
    EXPECT_EQ(detected[0].rfind("before: ", 0), 0u) << detected[0];
    EXPECT_NE(detected[0].find("3 points, 400 to 600 nm"), std::string::npos) << detected[0];
    EXPECT_EQ(detected[1].rfind("30 s: ", 0), 0u) << detected[1];
    EXPECT_EQ(detected[2].rfind("60 s: ", 0), 0u) << detected[2];
    ASSERT_EQ(session.result->lines.size(), 3u);
    EXPECT_EQ(session.result->lines[0].timeText, "0");
    EXPECT_EQ(session.result->lines[2].timeText, "60");
    EXPECT_EQ(session.result->lines[0].effect, 1);
    EXPECT_FALSE(session.NoteLines().empty());

    // The unit names the labels' times where the title states none; here it states seconds.
    fields.timeUnit = "h";
    session.Update(fields);
    ASSERT_TRUE(session.input);
    EXPECT_EQ(session.input->unit, TimeUnit::Second);
}

// Every field that cannot be read says so and names itself; the light's fields leave the series read.
TEST_F(SeriesSessionTest, FieldsThatCannotBeReadNameThemselves) {
    struct Case {
        const char* what;
        void (*change)(SeriesFieldTexts&);
        SeriesField field;
        const char* message;
        bool seriesRead;
    };
    const Case cases[] = {
        {"times", [](SeriesFieldTexts& f) { f.times = "0,,60"; }, SeriesField::Times,
         "Times takes numbers with '.' as their mark, separated by commas (0,30,60), not '0,,60'", false},
        {"decimal comma", [](SeriesFieldTexts& f) { f.times = "0,5;1"; }, SeriesField::Times, nullptr, false},
        {"unit", [](SeriesFieldTexts& f) { f.timeUnit = "d"; }, SeriesField::TimeUnit,
         "The time unit is s, min or h, not 'd'", false},
        {"before scale", [](SeriesFieldTexts& f) { f.beforeFields.scale = "0"; }, SeriesField::BeforeFields,
         "--scale takes a number above 0, not '0'", false},
        {"series column", [](SeriesFieldTexts& f) { f.seriesFields.xColumn = "0"; },
         SeriesField::SeriesFields, nullptr, false},
        {"grid", [](SeriesFieldTexts& f) { f.grid = "600:400:1"; }, SeriesField::Grid, nullptr, false},
        {"empty wavelength", [](SeriesFieldTexts& f) { f.atNm = ""; }, SeriesField::AtNm,
         "The wavelength takes a number of nm above 0, not ''", true},
        {"comma wavelength", [](SeriesFieldTexts& f) { f.atNm = "4,5"; }, SeriesField::AtNm, nullptr, true},
        {"zero wavelength", [](SeriesFieldTexts& f) { f.atNm = "0"; }, SeriesField::AtNm, nullptr, true},
        {"no source file",
         [](SeriesFieldTexts& f) {
             f.light = SeriesLightKind::SourceFile;
             f.sourcePath = " ";
         },
         SeriesField::SourcePath, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeriesFieldTexts changed = fields;
        c.change(changed);
        session.Update(changed);
        EXPECT_EQ(session.wrongField, c.field);
        if (c.message != nullptr) {
            EXPECT_EQ(session.fieldProblem, c.message);
        } else {
            EXPECT_FALSE(session.fieldProblem.empty());
        }
        EXPECT_EQ(session.input.has_value(), c.seriesRead) << session.readProblem;
        EXPECT_FALSE(session.light);
        EXPECT_FALSE(session.result);
    }
    // Blanks around a wavelength are no fault.
    fields.atNm = " 450.5 ";
    session.Update(fields);
    EXPECT_FALSE(session.wrongField);
    ASSERT_TRUE(session.light);
    EXPECT_EQ(session.light->atNm, 450.5L);
}

// The light: the plot window's source only when it has one; a source file read as the plot window reads
// one, which adds the outside_% column; a file that cannot be read says why.
TEST_F(SeriesSessionTest, LightComesFromTheWindowsSourceAFileOrAWavelength) {
    fields.light = SeriesLightKind::WindowSource;
    session.Update(fields);
    EXPECT_TRUE(session.input);
    EXPECT_FALSE(session.light);
    EXPECT_NE(session.lightProblem.find("The plot window has no light source"), std::string::npos);
    EXPECT_FALSE(session.result);

    EXPECT_EQ(session.LightText(), "");

    session.windowSource.emplace();
    session.windowSource->nm = {380, 700};
    session.windowSource->flux = {1, 1};
    session.windowSourceName = "led-365nm.txt";
    session.Update(fields);
    ASSERT_TRUE(session.result) << session.figuresProblem;
    EXPECT_TRUE(session.WithSource());
    EXPECT_EQ(session.LightText(), "under led-365nm.txt");

    const std::string lamp = dir / "lamp.txt";
    testfiles::WriteFile(lamp, "nm\tflux\n450\t1\n550\t2\n");
    fields.light = SeriesLightKind::SourceFile;
    fields.sourcePath = lamp;
    SeriesSession fileSession;
    fileSession.Update(fields);
    ASSERT_TRUE(fileSession.result) << fileSession.lightProblem << fileSession.figuresProblem;
    EXPECT_TRUE(fileSession.WithSource());
    EXPECT_EQ(fileSession.LightText(), "under lamp.txt");
    EXPECT_FALSE(fileSession.lightNotes.empty());
    EXPECT_EQ(SeriesTableText(*fileSession.result, true, '.', "\n").substr(0, SeriesHeader(true).size()),
              SeriesHeader(true));

    fields.sourcePath = dir / "missing.txt";
    fileSession.Update(fields);
    EXPECT_EQ(fileSession.lightProblem.rfind(fields.sourcePath + ": ", 0), 0u) << fileSession.lightProblem;
    EXPECT_FALSE(fileSession.result);
    EXPECT_EQ(fileSession.LightText(), "");

    fields.light = SeriesLightKind::Wavelength;
    fields.atNm = " 436.5 ";
    fileSession.Update(fields);
    EXPECT_EQ(fileSession.LightText(), "at 436.5 nm");
}

// Several files of one spectrum each need their times, one for each file.
TEST_F(SeriesSessionTest, SeveralFilesTakeTheTypedTimes) {
    const std::string before = dir / "before.csv";
    const std::string first = dir / "t30.csv";
    const std::string second = dir / "t60.csv";
    testfiles::WriteFile(before, "nm,Abs\n400,1\n500,0.8\n600,0.5\n");
    testfiles::WriteFile(first, "nm,Abs\n400,0.8\n500,0.6\n600,0.4\n");
    testfiles::WriteFile(second, "nm,Abs\n400,0.6\n500,0.5\n600,0.3\n");
    fields.beforePath = before;
    fields.seriesPaths = {first, "", second};
    fields.timeUnit = "min";

    session.Update(fields);
    EXPECT_FALSE(session.result);
    EXPECT_NE(session.readProblem.find("type them in the Times field"), std::string::npos)
        << session.readProblem;

    // A file that cannot be read is named, whichever it is.
    fields.times = "0.5,1";
    fields.seriesPaths = {first, dir / "t90.csv"};
    session.Update(fields);
    EXPECT_EQ(session.readProblem.rfind(dir / "t90.csv: ", 0), 0u) << session.readProblem;
    fields.seriesPaths = {first, second};

    fields.times = "30";
    session.Update(fields);
    EXPECT_FALSE(session.result);
    EXPECT_FALSE(session.readProblem.empty());

    fields.times = "0.5,1";
    session.Update(fields);
    ASSERT_TRUE(session.result) << session.readProblem << session.figuresProblem;
    ASSERT_EQ(session.request->seriesPaths.size(), 2u);
    EXPECT_EQ(session.input->unit, TimeUnit::Minute);
    ASSERT_EQ(session.result->lines.size(), 3u);
    EXPECT_EQ(session.result->lines[1].timeText, "0.5");
    EXPECT_EQ(session.result->lines[2].timeText, "1");
}

// Every problem names its file (and, for one of several series files, its time) and, unless the user
// reads Japanese, gives the English meaning of a message that is not English already.
TEST_F(SeriesSessionTest, ProblemsNameTheFileAndTheTimeWithTheirEnglishMeaning) {
    const std::string before = dir / "before.csv";
    const std::string first = dir / "t30.csv";
    const std::string missing = dir / "missing.csv";
    const std::string bad = dir / "bad.csv";
    testfiles::WriteFile(bad, "no numbers here\n");
    testfiles::WriteFile(before, "nm,Abs\n400,1\n500,0.8\n600,0.5\n");
    testfiles::WriteFile(first, "nm,Abs\n400,0.8\n500,0.6\n600,0.4\n");
    const std::string notFound = "\u30D5\u30A1\u30A4\u30EB\u304C\u898B\u3064\u304B\u308A\u307E\u305B\u3093";
    struct Case {
        const char* what;
        SeriesFieldTexts fields;
        std::vector<std::string> english;
        std::vector<std::string> japanese; // empty: as in English
    };
    const auto with = [this](auto change) {
        SeriesFieldTexts changed = fields;
        change(changed);
        return changed;
    };
    const Case cases[] = {
        {"missing before file",
         with([&](SeriesFieldTexts& f) { f.beforePath = missing; }),
         {missing + ": " + notFound, missing + ": File not found."},
         {missing + ": " + notFound}},
        {"missing series file at its time",
         with([&](SeriesFieldTexts& f) {
             f.beforePath = before;
             f.seriesPaths = {first, missing};
             f.times = "0.5,1";
             f.timeUnit = "min";
         }),
         {missing + ": time 1 min: " + notFound, missing + ": time 1 min: File not found."},
         {missing + ": time 1 min: " + notFound}},
        // A folder is said to be one, not "access denied", wherever a file is read.
        {"a folder as the before file",
         with([&](SeriesFieldTexts& f) { f.beforePath = dir.path; }),
         {dir.path + ": is a folder, not a file"},
         {}},
        {"a folder among the series files",
         with([&](SeriesFieldTexts& f) {
             f.beforePath = before;
             f.seriesPaths = {first, dir.path};
             f.times = "30,60";
         }),
         {dir.path + ": time 60 s: is a folder, not a file"},
         {}},
        {"a folder as the light source",
         with([&](SeriesFieldTexts& f) {
             f.light = SeriesLightKind::SourceFile;
             f.sourcePath = dir.path;
         }),
         {dir.path + ": is a folder, not a file"},
         {}},
        {"missing light source",
         with([&](SeriesFieldTexts& f) {
             f.light = SeriesLightKind::SourceFile;
             f.sourcePath = missing;
         }),
         {missing + ": " + notFound, missing + ": File not found."},
         {missing + ": " + notFound}},
        // An English message stands alone, the import's with the time after its file; the figures' own
        // message is led by the before file.
        {"an unreadable series file at its time",
         with([&](SeriesFieldTexts& f) {
             f.beforePath = before;
             f.seriesPaths = {bad, first};
             f.times = "30,60";
         }),
         {bad + ": time 30 s: no lines of numbers found"},
         {}},
        {"several files without times",
         with([&](SeriesFieldTexts& f) {
             f.beforePath = before;
             f.seriesPaths = {first, first};
         }),
         {first + ": a series of several files needs the time of each; type them in the Times field, such "
                  "as 0,30,60"},
         {}},
        {"wavelength outside the run",
         with([](SeriesFieldTexts& f) { f.atNm = "700"; }),
         {kinetics + ": the wavelength 700 nm lies outside the table's range, 400 to 600 nm"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.Update(c.fields);
        EXPECT_EQ(session.ProblemLines(false), c.english);
        EXPECT_EQ(session.ProblemLines(true), c.japanese.empty() ? c.english : c.japanese);
    }
}

// The table is never written over a file the series reads, however its name is spelled.
TEST_F(SeriesSessionTest, TheTableIsNotWrittenOverAnInput) {
    const std::string run = dir / "run.csv";
    testfiles::WriteFile(run, Kinetics);
    SeriesRequest request;
    request.beforePath = kinetics;
    request.seriesPaths = {run};
    EXPECT_EQ(SeriesTableRefusal(request, dir.path + "/./kinetics.csv"),
              dir.path +
                  "/./kinetics.csv: this is the file before irradiation, which the series reads; choose "
                  "another name");
    EXPECT_EQ(SeriesTableRefusal(request, dir.path + "//run.csv"),
              dir.path +
                  "//run.csv: this is a file of the series, which the series reads; choose another name");
    EXPECT_EQ(SeriesTableRefusal(request, dir / "series.txt"), "");
}

} // namespace
