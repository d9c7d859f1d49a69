// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorBox.h"
#include "commands/Startup.h"

#include "analysis/Errors.h"
#include "app/CommandRunner.h"
#include "import/ImportError.h"
#include "tests/support/ScopedEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testenvironment::ScopedEnvironment;

// Looks through the top-level windows and returns the first message box that is visible, or null.
// A box that exists but is hidden does not count, so a null result means that none is up; the hook
// test below relies on this.
QMessageBox* OpenMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Runs `show`, which opens the real box, lets `inspect` look at the box while it is up, then closes it with
// its OK button. The box is modal, so the inspection runs from the event loop that the box itself runs.
template <typename Inspect> void WithRealBox(const std::function<void()>& show, Inspect inspect) {
    // Set only when the timer finds a visible box, so that the final check can tell an inspected
    // box from one that never came up.
    bool inspected = false;
    // The timer has to be queued before show(), because show() does not return until the box is
    // closed. With a delay of zero it fires as soon as the box's own event loop runs.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = OpenMessageBox();
        if (box == nullptr) {
            return;
        }
        // Noted before inspect() runs: an ASSERT that fails in there returns from the inspection
        // alone, so the box still counts as shown and is still closed below.
        inspected = true;
        inspect(*box);
        // value(0) gives null for a box without buttons, where indexing would be out of range;
        // such a box is closed by the fallback below.
        if (QAbstractButton* ok = box->buttons().value(0)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (box->isVisible()) { // the button failed to close it: do not hang the suite
            box->done(0);
        }
    });
    show();
    // Without this check a show() that opens nothing would pass, since none of the expectations in
    // inspect would have run.
    EXPECT_TRUE(inspected) << "no message box was shown";
}

// Chosen when the first argument is text. It opens the box with a message alone; a test that also
// passes a meaning, or that goes through a command, hands the other overload a callable.
template <typename Inspect> void WithRealBox(const std::string& message, Inspect inspect) {
    WithRealBox([&] { ShowErrorBox(message); }, inspect);
}

// Sets the locale variables that choose the language of messages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
// while it lives, then puts back what was there before.
ScopedEnvironment MessageLocale(const std::array<const char*, 4>& values) {
    // The values go by position, and the callers here put their locale name last, in LANG. Keep
    // the result in a named variable for as long as boxes are shown: a discarded temporary would
    // undo the change at once.
    return ScopedEnvironment(
        {{"LANGUAGE", values[0]}, {"LC_ALL", values[1]}, {"LC_MESSAGES", values[2]}, {"LANG", values[3]}});
}

} // namespace

TEST(ErrorBoxTest, RealBoxShowsCaptionIconOneButtonAndTextWithThePeriodRule) {
    SetApplicationTitle("Absinhib");
    // The separator of the copied text. This test and the next spell the whole layout out rather
    // than call ErrorBoxClipboardText, so the expected text does not depend on that function.
    const std::string rule(27, '-');
    struct Case {
        std::string message;
        std::string shown;
    };
    // The period rule by example: a message that ends in a letter gains a full stop, while "I/O
    // エラー (32)", which ends in a bracket, and the empty message are shown unchanged.
    const std::vector<Case> cases = {
        {IoError(IoCode::FileNotFound).Message(), "ファイルが見つかりません."},
        {IoError(IoCode::SharingViolation).Message(), "I/O エラー (32)"},
        {ConversionError("").Message(), "'' は浮動小数点数ではありません."},
        {"", ""},
        {"a <b>tag</b>", "a <b>tag</b>."}, // plain text, never markup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WithRealBox(c.message, [&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Absinhib");
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            // Has to be an ASSERT, because the lines below index the first button.
            ASSERT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.buttons()[0]->text(), "OK");
            EXPECT_EQ(box.text().toStdString(), c.shown);
            EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
            EXPECT_TRUE(box.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

            // Ctrl+C where the focus sits at first (the button) copies the whole box.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(box.buttons()[0], Qt::Key_C, Qt::ControlModifier);
            // For the first case this is the rule, "Absinhib", the rule, "ファイルが見つかりません.", the
            // rule, "OK" and the rule, each ended by a newline. The copy carries the text as
            // shown, full stop included.
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                      rule + "\nAbsinhib\n" + rule + "\n" + c.shown + "\n" + rule + "\nOK\n" + rule + "\n");
        });
    }
}

