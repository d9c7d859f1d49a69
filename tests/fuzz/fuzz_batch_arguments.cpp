// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's reading of its command line on arbitrary arguments: the input split on NUL bytes,
// each part an argument after the program's name, read by ParseBatchArguments and then, as the command
// reads its options before it reads a file, by ReadImportPlan, ReadSeriesPlan and SeriesRequestOf,
// WavelengthOf, ReadSourceOptions, BatchOutputPaths and CheckOutputsAreNotInputs (which look at the file
// system but change nothing). Every outcome is a result or UsageError; anything else (a crash, undefined
// behaviour, a leak, a hang, another exception) is a finding. So is a result that breaks what the
// parser promises:
//   - the command is the first argument's (or help); the inputs are arguments, in their order; there is one
//     at least, at most two for import without --list; weighted has a source; series a source or --at;
//   - written again as a command line of another spelling (each value after "=", as the next argument or
//     glued to -o and -j, the inputs after "--"), it reads back to the same arguments.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SpectrumPromises.h"

#include "analysis/FloatEnv.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "batch/BatchRun.h"
#include "batch/BatchSeries.h"
#include "batch/BatchWeighted.h"
#include "batch/OutputGuard.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Target = "fuzz_batch_arguments";

using Command = BatchArguments::Command;

bool Same(const BatchArguments& a, const BatchArguments& b) {
    return a.command == b.command && a.inputs == b.inputs && a.output == b.output && a.from == b.from &&
           a.to == b.to && a.step == b.step && a.decimalMark == b.decimalMark && a.jobs == b.jobs &&
           a.importOptions == b.importOptions && a.list == b.list && a.strict == b.strict &&
           a.source == b.source && a.sourceQuantity == b.sourceQuantity && a.at == b.at &&
           a.times == b.times && a.timeUnit == b.timeUnit;
}

const char* CommandName(Command command) {
    switch (command) {
    case Command::Table:
        return "table";
    case Command::Results:
        return "results";
    case Command::Import:
        return "import";
    case Command::Weighted:
        return "weighted";
    case Command::Series:
        return "series";
    case Command::Help:
        return "--help";
    case Command::Version:
        return "--version";
    }
    return "";
}

// Writes `parsed` as a command line again, each option's value in one of the ways getopt reads it, chosen
// by `style` (a bit an option, repeating).
class Writer {
  public:
    explicit Writer(std::uint32_t style) : style(style) {}

    void Option(const std::string& name, const std::string& value) {
        const unsigned way = (style >> (2 * (count++ % 16))) & 3;
        // "=" after a long name only; a value glued to -o or -j only when it has a byte.
        const bool glues = name == "-o" || name == "-j";
        if (way == 0 && !glues) {
            args.push_back(name + "=" + value);
        } else if (way == 3 && glues && !value.empty()) {
            args.push_back(name + value);
        } else {
            args.push_back(name);
            args.push_back(value);
        }
    }

    std::vector<std::string> args;

  private:
    std::uint32_t style;
    unsigned count = 0;
};

std::vector<std::string> Rewritten(const BatchArguments& parsed, std::uint32_t style) {
    Writer out(style);
    out.args.push_back(CommandName(parsed.command));
    // "--output" and "--jobs" for the short names, by the same bits.
    const bool longNames = (style & 1) != 0;
    if (!parsed.output.empty()) {
        out.Option(longNames ? "--output" : "-o", parsed.output);
    }
    if (parsed.jobs != 0) {
        out.Option(longNames ? "--jobs" : "-j", std::to_string(parsed.jobs));
    }
    for (const auto& [name, value] : parsed.importOptions) {
        out.Option(name, value);
    }
    if (parsed.command == Command::Results) {
        out.Option("--from", parsed.from);
        out.Option("--to", parsed.to);
        out.Option("--step", parsed.step);
    }
    if (parsed.decimalMark != '.') {
        out.Option("--decimal-mark", std::string(1, parsed.decimalMark));
    }
    if (!parsed.source.empty()) {
        out.Option("--source", parsed.source);
    }
    if (parsed.sourceQuantity) {
        out.args.push_back(*parsed.sourceQuantity == SourceQuantity::Power ? "--power" : "--photons");
    }
    if (parsed.list) {
        out.args.push_back("--list");
    }
    if (parsed.strict) {
        out.args.push_back("--strict");
    }
    for (const auto& [name, value] : {std::pair{"--at", &parsed.at}, std::pair{"--times", &parsed.times},
                                      std::pair{"--time-unit", &parsed.timeUnit}}) {
        if (!value->empty()) {
            out.Option(name, *value);
        }
    }
    out.args.push_back("--");
    out.args.insert(out.args.end(), parsed.inputs.begin(), parsed.inputs.end());
    return out.args;
}

