// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SpinEdit.h"

#include "analysis/NumberText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// The centre of the field's up or down button, where the style draws it.
QPoint ButtonCentre(const SpinEdit& spin, QStyle::SubControl button) {
    // The style works out the button's rectangle from this option, so it has to repeat the field's
    // own geometry, frame and button symbols. A value that differs from the real field could place
    // the click beside the button.
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = spin.buttonSymbols();
    option.frame = spin.hasFrame();
    // Both directions count as enabled whatever the value is, so the position is asked for in the
    // same way at a limit as between the limits.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, button, &spin).center();
}

// A shown window holding the field and a second control to move the focus to.
class SpinEditTest : public ::testing::Test {
  protected:
    // Each test starts with limits 1 to 10000, the value 5 and the focus in the field. The window
    // has to be active before setFocus(), since a widget gets the keyboard focus only in an active
    // window. If the wait fails, the ASSERT ends the setup and the test body is not run.
    void SetUp() override {
        // The window is the parent of the layout and of both controls, so its destructor deletes
        // them and the raw pointers need no delete.
        auto* layout = new QVBoxLayout(&window);
        spin = new SpinEdit(&window);
        spin->SetLimits(1, 10000);
        spin->SetValue(5);
        other = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
        SpinEdit::BeepHook() = [this] { ++beeps; };
    }
    // Undoes what would outlast the fixture: the hook captures this object, which is destroyed
    // after the test, and a comma left as the decimal mark would reach the next test.
    void TearDown() override {
        SpinEdit::BeepHook() = nullptr;
        SetDecimalMark('.');
    }

    // Writes straight into the inner line edit without key events, so a test can place text such
    // as "abc" that typing would refuse.
    void SetText(const char* text) { spin->findChild<QLineEdit*>()->setText(QString::fromUtf8(text)); }
    std::string Text() const { return spin->Text().toStdString(); }

    QWidget window;
    SpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
};

