// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/FileCommands.h"

#include "analysis/Errors.h"
#include "app/CommandRunner.h"
#include "app/ErrorBox.h"
#include "commands/FolderRecord.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; binary mode keeps the CR LF line ends that the tests compare. A
// file that cannot be opened gives nullopt, which differs from the empty string of an empty file.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts CR LF pairs, stepping two characters past each. A lone LF or an unfinished last line is
// not counted: "a\r\nb" gives 1. An exact count therefore also shows that the last line is ended.
int CountLines(const std::string& text) {
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

using testfiles::CurrentDir;

// A start-up folder A and two working folders B and C in a fresh temporary tree; the program "starts" in A.
// Commands run through a real runner whose error box is replaced by a list of messages.
class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDir = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "absinhib-commands-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards pattern holds the path of the new
        // folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Resolves links in the temporary path, so that paths built from root compare equal, as
        // text, to the current directory as the system reports it.
        root = fs::canonical(pattern);
        for (const char* name : {"A", "B", "C"}) {
            fs::create_directory(root / name);
        }
        // Must come before CaptureStartDir: A is to be the start folder, and the tests look for
        // the record files there even after a command has changed the current directory.
        fs::current_path(root / "A");
        folders.CaptureStartDir();
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
        runner.AfterCommand = [this] { ++reloads; };

        // Each field reader notes its name before it answers, so a test can check which fields
        // were read and in what order. The value is fetched at the time of the call, so a test may
        // change initialNm after SetUp.
        commands.InitialNmText = [this] {
            fieldReads.push_back("initial_nm");
            return initialNm;
        };
        commands.FinalNmText = [this] {
            fieldReads.push_back("final_nm");
            return finalNm;
        };
        commands.IntervalValue = [this] {
            fieldReads.push_back("nm_interval");
            return interval;
        };
        commands.StartBusy = runner.BusyHook();
    }

    // The hook goes back first because it refers to this fixture. The current directory must leave
    // the tree before the tree is removed, since a command may have left it in B or C.
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        fs::current_path(previousDir);
        fs::remove_all(root);
    }

    // Runs a command by its member pointer through the runner, so that an exception ends up as a
    // message in errors and the reload is counted, instead of the exception reaching the test.
    void Run(void (FileCommands::*command)()) {
        runner.Run([&] { (commands.*command)(); });
    }

    // The example spectrum in the source tree. Tests that need it in another folder copy it there.
    fs::path Sample() const { return fs::path(ABSINHIB_EXAMPLES) / "spectrum.txt"; }

    fs::path previousDir;
    fs::path root;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
    std::vector<std::string> fieldReads;
    int reloads = 0;

    // Several tests take 21 rows as the sign that a command left the grid alone.
    StringGrid grid{21, 21};
    SpectrumData spectrum;
    FolderRecord folders;
    ScriptedFileDialog openDialog;
    ScriptedFileDialog saveDialog;
    CommandRunner runner;
    // Members are built in the order of declaration, so this one has to stay below the grid, the
    // data, the folders and the dialogs that it is given.
    FileCommands commands{grid, spectrum, folders, openDialog, saveDialog};
    // With these defaults a results file has (600 - 360) / 5 + 1 = 49 data lines.
    std::string initialNm = "360";
    std::string finalNm = "600";
    std::int32_t interval = 5;
};