// Every kind of error, thrown by a command, in the box of an English and of a Japanese reader: the message
// as it stands, and under it for the English reader the error's meaning, which Ctrl+C copies too.
TEST(ErrorBoxTest, ErrorsOfEveryKindShowTheirEnglishMeaningToReadersOfOtherLanguages) {
    SetApplicationTitle("Absinhib");
    const std::string rule(27, '-');
    const std::array<const char*, 4> english = {"", "", "", "en_US.UTF-8"};
    const std::array<const char*, 4> japanese = {"", "", "", "ja_JP.UTF-8"};
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string text;
        std::string meaning; // for the English reader
    };
    // Makes a callable that throws a copy of the error inside a runner, so the box comes up by the
    // same path as for a failing command. The error is captured by value because the callable runs
    // long after the temporary is gone, and more than once. As its type is deduced, the throw
    // keeps the exact class instead of slicing it to a base.
    const auto throwing = [](auto error) {
        return [error] {
            CommandRunner runner;
            runner.Run([&] { throw error; });
        };
    };
    // Each of the two lines ends by its own form: the sharing violation has "I/O エラー (32)" without
    // a full stop above "I/O error 32." with one. An empty meaning stands for no second line.
    const Case cases[] = {
        {"conversion", throwing(ConversionError(" 1,5")), "' 1,5' は浮動小数点数ではありません.",
         "' 1,5' is not a number."},
        // The text of the user's file is plain text in both lines, never markup.
        {"conversion of markup", throwing(ConversionError("<b>1</b>")),
         "'<b>1</b>' は浮動小数点数ではありません.", "'<b>1</b>' is not a number."},
        {"file not found", throwing(IoError(IoCode::FileNotFound)), "ファイルが見つかりません.",
         "File not found."},
        {"disk full", throwing(IoError(IoCode::DiskFull)), "ディスクがいっぱいです.", "Disk full."},
        {"sharing violation", throwing(IoError(IoCode::SharingViolation)), "I/O エラー (32)",
         "I/O error 32."},
        {"unmapped errno", throwing(IoError(5, true)), "I/O エラー (5)", "I/O error 5."},
        {"invalid operation", throwing(InvalidOperationError()), "不正な浮動小数点数演算命令.",
         "Invalid floating-point operation."},
        {"zero divide", throwing(ZeroDivideError()), "0 による浮動小数点数除算.", "Division by zero."},
        {"overflow", throwing(OverflowError()), "浮動小数点数のオーバーフロー.", "Floating-point overflow."},
        {"out of memory", throwing(std::bad_alloc()), "メモリが足りません.", "Out of memory."},
        // Messages that are English already get no second line.
        {"import", throwing(ImportError("a.csv", 3, "no number")), "a.csv: line 3: no number.", ""},
        {"several files dropped", [] { ShowErrorBox("Drop one spectrum file at a time."); },
         "Drop one spectrum file at a time.", ""},
        {"other exception", throwing(std::runtime_error("boom")), "boom.", ""},
    };
    for (const bool readsJapanese : {false, true}) {
        // Lives for one pass of the outer loop, so the English settings are undone before the
        // Japanese ones are made.
        const ScopedEnvironment locale = MessageLocale(readsJapanese ? japanese : english);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (readsJapanese ? ", Japanese" : ", English"));
            // A Japanese reader gets no second line for any kind of error, so the meaning in the
            // table counts in the English pass only.
            const std::string meaning = readsJapanese ? "" : c.meaning;
            WithRealBox(c.show, [&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), "Absinhib");
                EXPECT_EQ(box.icon(), QMessageBox::Critical);
                ASSERT_EQ(box.buttons().size(), 1);
                EXPECT_EQ(box.buttons()[0]->text(), "OK");
                EXPECT_EQ(box.text().toStdString(), c.text);
                EXPECT_EQ(box.informativeText().toStdString(), meaning);
                // Found by the object name that Qt gives the label internally; if Qt renamed it,
                // the lookup would return null. The label is required only where a second line is
                // expected.
                auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
                if (!meaning.empty()) {
                    ASSERT_NE(informative, nullptr);
                    // The format is checked on the label because informativeText() returns the raw
                    // string either way, so "<b>1</b>" would compare equal even if it were drawn
                    // in bold.
                    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
                    EXPECT_TRUE(informative->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
                }

                QGuiApplication::clipboard()->clear();
                // The clipboard was cleared first, so text left by the case before cannot satisfy
                // the check if the key does nothing.
                QTest::keyClick(box.buttons()[0], Qt::Key_C, Qt::ControlModifier);
                // The meaning stands directly under the message, inside the same pair of rules;
                // when there is none, no blank line takes its place.
                EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                          rule + "\nAbsinhib\n" + rule + "\n" + c.text + "\n" +
                              (meaning.empty() ? "" : meaning + "\n") + rule + "\nOK\n" + rule + "\n");
            });
        }
    }
}

TEST(ErrorBoxTest, CtrlCInTheTextCopiesTheWholeBoxUnlessPartIsSelected) {
    SetApplicationTitle("Absinhib");
    WithRealBox("ディスクがいっぱいです", [](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QGuiApplication::clipboard()->clear();
        // Sent to the label instead of the button: a selectable label handles the copy key itself,
        // so this path needs its own check.
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                  ErrorBoxClipboardText("Absinhib", "ディスクがいっぱいです."));

        // Start 0 and length 3 select "ディス". The clipboard still holds the whole box from the step
        // before, so the check fails if the key copies nothing.
        label->setSelection(0, 3);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ディス");
    });

    // The same in the English line under the message.
    const ScopedEnvironment english = MessageLocale({"", "", "", "en_US.UTF-8"});
    // The meaning goes in as "disk full" and is expected as "Disk full.", with a capital and a
    // full stop added for display.
    WithRealBox([] { ShowErrorBox("ディスクがいっぱいです", "disk full"); },
                [](QMessageBox& box) {
                    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
                    ASSERT_NE(label, nullptr);
                    QGuiApplication::clipboard()->clear();
                    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                              ErrorBoxClipboardText("Absinhib", "ディスクがいっぱいです.", "Disk full."));

                    label->setSelection(0, 4);
                    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Disk");
                });
}

// With a hook set, ShowErrorBox returns without waiting for a click, so this test needs no timer
// to close anything.
TEST(ErrorBoxTest, HookReceivesTheMessageInsteadOfTheBox) {
    std::vector<std::string> shown;
    const ErrorBoxHook before =
        SetErrorBoxHook([&](const std::string& message) { shown.push_back(message); });
    ShowErrorBox("メモリが足りません");
    // Puts the earlier hook back before the checks and takes out the one set above, which refers
    // to the local list and must not outlive it.
    const ErrorBoxHook mine = SetErrorBoxHook(before);
    // The hook gets the message as passed, without the full stop that the real box adds.
    EXPECT_EQ(shown, std::vector<std::string>{"メモリが足りません"});
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(OpenMessageBox(), nullptr);
}
