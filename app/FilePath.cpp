#include "app/FilePath.h"

std::string FileDirPart(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // The separator is dropped, except for a file at the root, whose folder is "/" itself.
    return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}
