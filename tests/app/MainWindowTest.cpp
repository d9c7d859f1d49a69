// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "analysis/NumberText.h"
#include "app/ErrorBox.h"
#include "app/GridView.h"
#include "app/HelpWindow.h"
#include "app/PlotWindow.h"
#include "app/SpinEdit.h"
#include "app/WindowLayout.h"
#include "commands/FolderRecord.h"
#include "files/FilePath.h"
#include "tests/support/GridTexts.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QClipboard>
#include <QDropEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::CurrentDir;
using testfiles::Entries;
using testfiles::ReadFile;
using testfiles::WriteFile;
using testgrid::GridTexts;

// Drives a real MainWindow inside the test process through Qt actions, key, mouse and drop events,
// then checks its widgets, its grid and the files it writes. Each test gets a fresh window and
// help window. The derived MainWindowCommandsTest adds a scratch start folder, scripted file
// dialogs and a hook that collects error messages, so that commands run without user input. The
// current folder, error hook, decimal mark and file size limit belong to the whole process, so the
// tests that change them put them back.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { window.SetHelpWindow(&help); }

    // The window's widget or action of that objectName; a missing one fails the test.
    template <typename T> T& Find(const char* name) {
        // findChild searches the whole tree of children, so this also reaches actions, menus and
        // the plot window, provided both the type and the objectName match.
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr) {
            // gtest's ASSERT macros need a void function, and this one returns a reference. The
            // exception ends the test, and gtest reports it as a failure.
            throw std::runtime_error(std::string("no object named ") + name);
        }
        return *found;
    }

    // Focus and key tests call this first, because QApplication::focusWidget() is null while no
    // window of the program is active. The ASSERT inside leaves only this helper, not the test
    // that called it.
    void ShowActive() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Must stay above the window, which is constructed from it. Members are destroyed in reverse
    // order, so the record also outlives the window.
    FolderRecord folders;
    MainWindow window{folders};
    HelpWindow help;
};

TEST_F(MainWindowTest, ControlsStartAtTheirPlacesWithTheirContents) {
    struct Control {
        const char* name;
        QRect layout;
        const char* text;
    };
    const Control controls[] = {
        {"resultsGrid", {0, 0, 1337, 657}, ""},
        {"initialNmEdit", {592, 680, 121, 23}, "360"},
        {"finalNmEdit", {592, 712, 121, 23}, "600"},
        {"intervalSpin", {592, 744, 121, 24}, "5"},
        {"saveResultsButton", {584, 776, 129, 25}, "save_results"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto& widget = Find<QWidget>(c.name);
        // The table holds unscaled positions, and the same scaling helpers are applied to the
        // expected values, so the check does not depend on one particular scale.
        EXPECT_EQ(widget.geometry(),
                  ScaledRect(c.layout.x(), c.layout.y(), c.layout.width(), c.layout.height()));
        EXPECT_EQ(widget.font().pixelSize(), Scaled(15));
        // Stays empty for the grid, which matches none of the casts below and has "" as its
        // expected text.
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
            text = edit->text();
            // QLineEdit stops at 32767 characters by default, so the window has to raise the limit
            // itself.
            EXPECT_EQ(edit->maxLength(), INT_MAX);
        } else if (auto* spin = qobject_cast<SpinEdit*>(&widget)) {
            text = spin->Text();
            EXPECT_EQ(spin->Value(), 5);
            EXPECT_EQ(spin->Minimum(), 1);
            EXPECT_EQ(spin->Maximum(), 10000);
        } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
            text = button->text();
        }
        EXPECT_EQ(text.toStdString(), c.text);
    }

    // Labels fit their text and end just left of the field each names.
    struct Label {
        const char* name;
        const char* text;
        int top;
    };
    const Label labels[] = {{"initialNmLabel", "initial_nm", 683},
                            {"finalNmLabel", "final_nm", 715},
                            {"intervalLabel", "nm_interval", 747}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        auto& label = Find<QLabel>(l.name);
        EXPECT_EQ(label.text().toStdString(), l.text);
        // QRect::right() is left + width - 1, so 1 is added to get the true edge. Unscaled, a
        // label ends at 581 and its field starts at 592, which leaves a gap of 11.
        EXPECT_EQ(label.geometry().right() + 1, Scaled(581));
        EXPECT_EQ(label.y(), Scaled(l.top));
        // A label narrower than its size hint would cut off its text.
        EXPECT_GE(label.width(), label.sizeHint().width());
    }

    // Only the start of the title and the word "absinhib" are pinned; the text between and after
    // them may vary.
    EXPECT_TRUE(window.windowTitle().startsWith(
        "Calculating Absorption-Inhibition Effect (read two absorbance data and calculate the effect) "));
    EXPECT_TRUE(window.windowTitle().contains("absinhib"));
    EXPECT_EQ(window.size(), ClientSizeForOuter(1351, 881));
    // families() lists the requested font names, so this holds even on a machine where the font is
    // not installed.
    EXPECT_TRUE(window.font().families().contains("IPAPGothic"));
}

