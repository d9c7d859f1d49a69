// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a program as a child process and collects its exit status and output, for tests of the
// command-line tools.

#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testfiles {

struct ProcessOutcome {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args`, standard input from the bytes `input` (none: /dev/null).
inline ProcessOutcome RunProcess(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& input = "") {
    TempDir dir("absinhib-process");
    const std::string in = input.empty() ? "/dev/null" : dir / "in";
    if (!input.empty()) {
        WriteFile(in, input);
    }
    // Everything the child needs is made before the fork: a test process may have other threads (Qt's),
    // so the child calls nothing but open, dup2 and exec.
    const std::string outPath = dir / "out";
    const std::string errPath = dir / "err";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProcessOutcome outcome;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    }
    outcome.out = ReadFile(dir / "out");
    outcome.err = ReadFile(dir / "err");
    return outcome;
}

} // namespace testfiles
