// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeriesDialog.h"

#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "app/ErrorBox.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/PlotWindow.h"
#include "app/SeriesWindow.h"
#include "commands/FolderRecord.h"
#include "import/SpectrumImport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A run in rows: the first row before irradiation, the later ones during it.
const std::string Kinetics = "Time (s),400,500,600\n5,1,0.8,0.5\n35,0.8,0.6,0.4\n65,0.6,0.5,0.3\n";

class SeriesDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetupArithmetic();
        // A confirmed file dialog moves into the chosen file's folder, which goes with the test.
        previousDir = testfiles::CurrentDir();
        window.SetHelpWindow(&help);
        kinetics = scratch / "kinetics.csv";
        testfiles::WriteFile(kinetics, Kinetics);
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        EXPECT_EQ(::chdir(previousDir.c_str()), 0);
        for (SeriesWindow* opened : window.findChildren<SeriesWindow*>()) {
            delete opened;
        }
    }

    // A widget of the main window, or of the series dialog (whose fields share names with the import
    // dialog's).
    template <typename T> T& Find(const char* name) {
        QObject* dialog = window.findChild<SeriesDialog*>(QStringLiteral("seriesDialog"));
        T* found = dialog != nullptr ? dialog->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        if (found == nullptr) {
            found = window.findChild<T*>(QString::fromUtf8(name));
        }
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

    // The table the batch writes for this run, by the core alone.
    std::string BatchTable(const SeriesRequest& request, const SeriesLight& light) {
        const SeriesInput input = ReadSeriesInput(request, ReadFileBytes);
        return SeriesTableText(
            SeriesFigures(input.before, input.beforeName, input.series, std::nullopt, light),
            light.source.has_value(), DecimalMark(), "\r\n");
    }

    testfiles::TempDir scratch{"absinhib-series-dialog"};
    std::string kinetics;
    FolderRecord folders;
    MainWindow window{folders};
    HelpWindow help;
    std::string previousDir;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
};

// Right below "Import spectra...", with an access key no other entry of the File menu uses.
TEST_F(SeriesDialogTest, MenuItemSitsBelowImportSpectraWithItsOwnAccessKey) {
    auto& seriesAction = Find<QAction>("seriesAction");
    EXPECT_EQ(seriesAction.text().toStdString(), "Import se&ries...");
    const QList<QAction*> actions = Find<QMenu>("fileMenu").actions();
    const auto at = actions.indexOf(&seriesAction);
    ASSERT_GT(at, 0);
    EXPECT_EQ(actions[at - 1], &Find<QAction>("importAction"));
    std::set<int> keys;
    for (QAction* action : actions) {
        SCOPED_TRACE(action->text().toStdString());
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        ASSERT_FALSE(key.isEmpty());
        EXPECT_TRUE(keys.insert(key[0].toCombined()).second);
    }
}

// The before file's later spectra at one wavelength: the dialog shows what it read, and OK opens a Series
// window whose table is the batch's for the same run.
TEST_F(SeriesDialogTest, OkOpensASeriesWindowWithTheBatchsTable) {
    Find<QAction>("seriesAction").trigger();
    auto& dialog = Find<SeriesDialog>("seriesDialog");
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Find<QRadioButton>("wavelengthRadio").isChecked());
    EXPECT_FALSE(Find<QRadioButton>("windowSourceRadio").isEnabled());
    EXPECT_FALSE(Find<QPushButton>("okButton").isEnabled());

    Type("beforePathEdit", kinetics);
    Type("atNmEdit", "500");
    const std::string detected = Text("detectedLabel");
    EXPECT_NE(detected.find("before: " + kinetics + ": 3 points, 400 to 600 nm"), std::string::npos)
        << detected;
    EXPECT_NE(detected.find("\n30 s: "), std::string::npos) << detected;
    EXPECT_NE(detected.find("\n60 s: "), std::string::npos) << detected;
    EXPECT_EQ(Text("problemLabel"), "");
    ASSERT_TRUE(Find<QPushButton>("okButton").isEnabled());

    Find<QPushButton>("okButton").click();
    EXPECT_FALSE(dialog.isVisible());
    const QList<SeriesWindow*> opened = window.findChildren<SeriesWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front()->isVisible());
    SeriesRequest request;
    request.beforePath = kinetics;
    EXPECT_EQ(opened.front()->TableText("\r\n"), BatchTable(request, {std::nullopt, 500}));
    EXPECT_TRUE(errors.empty());
}

