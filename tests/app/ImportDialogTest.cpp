// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportDialog.h"

#include "app/ErrorBox.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "commands/FolderRecord.h"
#include "import/SpectrumFileText.h"
#include "tests/app/AxisTicks.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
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
#include <QValueAxis>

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
// The default entries of the spectrum lists: of a file's own, and of the after file that is the before one.
const std::string FirstDefault = "first that can be read (default)";
const std::string NextDefault = "next after the before spectrum (default)";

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

    std::vector<std::string> Items(const char* name) {
        auto& combo = Find<QComboBox>(name);
        std::vector<std::string> items;
        for (int i = 0; i < combo.count(); ++i) {
            items.push_back(combo.itemText(i).toStdString());
        }
        return items;
    }

    // Chooses the entry of a list that starts with `start`, as the user would.
    void Choose(const char* name, const std::string& start) {
        auto& combo = Find<QComboBox>(name);
        for (int i = 0; i < combo.count(); ++i) {
            if (combo.itemText(i).toStdString().rfind(start, 0) == 0) {
                combo.setCurrentIndex(i);
                return;
            }
        }
        throw std::runtime_error(name + (": no entry " + start));
    }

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
                               &Find<QAction>("seriesAction"), &Find<QAction>("exitAction")}));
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

    // Both axes tick on round numbers, as the plot window's wavelengths do.
    ASSERT_TRUE(Find<ImportDialog>("importDialog").isVisible());
    QCoreApplication::processEvents();
    std::set<std::string> names;
    for (QAbstractAxis* axis : Find<QChartView>("previewView").chart()->axes()) {
        names.insert(axis->objectName().toStdString());
        axisticks::ExpectRoundTicks(*qobject_cast<QValueAxis*>(axis));
    }
    EXPECT_EQ(names, (std::set<std::string>{"previewWavelengthAxis", "previewAbsorbanceAxis"}));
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

    // A file of several spectra comes with its list, the pair to import already chosen.
    window.OpenFromCommandLine(ImportData + "/link_blocks.jdx");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Items("beforeSpectrumCombo"),
              (std::vector<std::string>{FirstDefault, "2: before (3 points, 500\u2013502 nm)",
                                        "3: after (3 points, 500\u2013502 nm)"}));
    EXPECT_EQ(Items("afterSpectrumCombo").size(), 3u);
    EXPECT_EQ(Text("combineLabel").substr(0, 7), "3 rows,");
    dialog.reject();

    window.OpenFromCommandLine(ABSINHIB_EXAMPLES "/spectrum.txt");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window.Grid().RowCount(), 402);
    EXPECT_EQ(openDialog->FileName, ABSINHIB_EXAMPLES "/spectrum.txt");
    EXPECT_TRUE(testfiles::ReadFile(root + "/dirinfo").size() > 2);
    EXPECT_TRUE(errors.empty());
}

