// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

class FileDialog;

// The record of the last-used folder. StartDir is the current directory at start-up and the folder of both
// record files; LastDir is the folder of the last confirmed open or save, the initial folder of both
// dialogs. Each record file holds one line: LastDir and CR LF.
class FolderRecord {
  public:
    // StartDir := the current directory; makes it current again (failure ignored).
    void CaptureStartDir();

    // The open command's folder steps: LastDir := the current directory (where the open dialog left it),
    // make it current (failure ignored), write "dirinfo". Throws IoError.
    void RememberOpenFolder();

    // The exports' folder steps for the confirmed name: LastDir := FileDirPart(fileName), make it current
    // (failure ignored), saveDialog.InitialDir := LastDir, write "dirinf". Throws IoError.
    void RememberSaveFolder(const std::string& fileName, FileDialog& saveDialog);

    // Writes StartDir followed directly by recordName ("/dirinfo" or "/dirinf") holding LastDir and CR LF.
    // A path beyond the system's limit fails with the I/O error; it is never shortened. Throws IoError.
    void WriteDirRecord(std::string_view recordName) const;

    const std::string& StartDir() const { return startDir; }
    const std::string& LastDir() const { return lastDir; }

  private:
    std::string startDir;
    std::string lastDir;
};
