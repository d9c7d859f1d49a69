// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchArguments.h"

#include <cstdio>
#include <string>
#include <vector>

// Runs a table or results command: every input through the window's own open command and export, each
// into its own output (a file, or standard output for a single input without -o). Inputs run up to
// args.jobs at a time; their error lines go to `errors` in input order, one line each:
//   spectrum.txt: row 1: not a number (入力値が数値ではありません)
// A failing input writes nothing (an existing output keeps its bytes); the others go on. A folder made for
// the outputs is removed again when nothing was written into it. Returns the exit status: 0 when every
// input succeeded, 1 when any failed. Throws UsageError, before anything is read or written, for a command
// line that cannot run (a bad --from, two inputs that would share an output name).
int RunBatch(const BatchArguments& args, int standardOutput, std::FILE* errors);

// The file each input of a table or results command is written to, in input order; empty for standard
// output. Several inputs, an existing folder, or a name ending in "/" take one NAME.tsv an input in that
// folder; else -o is the one output. Looks at the file system (is -o a folder?) but changes nothing. Throws
// UsageError for several inputs without -o, or two inputs that would share an output name.
//   {"a/run1.txt", "b/run2.dat"} -o out -> {"out/run1.tsv", "out/run2.tsv"}
//   {"-"} -o out/ -> {"out/stdin.tsv"}   {"s.txt"} without -o -> {""}
//   {"s.txt"} -o r.tsv (no such folder) -> {"r.tsv"}
std::vector<std::string> BatchOutputPaths(const BatchArguments& args);
