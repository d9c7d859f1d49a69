// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// The command line of absinhib-batch:
//   absinhib-batch table SPECTRUM... [-o OUT] [--decimal-mark C] [-j N]
//   absinhib-batch results SPECTRUM... [--from NM] [--to NM] [--step N] [-o OUT] [--decimal-mark C] [-j N]
//   absinhib-batch --help | --version
struct BatchArguments {
    enum class Command { Table, Results, Help, Version };
    Command command = Command::Help;
    std::vector<std::string> inputs; // "-" is standard input
    std::string output;              // empty: standard output (one input only)
    // The resampling fields as texts, read later by the window's rules: initial_nm, final_nm, nm_interval.
    std::string from = "360";
    std::string to = "600";
    std::string step = "5";
    char decimalMark = '.';
    int jobs = 0; // 0: ChunkThreads(), one per core, at most four
};

// A command line that cannot be run; what() says why, in one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Throws UsageError.
//   {"table", "a.txt"} -> Table, inputs {"a.txt"}   {"results", "-", "--step", "10"} -> Results, step "10"
BatchArguments ParseBatchArguments(const std::vector<std::string>& args);

// The text of --help.
std::string BatchHelpText();