TEST_F(MainWindowTest, GridStartsWithTwentyOneEmptyRowsAndColumns) {
    ASSERT_EQ(window.Grid().ColCount(), 21);
    ASSERT_EQ(window.Grid().RowCount(), 21);
    for (std::int32_t row = 0; row < 21; ++row) {
        for (std::int32_t col = 0; col < 21; ++col) {
            // CellText takes the column first, while the Qt model's index() takes the row first.
            // Mixing them up would go unnoticed here because the grid is square.
            EXPECT_TRUE(window.Grid().CellText(col, row).empty()) << col << "," << row;
        }
    }
    // The view shows the fixed row and column as its headers.
    auto& view = Find<StringGridView>("resultsGrid");
    // 21 grid rows less the fixed one leave 20 in the model, and the columns go the same way.
    // Model row r is therefore grid row r + 1.
    EXPECT_EQ(view.model()->rowCount(), 20);
    EXPECT_EQ(view.model()->columnCount(), 20);
}

TEST_F(MainWindowTest, MenuItemsHaveTheirCaptionsAndAccessKeys) {
    auto& mainMenu = Find<QMenuBar>("mainMenu");
    auto& fileMenu = Find<QMenu>("fileMenu");
    auto& openAction = Find<QAction>("openAction");
    auto& saveAction = Find<QAction>("saveAction");
    auto& importAction = Find<QAction>("importAction");
    auto& seriesAction = Find<QAction>("seriesAction");
    auto& exitAction = Find<QAction>("exitAction");
    auto& helpAction = Find<QAction>("helpAction");
    auto& plotAction = Find<QAction>("plotAction");
    struct Item {
        QAction* action;
        const char* text;
        Qt::Key accessKey;
    };
    const Item items[] = {
        {fileMenu.menuAction(), "&File", Qt::Key_F},
        {&openAction, "&Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All", Qt::Key_O},
        {&saveAction, "&Save", Qt::Key_S},
        {&importAction, "&Import spectra...", Qt::Key_I},
        {&seriesAction, "Import se&ries...", Qt::Key_R},
        {&exitAction, "&Exit", Qt::Key_E},
        {&helpAction, "&Help", Qt::Key_H},
        {&plotAction, "&Plot", Qt::Key_P},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(item.action->text().toStdString(), item.text);
        EXPECT_EQ(QKeySequence::mnemonic(item.action->text()), QKeySequence(Qt::ALT | item.accessKey));
        // The access keys are the only keys: a shortcut set on an action would work without
        // opening its menu.
        EXPECT_TRUE(item.action->shortcut().isEmpty());
        EXPECT_TRUE(item.action->isEnabled());
    }
    EXPECT_EQ(window.menuBar(), &mainMenu);
    // Comparing whole lists pins the order and also fails when an extra item or separator appears.
    EXPECT_EQ(mainMenu.actions(), (QList<QAction*>{fileMenu.menuAction(), &helpAction, &plotAction}));
    // Without a submenu, Help and Plot act as soon as they are chosen in the menu bar.
    EXPECT_EQ(helpAction.menu(), nullptr);
    EXPECT_EQ(plotAction.menu(), nullptr);
    EXPECT_EQ(fileMenu.actions(),
              (QList<QAction*>{&openAction, &saveAction, &importAction, &seriesAction, &exitAction}));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderAndSelectsFieldTexts) {
    ShowActive();
    // Five Tabs from the grid must go once round all the controls and end on the grid again. The
    // first one also shows that Tab leaves the grid instead of moving to the next cell.
    Find<StringGridView>("resultsGrid").setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        // The key goes to whichever widget has the focus now, since each Tab moves it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const std::string name = focused->objectName().toStdString();
        visited.push_back(name);
        if (name == "initialNmEdit") {
            EXPECT_EQ(Find<QLineEdit>("initialNmEdit").selectedText().toStdString(), "360");
        }
        if (name == "intervalSpin") {
            // The focus is reported under the spin field's own name, but its text and selection
            // live in the line edit inside it.
            EXPECT_EQ(Find<SpinEdit>("intervalSpin").findChild<QLineEdit*>()->selectedText().toStdString(),
                      "5");
        }
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"initialNmEdit", "finalNmEdit", "intervalSpin",
                                                 "saveResultsButton", "resultsGrid"}));
}

