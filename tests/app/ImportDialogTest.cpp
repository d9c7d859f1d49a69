// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportDialog.h"

#include "app/ErrorBox.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "commands/FolderRecord.h"
#include "import/SpectrumFileText.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string ImportData = ABSINHIB_TEST_DATA "/import";

// The window with scripted dialogs in a scratch start folder, and its import dialog.
class ImportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.SetHelpWindow(&help);
        root = fs::canonical(scratch.path).string();
        previousDir = testfiles::CurrentDir();
        ASSERT_EQ(::chdir(root.c_str()), 0);
        folders.CaptureStartDir();
        auto open = std::make_unique<ScriptedFileDialog>();
        auto save = std::make_unique<ScriptedFileDialog>();
        auto importSave = std::make_unique<ScriptedFileDialog>();
        openDialog = open.get();
        saveDialog = save.get();
        importSaveDialog = importSave.get();
        window.SetOpenDialog(std::move(open));
        window.SetSaveDialog(std::move(save));
        window.SetImportSaveDialog(std::move(importSave));
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        EXPECT_EQ(::chdir(previousDir.c_str()), 0);
    }

    template <typename T> T& Find(const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no object named ") + name);
        }
        return *found;
    }

    // Types a field's text as the user would, ending the edit.
    void Type(const char* name, const std::string& text) {
        auto& edit = Find<QLineEdit>(name);
        edit.setText(QString::fromStdString(text));
        emit edit.editingFinished();
    }

    std::string Text(const char* name) { return Find<QLabel>(name).text().toStdString(); }

    testfiles::TempDir scratch{"absinhib-import-window"};
    std::string root;
    std::string previousDir;
    FolderRecord folders;
    MainWindow window{folders};
    HelpWindow help;
    ScriptedFileDialog* openDialog = nullptr;
    ScriptedFileDialog* saveDialog = nullptr;
    ScriptedFileDialog* importSaveDialog = nullptr;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
};

TEST_F(ImportDialogTest, MenuItemSitsAfterSaveWithAccessKeyI) {
    auto& importAction = Find<QAction>("importAction");
    EXPECT_EQ(importAction.text().toStdString(), "&Import spectra...");
    EXPECT_EQ(QKeySequence::mnemonic(importAction.text()), QKeySequence(Qt::ALT | Qt::Key_I));
    EXPECT_TRUE(importAction.shortcut().isEmpty());
    EXPECT_EQ(Find<QMenu>("fileMenu").actions(),
              (QList<QAction*>{&Find<QAction>("openAction"), &Find<QAction>("saveAction"), &importAction,
                               &Find<QAction>("exitAction")}));
}

TEST_F(ImportDialogTest, OkWritesTheCombinedSpectrumAndOpensIt) {
    Find<QAction>("importAction").trigger();
    auto& dialog = Find<ImportDialog>("importDialog");
    ASSERT_TRUE(dialog.isVisible());
    const std::string beforePath = ImportData + "/comma_crlf_header.csv";
    const std::string afterPath = ImportData + "/form_difdup.jdx";
    Type("beforePathEdit", beforePath);
    Type("afterPathEdit", afterPath);
    Type("gridEdit", "400:402:0.5");

    // What was found in each file, its first lines and the combination are shown in place.
    EXPECT_NE(Text("beforeDetectedLabel").find("delimited text"), std::string::npos);
    EXPECT_NE(Text("afterDetectedLabel").find("JCAMP-DX"), std::string::npos);
    EXPECT_EQ(Find<QPlainTextEdit>("beforeFirstLinesView").toPlainText().toStdString().substr(0, 24),
              "Wavelength (nm),Abs\n400,");
    EXPECT_EQ(Text("combineLabel").substr(0, 20), "5 rows, 400 to 402 n");

    const std::string target = root + "/imported.txt";
    importSaveDialog->ConfirmNext(target);
    Find<QPushButton>("okButton").click();
    ASSERT_EQ(importSaveDialog->Runs.size(), 1u);
    EXPECT_EQ(importSaveDialog->Runs[0].Proposed, ImportData + "/comma_crlf_header.txt");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(dialog.isVisible());

    ImportSettings settings;
    settings.before.path = beforePath;
    settings.after.path = afterPath;
    settings.grid = RegularGrid{400, 402, 0.5};
    const std::string bytes = testfiles::ReadFile(target);
    EXPECT_EQ(bytes, SpectrumFileText(CombineSpectrumFiles(settings).rows));
    EXPECT_EQ(bytes.substr(0, 8), "400\t0.5\t");
    // The batch command's import of the same files writes the same bytes.
    const testfiles::ProcessOutcome batch =
        testfiles::RunProcess(ABSINHIB_BATCH_EXE, {"import", beforePath, afterPath, "--grid", "400:402:0.5"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, bytes);
    EXPECT_EQ(testfiles::Entries(root), (std::set<std::string>{"dirinfo", "imported.txt"}));
    EXPECT_EQ(window.Grid().RowCount(), 6);
}

// A file whose lines end in CR alone shows its first eight lines, as the import reads them.
TEST_F(ImportDialogTest, FirstLinesEndWhereTheImportsLinesEnd) {
    Find<QAction>("importAction").trigger();
    Type("beforePathEdit", ImportData + "/tab_settings_footer_cr.txt");
    EXPECT_EQ(Find<QPlainTextEdit>("beforeFirstLinesView").toPlainText().toStdString(),
              "UV-Vis report\nInstrument\tXYZ-1\nScans\t3\n3\t2\nSlit (nm)\t2\n\nnm\tAbs\n400\t0.5\n");
}

// The preview of many rows is thinned to the chart's width, yet draws the last row and a peak one row wide.
TEST_F(ImportDialogTest, PreviewKeepsTheLastRowAndANarrowPeak) {
    std::string text = "nm,Before,After\n";
    const int rows = 4002;
    for (int i = 0; i < rows; ++i) {
        text += std::to_string(400 + i) + (i == 1001 ? ",5,1\n" : ",0.5,1\n");
    }
    testfiles::WriteFile(root + "/many.csv", text);
    Find<QAction>("importAction").trigger();
    Type("beforePathEdit", root + "/many.csv");
    EXPECT_EQ(Text("combineLabel").substr(0, 24), "4002 rows, 400 to 4401 n");
    const QList<QAbstractSeries*> series = Find<QChartView>("previewView").chart()->series();
    ASSERT_EQ(series.size(), 2);
    const QList<QPointF> before = static_cast<QLineSeries*>(series[0])->points();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_LT(before.size(), rows);
    EXPECT_EQ(before.back().x(), 400 + rows - 1);
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const QPointF& p) { return p.y() == 5; }));
}

