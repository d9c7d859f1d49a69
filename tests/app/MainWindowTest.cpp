#include "app/Unit1.h"

#include "ScriptedFileDialog.h"
#include "analysis/NumberText.h"
#include "app/AppFont.h"
#include "app/ErrorBox.h"
#include "app/FolderRecord.h"
#include "app/GridView.h"
#include "app/QtFileDialogs.h"
#include "app/SpinEdit.h"
#include "app/Startup.h"
#include "app/Unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string CurrentDir() {
    char* cwd = ::getcwd(nullptr, 0);
    std::string result = cwd != nullptr ? cwd : "";
    std::free(cwd);
    return result;
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { form.SetHelpWindow(&help); }

    template <typename T> T* Find(const char* name) {
        T* widget = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void ShowActive() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    FolderRecord folders;
    TForm1 form{folders};
    TForm2 help;
};

TEST_F(MainWindowTest, ControlsStartAtTheirPlacesWithTheirContents) {
    struct Control {
        const char* name;
        QRect layout;
        const char* text;
    };
    const Control controls[] = {
        {"StringGrid1", {0, 0, 1337, 657}, ""},
        {"Edit3", {592, 680, 121, 23}, "360"},
        {"Edit4", {592, 712, 121, 23}, "600"},
        {"SpinEdit2", {592, 744, 121, 24}, "5"},
        {"Button2", {584, 776, 129, 25}, "save_results"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = Find<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(),
                  ScaledRect(c.layout.x(), c.layout.y(), c.layout.width(), c.layout.height()));
        EXPECT_EQ(widget->font().pixelSize(), Scaled(15));
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            text = edit->text();
            EXPECT_EQ(edit->maxLength(), INT_MAX);
        } else if (auto* spin = qobject_cast<SpinEdit*>(widget)) {
            text = spin->Text();
            EXPECT_EQ(spin->Value(), 5);
            EXPECT_EQ(spin->Minimum(), 1);
            EXPECT_EQ(spin->Maximum(), 10000);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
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
    const Label labels[] = {
        {"Label5", "initial_nm", 683}, {"Label6", "final_nm", 715}, {"Label7", "nm_interval", 747}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        auto* label = Find<QLabel>(l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), l.text);
        EXPECT_EQ(label->geometry().right() + 1, Scaled(581));
        EXPECT_EQ(label->y(), Scaled(l.top));
        EXPECT_GE(label->width(), label->sizeHint().width());
    }

    EXPECT_TRUE(form.windowTitle().startsWith(
        "Calculating Absorption-Inhibition Effect (read two absorbance data and calculate the effect) "));
    EXPECT_TRUE(form.windowTitle().contains("absinhib"));
    EXPECT_EQ(form.size(), ClientSizeForOuter(1351, 881));
    EXPECT_TRUE(form.font().families().contains("IPAPGothic"));
}

TEST_F(MainWindowTest, GridStartsWithTwentyOneEmptyRowsAndColumns) {
    ASSERT_EQ(form.Grid.ColCount(), 21);
    ASSERT_EQ(form.Grid.RowCount(), 21);
    for (std::int32_t row = 0; row < 21; ++row) {
        for (std::int32_t col = 0; col < 21; ++col) {
            EXPECT_TRUE(form.Grid.CellText(col, row).empty()) << col << "," << row;
        }
    }
    // The view shows the fixed row and column as its headers.
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 20);
    EXPECT_EQ(form.StringGrid1->model()->columnCount(), 20);
}

TEST_F(MainWindowTest, MenuItemsHaveTheirCaptionsAndAccessKeys) {
    struct Item {
        QAction* action;
        const char* name;
        const char* text;
        Qt::Key accessKey;
    };
    const Item items[] = {
        {form.File1->menuAction(), "File1", "&File", Qt::Key_F},
        {form.Opennmabs0absttoCalculateAll1, "Opennmabs0absttoCalculateAll1",
         "&Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All", Qt::Key_O},
        {form.Save1, "Save1", "&Save", Qt::Key_S},
        {form.Exit1, "Exit1", "&Exit", Qt::Key_E},
        {form.Help1, "Help1", "&Help", Qt::Key_H},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.action->text().toStdString(), item.text);
        EXPECT_EQ(QKeySequence::mnemonic(item.action->text()), QKeySequence(Qt::ALT | item.accessKey));
        EXPECT_TRUE(item.action->shortcut().isEmpty());
        EXPECT_TRUE(item.action->isEnabled());
    }
    EXPECT_EQ(form.File1->objectName().toStdString(), "File1");
    EXPECT_EQ(form.menuBar(), form.MainMenu1);
    EXPECT_EQ(form.MainMenu1->actions(), (QList<QAction*>{form.File1->menuAction(), form.Help1}));
    EXPECT_EQ(form.Help1->menu(), nullptr);
    EXPECT_EQ(form.File1->actions(),
              (QList<QAction*>{form.Opennmabs0absttoCalculateAll1, form.Save1, form.Exit1}));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderAndSelectsFieldTexts) {
    ShowActive();
    form.StringGrid1->setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited.push_back(focused->objectName().toStdString());
        if (focused == form.Edit3) {
            EXPECT_EQ(form.Edit3->selectedText().toStdString(), "360");
        }
        if (focused == form.SpinEdit2) {
            EXPECT_EQ(form.SpinEdit2->findChild<QLineEdit*>()->selectedText().toStdString(), "5");
        }
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Edit3", "Edit4", "SpinEdit2", "Button2", "StringGrid1"}));
}