// Follows one successful open from the dialog's answer to the filled grid and the recorded folder.
TEST_F(FileCommandsTest, OpenReadsTheSampleIntoTheGrid) {
    openDialog.ConfirmNext(Sample().string());
    Run(&FileCommands::OpenSpectrum);

    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() is valid. The same holds for the later checks of this form.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(spectrum.SpectrumFileName, Sample().string());
    EXPECT_EQ(spectrum.LineCount, 401);
    // The 401 lines of the file plus the header row; grid row 401 is thus the last one.
    EXPECT_EQ(grid.RowCount(), 402);
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(grid.CellText(0, 0), "nm");
    EXPECT_EQ(grid.CellText(9, 0), "a_sat/a_ini");
    EXPECT_EQ(grid.CellText(0, 1), "300");
    EXPECT_EQ(grid.CellText(1, 1), "1.0172"); // first line: 300 TAB 1.0172 TAB 1.0908
    EXPECT_EQ(grid.CellText(2, 1), "1.0908");
    EXPECT_EQ(grid.CellText(0, 401), "700");
    // The last column of the last row has a text, so the derived columns are filled down to the
    // end of the table.
    EXPECT_FALSE(grid.CellText(9, 401).empty());
    // The record is written in the start folder A, although it names the folder of the opened
    // file.
    EXPECT_EQ(ReadFile(root / "A" / "dirinfo"), Sample().parent_path().string() + "\r\n");
}

TEST_F(FileCommandsTest, CancelledDialogChangesNothing) {
    struct Case {
        const char* name;
        void (FileCommands::*command)();
        // A reference, so that the case scripts the very dialog that the command will use.
        ScriptedFileDialog& dialog;
    };
    const Case cases[] = {
        {"open", &FileCommands::OpenSpectrum, openDialog},
        {"save", &FileCommands::SaveTable, saveDialog},
        {"save_results", &FileCommands::SaveResults, saveDialog},
    };
    // A marker in column 3 of row 4, to show afterwards that no command wrote to the grid.
    grid.SetRowTexts(4, std::array<std::string_view, 4>{"", "", "", "kept"});
    saveDialog.FileName = (root / "C" / "earlier.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog.CancelNext();
        // Two of the cases share saveDialog, so the runs are compared with the number before this
        // case rather than with 1.
        const std::size_t runsBefore = c.dialog.Runs.size();
        Run(c.command);
        EXPECT_EQ(c.dialog.Runs.size(), runsBefore + 1);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fieldReads.empty()); // the fields are not even read
    EXPECT_EQ(grid.RowCount(), 21);
    EXPECT_EQ(grid.CellText(3, 4), "kept");
    EXPECT_EQ(folders.LastDir(), "");
    EXPECT_EQ(saveDialog.FileName, (root / "C" / "earlier.txt").string());
    EXPECT_EQ(CurrentDir(), (root / "A").string());
    // An empty A means that neither record file, dirinfo nor dirinf, was written.
    EXPECT_TRUE(fs::is_empty(root / "A"));
    EXPECT_TRUE(fs::is_empty(root / "C"));
}

TEST_F(FileCommandsTest, OpenOfAMissingFileRecordsItsFolderFirstThenFails) {
    openDialog.ConfirmNext((root / "B" / "missing.txt").string());
    grid.SetRowTexts(1, std::array<std::string_view, 2>{"", "old"});
    Run(&FileCommands::OpenSpectrum);

    // The hook sees the plain message, so it is compared without the full stop of the real box.
    EXPECT_EQ(errors, std::vector<std::string>{IoError(IoCode::FileNotFound).Message()});
    EXPECT_EQ(reloads, 1); // also after a failed command
    EXPECT_EQ(folders.LastDir(), (root / "B").string());
    EXPECT_EQ(ReadFile(root / "A" / "dirinfo"), (root / "B").string() + "\r\n");
    // The read failed before the grid was resized or written, so the old table is still there in
    // full.
    EXPECT_EQ(grid.RowCount(), 21);
    EXPECT_EQ(grid.CellText(1, 1), "old");
}

