// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchArguments.h"
#include "import/ImportOptions.h"
#include "import/SpectrumCombine.h"

#include <cstdio>
#include <optional>

// The import command: instrument files to the program's spectrum file.

// How the import reads its spectrum before irradiation and its spectrum at saturation, and onto which grid
// it puts them.
struct ImportPlan {
    ImportOptions before;
    ImportOptions after;
    std::optional<RegularGrid> grid;
};

// Reads the import options of `args` in their order, a later one winning. A value that starts with
// "before:" or "after:" sets that spectrum's option only, any other value both. --columns X,Y,Y2 names the
// column at saturation of a single input; a single input reads its after spectrum from column 3 unless told.
// Throws UsageError for a value that cannot be read, naming the option.
//   {"--x-unit", "after:1/cm"} -> after.xUnit Wavenumber, before.xUnit unset
//   one input, {"--columns", "Wavelength,4,5"} -> before x "Wavelength" y 4, after x "Wavelength" y 5
ImportPlan ReadImportPlan(const BatchArguments& args);

// Reads the light source's options of a weighted command (args.importOptions) in their order, a later one
// winning: --source-columns X,Y, --source-block N|TITLE and --source-x-unit U, read as the import's
// --columns, --block and --x-unit for one spectrum. Throws UsageError for a value that cannot be read,
// naming the option.
//   {"--source-columns", "nm,Flux"} -> xColumn "nm", yColumn "Flux"   {"--source-x-unit", "1/cm"} ->
//   Wavenumber
ImportOptions ReadSourceOptions(const BatchArguments& args);

// Runs an import command: reads args.inputs (one or two, "-" for standard input), combines them and writes
// the spectrum file to args.output, or to `standardOutput` when it is empty. Each note goes to `errors` as
// "NAME: note: ...", NAME the input it is about as given; a failure as one line naming the input and the line
// of the fault, with nothing written at all. Returns the exit status, 0 or 1. Throws UsageError (before
// anything is read) for options that cannot be read.
//   after.csv: line 3: x 400 appears twice with different y values: 0.6 here and 0.5 on line 2
//   before.csv: note: no y unit stated: read as absorbance
int RunImport(const BatchArguments& args, int standardOutput, std::FILE* errors);