TEST_F(MainWindowTest, ResizingMovesNothing) {
    ShowActive();
    std::map<QWidget*, QRect> before;
    for (QWidget* child : window.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        before[child] = child->geometry();
    }
    // The count matches the five controls and three labels of the layout test. It also keeps the
    // loop below from passing on an empty map.
    ASSERT_EQ(before.size(), 8u);
    // The list is built before the first resize, so window.size() here is the starting size: the
    // window shrinks, grows and then returns to where it began.
    for (const QSize size : {QSize(500, 300), QSize(2000, 1400), window.size()}) {
        window.resize(size);
        QApplication::processEvents();
        for (const auto& [child, geometry] : before) {
            EXPECT_EQ(child->geometry(), geometry) << child->objectName().toStdString();
        }
    }
}

// A save dialog that notes the step field's text when it runs, then cancels.
class NotingDialog : public FileDialog {
  public:
    explicit NotingDialog(const SpinEdit& spin) : spin(spin) {}
    std::vector<std::string> Seen;

  protected:
    bool Choose(const std::string&, std::string&) override {
        // The text is read while the dialog runs, not after the click, because the test is about
        // the order: the clamp has to come before the dialog.
        Seen.push_back(spin.Text().toStdString());
        return false;
    }

  private:
    // A reference rather than a copy of the text, so that Choose sees the field as it stands at
    // that moment.
    const SpinEdit& spin;
};

TEST_F(MainWindowTest, ClickingSaveResultsClampsTheStepFirst) {
    ShowActive();
    auto& spin = Find<SpinEdit>("intervalSpin");
    auto dialog = std::make_unique<NotingDialog>(spin);
    // Taken before the dialog is moved into the window, which owns it from then on. The reference
    // stays usable while the window keeps that dialog.
    NotingDialog& noting = *dialog;
    window.SetSaveDialog(std::move(dialog));

    spin.setFocus();
    // "0" lies below the spin field's minimum of 1. Writing straight into the inner line edit
    // leaves the text as a user would have typed it.
    spin.findChild<QLineEdit*>()->setText("0");
    // A simulated mouse click rather than click(), because a mouse press can take the focus away
    // from the step field, as it does for a user.
    QTest::mouseClick(&Find<QPushButton>("saveResultsButton"), Qt::LeftButton);
    EXPECT_EQ(noting.Seen, std::vector<std::string>{"1"});
}

// Runs the file commands with scripted dialogs inside a scratch start folder.
class MainWindowCommandsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The base SetUp gives the window its help window, and gtest does not call it for an
        // override.
        MainWindowTest::SetUp();
        ASSERT_FALSE(scratch.path.empty());
        // Symbolic links are resolved here because later checks compare root with the process's
        // current folder, which the system reports in resolved form.
        root = fs::canonical(scratch.path).string();
        previousDir = CurrentDir();
        // The folder change has to come before CaptureStartDir. The tests below expect the
        // "dirinfo" and "dirinf" records in the folder captured there, and this order puts them in
        // the scratch folder.
        ASSERT_EQ(::chdir(root.c_str()), 0);
        folders.CaptureStartDir();
        auto open = std::make_unique<ScriptedFileDialog>();
        auto save = std::make_unique<ScriptedFileDialog>();
        // The raw pointers are kept before ownership moves to the window, so that tests can script
        // the dialogs and count their runs. They are valid only while the window holds these
        // dialogs.
        openDialog = open.get();
        saveDialog = save.get();
        window.SetOpenDialog(std::move(open));
        window.SetSaveDialog(std::move(save));
        // Errors are collected in a list instead of being shown in a box that would wait for a
        // user. The hook captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        // The process leaves the scratch folder here, before the scratch member is destroyed.
        EXPECT_EQ(::chdir(previousDir.c_str()), 0);
    }

    // The path has to be queued before the trigger, because the action runs the dialog at once.
    // When this returns, the grid and the error list can be checked directly.
    void Open(const std::string& path) {
        openDialog->ConfirmNext(path);
        Find<QAction>("openAction").trigger();
    }

    static std::string Sample() { return ABSINHIB_EXAMPLES "/spectrum.txt"; }

    testfiles::TempDir scratch{"absinhib-window"};
    std::string root;
    std::string previousDir;
    ScriptedFileDialog* openDialog = nullptr;
    ScriptedFileDialog* saveDialog = nullptr;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
};

