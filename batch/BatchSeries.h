// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "batch/BatchArguments.h"
#include "batch/BatchImport.h"
#include "kinetics/SeriesInput.h"

#include <string>

#include <cstdio>

// Runs a series command: reads the before spectrum args.inputs[0] and the series (the other inputs, or the
// before file's later spectra) with the import options of args (ReadImportPlan, after: meaning the series),
// their times from --times or the spectra's labels (ReadSeriesInput), and writes the series table
// (SeriesTableText, CR LF, args.decimalMark) to args.output or, when it is empty, to `standardOutput`. The
// figures are weighed by the light source args.source (read as weighted reads it) or taken at args.at nm.
// To `errors`, one line each: the notes ("run.csv: note: times from the labels \"Time (s)\", in s"), then
// a failure as one line naming the file, or the spectrum, at fault, with nothing written:
//   run.csv: spectrum 3: its label "Blank" is not a time; give the times with --times T1,T2,...
// Returns the exit status, 0 or 1. Throws UsageError, before anything is read, for options that cannot be
// read: --at not a wavelength above 0, --times not a list of numbers or not one for each of several
// files, --time-unit not s, min or h, --spectrum after: with fewer than two series files.
// The import options of a series command (ReadImportPlan, after: meaning the series; --columns X,Y for each
// spectrum). Throws UsageError as ReadImportPlan does.
ImportPlan ReadSeriesPlan(const BatchArguments& args);

// The series that args names, read with `plan` (ReadImportPlan of args, after: meaning the series): the
// inputs, the times of --times and the unit of --time-unit, the hint naming --times. Throws UsageError for
// --times that is not a list of numbers or not one for each of several files, --time-unit not s, min or h,
// --spectrum after: with fewer than two series files.
SeriesRequest SeriesRequestOf(const BatchArguments& args, const ImportPlan& plan);

// The wavelength of --at: a number above 0 with "." as its mark. Throws UsageError otherwise.
//   "450" -> 450   "0" -> UsageError
Real WavelengthOf(const std::string& text);

int RunSeries(const BatchArguments& args, int standardOutput, std::FILE* errors);
