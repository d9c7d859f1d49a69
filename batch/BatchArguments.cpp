// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchArguments.h"

#include <charconv>

namespace {

int ParseJobs(const std::string& text) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1) {
        throw UsageError("-j takes a whole number of at least 1, not '" + text + "'");
    }
    return jobs;
}

} // namespace

BatchArguments ParseBatchArguments(const std::vector<std::string>& args) {
    BatchArguments parsed;
    if (args.empty()) {
        throw UsageError("missing command: table or results");
    }
    std::size_t i = 0;
    const std::string& command = args[i++];
    if (command == "--help" || command == "-h") {
        parsed.command = BatchArguments::Command::Help;
        return parsed;
    }
    if (command == "--version") {
        parsed.command = BatchArguments::Command::Version;
        return parsed;
    }
    if (command == "table") {
        parsed.command = BatchArguments::Command::Table;
    } else if (command == "results") {
        parsed.command = BatchArguments::Command::Results;
    } else {
        throw UsageError("unknown command '" + command + "': use table or results");
    }
    const bool results = parsed.command == BatchArguments::Command::Results;
    bool optionsEnded = false;
    while (i < args.size()) {
        const std::string& arg = args[i++];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            parsed.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.command = BatchArguments::Command::Help;
            return parsed;
        }
        const bool takesValue = arg == "-o" || arg == "--output" || arg == "--decimal-mark" || arg == "-j" ||
                                arg == "--jobs" ||
                                (results && (arg == "--from" || arg == "--to" || arg == "--step"));
        if (!takesValue) {
            throw UsageError("unknown option '" + arg + "'");
        }
        if (i == args.size()) {
            throw UsageError("option '" + arg + "' needs a value");
        }
        const std::string& value = args[i++];
        if (arg == "-o" || arg == "--output") {
            if (value.empty()) {
                throw UsageError("-o needs a file or folder name");
            }
            parsed.output = value;
        } else if (arg == "--decimal-mark") {
            if (value.size() != 1 || value[0] == '-' || value[0] == '+' || value[0] == 'e' ||
                value[0] == 'E' || (value[0] >= '0' && value[0] <= '9') ||
                static_cast<unsigned char>(value[0]) <= 32 || static_cast<unsigned char>(value[0]) >= 127) {
                throw UsageError(
                    "--decimal-mark takes one printable character that is not a digit, sign or E");
            }
            parsed.decimalMark = value[0];
        } else if (arg == "-j" || arg == "--jobs") {
            parsed.jobs = ParseJobs(value);
        } else if (arg == "--from") {
            parsed.from = value;
        } else if (arg == "--to") {
            parsed.to = value;
        } else {
            parsed.step = value;
        }
    }
    if (parsed.inputs.empty()) {
        throw UsageError("no spectrum file given");
    }
    return parsed;
}

std::string BatchHelpText() {
    return "Usage: absinhib-batch table SPECTRUM... [-o OUT] [OPTIONS]\n"
           "  or:  absinhib-batch results SPECTRUM... [--from NM] [--to NM] [--step N] [-o OUT] [OPTIONS]\n"
           "Compute the absorption-inhibition table of each spectrum file (wavelength in nm, absorbance\n"
           "before irradiation, absorbance at saturation) and write it as tab-separated text, byte for\n"
           "byte as the absinhib window's File > Save (table) or save_results (results) would.\n"
           "\n"
           "Commands:\n"
           "  table             the whole ten-column table\n"
           "  results           six columns at the wavelengths FROM, FROM + STEP, ... up to TO\n"
           "\n"
           "Options:\n"
           "  --from NM         first wavelength of results (default 360)\n"
           "  --to NM           last wavelength of results (default 600)\n"
           "  --step N          wavelength step of results, a whole number (default 5); below 1\n"
           "                    or above 10000 it is the nearer of the two, as in the window\n"
           "  -o, --output OUT  the output file; with several inputs, a folder that gets one NAME.tsv\n"
           "                    for each input NAME.txt (default: standard output, one input only)\n"
           "  --decimal-mark C  the decimal separator of written numbers and of --from and --to\n"
           "                    (default \".\", whatever the locale)\n"
           "  -j, --jobs N      process up to N inputs at once (default: one per core, at most 4);\n"
           "                    a single input has its rows computed on N threads\n"
           "  -h, --help        show this help and exit\n"
           "      --version     show the version and exit\n"
           "\n"
           "A SPECTRUM of \"-\" reads standard input. Errors go to standard error, one line each.\n"
           "Exit status: 0 when every input succeeded, 1 when any failed, 2 for a usage error.\n"
           "\n"
           "Examples:\n"
           "  absinhib-batch table spectrum.txt > spectrum.tsv\n"
           "  absinhib-batch results --from 400 --to 500 --step 10 -o out/ run*.txt\n";
}