TEST_F(MainWindowCommandsTest, EachCommandRunsItsDialogAndCancelChangesNothing) {
    Find<QAction>("openAction").trigger();
    Find<QAction>("saveAction").trigger();
    Find<QPushButton>("saveResultsButton").click();
    EXPECT_EQ(openDialog->Runs.size(), 1u);
    // Two runs, because File > Save and the "save_results" button share one save dialog.
    EXPECT_EQ(saveDialog->Runs.size(), 2u);
    EXPECT_EQ(window.Grid().RowCount(), 21);
    EXPECT_TRUE(errors.empty());
    // A cancelled dialog must not leave a folder record behind either.
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(MainWindowCommandsTest, OpenFillsTheShownGridAndAFailureReachesTheErrorBox) {
    Open(Sample());
    EXPECT_TRUE(errors.empty());
    // The sample has 401 wavelengths, and the header row makes 402. In the same way 9 value
    // columns and the fixed wavelength column make 10.
    EXPECT_EQ(window.Grid().RowCount(), 402);
    EXPECT_EQ(window.Grid().ColCount(), 10);
    const QAbstractItemModel& shown = *Find<StringGridView>("resultsGrid").model();
    EXPECT_EQ(shown.rowCount(), 401);
    EXPECT_EQ(shown.columnCount(), 9);

    Open(root + "/missing.txt");
    // Comparing the whole list also checks that the failure is reported exactly once.
    EXPECT_EQ(errors, std::vector<std::string>{"ファイルが見つかりません"});
}

// The four-line spectrum of the copy and drop tests.
constexpr const char* SmallSpectrum = "400\t0.5\t1\r\n405\t1\t2\r\n410\t2\t2.5\r\n415\t1\t1\r\n";

TEST_F(MainWindowCommandsTest, CtrlCCopiesTheSelectedCellsForASpreadsheet) {
    const std::string spectrum = root + "/spectrum.txt";
    WriteFile(spectrum, SmallSpectrum);
    Open(spectrum);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The clicks below aim at cell positions in the viewport, so the view has to be on screen with
    // the opened table in it.
    ShowActive();

    // Click the first cell, shift-click the last: rows 405 and 410, columns T_ini to (100-T)ini, copied
    // under their headers and after their wavelengths. The texts are wider than the cells and are copied
    // whole.
    auto& view = Find<StringGridView>("resultsGrid");
    const QAbstractItemModel& shown = *view.model();
    // Model indexes leave out the headers: row 1 is the second wavelength, 405, and column 2 is
    // T_ini, after the two absorbance columns.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(shown.index(1, 2)).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view.visualRect(shown.index(2, 4)).center());
    QTest::keySequence(&view, QKeySequence::Copy);
    // T is about 100 * 10^-Abs. At 405 the absorbances 1 and 2 give about 10 and 1, and 100 - 10
    // gives 90. At 410, 2 and 2.5 give about 1, 0.316 and 99.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "nm\tT_ini\tT_sat\t(100-T)ini\n"
              "405\t9.99999995211051\t0.999999990422102\t90.0000000478895\n"
              "410\t0.999999990422102\t0.316227762230841\t99.0000000095779\n");
}

// Plot shows the plot window, which follows every open and the range fields.
TEST_F(MainWindowCommandsTest, PlotFollowsEachOpenAndTheRangeFields) {
    auto& plot = Find<PlotWindow>("plotWindow");
    EXPECT_FALSE(plot.isVisible());
    Find<QAction>("plotAction").trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    // The series of both charts.
    const auto series = [&] {
        QList<QAbstractSeries*> all;
        for (QGraphicsItem* item :
             plot.findChild<QGraphicsView*>(QStringLiteral("plotView"))->scene()->items()) {
            if (auto* chart = qobject_cast<QChart*>(item->toGraphicsObject())) {
                all += chart->series();
            }
        }
        return all;
    };
    const auto wavelengths = [&] {
        std::vector<double> xs;
        for (QAbstractSeries* line : series()) {
            if (line->objectName() == QStringLiteral("absIniSeries")) {
                for (const QPointF& point : qobject_cast<QLineSeries*>(line)->points()) {
                    xs.push_back(point.x());
                }
            }
        }
        return xs;
    };
    EXPECT_TRUE(wavelengths().empty());
    Open(Sample());
    // One point for each of the 401 rows the grid shows for the same file.
    EXPECT_EQ(wavelengths().size(), 401U);
    WriteFile(root + "/small.txt", SmallSpectrum);
    Open(root + "/small.txt");
    // The second file has to replace the points of the first, not add to them.
    EXPECT_EQ(wavelengths(), (std::vector<double>{400, 405, 410, 415}));

    // Returns the left edge of the visible band, or -1 when no band is visible. No wavelength used
    // here is negative, so the two results cannot be confused.
    const auto bandFrom = [&] {
        for (QAbstractSeries* each : series()) {
            auto* band = qobject_cast<QAreaSeries*>(each);
            if (band != nullptr && band->isVisible()) {
                return band->upperSeries()->points().front().x();
            }
        }
        return -1.0;
    };
    // 360 is the starting text of the field, so the band begins there although this spectrum
    // begins at 400.
    EXPECT_EQ(bandFrom(), 360);
    Find<QLineEdit>("initialNmEdit").setText(QStringLiteral("405"));
    EXPECT_EQ(bandFrom(), 405);
    Find<QLineEdit>("finalNmEdit").setText(QStringLiteral("x"));
    // "x" is not a number, so there is no range to mark and the band has to be hidden.
    EXPECT_EQ(bandFrom(), -1);
}

