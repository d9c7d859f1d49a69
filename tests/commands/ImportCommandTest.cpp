// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/ImportCommand.h"

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "commands/FileCommands.h"
#include "commands/FolderRecord.h"
#include "import/ImportError.h"
#include "import/SpectrumFileText.h"
#include "import/SpectrumImport.h"
#include "tests/support/GridTexts.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The macro has to expand to a string literal, because the compiler joins it to "/import" as
// adjacent literals.
const std::string ImportData = ABSINHIB_TEST_DATA "/import";

using testgrid::GridTexts;

// A window's worth of command state in a scratch start folder.
class ImportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resolves symbolic links in the scratch path, so that root can be compared as plain text
        // with the folder names that the record reports.
        root = fs::canonical(scratch.path).string();
        previousDir = testfiles::CurrentDir();
        ASSERT_EQ(::chdir(root.c_str()), 0);
        // Must follow the change of directory: the start folder captured here is where "dirinfo"
        // is written, and the tests look for that file in root.
        folders.CaptureStartDir();
        settings.before.path = ImportData + "/comma_crlf_header.csv";
        settings.after.path = ImportData + "/form_difdup.jdx";
    }
    // Runs before the members are destroyed, so the process has left the scratch folder by the
    // time its TempDir object goes.
    void TearDown() override { EXPECT_EQ(::chdir(previousDir.c_str()), 0); }

    testfiles::TempDir scratch{"absinhib-import"};
    std::string root;
    std::string previousDir;
    StringGrid grid{21, 21};
    SpectrumData spectrum;
    FolderRecord folders;
    ScriptedFileDialog openDialog;
    ScriptedFileDialog saveDialog;
    // Kept apart from the save dialog of the file commands, so its Runs and Refusals come from the
    // import alone.
    ScriptedFileDialog importSaveDialog;
    // Declared after the grid, the spectrum, the folders and the dialogs it is given, and before
    // the command that is given it: members are constructed in declaration order and destroyed in
    // reverse.
    FileCommands files{grid, spectrum, folders, openDialog, saveDialog};
    ImportCommand command{files, folders, importSaveDialog};
    ImportSettings settings;
};

TEST_F(ImportCommandTest, WritesTheCombinedSpectrumAndOpensItAsTheOpenDialogWould) {
    fs::create_directory(root + "/out");
    const std::string target = root + "/out/combined.txt";
    // The answer is queued first, because Run shows the dialog itself and returns only after the
    // dialog has been answered.
    importSaveDialog.ConfirmNext(target);
    const auto combined = command.Run(settings);
    ASSERT_TRUE(combined.has_value());

    ASSERT_EQ(importSaveDialog.Runs.size(), 1u);
    EXPECT_EQ(importSaveDialog.Runs[0].InitialDir, "");
    EXPECT_EQ(importSaveDialog.Runs[0].Proposed, ImportData + "/comma_crlf_header.txt");

    const ImportedSpectrum before = ReadInstrumentSpectrumFile(settings.before.path, {});
    const ImportedSpectrum after = ReadInstrumentSpectrumFile(settings.after.path, {});
    // The expected text is built from the same reading, combining and formatting functions, so the
    // comparison checks how the command joins them and not the numbers themselves.
    const std::string expected = SpectrumFileText(
        CombineSpectra(before, after, std::nullopt, settings.before.path, settings.after.path).rows);
    EXPECT_EQ(testfiles::ReadFile(target), expected);
    // Pins the start of the first row to literal values, which the comparison above cannot do
    // because both of its sides come from the same functions.
    EXPECT_EQ(expected.substr(0, 8), "400\t0.5\t");

    // The open's own steps: its folder becomes LastDir and goes into "dirinfo", the open dialog proposes the
    // file next, and the save wrote no "dirinf".
    EXPECT_EQ(folders.LastDir(), root + "/out");
    EXPECT_EQ(testfiles::ReadFile(root + "/dirinfo"), root + "/out\r\n");
    EXPECT_EQ(testfiles::Entries(root), (std::set<std::string>{"dirinfo", "out"}));
    EXPECT_EQ(openDialog.FileName, target);

    // A second, independent set of objects opens the written file by name; equal cell texts then
    // show that the import left the table just as an ordinary open does.
    StringGrid opened{21, 21};
    SpectrumData openedSpectrum;
    FolderRecord otherFolders;
    otherFolders.CaptureStartDir();
    ScriptedFileDialog otherOpen;
    ScriptedFileDialog otherSave;
    FileCommands other(opened, openedSpectrum, otherFolders, otherOpen, otherSave);
    other.OpenNamedFile(target);
    EXPECT_EQ(GridTexts(grid), GridTexts(opened));
    EXPECT_GT(grid.RowCount(), 2);
}

