// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPlainTextEdit;

// The help window: one editable text box with the fixed help text, filling the window. Created hidden;
// closing it only hides it, so what the user typed stays until the program ends. It never keeps the
// program running on its own.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Makes the window visible (restoring it when minimised) and brings it to the front.
    void ShowInFront();

  private:
    QPlainTextEdit* helpText;
};

// The text the help window starts with: 36 lines, each ended by "\n".
extern const char* const HelpText;