// Sends a drag over the window's grid and drops it there, as a file manager would, proposing a move;
// returns whether the window accepted the drop, and with which action.
std::pair<bool, Qt::DropAction> DropOn(QWidget& window, QWidget& target, QMimeData& data) {
    // The events are sent to the window itself, so the position has to be in its coordinates, not
    // in those of the target.
    const QPoint at = target.mapTo(&window, target.rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    // A move is proposed although a copy is also allowed. Callers can then tell whether the window
    // changed the action itself.
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&window, &enter);
    // After a refused enter no drop is sent, just as in a real drag. A refusal at either stage
    // therefore comes back as false.
    if (!enter.isAccepted()) {
        return {false, Qt::IgnoreAction};
    }
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&window, &drop);
    // The window opens the file once the drop has ended.
    QApplication::processEvents();
    return {drop.isAccepted(), drop.dropAction()};
}

TEST_F(MainWindowCommandsTest, DroppedFileOpensAsFromTheOpenDialog) {
    // The grid takes no drop itself: a drop over it reaches the window.
    auto& view = Find<StringGridView>("resultsGrid");
    // Climbs from the viewport to the first widget that accepts drops, which is the one that would
    // receive a real drop. If none did, the loop would end on null and the check would fail.
    QWidget* taker = view.viewport();
    while (taker != nullptr && !taker->acceptDrops()) {
        taker = taker->parentWidget();
    }
    EXPECT_EQ(taker, &window);

    // The file lies in a subfolder so that two places can be told apart: the record is written in
    // the start folder, but names the folder of the file.
    fs::create_directory(root + "/in");
    const std::string spectrum = root + "/in/spectrum.txt";
    WriteFile(spectrum, SmallSpectrum);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(spectrum))});
    const auto [accepted, action] = DropOn(window, *view.viewport(), data);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::CopyAction); // never a move: the file stays where it was

    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(openDialog->Runs.empty());
    // Four spectrum lines and the header row. Grid row 4 is therefore the last wavelength, 415.
    EXPECT_EQ(window.Grid().RowCount(), 5);
    EXPECT_EQ(window.Grid().CellText(0, 4), "415");
    EXPECT_EQ(view.model()->rowCount(), 4);
    EXPECT_EQ(ReadFile(root + "/dirinfo"), root + "/in\r\n");

    // A file that cannot be read fails as from the dialog, through the error box.
    fs::remove(spectrum);
    // The same URL is dropped again now that its file is gone. The result is ignored, since only
    // the error and the unchanged table matter here.
    DropOn(window, *view.viewport(), data);
    EXPECT_EQ(errors, std::vector<std::string>{"ファイルが見つかりません"});
    EXPECT_EQ(window.Grid().RowCount(), 5);
}

TEST_F(MainWindowCommandsTest, DropOfSeveralFilesOrOfNoFileChangesNothingAndSaysWhy) {
    const std::string first = root + "/first.txt";
    const std::string second = root + "/second.txt";
    WriteFile(first, SmallSpectrum);
    WriteFile(second, SmallSpectrum);
    const QUrl firstUrl = QUrl::fromLocalFile(QString::fromStdString(first));
    const char* several = "Drop one spectrum file at a time.";
    const char* notAFile = "Only a spectrum file from a folder on this computer can be dropped here.";
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        const char* message;
    };
    const Case cases[] = {
        {"two files",
         [&](QMimeData& data) {
             data.setUrls({firstUrl, QUrl::fromLocalFile(QString::fromStdString(second))});
         },
         several},
        {"a file and a web address",
         [&](QMimeData& data) {
             data.setUrls({firstUrl, QUrl("https://example.org/spectrum.txt")});
         },
         several},
        {"a web address", [](QMimeData& data) { data.setUrls({QUrl("https://example.org/spectrum.txt")}); },
         notAFile},
        {"a file's path as text", [&](QMimeData& data) { data.setText(QString::fromStdString(first)); },
         notAFile},
    };
    // Taken once before the loop, so every case is compared with the untouched grid and a change
    // made by an earlier case would show up too.
    const std::vector<std::string> startGrid = GridTexts(window.Grid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        QMimeData data;
        c.fill(data);
        EXPECT_FALSE(DropOn(window, Find<StringGridView>("resultsGrid"), data).first);
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(GridTexts(window.Grid()), startGrid);
        EXPECT_EQ(Entries(root), (std::set<std::string>{"first.txt", "second.txt"})); // no "dirinfo"
        EXPECT_EQ(CurrentDir(), root);
    }
    EXPECT_TRUE(openDialog->Runs.empty());
}