// Each list shows what its file holds; the spectrum at saturation of one file is by default the next one
// after the before spectrum, whether the after file is left empty or names the before file.
TEST_F(ImportDialogTest, SpectrumListsShowWhatTheFileHoldsAndTheNextSpectrumIsTheOneAtSaturation) {
    testfiles::WriteFile(root + "/three.csv", "nm,Before,After\n400,0.5,1\n401,0.4,0.9\n");
    const struct {
        std::string path;
        std::vector<std::string> listed;
        std::string afterFound; // in the after panel's detected line
        std::string rows;
    } cases[] = {
        {ImportData + "/link_blocks.jdx",
         {"2: before (3 points, 500\u2013502 nm)", "3: after (3 points, 500\u2013502 nm)"},
         "block 3 of 3 \"after\"",
         "3 rows"},
        {ImportData + "/y_columns_temperature.txt",
         {"1: A1 (3 points, 400\u2013402 nm)", "2: A2 (3 points, 400\u2013402 nm)",
          "3: A3 (3 points, 400\u2013402 nm)"},
         "x in column 1, y in column 4",
         "3 rows"},
        {ImportData + "/pairs_side_by_side.csv",
         {"1: Before (3 points, 400\u2013402 nm)", "2: After (2 points, 400\u2013401 nm)"},
         "x in column 3, y in column 4",
         "2 rows"},
        {ImportData + "/rows_kinetics_time.csv",
         {"1: 0 (4 points, 200\u2013203 nm)", "2: 30 (4 points, 200\u2013203 nm)"},
         "row 2 \"30\"",
         "4 rows"},
        // Three columns: the third, as before the list existed.
        {root + "/three.csv",
         {"1: Before (2 points, 400\u2013401 nm)", "2: After (2 points, 400\u2013401 nm)"},
         "x in column 1, y in column 3",
         "2 rows"},
    };
    Find<QAction>("importAction").trigger();
    for (const auto& c : cases) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(c.path + (named ? ", after file named" : ", after file empty"));
            Type("afterPathEdit", named ? c.path : "");
            Type("beforePathEdit", c.path);
            std::vector<std::string> expected{FirstDefault};
            expected.insert(expected.end(), c.listed.begin(), c.listed.end());
            EXPECT_EQ(Items("beforeSpectrumCombo"), expected);
            expected.front() = NextDefault;
            EXPECT_EQ(Items("afterSpectrumCombo"), expected);
            EXPECT_NE(Text("afterDetectedLabel").find(c.afterFound), std::string::npos)
                << Text("afterDetectedLabel");
            EXPECT_EQ(Text("combineLabel").substr(0, c.rows.size() + 1), c.rows + ",")
                << Text("combineLabel");
        }
    }
    // A file of one spectrum has none after it: the import says how to go on.
    Type("afterPathEdit", "");
    Type("beforePathEdit", ImportData + "/comma_crlf_header.csv");
    EXPECT_EQ(Items("afterSpectrumCombo"),
              (std::vector<std::string>{NextDefault, "1: Abs (3 points, 400\u2013402 nm)"}));
    EXPECT_NE(Text("combineLabel").find("choose the spectrum or the y column at saturation"),
              std::string::npos)
        << Text("combineLabel");
}