// Whether `inputs` are among `args`, in their order.
bool InOrderAmong(const std::vector<std::string>& inputs, const std::vector<std::string>& args) {
    std::size_t at = 1;
    for (const std::string& input : inputs) {
        while (at < args.size() && args[at] != input) {
            ++at;
        }
        if (at == args.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

void CheckParsed(const std::vector<std::string>& args, const BatchArguments& parsed) {
    const std::string& first = args.front();
    if (parsed.command == Command::Help || parsed.command == Command::Version) {
        ExpectPromise(Target,
                      parsed.command == Command::Help ||
                          (first == "--version" && parsed.command == Command::Version),
                      "--version from another first argument");
        ExpectPromise(Target,
                      parsed.command == Command::Version || first == "--help" || first == "-h" ||
                          std::any_of(args.begin(), args.end(),
                                      [](const std::string& arg) { return arg == "--help" || arg == "-h"; }),
                      "help without --help or -h");
        return;
    }
    ExpectPromise(Target, first == CommandName(parsed.command), "a command other than the first argument");
    ExpectPromise(Target, !parsed.inputs.empty(), "a command without inputs");
    ExpectPromise(Target, InOrderAmong(parsed.inputs, args), "inputs that are not the arguments in order");
    ExpectPromise(Target, parsed.command != Command::Import || parsed.list || parsed.inputs.size() <= 2,
                  "import of more than two files");
    ExpectPromise(Target, parsed.command != Command::Weighted || !parsed.source.empty(),
                  "weighted without a source");
    ExpectPromise(Target, parsed.command != Command::Series || parsed.source.empty() != parsed.at.empty(),
                  "series without one light");
    ExpectPromise(Target, parsed.jobs >= 0, "a negative job count");
    ExpectPromise(Target,
                  parsed.decimalMark > ' ' && parsed.decimalMark < 127 &&
                      std::string_view("+-eE0123456789").find(parsed.decimalMark) == std::string_view::npos,
                  "a decimal mark --decimal-mark refuses");
}

// What the command reads of its options before any file; UsageError is its only refusal.
void ReadOptions(const BatchArguments& parsed) {
    try {
        switch (parsed.command) {
        case Command::Import:
            (void)ReadImportPlan(parsed);
            break;
        case Command::Series: {
            const ImportPlan plan = ReadSeriesPlan(parsed);
            (void)SeriesRequestOf(parsed, plan);
            if (!parsed.at.empty()) {
                ExpectPromise(Target, WavelengthOf(parsed.at) > 0, "a wavelength not above 0");
            }
            (void)ReadSourceOptions(parsed);
            break;
        }
        case Command::Weighted:
            (void)ReadSourceOptions(parsed);
            break;
        case Command::Table:
        case Command::Results:
            (void)BatchOutputPaths(parsed);
            break;
        default:
            break;
        }
        CheckStandardInputOnce(InputsAndSource(parsed));
        CheckOutputsAreNotInputs(parsed);
    } catch (const UsageError& error) {
        ExpectPromise(Target, *error.what() != '\0', "a usage error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    std::uint32_t style = 0;
    for (int i = 0; i < 4; ++i) {
        style = style << 8 | in.Byte();
    }
    std::vector<std::string> args;
    if (!in.Empty()) {
        for (const std::string_view part : SplitOn(in.Rest(), '\0', 256)) {
            args.emplace_back(part);
        }
    }
    // The messages are one line, unless an argument that they quote holds a line end.
    const bool lineEnds = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg.find_first_of("\r\n") != std::string::npos;
    });
    BatchArguments parsed;
    try {
        parsed = ParseBatchArguments(args);
    } catch (const UsageError& error) {
        const std::string_view message = error.what();
        ExpectPromise(Target, !message.empty(), "a usage error without a message");
        ExpectPromise(Target, lineEnds || message.find_first_of("\r\n") == std::string_view::npos,
                      "a usage error of more than one line");
        return 0;
    }
    CheckParsed(args, parsed);
    if (parsed.command == Command::Help || parsed.command == Command::Version) {
        return 0;
    }
    try {
        ExpectPromise(Target, Same(ParseBatchArguments(Rewritten(parsed, style)), parsed),
                      "the command line written again reads as other arguments");
    } catch (const UsageError& error) {
        std::fprintf(stderr, "absinhib %s: %s\n", Target, error.what());
        ExpectPromise(Target, false, "the command line written again is refused");
    }
    ReadOptions(parsed);
    return 0;
}
