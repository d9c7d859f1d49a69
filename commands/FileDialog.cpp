// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/FileDialog.h"

#include "files/FilePath.h"

#include <unistd.h>

bool FileDialog::Execute() {
    std::string chosen;
    std::string proposed = FileName;
    for (;;) {
        if (!Choose(proposed, chosen)) {
            return false;
        }
        const std::string refusal = Check ? Check(chosen) : std::string();
        if (refusal.empty()) {
            break;
        }
        Refuse(refusal);
        proposed = chosen;
    }
    FileName = chosen;
    // Linux dialogs leave the current directory alone; the folder records rely on a confirmed dialog
    // making the chosen file's folder the current one.
    const std::string folder = FileDirPart(FileName);
    if (!folder.empty()) {
        [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
    }
    return true;
}
