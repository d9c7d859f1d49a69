// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorBox.h"
#include "commands/Startup.h"

#include "analysis/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QMessageBox* OpenMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Shows the real box for `message`, lets `inspect` look at it while it is up, then closes it with its OK
// button. The box is modal, so the inspection runs from the event loop that the box itself runs.
template <typename Inspect> void WithRealBox(const std::string& message, Inspect inspect) {
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = OpenMessageBox();
        if (box == nullptr) {
            return;
        }
        inspected = true;
        inspect(*box);
        if (QAbstractButton* ok = box->buttons().value(0)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (box->isVisible()) { // the button failed to close it: do not hang the suite
            box->done(0);
        }
    });
    ShowErrorBox(message);
    EXPECT_TRUE(inspected) << "no message box was shown";
}

} // namespace

TEST(ErrorBoxTest, RealBoxShowsCaptionIconOneButtonAndTextWithThePeriodRule) {
    SetApplicationTitle("Absinhib");
    const std::string rule(27, '-');
    struct Case {
        std::string message;
        std::string shown;
    };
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
            ASSERT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.buttons()[0]->text(), "OK");
            EXPECT_EQ(box.text().toStdString(), c.shown);
            EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
            EXPECT_TRUE(box.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

            // Ctrl+C where the focus sits at first (the button) copies the whole box.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(box.buttons()[0], Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                      rule + "\nAbsinhib\n" + rule + "\n" + c.shown + "\n" + rule + "\nOK\n" + rule + "\n");
        });
    }
}

TEST(ErrorBoxTest, CtrlCInTheTextCopiesTheWholeBoxUnlessPartIsSelected) {
    SetApplicationTitle("Absinhib");
    WithRealBox("ディスクがいっぱいです", [](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                  ErrorBoxClipboardText("Absinhib", "ディスクがいっぱいです."));

        label->setSelection(0, 3);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ディス");
    });
}

TEST(ErrorBoxTest, HookReceivesTheMessageInsteadOfTheBox) {
    std::vector<std::string> shown;
    const ErrorBoxHook before =
        SetErrorBoxHook([&](const std::string& message) { shown.push_back(message); });
    ShowErrorBox("メモリが足りません");
    const ErrorBoxHook mine = SetErrorBoxHook(before);
    EXPECT_EQ(shown, std::vector<std::string>{"メモリが足りません"});
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(OpenMessageBox(), nullptr);
}
