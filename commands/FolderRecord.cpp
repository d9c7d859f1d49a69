// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/FolderRecord.h"

#include "analysis/Errors.h"
#include "commands/FileDialog.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The current directory as the system reports it; empty when it cannot be read (for instance when it has
// been removed).
std::string CurrentDirectory() {
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string();
}

// Makes `folder` current. Failures are ignored: the folder record keeps its new value all the same.
void ChangeDirectory(const std::string& folder) {
    [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
}

} // namespace

void FolderRecord::CaptureStartDir() {
    startDir = CurrentDirectory();
    ChangeDirectory(startDir);
}

void FolderRecord::RememberOpenFolder() {
    lastDir = CurrentDirectory();
    ChangeDirectory(lastDir);
    WriteDirRecord("/dirinfo");
}

void FolderRecord::RememberSaveFolder(const std::string& fileName, FileDialog& saveDialog) {
    lastDir = FileDirPart(fileName);
    ChangeDirectory(lastDir);
    saveDialog.InitialDir = lastDir;
    WriteDirRecord("/dirinf");
}

void FolderRecord::WriteDirRecord(std::string_view recordName) const {
    // StartDir and the name are joined as they stand: at the root this gives "//dirinfo", which the
    // system reads as "/dirinfo". A path too long for the system fails when the file is created; it is
    // never shortened to fit.
    if (startDir.empty()) {
        // The start-up folder could not be read, so the record has no folder; "" + "/dirinfo" would
        // wrongly land in the root.
        throw IoError(IoCode::PathNotFound);
    }
    SafeFileWriter file(startDir + std::string(recordName));
    file.EndLine(lastDir);
    file.Close();
}
