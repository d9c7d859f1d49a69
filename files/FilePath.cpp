// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FilePath.h"

#include <sys/stat.h>

PathParts SplitPath(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash == std::string_view::npos) {
        return {{}, fileName};
    }
    // The separator is dropped, except for a file at the root, whose folder is "/" itself.
    return {fileName.substr(0, slash == 0 ? 1 : slash), fileName.substr(slash + 1)};
}

std::string FileDirPart(std::string_view fileName) {
    return std::string(SplitPath(fileName).folder);
}

std::string FolderToOpen(std::string_view fileName) {
    const std::string_view folder = SplitPath(fileName).folder;
    return folder.empty() ? std::string(".") : std::string(folder);
}

bool NamesAFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RefuseFolder(const std::string& path) {
    if (NamesAFolder(path)) {
        throw FolderNotFileError();
    }
}
