// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/FileDialog.h"

// The real file dialogs: Qt's own dialog on every desktop, modal to the whole program, listing every file,
// adding no extension and asking nothing before a file is replaced.

// Accepts the typed name of a file that does not exist; reading it is the command's business.
class QtOpenDialog : public FileDialog {
  protected:
    bool Choose(const std::string& proposed, std::string& chosen) override;
};

class QtSaveDialog : public FileDialog {
  protected:
    bool Choose(const std::string& proposed, std::string& chosen) override;
};
