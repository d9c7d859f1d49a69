/*
 * Finds a file name's folder by cutting at the last "/", keeping the root's.
 */
#include "app/FolderRecord.h"

std::string FileDirPart(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}
