// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ErrorBox.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "commands/MessageLanguage.h"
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
// report into a mail. A selection in either text is copied as it stands instead.
class ErrorMessageBox : public QMessageBox {
  public:
    ErrorMessageBox(QWidget* parent, const std::string& caption, const std::string& text,
                    const std::string& informative)
        : QMessageBox(parent), caption(caption), text(text), informative(informative) {
        setIcon(QMessageBox::Critical);
        setWindowTitle(QString::fromStdString(caption));
        setTextFormat(Qt::PlainText);
        setText(QString::fromStdString(text));
        setInformativeText(QString::fromStdString(informative));
        QPushButton* ok = addButton(QMessageBox::Ok);
        ok->setText(QString::fromLatin1(OkText));
        setDefaultButton(ok);
        setEscapeButton(ok);
        setWindowModality(Qt::ApplicationModal);
        const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        setTextInteractionFlags(selectable);
        label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label != nullptr) {
            label->installEventFilter(this);
        }
        // The box's text format and interaction flags reach only the message's label: the informative
        // label gets them here, so that a meaning quoting the user's text is never read as markup.
        informativeLabel = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        if (informativeLabel != nullptr) {
            informativeLabel->setTextFormat(Qt::PlainText);
            informativeLabel->setTextInteractionFlags(selectable);
            informativeLabel->installEventFilter(this);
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
        auto* watchedLabel =
            watched == label || watched == informativeLabel ? static_cast<QLabel*>(watched) : nullptr;
        if (watchedLabel != nullptr && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !watchedLabel->hasSelectedText()) {
            CopyWholeBox();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

  private:
    void CopyWholeBox() {
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(ErrorBoxClipboardText(caption, text, informative)));
    }

    std::string caption;
    std::string text;
    std::string informative;
    QLabel* label = nullptr;
    QLabel* informativeLabel = nullptr;
};

} // namespace

std::string ErrorBoxCaption() {
    if (!ApplicationTitle().empty()) {
        return ApplicationTitle();
    }
    return ApplicationTitleFromPath(QCoreApplication::applicationFilePath().toStdString());
}

std::string ErrorBoxClipboardText(const std::string& caption, const std::string& text,
                                  const std::string& informative) {
    const std::string rule(27, '-');
    std::string copy;
    for (const std::string* line : {&rule, &caption, &rule, &text}) {
        copy += *line;
        copy += '\n';
    }
    if (!informative.empty()) {
        copy += informative;
        copy += '\n';
    }
    copy += rule;
    copy += '\n';
    copy += OkText;
    copy += '\n';
    copy += rule;
    copy += '\n';
    return copy;
}

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook) {
    return std::exchange(HookStore(), std::move(hook));
}

void ShowErrorBox(const std::string& message, const std::string& meaning) {
    if (const ErrorBoxHook& hook = HookStore()) {
        hook(message);
        return;
    }
    // The language is read from the environment as each box opens; nothing of it is kept.
    const std::string informative =
        ErrorMeaningLine(message, meaning, ReadsJapanese(MessageLocaleFromEnvironment()));
    // Parented to the active window, so that it opens over it and gives the focus back when closed.
    ErrorMessageBox box(QApplication::activeWindow(), ErrorBoxCaption(), ErrorBoxText(message), informative);
    box.exec();
}
