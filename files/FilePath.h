// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
