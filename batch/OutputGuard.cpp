// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/OutputGuard.h"

#include "batch/BatchRun.h"
#include "files/FileIdentity.h"

#include <string>
#include <vector>

void CheckOutputsAreNotInputs(const BatchArguments& args) {
    std::vector<std::string> outputs;
    switch (args.command) {
    case BatchArguments::Command::Table:
    case BatchArguments::Command::Results:
        outputs = BatchOutputPaths(args);
        break;
    case BatchArguments::Command::Import:
    case BatchArguments::Command::Weighted:
    case BatchArguments::Command::Series:
        outputs = {args.output};
        break;
    default:
        return;
    }
    struct Read {
        std::string name;
        const char* what;
    };
    std::vector<Read> reads;
    for (const std::string& input : args.inputs) {
        reads.push_back({input, "the input"});
    }
    if (!args.source.empty()) {
        reads.push_back({args.source, "the light source"});
    }
    for (const std::string& output : outputs) {
        if (output.empty() || output == "-") {
            continue;
        }
        for (const Read& read : reads) {
            if (read.name != "-" && SameFile(output, read.name)) {
                throw UsageError("output '" + output + "' is the same file as " + read.what + " '" +
                                 read.name + "'");
            }
        }
    }
}
