// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The large spectrum files of the benchmarks, made by gen_spectrum from the benchmark's own folder.

#include "files/FilePath.h"

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Makes `path` with `lines` lines unless it exists; `self` is the running benchmark's argv[0], beside which
// gen_spectrum lies. `kind` is gen_spectrum's option: "" for a spectrum file, "--before" or "--after" for
// the delimited instrument exports of an import's pair. False when the file is missing and could not be
// made.
inline bool EnsureGeneratedSpectrum(const std::string& self, const std::string& path, long long lines,
                                    const std::string& kind = "") {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return true;
    }
    const std::string generator = FolderToOpen(self) + "/gen_spectrum";
    const pid_t child = fork();
    if (child == 0) {
        const std::string count = std::to_string(lines);
        if (kind.empty()) {
            execl(generator.c_str(), generator.c_str(), path.c_str(), count.c_str(),
                  static_cast<char*>(nullptr));
        } else {
            execl(generator.c_str(), generator.c_str(), kind.c_str(), path.c_str(), count.c_str(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
