// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The large spectrum files of the benchmarks, made by gen_spectrum from the benchmark's own folder.

#include "files/FilePath.h"

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Makes `path` with `lines` lines unless it exists; `self` is the running benchmark's argv[0], beside which
// gen_spectrum lies. False when the file is missing and could not be made.
inline bool EnsureGeneratedSpectrum(const std::string& self, const std::string& path, long long lines) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return true;
    }
    const std::string generator = FolderToOpen(self) + "/gen_spectrum";
    const pid_t child = fork();
    if (child == 0) {
        const std::string count = std::to_string(lines);
        execl(generator.c_str(), generator.c_str(), path.c_str(), count.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