// Sets the decimal mark for one test and puts "." back afterwards.
class DecimalMarkScope {
  public:
    explicit DecimalMarkScope(char mark) { SetDecimalMark(mark); }
    ~DecimalMarkScope() { SetDecimalMark('.'); }
    // A copy would reset the mark in its own destructor while the first scope is still in use.
    DecimalMarkScope(const DecimalMarkScope&) = delete;
    DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;
};

TEST_F(MainWindowCommandsTest, DecimalCommaFromOpenToSaveResults) {
    const DecimalMarkScope comma(',');
    // The spectrum file itself always has ".".
    const std::string spectrum = root + "/spectrum.txt";
    WriteFile(spectrum, "400\t0.5\t1\r\n405\t1\t2\r\n410\t2\t2.5\r\n415\t1\t1\r\n");
    Open(spectrum);
    ASSERT_TRUE(errors.empty()) << errors.front();

    const QAbstractItemModel& shown = *Find<StringGridView>("resultsGrid").model();
    // Row and column count without the headers, so cell(0, 0) is the first absorbance at 400 and
    // not the wavelength.
    const auto cell = [&](int row, int column) {
        return shown.data(shown.index(row, column)).toString().toStdString();
    };
    EXPECT_EQ(shown.headerData(0, Qt::Vertical).toString().toStdString(), "400");
    EXPECT_EQ(cell(0, 0), "0,5");
    // Column 7 at 405 is (100 - T_sat) * Abs_ini / Abs_sat, or 99 * 1 / 2 = 49.5.
    EXPECT_EQ(cell(1, 7), "49,5000000047889");
    EXPECT_EQ(cell(2, 1), "2,5");

    Find<QLineEdit>("initialNmEdit").setText("400");
    // "410,0" can only be read with the comma as the mark. Both ends of the range count, so 400,
    // 405 and 410 are written and 415 is left out.
    Find<QLineEdit>("finalNmEdit").setText("410,0");
    const std::string results = root + "/results.txt";
    saveDialog->ConfirmNext(results);
    QTest::mouseClick(&Find<QPushButton>("saveResultsButton"), Qt::LeftButton);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The last column is the fifth divided by the fourth. At 410 the fifth is 99.684 * 2 / 2.5 =
    // 79.747, the fourth is 99.0, and the quotient is 0.8055.
    EXPECT_EQ(ReadFile(results),
              "wavelength (nm)\tAbs. before irradiation\tAbs. after saturation\tAbsorption at MLCT before "
              "irradiation\tAbsorption at MLcT at saturation\tAbs_sat/Abs_ini\r\n"
              "400\t0,5\t1\t68,3772234740361\t45,0000000239447\t0,658113882629819\r\n"
              "405\t1\t2\t90,0000000478895\t49,5000000047889\t0,549999999760553\r\n"
              "410\t2\t2,5\t99,0000000095779\t79,7470177902153\t0,805525432146466\r\n");
}