TEST_F(FileCommandsTest, SaveResultsParsesTheFieldsAfterTheDialogAndBeforeTheFolderSteps) {
    // Both fields are bad, so the one message shows which was parsed first.
    initialNm = "abc";
    finalNm = "also bad";
    saveDialog.ConfirmNext((root / "C" / "results.txt").string());
    Run(&FileCommands::SaveResults);

    ASSERT_EQ(saveDialog.Runs.size(), 1u);
    EXPECT_EQ(errors, std::vector<std::string>{ConversionError("abc").Message()});
    // Only the first field was read: each text is converted before the next field is asked for,
    // and the failure stops the command there.
    EXPECT_EQ(fieldReads, std::vector<std::string>{"initial_nm"});
    // The failure came before the folder was remembered, recorded or written to.
    EXPECT_EQ(folders.LastDir(), "");
    EXPECT_FALSE(fs::exists(root / "A" / "dirinf"));
    EXPECT_FALSE(fs::exists(root / "C" / "results.txt"));
    // The confirmed dialog has left the current directory at the chosen folder all the same.
    EXPECT_EQ(CurrentDir(), (root / "C").string());
}

TEST_F(FileCommandsTest, OpenInBThenSavesInCRecordBothFoldersAndTheNextDialogsStartInC) {
    fs::copy_file(Sample(), root / "B" / "spectrum.txt");
    openDialog.ConfirmNext((root / "B" / "spectrum.txt").string());
    Run(&FileCommands::OpenSpectrum);
    EXPECT_EQ(openDialog.Runs.back().InitialDir, ""); // LastDir is empty before the first dialog
    EXPECT_EQ(CurrentDir(), (root / "B").string());

    const std::string table = (root / "C" / "table.txt").string();
    saveDialog.ConfirmNext(table);
    Run(&FileCommands::SaveTable);
    // The save dialog has not run before, yet it starts in B: both dialogs take their start folder
    // from the same LastDir, which the open command set.
    EXPECT_EQ(saveDialog.Runs.back().InitialDir, (root / "B").string());

    initialNm = "360";
    finalNm = "600";
    interval = 5;
    const std::string results = (root / "C" / "results.txt").string();
    saveDialog.ConfirmNext(results);
    Run(&FileCommands::SaveResults);
    EXPECT_EQ(fieldReads, (std::vector<std::string>{"initial_nm", "final_nm", "nm_interval"}));

    ASSERT_TRUE(errors.empty()) << errors.front();
    // The two records are separate: opening writes dirinfo and saving writes dirinf, so the saves
    // in C leave B in dirinfo.
    EXPECT_EQ(ReadFile(root / "A" / "dirinfo"), (root / "B").string() + "\r\n");
    EXPECT_EQ(ReadFile(root / "A" / "dirinf"), (root / "C").string() + "\r\n");
    EXPECT_EQ(folders.LastDir(), (root / "C").string());
    EXPECT_EQ(CurrentDir(), (root / "C").string());
    // The second save was proposed the name confirmed in the first.
    EXPECT_EQ(saveDialog.Runs.back().Proposed, table);

    const auto tableText = ReadFile(table);
    ASSERT_TRUE(tableText);
    // The header line and the 401 data lines of the sample.
    EXPECT_EQ(CountLines(*tableText), 402);
    EXPECT_EQ(tableText->substr(0, tableText->find("\r\n")),
              "nm\tAbs_ini\tAbs_sat\tT_ini\tT_sat\t(100-T)ini\t(100-T)sat\tabsd_ini\tabsd-sat\ta_sat/a_ini");
    const auto resultsText = ReadFile(results);
    ASSERT_TRUE(resultsText);
    EXPECT_EQ(CountLines(*resultsText), 1 + 49); // 360, 365, ..., 600

    // Both dialogs now start in C.
    openDialog.CancelNext();
    // Cancelling is enough here, since the scripted dialog notes its start folder for a cancelled
    // run too.
    Run(&FileCommands::OpenSpectrum);
    saveDialog.CancelNext();
    Run(&FileCommands::SaveTable);
    EXPECT_EQ(openDialog.Runs.back().InitialDir, (root / "C").string());
    EXPECT_EQ(saveDialog.Runs.back().InitialDir, (root / "C").string());
}

