// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchArguments.h"

#include "import/ImportOptions.h"
#include "import/LightSource.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The files a weighted or series command reads: its inputs, then the light source when there is one. Either
// may be standard input ("-"), but only one of them.
std::vector<std::string> InputsAndSource(const BatchArguments& args);

// Reads the light source of a weighted or series command: args.source (standard input for "-") with `options`
// (ReadSourceOptions), as photon flux or spectral power as args.sourceQuantity says or, when it is unset, as
// the file's y unit says. Its notes go to `errors` as "SOURCE: note: ..."; a source that cannot be read gives
// its error line there and nothing back.
std::optional<LightSource> ReadBatchSource(const BatchArguments& args, const ImportOptions& options,
                                           std::FILE* errors);

// Runs a weighted command: reads the light source args.source once (with ReadSourceOptions; as photon flux
// or spectral power as args.sourceQuantity says or, when it is unset, as the file's y unit says), then opens
// every input as the window's open command does and weighs its complete table by the source. Writes a header
// line (WeightedFiguresHeader) and one line of figures for each input that succeeded (WeightedFiguresLine,
// the input as given, args.decimalMark), in input order, CR LF after each, to args.output or, when it is
// empty, to `standardOutput`. Inputs run up to args.jobs at a time. To `errors`, one line each: the source's
// notes ("led.txt: note: ..."), then in input order each failing input's error line as the table command
// writes it, or an input's note when more than OutsideWarningPercent of the source's photons fall outside its
// table:
//   spectrum.txt: row 1: not a number (入力値が数値ではありません)
//   narrow.txt: note: 40 % of the source's photons fall outside the table's range: ...
// A source that cannot be read gives its error line and writes nothing; so does a command with -o whose every
// input failed (the file keeps its bytes). Returns the exit status: 0 when
// every input succeeded, 1 when the source or any input failed, or the output could not be written. Throws
// UsageError, before anything is read, for a command line that cannot run.
int RunWeighted(const BatchArguments& args, int standardOutput, std::FILE* errors);