TEST_F(MainWindowTest, ResizingMovesNothing) {
    ShowActive();
    std::map<QWidget*, QRect> before;
    for (QWidget* child : form.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        before[child] = child->geometry();
    }
    ASSERT_EQ(before.size(), 8u);
    for (const QSize size : {QSize(500, 300), QSize(2000, 1400), form.size()}) {
        form.resize(size);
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
        Seen.push_back(spin.Text().toStdString());
        return false;
    }

  private:
    const SpinEdit& spin;
};

TEST_F(MainWindowTest, ClickingSaveResultsClampsTheStepFirst) {
    ShowActive();
    auto dialog = std::make_unique<NotingDialog>(*form.SpinEdit2);
    NotingDialog& noting = *dialog;
    form.SaveDialog1 = std::move(dialog);

    form.SpinEdit2->setFocus();
    form.SpinEdit2->findChild<QLineEdit*>()->setText("0");
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(noting.Seen, std::vector<std::string>{"1"});
}

// Runs the file commands with scripted dialogs inside a scratch start folder.
class MainWindowCommandsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        previousDir = CurrentDir();
        ASSERT_EQ(::chdir(scratch.path().toLocal8Bit().constData()), 0);
        folders.CaptureStartDir();
        auto open = std::make_unique<ScriptedFileDialog>();
        auto save = std::make_unique<ScriptedFileDialog>();
        openDialog = open.get();
        saveDialog = save.get();
        form.OpenDialog1 = std::move(open);
        form.SaveDialog1 = std::move(save);
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        EXPECT_EQ(::chdir(previousDir.c_str()), 0);
    }

    QTemporaryDir scratch;
    std::string previousDir;
    ScriptedFileDialog* openDialog = nullptr;
    ScriptedFileDialog* saveDialog = nullptr;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
};

TEST_F(MainWindowCommandsTest, EachCommandRunsItsDialogAndCancelChangesNothing) {
    form.Opennmabs0absttoCalculateAll1->trigger();
    form.Save1->trigger();
    form.Button2->click();
    EXPECT_EQ(openDialog->Runs.size(), 1u);
    EXPECT_EQ(saveDialog->Runs.size(), 2u);
    EXPECT_EQ(form.Grid.RowCount(), 21);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(MainWindowCommandsTest, OpenFillsTheShownGridAndAFailureReachesTheErrorBox) {
    openDialog->ConfirmNext(ABSINHIB_EXAMPLES "/spectrum.txt");
    form.Opennmabs0absttoCalculateAll1->trigger();
    EXPECT_TRUE(errors.empty());
    EXPECT_GT(form.Grid.RowCount(), 21);
    EXPECT_EQ(form.Grid.ColCount(), 10);
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), form.Grid.RowCount() - 1);
    EXPECT_EQ(form.StringGrid1->model()->columnCount(), 9);

    openDialog->ConfirmNext((scratch.path() + "/missing.txt").toStdString());
    form.Opennmabs0absttoCalculateAll1->trigger();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MainWindowTest, LocaleChangeRereadsTheDecimalMark) {
    const char fromEnvironment = DecimalMarkFromEnvironment();
    SetDecimalMark(fromEnvironment == ',' ? '.' : ',');
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&form, &change);
    EXPECT_EQ(DecimalMark(), fromEnvironment);
}