TEST_F(ImportDialogTest, FaultsShowInPlaceAndACancelledSaveKeepsTheDialog) {
    Find<QAction>("importAction").trigger();
    auto& dialog = Find<ImportDialog>("importDialog");
    Type("beforePathEdit", ImportData + "/comma_crlf_header.csv");
    Type("afterPathEdit", root + "/missing.csv");
    EXPECT_NE(Text("afterNotesLabel"), "");
    EXPECT_EQ(Text("combineLabel"), "");

    Type("afterPathEdit", "");
    Type("afterYColumnEdit", "7");
    EXPECT_NE(Text("combineLabel").find("comma_crlf_header.csv"), std::string::npos);
    Find<QPushButton>("okButton").click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(importSaveDialog->Runs.empty());

    // Without a file of its own the spectrum at saturation is the before file's third column, which a
    // file of two columns does not have: never the before spectrum a second time.
    Type("afterYColumnEdit", "");
    EXPECT_NE(Text("combineLabel"), "");
    Type("afterPathEdit", ImportData + "/form_difdup.jdx");
    Type("beforeScaleEdit", "two");
    EXPECT_NE(Text("beforeNotesLabel").find("two"), std::string::npos);
    Type("beforeScaleEdit", "");

    importSaveDialog->CancelNext();
    Find<QPushButton>("okButton").click();
    EXPECT_EQ(importSaveDialog->Runs.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_EQ(window.Grid().RowCount(), 21);
}

TEST_F(ImportDialogTest, CommandLineFileOpensOrGoesToTheImportDialog) {
    window.OpenFromCommandLine(ImportData + "/form_difdup.jdx");
    auto& dialog = Find<ImportDialog>("importDialog");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Find<QLineEdit>("beforePathEdit").text().toStdString(), ImportData + "/form_difdup.jdx");
    EXPECT_EQ(window.Grid().RowCount(), 21);
    dialog.reject();

    window.OpenFromCommandLine(ABSINHIB_EXAMPLES "/spectrum.txt");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window.Grid().RowCount(), 402);
    EXPECT_EQ(openDialog->FileName, ABSINHIB_EXAMPLES "/spectrum.txt");
    EXPECT_TRUE(testfiles::ReadFile(root + "/dirinfo").size() > 2);
    EXPECT_TRUE(errors.empty());
}

// The program itself, started with a spectrum file: the open's folder record shows that the file was opened
// as from the open dialog.
TEST(CommandLine, SpectrumFileGivenToTheProgramOpens) {
    testfiles::TempDir start{"absinhib-command-line"};
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(start.path));
    // Named relative to the start folder, as from a shell.
    const std::string sample = fs::relative(ABSINHIB_EXAMPLES "/spectrum.txt", start.path).string();
    process.start(QStringLiteral(ABSINHIB_EXE), {QString::fromStdString(sample)});
    ASSERT_TRUE(process.waitForStarted(20000));
    const std::string record = start / "dirinfo";
    for (int i = 0; i < 400 && !fs::exists(record); ++i) {
        QThread::msleep(50);
    }
    process.kill();
    process.waitForFinished(20000);
    EXPECT_EQ(testfiles::ReadFile(record), fs::canonical(ABSINHIB_EXAMPLES).string() + "\r\n");
}

} // namespace
