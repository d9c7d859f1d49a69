// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch: the window's exports for many spectrum files, spectrum files from instrument files, and
// figures weighted by a light source, from scripts and pipelines.
#include "analysis/FloatEnv.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchRun.h"
#include "batch/BatchWeighted.h"

#include <cstdio>
#include <string>
#include <vector>

#ifndef ABSINHIB_VERSION
#define ABSINHIB_VERSION "0"
#endif

int main(int argc, char** argv) {
    SetupArithmetic();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const BatchArguments parsed = ParseBatchArguments(args);
        switch (parsed.command) {
        case BatchArguments::Command::Help:
            std::fputs(BatchHelpText().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case BatchArguments::Command::Version:
            std::printf("absinhib-batch %s\n", ABSINHIB_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case BatchArguments::Command::Import:
            return parsed.list ? RunSpectrumList(parsed, 1, stderr) : RunImport(parsed, 1, stderr);
        case BatchArguments::Command::Weighted:
            return RunWeighted(parsed, 1, stderr);
        default:
            return RunBatch(parsed, 1, stderr);
        }
    } catch (const UsageError& error) {
        std::fprintf(stderr, "absinhib-batch: %s\nTry 'absinhib-batch --help' for more information.\n",
                     error.what());
        return 2;
    }
}