// Both sides read the same file, which is allowed here because number 1 and number 2 select
// different pairs of columns.
TEST_F(ImportCommandTest, OneFileWithTwoPairsOfColumnsAndARegularGrid) {
    settings.before.path = ImportData + "/pairs_side_by_side.csv";
    settings.before.options.spectrum.number = 1;
    settings.after.path = settings.before.path;
    settings.after.options.spectrum.number = 2;
    // Both ends belong to the grid: from 400 to 401 in steps of 0.5 gives the points 400, 400.5
    // and 401, hence three rows in the file.
    settings.grid = RegularGrid{400, 401, 0.5};
    const std::string target = root + "/pairs.txt";
    importSaveDialog.ConfirmNext(target);
    ASSERT_TRUE(command.Run(settings).has_value());
    EXPECT_EQ(importSaveDialog.Runs[0].Proposed, ImportData + "/pairs_side_by_side.txt");
    // Each row holds the grid point, the value from the first pair and the value from the second,
    // separated by tabs and ended by CR LF.
    EXPECT_EQ(testfiles::ReadFile(target), "400\t0.5\t0.25\r\n400.5\t0.45\t0.225\r\n401\t0.4\t0.2\r\n");
}

TEST_F(ImportCommandTest, CancelOrAFaultyFileWritesNothingAndKeepsTheTable) {
    const std::vector<std::string> before = GridTexts(grid);
    importSaveDialog.CancelNext();
    // A cancel is an ordinary outcome: Run returns an empty optional and does not throw.
    EXPECT_FALSE(command.Run(settings).has_value());
    EXPECT_EQ(importSaveDialog.Runs.size(), 1u);

    // A fault of a file ends the command before its save dialog.
    settings.after.options.spectrum.number = 7;
    EXPECT_THROW(command.Run(settings), ImportError);
    // Back to 0, which selects nothing by number, so that the missing file is the only fault left
    // for the next run.
    settings.after.options.spectrum.number = 0;
    settings.after.path = root + "/missing.csv";
    EXPECT_THROW(command.Run(settings), AppError);
    // One file read twice as the same column would make every pigment share 0.
    settings.after = settings.before;
    try {
        command.Run(settings);
        // Reached only when Run returns normally; without it, a run that threw nothing would pass
        // this block unnoticed.
        ADD_FAILURE() << "the same column twice was accepted";
    } catch (const ImportError& error) {
        EXPECT_NE(error.Problem().find("the same column"), std::string::npos) << error.Problem();
    }
    // Still the single run from the cancel, so none of the three faulty imports got as far as the
    // dialog.
    EXPECT_EQ(importSaveDialog.Runs.size(), 1u);

    // Covers the folder record as well: with nothing opened, not even "dirinfo" may appear in the
    // start folder.
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_EQ(GridTexts(grid), before);
}

// The save dialog refuses an input however its name is spelled, says why and stays open; another name is
// then written.
TEST_F(ImportCommandTest, SaveDialogRefusesAnInputAndTakesAnotherName) {
    // The inputs are copied into the scratch folder, so that a save wrongly accepted over one of
    // them would damage a copy and not the shared test data.
    testfiles::WriteFile(root + "/before.csv", testfiles::ReadFile(settings.before.path));
    testfiles::WriteFile(root + "/after.jdx", testfiles::ReadFile(settings.after.path));
    fs::create_symlink(root + "/after.jdx", root + "/after-link.jdx");
    settings.before.path = root + "/before.csv";
    // A relative name, resolved against root as the current directory. With the "/./" spelling and
    // the link below, it means that comparing the names as text would miss both clashes.
    settings.after.path = "after.jdx";
    const std::string beforeBytes = testfiles::ReadFile(settings.before.path);
    importSaveDialog.ConfirmNext(root + "/./before.csv");
    importSaveDialog.ConfirmNext(root + "/after-link.jdx");
    importSaveDialog.ConfirmNext(root + "/spectrum.txt");
    // One call uses up all three queued answers: two are refused and the third is written.
    ASSERT_TRUE(command.Run(settings).has_value());
    EXPECT_EQ(importSaveDialog.Refusals,
              (std::vector<std::string>{
                  root + "/./before.csv: this is the file before irradiation, which the import reads; choose "
                         "another name",
                  root + "/after-link.jdx: this is the file at saturation, which the import reads; choose "
                         "another name"}));
    // Each run after a refusal proposes the name refused, as a dialog that stayed open shows it.
    ASSERT_EQ(importSaveDialog.Runs.size(), 3u);
    EXPECT_EQ(importSaveDialog.Runs[1].Proposed, root + "/./before.csv");
    EXPECT_EQ(importSaveDialog.FileName, root + "/spectrum.txt");
    EXPECT_EQ(testfiles::ReadFile(settings.before.path), beforeBytes);
    EXPECT_EQ(testfiles::ReadFile(root + "/spectrum.txt").substr(0, 8), "400\t0.5\t");

    // A cancel after a refusal writes nothing.
    fs::remove(root + "/spectrum.txt");
    importSaveDialog.ConfirmNext(settings.before.path);
    importSaveDialog.CancelNext();
    EXPECT_FALSE(command.Run(settings).has_value());
    // The file from the first import was removed above, so finding none here shows that the
    // cancelled run did not write it again.
    EXPECT_FALSE(fs::exists(root + "/spectrum.txt"));
}

