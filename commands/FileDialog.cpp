// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/FileDialog.h"

#include "files/FilePath.h"

#include <unistd.h>

bool FileDialog::Execute() {
    std::string chosen;
    if (!Choose(FileName, chosen)) {
        return false;
    }
    FileName = chosen;
    // Linux dialogs leave the current directory alone; the folder record relies on it being the chosen
    // file's folder, as after a confirmed dialog on the system the program was first made for.
    const std::string folder = FileDirPart(FileName);
    if (!folder.empty()) {
        [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
    }
    return true;
}
