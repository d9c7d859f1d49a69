// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/SpectrumUnits.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The command line of absinhib-batch:
//   absinhib-batch table SPECTRUM... [-o OUT] [--decimal-mark C] [-j N]
//   absinhib-batch results SPECTRUM... [--from NM] [--to NM] [--step N] [-o OUT] [--decimal-mark C] [-j N]
//   absinhib-batch import BEFORE [AFTER] [-o SPECTRUM] [--columns X,Y[,Y2]] [--spectrum WHICH] [--x-unit U]
//                         [--y-unit U] [--conc-path C] [--scale F] [--grid FROM:TO:STEP]
//   absinhib-batch import --list FILE... [-o LIST] [--columns X,Y] [--x-unit U] [--y-unit U]
//   absinhib-batch weighted --source FILE [--photons|--power] [--source-columns X,Y]
//                           [--source-spectrum WHICH] [--source-x-unit U] SPECTRUM... [-o OUT]
//                           [--decimal-mark C] [-j N]
//   absinhib-batch series (--source FILE [--photons|--power] [source options] | --at NM) [--times LIST]
//                         [--time-unit U] [-o OUT] [--decimal-mark C] [import options] BEFORE [SERIES...]
// (--block is another name for --spectrum, --source-block for --source-spectrum.)
//   absinhib-batch --help | --version
struct BatchArguments {
    enum class Command { Table, Results, Import, Weighted, Series, Help, Version };
    Command command = Command::Help;
    std::vector<std::string> inputs; // "-" is standard input
    std::string output;              // empty: standard output (one input only, but for weighted)
    // The resampling fields as texts, read later by the window's rules: initial_nm, final_nm, nm_interval.
    std::string from = "360";
    std::string to = "600";
    std::string step = "5";
    char decimalMark = '.';
    int jobs = 0; // 0: ChunkThreads(), one per core, at most four
    // import: the reading options in the order given, each as {option, value}, read later by
    // ReadImportPlan: {"--x-unit", "after:1/cm"}, {"--columns", "1,2,3"}, {"--grid", "400:700:1"}.
    // weighted: the light source's, read later by ReadSourceOptions: {"--source-x-unit", "1/cm"}.
    // series: both.
    std::vector<std::pair<std::string, std::string>> importOptions;
    // import --list: list the spectra every input holds instead of importing.
    bool list = false;
    // weighted and series: a warning that a figure is impossible fails the input.
    bool strict = false;
    // weighted: the light source's file, and what its values are as the user says (--photons, --power);
    // unset, the file's y unit decides.
    std::string source;
    std::optional<SourceQuantity> sourceQuantity;
    // series: the texts of --at (a wavelength in nm), --times (a list) and --time-unit, read later; empty
    // when not given.
    std::string at;
    std::string times;
    std::string timeUnit;
};

// A command line that cannot be run; what() says why, in one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The decimal mark --decimal-mark gives: one printable ASCII character that is not a digit, a sign or E.
// Throws UsageError otherwise.   "," -> ','   "e" -> UsageError
char DecimalMarkFromOption(const std::string& value);

// Throws UsageError when more than one of the inputs is "-": standard input can be read only once.
void CheckStandardInputOnce(const std::vector<std::string>& inputs);

// Reads the arguments after the program's name as getopt reads them: a value follows its option as the next
// argument or after "=" ("--from=400", "--output=out/"), and glued to -o and -j ("-oout/", "-j2"); "--"
// ends the options. An option that takes one value is given once (-o and --output, -j and --jobs, --spectrum
// and --block, --source-spectrum and --source-block being one option each); an import option once without
// a prefix, once with "before:" and once with "after:", all kept in importOptions in the order given.
// Throws UsageError, naming the option.
//   {"table", "a.txt"} -> Table, inputs {"a.txt"}   {"results", "-", "--step", "10"} -> Results, step "10"
//   {"import", "a.csv", "b.jdx", "--x-unit", "after:1/cm"} -> Import, importOptions {{"--x-unit",
//   "after:1/cm"}}
//   {"import", "--list", "a.csv", "b.jdx"} -> Import, list, inputs {"a.csv", "b.jdx"}
//   {"weighted", "--source", "led.txt", "--power", "a.txt"} -> Weighted, source "led.txt", sourceQuantity
//   Power, inputs {"a.txt"}
//   {"series", "--at", "450", "--times", "0,30", "b.csv", "s.csv"} -> Series, at "450", times "0,30"
//   {"table", "-j2", "--output=out/", "a.txt"} -> Table, jobs 2, output "out/"
//   {"results", "--from", "400", "--from=410", "a.txt"} -> UsageError "option '--from' is given twice; ..."
//   {"import", "a.csv", "--spectrum", "before:1", "--block", "after:2"} -> importOptions {{"--spectrum",
//   "before:1"}, {"--block", "after:2"}}
BatchArguments ParseBatchArguments(const std::vector<std::string>& args);

// The text of --help.
std::string BatchHelpText();