// The batch command writes what the window writes after start-up and one open of the same file: File > Save
// and "save_results", in both decimal marks; where the window's open fails, the batch command fails with the
// same message and writes nothing.
TEST_F(MainWindowCommandsTest, BatchCommandWritesTheWindowsBytes) {
    const std::string data = ABSINHIB_TEST_DATA;
    // The second line has 0 as its second absorbance, which is the divisor in the column for
    // saturation.
    WriteFile(root + "/zero_divide.txt", "400\t0.5\t1\r\n410\t0.5\t0\r\n");
    const std::vector<std::string> inputs = {Sample(),
                                             data + "/lf_only.txt",
                                             data + "/cr_only.txt",
                                             data + "/crlf.txt",
                                             data + "/mixed_line_ends.txt",
                                             data + "/blank_line_inside.txt",
                                             data + "/title_line.txt",
                                             root + "/zero_divide.txt"};
    for (const char mark : {'.', ','}) {
        const DecimalMarkScope scope(mark);
        const std::string markText(1, mark);
        // Gives "600.0" or "600,0", so the end of the range has to be read with the mark under
        // test.
        const std::string to = std::string("600") + mark + "0";
        for (const std::string& input : inputs) {
            SCOPED_TRACE(input + " with decimal mark " + markText);
            errors.clear();
            // One window serves every input, so each open also has to clear away what the previous
            // file left.
            Open(input);
            const auto table =
                testfiles::RunProcess(ABSINHIB_BATCH_EXE, {"table", input, "--decimal-mark", markText});
            // No step is passed, so the batch command's default has to agree with the 5 that stays
            // in the window's step field.
            const auto results =
                testfiles::RunProcess(ABSINHIB_BATCH_EXE, {"results", input, "--decimal-mark", markText,
                                                           "--from", "360", "--to", to});
            if (!errors.empty()) {
                EXPECT_EQ(table.status, 1);
                EXPECT_EQ(table.out, "");
                // The batch command puts the window's message in parentheses at the end of a line,
                // so the test searches for it instead of comparing the whole text.
                EXPECT_NE(table.err.find("(" + errors.front() + ")\n"), std::string::npos) << table.err;
                // Both subcommands have to fail in the same way, since reading the input comes
                // before anything that sets them apart.
                EXPECT_EQ(results.err, table.err);
                continue;
            }
            saveDialog->ConfirmNext(root + "/table.tsv");
            Find<QAction>("saveAction").trigger();
            Find<QLineEdit>("initialNmEdit").setText("360");
            Find<QLineEdit>("finalNmEdit").setText(QString::fromStdString(to));
            saveDialog->ConfirmNext(root + "/results.tsv");
            Find<QPushButton>("saveResultsButton").click();
            ASSERT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(table.status, 0) << table.err;
            // The window saves to a file and the batch command prints to its standard output, so
            // the two are compared byte for byte.
            EXPECT_EQ(table.out, ReadFile(root + "/table.tsv"));
            EXPECT_EQ(results.status, 0) << results.err;
            EXPECT_EQ(results.out, ReadFile(root + "/results.tsv"));
        }
    }
}

// The open command writes "dirinfo" in the start folder before it reads the file: when that write fails,
// the error box names the failure and the table already shown stays as it was.
TEST_F(MainWindowCommandsTest, OpenThatCannotRecordItsFolderKeepsTheShownTable) {
    struct Case {
        const char* name;
        std::function<void(const std::string& start)> breakStart;
        const char* message;
    };
    // Each works for root too, where permission bits would stop nothing.
    const Case cases[] = {
        {"start folder removed", [](const std::string& start) { fs::remove_all(start); },
         "不正なファイル名です"},
        {"start folder replaced by a file",
         [](const std::string& start) {
             fs::remove_all(start);
             WriteFile(start, "not a folder");
         },
         "不正なファイル名です"},
        {"record name taken by a folder",
         [](const std::string& start) { fs::create_directory(start + "/dirinfo"); },
         "ファイルへのアクセスが拒否されました"},
    };
    Open(Sample());
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<std::string> shownTable = GridTexts(window.Grid());
    const std::string other = root + "/other.txt";
    // This file is valid, so an error can only come from the folder record.
    WriteFile(other, "400\t1\t2\r\n");

    const std::string start = root + "/start";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(start);
        ASSERT_EQ(::chdir(start.c_str()), 0);
        // Captured again for each case, while the folder still exists; breakStart damages it only
        // afterwards.
        folders.CaptureStartDir();
        c.breakStart(start);
        // False in the first two cases, where the folder is gone or is now a file and has no
        // entries to compare.
        const bool startIsFolder = fs::is_directory(start);
        const std::set<std::string> before = startIsFolder ? Entries(start) : std::set<std::string>{};

        errors.clear();
        Open(other);
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(GridTexts(window.Grid()), shownTable);
        // The view's model is checked as well as the grid, because the user sees the 401 rows of
        // the first file through it.
        EXPECT_EQ(Find<StringGridView>("resultsGrid").model()->rowCount(), 401);
        if (startIsFolder) {
            EXPECT_EQ(Entries(start), before); // no temporary file left behind
        }
        // Copes with a folder, a plain file or nothing at that path, so the next case can create
        // the folder again.
        fs::remove_all(start);
    }
}

// Lowers the limit on the size of files this process writes, so that a save fails part-way as on a full
// disk; puts the limit and the signal back afterwards.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the save can report. It has to be ignored before the limit
        // is lowered.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Only the soft limit goes down. A process without privileges could not raise the hard
        // limit again, and the destructor could then not restore it.
        const rlimit lowered{bytes, previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in reverse order, so that the signal is never active while the low limit still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    // A copy would restore the limit and the signal a second time, possibly while another scope
    // depends on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous{};
    void (*previousSignal)(int) = SIG_DFL;
};

