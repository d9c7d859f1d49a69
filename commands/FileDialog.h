// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>

// A file dialog as the commands see it. Execute() shows it; on confirm FileName holds the chosen full path
// and the process's current directory is the chosen file's folder (as the program's folder record
// expects), on cancel nothing changes.
class FileDialog {
  public:
    virtual ~FileDialog() = default;

    std::string InitialDir; // where the dialog starts; empty leaves the choice to the dialog
    std::string FileName;   // the last confirmed full path, proposed at the next run

    // What a command cannot take as the chosen file (an input it is about to read): the message that says
    // why, or "" for a name it can take. Unset: every name. A refused name is never confirmed: the dialog
    // shows the message and stays open for another (Refuse), and only a cancel ends it then.
    std::function<std::string(const std::string& chosen)> Check;

    bool Execute();

  protected:
    // Shows why the name just chosen cannot be taken, in the dialog that stays open. A dialog that refuses
    // names itself, before it closes, never gets here.
    virtual void Refuse(const std::string& message) { static_cast<void>(message); }

    // Runs the dialog itself, starting from InitialDir and proposing `proposed`; on confirm stores the
    // chosen full path in `chosen` and returns true.
    virtual bool Choose(const std::string& proposed, std::string& chosen) = 0;
};

// A dialog that asks no one: every run confirms the same file at once (a file dropped on the window, a
// benchmark).
class ConfirmingDialog : public FileDialog {
  public:
    explicit ConfirmingDialog(std::string fileName) : fileName(std::move(fileName)) {}

  protected:
    bool Choose(const std::string&, std::string& chosen) override {
        chosen = fileName;
        return true;
    }

  private:
    std::string fileName;
};