// An entry chosen is the spectrum read and imported; it stays chosen while its file does, and a list made
// for another file starts again at its default.
TEST_F(ImportDialogTest, ChosenSpectraAreReadAndImported) {
    const std::string link = ImportData + "/link_blocks.jdx";
    Find<QAction>("importAction").trigger();
    Type("beforePathEdit", link);
    Choose("beforeSpectrumCombo", "3:");
    Choose("afterSpectrumCombo", "2:");
    EXPECT_NE(Text("beforeDetectedLabel").find("block 3 of 3 \"after\""), std::string::npos);
    EXPECT_NE(Text("afterDetectedLabel").find("block 2 of 3 \"before\""), std::string::npos);
    EXPECT_EQ(Text("combineLabel").substr(0, 7), "3 rows,");

    // Another x unit lists the file again, keeping the choice.
    Find<QComboBox>("beforeXUnitCombo").setCurrentIndex(1);
    EXPECT_EQ(Find<QComboBox>("beforeSpectrumCombo").currentText().toStdString().substr(0, 2), "3:");

    const std::string target = root + "/imported.txt";
    importSaveDialog->ConfirmNext(target);
    Find<QPushButton>("okButton").click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ImportSettings settings;
    settings.before = {link, {}};
    settings.before.options.spectrum = {3, {}};
    settings.before.options.xUnit = XUnit::Nanometre;
    settings.after = {link, {}};
    settings.after.options.spectrum = {2, {}};
    EXPECT_EQ(testfiles::ReadFile(target), SpectrumFileText(CombineSpectrumFiles(settings).rows));

    // The default at saturation, by OK as well: the block after the before one.
    Find<QAction>("importAction").trigger();
    Type("beforePathEdit", ImportData + "/y_columns_temperature.txt");
    EXPECT_EQ(Find<QComboBox>("beforeSpectrumCombo").currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>("afterSpectrumCombo").currentIndex(), 0);
    Type("beforePathEdit", link);
    importSaveDialog->ConfirmNext(target);
    Find<QPushButton>("okButton").click();
    settings.before.options = {};
    settings.after.options.spectrum = {3, {}};
    EXPECT_EQ(testfiles::ReadFile(target), SpectrumFileText(CombineSpectrumFiles(settings).rows));

    // A file of its own at saturation starts at its first spectrum.
    Find<QAction>("importAction").trigger();
    Type("afterPathEdit", ImportData + "/form_difdup.jdx");
    EXPECT_EQ(Items("afterSpectrumCombo").front(), FirstDefault);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A field that cannot be read shows the import's message for it beside the field (on the field, and in its
// panel's notes; the grid's under the panels), naming the fields by their labels, not the batch command's
// options; and nothing is combined.
TEST_F(ImportDialogTest, AWrongFieldShowsTheMessageInTheDialogsTerms) {
    const struct {
        const char* field;
        std::string text;
        const char* shownIn;
        std::string message;
    } cases[] = {
        {"beforeScaleEdit", "0", "beforeNotesLabel", "Scale takes a number above 0, not '0'"},
        {"afterScaleEdit", "1,5", "afterNotesLabel", "Scale takes a number above 0, not '1,5'"},
        {"beforeConcPathEdit", "-1", "beforeNotesLabel", "Conc. x path takes a number above 0, not '-1'"},
        {"beforeXColumnEdit", "0", "beforeNotesLabel", "x column: columns and blocks count from 1, not '0'"},
        {"afterYColumnEdit", "0", "afterNotesLabel", "y column: columns and blocks count from 1, not '0'"},
        {"gridEdit", "700:400:1", "combineLabel",
         "Grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '700:400:1'"},
    };
    Find<QAction>("importAction").trigger();
    Type("beforePathEdit", ImportData + "/comma_crlf_header.csv");
    Type("afterPathEdit", ImportData + "/form_difdup.jdx");
    ASSERT_EQ(Text("combineLabel").substr(0, 7), "3 rows,");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        Type(c.field, c.text);
        EXPECT_EQ(Text(c.shownIn), c.message);
        if (std::string(c.shownIn) != "combineLabel") {
            EXPECT_EQ(Find<QLineEdit>(c.field).toolTip().toStdString(), c.message);
            EXPECT_EQ(Text("combineLabel"), "");
        }
        EXPECT_TRUE(static_cast<QLineSeries*>(Find<QChartView>("previewView").chart()->series()[0])
                        ->points()
                        .isEmpty());
        Type(c.field, "");
        EXPECT_EQ(Text("combineLabel").substr(0, 7), "3 rows,");
        EXPECT_EQ(Find<QLineEdit>(c.field).toolTip().toStdString(), "");
    }

    // A refusal's hint names the field that says the unit.
    const std::string percent = root + "/percent.csv";
    testfiles::WriteFile(percent, "nm,Sample\n400,45.2\n401,60.1\n402,89.2\n");
    Type("beforePathEdit", percent);
    EXPECT_EQ(Text("beforeNotesLabel"), percent + ": values 45.2 to 89.2 cannot be absorbance: percent "
                                                  "transmittance? say y unit percent-transmittance");
}

// UTF-16 files show their lines, decoded, and the detected line names the encoding.
TEST_F(ImportDialogTest, FirstLinesAreDecodedAndTheEncodingIsNamed) {
    const std::string lines =
        "Probe: K\u00FCvette 500 \u00B5m\nWellenl\u00E4nge (nm),Absorbanz\n400,0.5\n401,0.25\n";
    const struct {
        const char* file;
        const char* encoding; // "" : none named
    } cases[] = {
        {"import-encoding-utf16le.txt", "UTF-16LE"},
        {"import-encoding-utf16be.txt", "UTF-16BE"},
        {"import-encoding-utf16le-no-mark.txt", "UTF-16LE, no byte-order mark"},
        {"comma_crlf_header.csv", ""},
    };
    Find<QAction>("importAction").trigger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Type("beforePathEdit", ImportData + "/" + c.file);
        const std::string detected = Text("beforeDetectedLabel");
        const std::size_t named = detected.find("; text in ");
        if (*c.encoding == 0) {
            EXPECT_EQ(named, std::string::npos) << detected;
            continue;
        }
        EXPECT_EQ(Find<QPlainTextEdit>("beforeFirstLinesView").toPlainText().toStdString(), lines);
        EXPECT_EQ(detected.substr(named, detected.find('\n') - named),
                  std::string("; text in ") + c.encoding);
        EXPECT_EQ(Items("beforeSpectrumCombo").back(), "1: Absorbanz (2 points, 400\u2013401 nm)");
    }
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
