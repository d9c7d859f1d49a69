// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// A file as the system knows it: its device and inode. Two names with the same identity are one file,
// however they are spelled ("s.csv", "./s.csv", "dir/../s.csv", a hard link, a symbolic link to it).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name leads to, links followed; nothing when the name leads to no file that can
// be looked at (missing, a dangling link, a folder that cannot be searched).
//   "s.csv" (existing) -> {device, inode}   "missing.csv" -> nothing
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The identity of the file open on descriptor `fd` (standard input as 0), and whether it is a regular
// file; nothing when the descriptor is closed.   0 redirected from "s.csv" -> s.csv's identity, regular
struct DescriptorIdentity {
    FileIdentity identity;
    bool regular = false;
};
std::optional<DescriptorIdentity> IdentityOfDescriptor(int fd);

// Whether two names lead to the same existing file. A name that leads to no file matches nothing, itself
// included: a file about to be made is never the same as an input.
//   SameFile("s.csv", "./s.csv") -> true   SameFile("new.txt", "new.txt") (missing) -> false
bool SameFile(const std::string& first, const std::string& second);