// Runs the event loop, doing `action` once it runs; a guard ends the loop with 99 after `guardMs`.
int RunEventLoop(const std::function<void()>& action, int guardMs) {
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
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
        {"File > Exit", [this] { form.Exit1->trigger(); }},
        {"close", [this] { form.close(); }},
        {"close with help open",
         [this] {
             form.Help1->trigger();
             form.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(RunEventLoop(c.action, 5000), 0);
        help.hide();
    }
}

TEST_F(MainWindowTest, ClosingTheHelpWindowOnlyHidesIt) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Help1->trigger();
    form.Help1->trigger();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(RunEventLoop([this] { help.close(); }, 300), 99);
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(form.isVisible());
    form.Help1->trigger();
    EXPECT_TRUE(help.isVisible());
}

QString ProgramPath() {
#ifdef ABSINHIB_EXE
    return QStringLiteral(ABSINHIB_EXE);
#else
    return QCoreApplication::applicationDirPath() + "/../app/absinhib";
#endif
}

TEST(Startup, WithoutADisplayTheProgramSaysSoAndFails) {
    const QString program = ProgramPath();
    if (!QFileInfo::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError().toStdString(), std::string(NoDisplayMessage) + "\n");
}

// The real file dialogs, answered through their own widgets.

// Answers the real dialog once it is open: types `typed` into its name field and presses Enter, or
// cancels when `typed` is empty. Notes what the dialog was set up with, and any box that opened after.
class DialogAnswer {
  public:
    explicit DialogAnswer(QString typed) : typed(std::move(typed)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
        timer.start(20);
    }

    bool Answered = false;
    bool ExtraBox = false;
    QFileDialog::Options Options;
    QFileDialog::FileMode Mode = QFileDialog::Directory;
    QString Directory;
    QStringList Filters;
    QString DefaultSuffix;
    bool ApplicationModal = false;

  private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (Answered || dialog == nullptr) {
            // Anything that opens after the answer is a question the dialog should not ask.
            ExtraBox = true;
            if (auto* box = qobject_cast<QDialog*>(modal)) {
                box->reject();
            } else {
                modal->close();
            }
            return;
        }
        Answered = true;
        Options = dialog->options();
        Mode = dialog->fileMode();
        Directory = dialog->directory().absolutePath();
        Filters = dialog->nameFilters();
        DefaultSuffix = dialog->defaultSuffix();
        ApplicationModal = dialog->windowModality() == Qt::ApplicationModal;
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        // Pressed from a later event, so that this timer keeps watching while a question box would run.
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    }

    QString typed;
    QTimer timer;
};

class QtFileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        previousDir = CurrentDir();
        folder = QDir(scratch.path()).canonicalPath().toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/sub")));
    }
    void TearDown() override { EXPECT_EQ(::chdir(previousDir.c_str()), 0); }

    QTemporaryDir scratch;
    std::string previousDir;
    std::string folder;
};

TEST_F(QtFileDialogsTest, OpenAcceptsATypedNameOfAMissingFile) {
    QtOpenDialog dialog;
    dialog.InitialDir = folder + "/sub";
    DialogAnswer answer("missing");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(answer.Answered);
    EXPECT_FALSE(answer.ExtraBox);
    EXPECT_EQ(dialog.FileName, folder + "/sub/missing");
    EXPECT_EQ(CurrentDir(), folder + "/sub");

    EXPECT_EQ(answer.Directory.toStdString(), folder + "/sub");
    EXPECT_TRUE(answer.Options.testFlag(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(answer.Mode, QFileDialog::AnyFile);
    EXPECT_TRUE(answer.DefaultSuffix.isEmpty());
    EXPECT_TRUE(answer.ApplicationModal);
    EXPECT_LE(answer.Filters.size(), 1);
}

TEST_F(QtFileDialogsTest, SaveReplacesWithoutAQuestionAndAddsNoExtension) {
    QFile existing(QString::fromStdString(folder + "/table"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtSaveDialog dialog;
    dialog.InitialDir = folder;
    DialogAnswer answer("table");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(answer.ExtraBox);
    EXPECT_EQ(dialog.FileName, folder + "/table");
    EXPECT_TRUE(answer.Options.testFlag(QFileDialog::DontConfirmOverwrite));
}

TEST_F(QtFileDialogsTest, CancelChangesNothing) {
    ASSERT_EQ(::chdir(previousDir.c_str()), 0);
    QtOpenDialog dialog;
    dialog.InitialDir = folder;
    dialog.FileName = folder + "/sub/earlier";
    DialogAnswer answer("");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answer.Answered);
    EXPECT_EQ(dialog.FileName, folder + "/sub/earlier");
    EXPECT_EQ(CurrentDir(), previousDir);
}

} // namespace
