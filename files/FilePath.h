// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"

#include <string>
#include <string_view>

// A file name split at its last "/": the folder before it (without the "/", except that a file at the root
// keeps "/" as its folder) and the last component after it. A name without "/" has an empty folder; a name
// that ends in "/" has an empty last component. The parts are views into the text given.
//   "/data/run1.txt" -> {"/data", "run1.txt"}   "/run1.txt" -> {"/", "run1.txt"}
//   "run1.txt" -> {"", "run1.txt"}              "/data/" -> {"/data", ""}
struct PathParts {
    std::string_view folder;
    std::string_view name;
};
PathParts SplitPath(std::string_view fileName);

// The folder part of a file name, as SplitPath gives it: "" for a bare name.
//   "/data/run1.txt" -> "/data"   "/run1.txt" -> "/"   "run1.txt" -> ""
std::string FileDirPart(std::string_view fileName);

// The folder in which a file name is looked up: as FileDirPart, but "." for a bare name.
//   "/data/run1.txt" -> "/data"   "/run1.txt" -> "/"   "run1.txt" -> "."
std::string FolderToOpen(std::string_view fileName);

// Whether `path` names a folder, through symbolic links; false for anything else and for nothing there.
//   "/tmp" -> true   "/etc/passwd" -> false   "/missing" -> false
bool NamesAFolder(const std::string& path);

// A folder named where a file is to be read. The read itself fails with EISDIR, which the I/O error's table
// gives as "access denied": this says what is wrong instead, in English for every reader, as the import's
// messages are. It names no file: the line it is shown in does ("run/: is a folder, not a file").
class FolderNotFileError : public AppError {
  public:
    std::string Message() const override { return "is a folder, not a file"; }
    std::string Meaning() const override { return Message(); }
};

// Throws FolderNotFileError when `path` names a folder; does nothing otherwise (a missing file is the read's
// to report).
void RefuseFolder(const std::string& path);
