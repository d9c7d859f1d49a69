// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch: the window's exports for many spectrum files, spectrum files from instrument files, and
// figures weighted by a light source, and the figures over a series of spectra taken during irradiation, from
// scripts and pipelines.
#include "analysis/FloatEnv.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchRun.h"
#include "batch/BatchSeries.h"
#include "batch/BatchWeighted.h"
#include "batch/ErrorText.h"
#include "batch/OutputGuard.h"

#include "analysis/Errors.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#ifndef ABSINHIB_VERSION
#define ABSINHIB_VERSION "0"
#endif

namespace {

// The exit status of --help and --version: a full disk or a closed pipe says so, as any other output would.
int FlushStandardOutput() {
    // A write that failed before the flush leaves only the stream's error mark, and its errno.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    const int err = errno;
    std::fprintf(stderr, "standard output: %s\n", DescribeError(IoErrorFromErrno(err, "-")).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    SetupArithmetic();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const BatchArguments parsed = ParseBatchArguments(args);
        if (parsed.command == BatchArguments::Command::Help) {
            std::fputs(BatchHelpText().c_str(), stdout);
            return FlushStandardOutput();
        }
        if (parsed.command == BatchArguments::Command::Version) {
            std::printf("absinhib-batch %s\n", ABSINHIB_VERSION);
            return FlushStandardOutput();
        }
        // Before anything is read or written: no output may replace an input.
        CheckOutputsAreNotInputs(parsed);
        switch (parsed.command) {
        case BatchArguments::Command::Import:
            return parsed.list ? RunSpectrumList(parsed, 1, stderr) : RunImport(parsed, 1, stderr);
        case BatchArguments::Command::Weighted:
            return RunWeighted(parsed, 1, stderr);
        case BatchArguments::Command::Series:
            return RunSeries(parsed, 1, stderr);
        default:
            return RunBatch(parsed, 1, stderr);
        }
    } catch (const UsageError& error) {
        std::fprintf(stderr, "absinhib-batch: %s\nTry 'absinhib-batch --help' for more information.\n",
                     error.what());
        return 2;
    }
}