// A dropped file goes through the open command's own steps as the dialog's answer: the dialog is not shown
// but proposes the file next time, the file's folder becomes current and recorded before the read, and a
// file that cannot be read fails as from the dialog.
TEST_F(FileCommandsTest, DroppedFileOpensAsIfConfirmedInTheOpenDialog) {
    fs::copy_file(Sample(), root / "B" / "spectrum.txt");
    const std::string dropped = (root / "B" / "spectrum.txt").string();
    // Calls the runner directly because the Run helper takes only commands without arguments.
    runner.Run([&] { commands.OpenNamedFile(dropped); });

    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(openDialog.Runs.empty());
    EXPECT_EQ(spectrum.SpectrumFileName, dropped);
    EXPECT_EQ(grid.RowCount(), 402);
    EXPECT_EQ(CurrentDir(), (root / "B").string());
    EXPECT_EQ(folders.LastDir(), (root / "B").string());
    EXPECT_EQ(ReadFile(root / "A" / "dirinfo"), (root / "B").string() + "\r\n");

    // Opened only to see what it proposes; cancelling leaves the state from the drop as it was.
    openDialog.CancelNext();
    Run(&FileCommands::OpenSpectrum);
    ASSERT_EQ(openDialog.Runs.size(), 1u);
    EXPECT_EQ(openDialog.Runs.back().InitialDir, (root / "B").string());
    EXPECT_EQ(openDialog.Runs.back().Proposed, dropped);

    const std::string missing = (root / "C" / "missing.txt").string();
    runner.Run([&] { commands.OpenNamedFile(missing); });
    EXPECT_EQ(errors, std::vector<std::string>{IoError(IoCode::FileNotFound).Message()});
    // The record moves on to C although the read fails, because the folder steps come first. The
    // table of the earlier drop stays, and the dialog will propose the missing file.
    EXPECT_EQ(ReadFile(root / "A" / "dirinfo"), (root / "C").string() + "\r\n");
    EXPECT_EQ(grid.RowCount(), 402);
    EXPECT_EQ(openDialog.FileName, missing);
}

// A dialog that notes whether the busy cursor was up while it was shown.
class CursorWatchingDialog : public ScriptedFileDialog {
  public:
    bool BusyDuringDialog = false;

  protected:
    // Looks at the cursor, then lets the base class give the scripted answer, so watching does not
    // alter the outcome.
    bool Choose(const std::string& proposed, std::string& chosen) override {
        BusyDuringDialog = QApplication::overrideCursor() != nullptr;
        return ScriptedFileDialog::Choose(proposed, chosen);
    }
};

TEST_F(FileCommandsTest, BusyCursorOnlyWhileTheCommandWorks) {
    CursorWatchingDialog dialog;
    // A second set of commands over the fixture's own grid, data and folders, differing only in
    // the open dialog.
    FileCommands watched{grid, spectrum, folders, dialog, saveDialog};
    dialog.ConfirmNext((root / "B" / "missing.txt").string());
    // Starts as true, and busyInWork below as false, so that the checks fail if the error hook or
    // StartBusy is never called.
    bool busyAtError = true;
    const ErrorBoxHook capture =
        SetErrorBoxHook([&](const std::string&) { busyAtError = QApplication::overrideCursor() != nullptr; });
    bool busyInWork = false;
    watched.StartBusy = [&] {
        runner.StartBusy();
        // Read right after the runner starts the cursor, inside the command, since the cursor is
        // gone again by the time Run returns.
        busyInWork = QApplication::overrideCursor() != nullptr;
    };
    runner.Run([&] { watched.OpenSpectrum(); }); // fails reading the missing file
    // Puts the fixture's hook back before the local flag goes out of scope; TearDown then restores
    // the one from before the test.
    SetErrorBoxHook(capture);

    EXPECT_FALSE(dialog.BusyDuringDialog);
    EXPECT_TRUE(busyInWork);
    EXPECT_FALSE(busyAtError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
