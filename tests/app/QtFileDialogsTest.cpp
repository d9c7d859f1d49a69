// SPDX-License-Identifier: GPL-3.0-or-later
// The real file dialogs, answered through their own widgets.
#include "app/QtFileDialogs.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

using testfiles::CurrentDir;

// Answers the real dialog once it is open: types `typed` into its name field and presses Enter, or
// cancels when `typed` is empty. Notes what the dialog was set up with, and any box that opened after.
class DialogAnswer {
  public:
    // Has to be constructed before Execute, which does not return until the dialog closes. The
    // timer keeps firing in the dialog's own event loop, every 20 ms, and Step answers from there.
    explicit DialogAnswer(QString typed) : typed(std::move(typed)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
        timer.start(20);
    }

    bool Answered = false;
    bool ExtraBox = false;
    QFileDialog::Options Options;
    // Starts as a mode the tests do not expect, so a check of it cannot pass before the dialog has
    // been read.
    QFileDialog::FileMode Mode = QFileDialog::Directory;
    QString Directory;
    QStringList Filters;
    QString DefaultSuffix;
    bool ApplicationModal = false;

  private:
    void Step() {
        // Null until the dialog is open; the next tick tries again.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (Answered || dialog == nullptr) {
            // Anything that opens after the answer is a question the dialog should not ask.
            ExtraBox = true;
            // Whatever is open has to be closed here, or Execute would keep waiting and the test
            // would hang.
            if (auto* box = qobject_cast<QDialog*>(modal)) {
                box->reject();
            } else {
                modal->close();
            }
            return;
        }
        // From now on any modal widget found by a tick counts as an extra box, including this
        // dialog if the answer does not close it.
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
        // This is the name field of Qt's own dialog; a native dialog would not offer it.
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
        // Accepting a dialog changes the working directory of the process, so the old one is kept
        // for TearDown.
        previousDir = CurrentDir();
        // Resolves symbolic links in the temporary path, so that it compares equal to the
        // directory the system reports.
        folder = QDir(scratch.path()).canonicalPath().toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/sub")));
    }
    // Leaves the scratch folder before `scratch` is destroyed and removes it.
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
    // Accepting moves the working directory to the chosen file's folder.
    EXPECT_EQ(CurrentDir(), folder + "/sub");

    EXPECT_EQ(answer.Directory.toStdString(), folder + "/sub");
    EXPECT_TRUE(answer.Options.testFlag(QFileDialog::DontUseNativeDialog));
    // AnyFile lets a name through that does not exist yet.
    EXPECT_EQ(answer.Mode, QFileDialog::AnyFile);
    EXPECT_TRUE(answer.DefaultSuffix.isEmpty());
    EXPECT_TRUE(answer.ApplicationModal);
    EXPECT_LE(answer.Filters.size(), 1);
}

TEST_F(QtFileDialogsTest, SaveReplacesWithoutAQuestionAndAddsNoExtension) {
    QFile existing(QString::fromStdString(folder + "/table"));
    // Opening for writing and closing again is enough to make an empty file exist under the name
    // to be saved.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtSaveDialog dialog;
    dialog.InitialDir = folder;
    DialogAnswer answer("table");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(answer.ExtraBox);
    // The typed name comes back unchanged, with no extension added.
    EXPECT_EQ(dialog.FileName, folder + "/table");
    EXPECT_TRUE(answer.Options.testFlag(QFileDialog::DontConfirmOverwrite));
}

TEST_F(QtFileDialogsTest, CancelChangesNothing) {
    // Gives the last check a known starting directory.
    ASSERT_EQ(::chdir(previousDir.c_str()), 0);
    QtOpenDialog dialog;
    dialog.InitialDir = folder;
    // A name from before, so that the test can tell an untouched FileName from an emptied one.
    dialog.FileName = folder + "/sub/earlier";
    // An empty answer makes Step reject the dialog.
    DialogAnswer answer("");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answer.Answered);
    EXPECT_EQ(dialog.FileName, folder + "/sub/earlier");
    // Although the dialog was showing another folder, cancelling leaves the working directory
    // alone.
    EXPECT_EQ(CurrentDir(), previousDir);
}

} // namespace