// A number outside the limits is rewritten as the nearer limit: "$FFFF" is hexadecimal 65535 and
// becomes "10000". Text that is no number stays as typed, and Value() then gives the lower limit,
// 1. Leading spaces are accepted, a trailing one is not: "   7" is 7, "7 " reads as 1.
TEST_F(SpinEditTest, LeavingTheFieldClampsNumbersOnly) {
    struct Case {
        const char* typed;
        const char* after;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", "1", 1},
        {"-3", "1", 1},
        {"20000", "10000", 10000},
        {"$FFFF", "10000", 10000},
        {"10000", "10000", 10000},
        {"   7", "   7", 7},
        {"abc", "abc", 1},
        {"", "", 1},
        {"7 ", "7 ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // The clamping is set off by the focus leaving, so each case needs the focus back in the
        // field first. Otherwise the second control would already have it and nothing would
        // happen.
        spin->setFocus();
        ASSERT_TRUE(spin->hasFocus());
        SetText(c.typed);
        other->setFocus();
        ASSERT_FALSE(spin->hasFocus());
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(spin->Value(), c.value);
    }
}

// A step starts from the number as typed and is clamped afterwards: "20000" down is 19999, then
// 10000, and "0" up is 1. Text that is no number counts as 1, so "abc" up gives "2". "$10" is 16
// and steps to a decimal "17". The two ends of the 32-bit range check that the step does not wrap
// round.
TEST_F(SpinEditTest, StepsFromValueWithinLimits) {
    enum class Step { UpKey, DownKey, UpButton, DownButton };
    struct Case {
        const char* before;
        Step step;
        const char* after;
    };
    const Case cases[] = {
        {"5", Step::UpKey, "6"},
        {"5", Step::DownKey, "4"},
        {"abc", Step::UpButton, "2"},
        {"", Step::UpKey, "2"},
        {"1", Step::DownButton, "1"},
        {"abc", Step::DownKey, "1"},
        {"10000", Step::UpButton, "10000"},
        {"20000", Step::DownKey, "10000"},
        {"0", Step::UpKey, "1"},
        {"$10", Step::UpKey, "17"},
        {"2147483647", Step::UpKey, "10000"},
        {"-2147483648", Step::DownButton, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.before + "' step " + std::to_string(static_cast<int>(c.step)));
        SetText(c.before);
        switch (c.step) {
        case Step::UpKey:
            QTest::keyClick(spin, Qt::Key_Up);
            break;
        case Step::DownKey:
            QTest::keyClick(spin, Qt::Key_Down);
            break;
        case Step::UpButton:
            QTest::mouseClick(spin, Qt::LeftButton, {}, ButtonCentre(*spin, QStyle::SC_SpinBoxUp));
            break;
        case Step::DownButton:
            QTest::mouseClick(spin, Qt::LeftButton, {}, ButtonCentre(*spin, QStyle::SC_SpinBoxDown));
            break;
        }
        EXPECT_EQ(Text(), c.after);
    }
    // The count is not reset between the cases, so this covers all of them: neither arrow keys nor
    // button clicks may beep, even at a limit.
    EXPECT_EQ(beeps, 0);
}

// A single step would give 6. A value above 7 takes at least three steps from one press, so the
// button must repeat by itself. The test sets only a lower bound because the exact number depends
// on timing.
TEST_F(SpinEditTest, HeldButtonRepeats) {
    SetText("5");
    const QPoint up = ButtonCentre(*spin, QStyle::SC_SpinBoxUp);
    QTest::mousePress(spin, Qt::LeftButton, {}, up);
    // qWait keeps the event loop running, which the repeat timer needs; a plain sleep would block
    // it.
    QTest::qWait(1200);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
    EXPECT_GT(spin->Value(), 7);
}

// Characters are judged one by one, not as a finished number, so "+-." passes whole. Each refused
// key costs one beep: "1a2 x" loses "a", the space and "x", which makes 3. Of point and comma,
// only the current decimal mark is accepted.
TEST_F(SpinEditTest, TypingKeepsOnlyNumberCharactersAndBeepsForTheRest) {
    struct Case {
        char decimalMark;
        const char* keys;
        const char* text;
        int beeps;
    };
    const Case cases[] = {
        {'.', "12", "12", 0},  {'.', "+-.", "+-.", 0}, {'.', "1a2 x", "12", 3},
        {'.', "1,5", "15", 1}, {',', "1,5", "1,5", 0}, {',', "1.5", "15", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys '") + c.keys + "' with mark " + c.decimalMark);
        SetDecimalMark(c.decimalMark);
        SetText("");
        beeps = 0;
        QTest::keyClicks(spin, QString::fromUtf8(c.keys));
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(SpinEditTest, EnterOnlyBeepsAndControlKeysEdit) {
    SetText("123");
    // The cursor goes behind the last digit so that the Backspace below removes the "3".
    spin->findChild<QLineEdit*>()->setCursorPosition(3);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(spin, key);
    }
    EXPECT_EQ(Text(), "123");
    EXPECT_EQ(beeps, 2);

    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "12");
    EXPECT_EQ(beeps, 2);
}

// Pasted text goes in whole, with the letters and spaces that typing refuses, and only the value
// shows how it reads: "x1F" is hexadecimal, 16 + 15 = 31, while "7 " and "ab c" are no numbers and
// give the lower limit, 1.
TEST_F(SpinEditTest, PasteAndCutAreNotFiltered) {
    struct Case {
        const char* pasted;
        std::int32_t value;
    };
    const Case cases[] = {{"   7", 7}, {"7 ", 1}, {"x1F", 31}, {"ab c", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pasted '") + c.pasted + "'");
        SetText("");
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(), c.pasted);
        EXPECT_EQ(spin->Value(), c.value);
    }
    // The field still holds the text of the last case, so a case added at the end of the table
    // changes what is expected here.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "ab c");
    EXPECT_EQ(beeps, 0);
}

} // namespace