// What cannot be read is said in the dialog, and OK stays disabled; nothing reaches the error box.
TEST_F(SeriesDialogTest, FaultsShowInTheDialog) {
    Find<QAction>("seriesAction").trigger();
    const std::string first = scratch / "t30.csv";
    const std::string second = scratch / "t60.csv";
    testfiles::WriteFile(first, "nm,Abs\n400,0.8\n500,0.6\n600,0.4\n");
    testfiles::WriteFile(second, "nm,Abs\n400,0.6\n500,0.5\n");
    Type("atNmEdit", "500");
    struct Case {
        const char* what;
        std::string before;
        std::string seriesFiles;
        std::string times;
        std::string expected;  // a part of the problem line
        const char* toolTipOf; // the field that carries it too, if any
    };
    const Case cases[] = {
        {"no before file", "", "", "", "Choose the file before irradiation.", nullptr},
        {"missing file", scratch / "missing.csv", "", "", "missing.csv", nullptr},
        {"times", kinetics, "", "0,,1", "Times takes numbers", "timesEdit"},
        {"several files, no times", kinetics, first + "\n" + second, "", "type them in the Times field",
         nullptr},
        {"one time too few", kinetics, first + "\n" + second, "30", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Find<QPlainTextEdit>("seriesPathsEdit").setPlainText(QString::fromStdString(c.seriesFiles));
        Type("timesEdit", c.times);
        Type("beforePathEdit", c.before);
        const std::string problem = Text("problemLabel");
        EXPECT_FALSE(problem.empty());
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
        if (c.toolTipOf != nullptr) {
            EXPECT_EQ(Find<QLineEdit>(c.toolTipOf).toolTip().toStdString(), problem);
        }
        EXPECT_FALSE(Find<QPushButton>("okButton").isEnabled());
    }
    // A message in Japanese has its English meaning beneath, unless the user reads Japanese.
    const std::string missing = scratch / "missing.csv";
    for (const char* lang : {"en_GB.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(lang);
        const testenvironment::ScopedEnvironment locale({{"LANG", lang}},
                                                        {"LANGUAGE", "LC_ALL", "LC_MESSAGES"});
        Type("beforePathEdit", missing);
        const std::string problem = Text("problemLabel");
        EXPECT_EQ(problem.rfind(missing + ": ", 0), 0u) << problem;
        EXPECT_EQ(problem.find("\n" + missing + ": File not found.") != std::string::npos,
                  std::string(lang) == "en_GB.UTF-8")
            << problem;
    }
    Type("beforePathEdit", kinetics);

    // Both times given: the series files are read.
    Type("timesEdit", "30,60");
    EXPECT_EQ(Text("problemLabel"), "");
    EXPECT_TRUE(Find<QPushButton>("okButton").isEnabled());
    EXPECT_TRUE(errors.empty());
}

// A diode-array run of 300 spectra: the list of what was read scrolls inside the dialog, which stays within
// the screen's available height.
TEST_F(SeriesDialogTest, ALongSeriesScrollsInsideADialogThatFitsTheScreen) {
    std::string run = "Time (s),400,500,600\n";
    for (int i = 0; i <= 300; ++i) {
        run += std::to_string(i * 2) + ",1," + std::to_string(0.8 - i * 0.001) + ",0.5\n";
    }
    const std::string diodeArray = scratch / "diode-array.csv";
    testfiles::WriteFile(diodeArray, run);
    Find<QAction>("seriesAction").trigger();
    auto& dialog = Find<SeriesDialog>("seriesDialog");
    Type("atNmEdit", "500");
    Type("beforePathEdit", diodeArray);
    QCoreApplication::processEvents();
    const std::string detected = Text("detectedLabel");
    EXPECT_EQ(std::count(detected.begin(), detected.end(), '\n'), 300) << detected.substr(0, 200);
    EXPECT_TRUE(Find<QPushButton>("okButton").isEnabled());

    const QRect screen = dialog.screen()->availableGeometry();
    ASSERT_GT(screen.height(), 0);
    EXPECT_LE(dialog.frameGeometry().height(), screen.height());
    EXPECT_LE(dialog.frameGeometry().width(), screen.width());
    EXPECT_LE(dialog.minimumSizeHint().height(), screen.height());
    // The list scrolls, and the fields and buttons stay in view.
    auto& list = Find<QScrollArea>("detectedArea");
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_LT(list.height(), dialog.height());
    const QPoint ok = Find<QPushButton>("okButton").mapTo(&dialog, QPoint(0, 0));
    EXPECT_LE(ok.y() + Find<QPushButton>("okButton").height(), dialog.height());
}

// The plot window's light source is offered and chosen first; the Series window weighs by it.
TEST_F(SeriesDialogTest, ThePlotWindowsSourceWeighsTheSeries) {
    const std::string lamp = scratch / "lamp.txt";
    testfiles::WriteFile(lamp, "nm\tflux\n450\t1\n550\t2\n");
    auto& plot = Find<PlotWindow>("plotWindow");
    auto source = std::make_unique<ScriptedFileDialog>();
    source->ConfirmNext(lamp);
    plot.SetSourceDialog(std::move(source));
    plot.findChild<QPushButton*>(QStringLiteral("lightSourceButton"))->click();
    ASSERT_TRUE(plot.KeptSource());

    Find<QAction>("seriesAction").trigger();
    auto& windowSource = Find<QRadioButton>("windowSourceRadio");
    EXPECT_TRUE(windowSource.isEnabled());
    EXPECT_TRUE(windowSource.isChecked());
    EXPECT_NE(windowSource.text().toStdString().find("lamp.txt"), std::string::npos);
    Type("beforePathEdit", kinetics);
    Find<QPushButton>("okButton").click();
    const QList<SeriesWindow*> opened = window.findChildren<SeriesWindow*>();
    ASSERT_EQ(opened.size(), 1);
    SeriesRequest request;
    request.beforePath = kinetics;
    const std::string table = opened.front()->TableText("\r\n");
    EXPECT_EQ(table, BatchTable(request, {plot.KeptSource()->light.Spectrum(), 0}));
    EXPECT_EQ(table.rfind(SeriesHeader(true) + "\r\n", 0), 0u);
    EXPECT_EQ(opened.front()->windowTitle().toStdString(), "Series: kinetics.csv under lamp.txt");
    EXPECT_TRUE(errors.empty());
}

} // namespace
