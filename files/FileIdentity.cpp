// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileIdentity.h"

#include <sys/stat.h>

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> a = IdentityOf(first);
    return a && a == IdentityOf(second);
}

std::optional<DescriptorIdentity> IdentityOfDescriptor(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return DescriptorIdentity{{info.st_dev, info.st_ino}, S_ISREG(info.st_mode)};
}
