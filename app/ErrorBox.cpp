// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorBox.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "commands/Startup.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

constexpr const char* OkText = "OK";

ErrorBoxHook& HookStore() {
    static ErrorBoxHook hook;
    return hook;
}

// A message box that copies itself on Ctrl+C on every platform, as users expect to paste an error
// report into a mail. A selection in the text is copied as it stands instead.
class ErrorMessageBox : public QMessageBox {
  public:
    ErrorMessageBox(QWidget* parent, const std::string& caption, const std::string& text)
        : QMessageBox(parent), caption(caption), text(text) {
        setIcon(QMessageBox::Critical);
        setWindowTitle(QString::fromStdString(caption));
        setTextFormat(Qt::PlainText);
        setText(QString::fromStdString(text));
        QPushButton* ok = addButton(QMessageBox::Ok);
        ok->setText(QString::fromLatin1(OkText));
        setDefaultButton(ok);
        setEscapeButton(ok);
        setWindowModality(Qt::ApplicationModal);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label != nullptr) {
            label->installEventFilter(this);
        }
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            CopyWholeBox();
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !label->hasSelectedText()) {
            CopyWholeBox();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

  private:
    void CopyWholeBox() {
        QGuiApplication::clipboard()->setText(QString::fromStdString(ErrorBoxClipboardText(caption, text)));
    }

    std::string caption;
    std::string text;
    QLabel* label = nullptr;
};

} // namespace

std::string ErrorBoxCaption() {
    if (!ApplicationTitle().empty()) {
        return ApplicationTitle();
    }
    return ApplicationTitleFromPath(QCoreApplication::applicationFilePath().toStdString());
}

std::string ErrorBoxClipboardText(const std::string& caption, const std::string& text) {
    const std::string rule(27, '-');
    std::string copy;
    for (const std::string* line : {&rule, &caption, &rule, &text, &rule}) {
        copy += *line;
        copy += '\n';
    }
    copy += OkText;
    copy += '\n';
    copy += rule;
    copy += '\n';
    return copy;
}

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook) {
    return std::exchange(HookStore(), std::move(hook));
}

void ShowErrorBox(const std::string& message) {
    if (const ErrorBoxHook& hook = HookStore()) {
        hook(message);
        return;
    }
    // Parented to the active window, so that it opens over it and gives the focus back when closed.
    ErrorMessageBox box(QApplication::activeWindow(), ErrorBoxCaption(), ErrorBoxText(message));
    box.exec();
}
