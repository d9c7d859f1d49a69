// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/OutputGuard.h"

#include "batch/BatchRun.h"
#include "files/FileIdentity.h"

#include <optional>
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
    // A file the command reads or writes: named, or standard input or output, which stand for the file
    // open on descriptor 0 or 1 (a file redirected into or out of the command, "1<> in.txt", ">> in.txt").
    struct Place {
        std::string said; // how a message names it
        std::optional<FileIdentity> identity;
    };
    const std::optional<DescriptorIdentity> standardInput = IdentityOfDescriptor(0);
    const std::optional<DescriptorIdentity> standardOutput = IdentityOfDescriptor(1);
    std::vector<Place> reads;
    const auto read = [&](const std::string& name, const char* what) {
        if (name == "-") {
            reads.push_back(
                {std::string(what) + " '-' (standard input)",
                 standardInput ? std::optional<FileIdentity>(standardInput->identity) : std::nullopt});
        } else {
            reads.push_back({std::string(what) + " '" + name + "'", IdentityOf(name)});
        }
    };
    for (const std::string& input : args.inputs) {
        read(input, "the input");
    }
    if (!args.source.empty()) {
        read(args.source, "the light source");
    }
    for (const std::string& output : outputs) {
        Place written;
        if (output.empty() || output == "-") {
            // Standard output counts only as a regular file: a terminal, a pipe or /dev/null replaces
            // nothing.
            if (!standardOutput || !standardOutput->regular) {
                continue;
            }
            written = {"standard output", standardOutput->identity};
        } else {
            written = {"output '" + output + "'", IdentityOf(output)};
        }
        if (!written.identity) {
            continue;
        }
        for (const Place& place : reads) {
            if (place.identity && *place.identity == *written.identity) {
                throw UsageError(written.said + " is the same file as " + place.said);
            }
        }
    }
}