// One file read twice as one spectrum is refused, however each side names it: by default, by number, by
// title or by the header's name.
TEST_F(ImportCommandTest, OneFileReadTwiceAsOneSpectrumIsRefused) {
    const std::string csv = ImportData + "/comma_crlf_header.csv";
    const std::string link = ImportData + "/link_blocks.jdx";
    const std::string sameColumn = csv +
                                   ": the before and the after spectrum would be the same column; choose "
                                   "the spectrum or the y column at saturation, or give a second file";
    const std::string sameBlock = link +
                                  ": the before and the after spectrum would be the same block; choose "
                                  "the spectrum at saturation, or give a second file";
    const struct {
        const char* label;
        std::string path;
        // A choice is a number and a name: {2, {}} selects by number, {0, "Abs"} by name, and {}
        // leaves the default, which in the linked file is the same block as number 2.
        Choice before;
        Choice after;
        // Tells which option receives the two choices: the spectrum when true, the y column when
        // false.
        bool block;
        std::string error;
    } cases[] = {
        {"the same column", csv, {2, {}}, {2, {}}, false, sameColumn},
        {"a column's number and its name", csv, {2, {}}, {0, "Abs"}, false, sameColumn},
        {"the default block and its number", link, {}, {2, {}}, true, sameBlock},
        {"a block's number and its title", link, {2, {}}, {0, "before"}, true, sameBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both sides start again with empty options, so that a choice made for the previous case
        // cannot leak into this one.
        settings.before = {c.path, {}};
        settings.after = settings.before;
        (c.block ? settings.before.options.spectrum : settings.before.options.yColumn) = c.before;
        (c.block ? settings.after.options.spectrum : settings.after.options.yColumn) = c.after;
        try {
            command.Run(settings);
            ADD_FAILURE() << "one spectrum twice was accepted";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
    }
    // The refusal comes before the save dialog is shown, so the user is never asked for a name
    // that could not be used.
    EXPECT_TRUE(importSaveDialog.Runs.empty());
    EXPECT_TRUE(fs::is_empty(root));
}

// Only the last extension is replaced, so "a.b.dx" gives "a.b.txt". A dot in a folder name or at
// the start of the file name does not count as one, and a ".txt" input gets "-spectrum" added,
// since the proposal would otherwise be the input itself.
TEST(ProposedSpectrumFileName, TakesTheBeforeFilesNameWithTxt) {
    const struct {
        const char* before;
        const char* proposed;
    } cases[] = {
        {"/data/run1.csv", "/data/run1.txt"},        {"/data/scan.jdx", "/data/scan.txt"},
        {"/data/raw.txt", "/data/raw-spectrum.txt"}, {"/data/plain", "/data/plain.txt"},
        {"/data.d/plain", "/data.d/plain.txt"},      {"/data/.hidden", "/data/.hidden.txt"},
        {"/data/a.b.dx", "/data/a.b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(ProposedSpectrumFileName(c.before), c.proposed);
    }
}

// Leading blanks are skipped before the content decides, so a form feed before "400" changes
// nothing. Byte 26 ends the text at once, so the "nm;Abs" after it is not looked at and the file
// counts as empty, which opens.
TEST(OpensAsSpectrumFile, ASpectrumFileOpensAnythingElseImports) {
    testfiles::TempDir scratch{"absinhib-import"};
    // The open's blanks are the bytes up to 32 but 26, which ends its text ("\f", "\x1a").
    const struct {
        const char* bytes;
        bool opens;
    } cases[] = {
        {"400\t0.5\t1\r\n", true},    {"\r\n  400 0.5 1\n", true}, {"", true},
        {"nm;Abs\n400;0,5\n", false}, {"400,0.5\n", false},        {"\xEF\xBB\xBF##TITLE=x\n", false},
        {"##TITLE=x\n", false},       {"\f400\t0.5\t1\r\n", true}, {"\x1anm;Abs\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        testfiles::WriteFile(scratch / "file", c.bytes);
        EXPECT_EQ(OpensAsSpectrumFile(scratch / "file"), c.opens);
    }
    // A missing file also gives true and does not throw, so it is treated as one to open and not
    // to import.
    EXPECT_TRUE(OpensAsSpectrumFile(scratch / "missing"));
}

} // namespace