TEST_F(MainWindowCommandsTest, FailedTableSaveShowsTheErrorAndLeavesNoPartialFile) {
    struct Case {
        const char* name;
        std::string target;
        const char* message;
        bool fileSizeLimit = false;
    };
    const std::string out = root + "/out";
    // The cases fail at different stages: the folder is missing, the target cannot be replaced by
    // a file, or the data cannot be written. /dev/full can be opened, but every write to it fails
    // for lack of space.
    const Case cases[] = {
        {"missing folder", root + "/missing/table.txt", "不正なファイル名です"},
        {"target is a folder", out + "/folder", "ファイルへのアクセスが拒否されました"},
        {"full disk device", "/dev/full", "I/O エラー (112)"},
        {"disk full part-way over an existing file", out + "/kept.txt", "I/O エラー (112)", true},
    };
    Open(Sample());
    ASSERT_TRUE(errors.empty()) << errors.front();
    fs::create_directory(out);
    fs::create_directory(out + "/folder");
    // These old bytes must survive the case that runs out of space part-way.
    WriteFile(out + "/kept.txt", "old bytes\r\n");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = FileDirPart(c.target);
        // Noted beforehand so that the missing folder is also checked for not having been created
        // by the failed save.
        const bool folderExists = fs::exists(folder);
        const std::set<std::string> before = folderExists ? Entries(folder) : std::set<std::string>{};

        errors.clear();
        saveDialog->ConfirmNext(c.target);
        {
            // The table is tens of kilobytes; the folder record, written first, is far below the limit.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit) {
                // 4096 bytes are too few for the table of 401 rows. The limit is lifted at the end
                // of the block, before the checks that follow.
                limit.emplace(4096);
            }
            Find<QAction>("saveAction").trigger();
        }
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(fs::exists(folder), folderExists);
        if (folderExists) {
            // Equal entries mean that the failed save left neither a new target nor a temporary
            // file beside it.
            EXPECT_EQ(Entries(folder), before);
        }
        // The folder record was written before the table.
        EXPECT_EQ(ReadFile(root + "/dirinf"), folder + "\r\n");
    }
    EXPECT_EQ(ReadFile(out + "/kept.txt"), "old bytes\r\n");
    EXPECT_TRUE(fs::is_empty(out + "/folder"));
}

TEST_F(MainWindowTest, LocaleChangeRereadsTheDecimalMark) {
    const char fromEnvironment = DecimalMarkFromEnvironment();
    // Starts from the mark the environment does not give: "." there means "," here. Otherwise the
    // check would pass even if the window ignored the event.
    SetDecimalMark(fromEnvironment == ',' ? '.' : ',');
    QEvent change(QEvent::LocaleChange);
    // sendEvent returns after the window has handled the event, so the mark can be checked on the
    // next line.
    QApplication::sendEvent(&window, &change);
    EXPECT_EQ(DecimalMark(), fromEnvironment);
    SetDecimalMark('.');
}

// Runs the event loop, doing `action` once it runs; a guard ends the loop with 99 after `guardMs`.
int RunEventLoop(const std::function<void()>& action, int guardMs) {
    // A timer of 0 ms fires only once exec() is running. A quit requested before that would have
    // no effect, and the loop would go on until the guard.
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
    // 99 sets a loop ended by the guard apart from one ended by the action, which gives 0 when the
    // program ends normally.
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
    guard.start(guardMs);
    const int code = QApplication::exec();
    // A second quit request must not end the next loop.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    return code;
}

TEST_F(MainWindowTest, ExitAndClosingTheMainWindowEndTheProgramWithCodeZero) {
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"File > Exit", [this] { Find<QAction>("exitAction").trigger(); }},
        {"close", [this] { window.close(); }},
        {"close with help open",
         [this] {
             Find<QAction>("helpAction").trigger();
             window.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing only hides the window, which is a member of the fixture, so each case can show
        // it again.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(RunEventLoop(c.action, 5000), 0);
        // The third case leaves the help window open, and it must not carry over into another run.
        help.hide();
    }
}

TEST_F(MainWindowTest, ClosingTheHelpWindowOnlyHidesIt) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto& helpAction = Find<QAction>("helpAction");
    helpAction.trigger();
    // The second trigger, with the help window already open, must leave it open and not switch it
    // off.
    helpAction.trigger();
    EXPECT_TRUE(help.isVisible());
    // Here 99 is the expected result: closing the help window does not end the loop, so the guard
    // has to after 300 ms.
    EXPECT_EQ(RunEventLoop([this] { help.close(); }, 300), 99);
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(window.isVisible());
    // The closed help window must still be usable, so Help has to bring it back.
    helpAction.trigger();
    EXPECT_TRUE(help.isVisible());
}

} // namespace
