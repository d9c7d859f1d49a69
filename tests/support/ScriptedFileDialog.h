// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/FileDialog.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A file dialog that answers from a script: each run confirms the next queued path or cancels. A run with
// nothing queued cancels. It records what every run was given, so tests can check InitialDir and the
// proposed name. FileDialog::Execute does the rest (FileName, current directory) as for the real one.
class ScriptedFileDialog : public FileDialog {
  public:
    void ConfirmNext(std::string path) { answers.emplace_back(std::move(path)); }
    void CancelNext() { answers.emplace_back(std::nullopt); }

    struct Run {
        std::string InitialDir;
        std::string Proposed;
    };
    std::vector<Run> Runs;
    // The messages of the names refused while the dialog stayed open, in order.
    std::vector<std::string> Refusals;

  protected:
    void Refuse(const std::string& message) override { Refusals.push_back(message); }

    bool Choose(const std::string& proposed, std::string& chosen) override {
        Runs.push_back({InitialDir, proposed});
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) {
                answers.pop_front();
            }
            return false;
        }
        chosen = *answers.front();
        answers.pop_front();
        return true;
    }

  private:
    std::deque<std::optional<std::string>> answers;
};
