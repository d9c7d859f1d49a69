// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchArguments.h"
#include "import/ImportOptions.h"
#include "import/SpectrumCombine.h"
#include "import/SpectrumImport.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// The import command: instrument files to the program's spectrum file.

// How the import reads its spectrum before irradiation and its spectrum at saturation, and onto which grid
// it puts them.
struct ImportPlan {
    ImportOptions before;
    ImportOptions after;
    std::optional<RegularGrid> grid;
};

// Reads the import options of `args`, each field as the import dialog reads it (ImportFields.h). A value
// that starts with "before:" or "after:" sets that spectrum's option only, any other value both; for its
// spectrum a prefixed value wins over one without a prefix, whatever their order, and otherwise a later
// value wins. --spectrum (or --block)
// takes a number from 1 when its value is all digits, else a title; "label:" before the value makes it a
// title whatever it is. --columns X,Y,Y2 names the column at saturation of a single input. With args.list,
// the options read every spectrum alike: `before` holds them, and --spectrum, --grid and the prefixes are
// refused. Throws UsageError for a value that cannot be read, naming the option.
//   {"--x-unit", "after:1/cm"} -> after.xUnit Wavenumber, before.xUnit unset
//   {"--spectrum", "after:label:60"} -> after.spectrum "60", before.spectrum unset
//   {"--spectrum", "after:2", "--spectrum", "1"} -> before.spectrum 1, after.spectrum 2
//   one input, {"--columns", "Wavelength,4,5"} -> before x "Wavelength" y 4, after x "Wavelength" y 5
ImportPlan ReadImportPlan(const BatchArguments& args);

// Reads the light source's options of a weighted or series command (args.importOptions) in their order, a later one
// winning: --source-columns X,Y, --source-spectrum WHICH (or --source-block) and --source-x-unit U, read as
// the import's --columns, --spectrum and --x-unit for one spectrum. Throws UsageError for a value that cannot
// be read, naming the option.
//   {"--source-columns", "nm,Flux"} -> xColumn "nm", yColumn "Flux"   {"--source-x-unit", "1/cm"} ->
//   Wavenumber
ImportOptions ReadSourceOptions(const BatchArguments& args);

// What a command says of one of its inputs: onNote(input as named, note).
using NoteSink = std::function<void(const std::string&, const std::string&)>;

// The import command's reading and combining of args.inputs (one or two, "-" for standard input) with
// `plan` (ReadImportPlan of args), as RunImport describes, handing each note to `onNote` in the order the
// command writes them. `current` names the input that a failure which does not name its own file is
// about. Throws ImportError for a fault of a file or of the options; what reading a file throws (IoError,
// OutOfMemoryError) with `current` at that file.
CombinedSpectrum ImportInputs(const BatchArguments& args, const ImportPlan& plan, const NoteSink& onNote,
                              std::string& current);

// Runs an import command: reads args.inputs (one or two, "-" for standard input), combines them and writes
// the spectrum file to args.output, or to `standardOutput` when it is empty. A single input holds both
// spectra: the before spectrum is the one its options choose (by default the reader's, the first with
// points), the after spectrum, unless chosen, the next one with points (NextSpectrumNumber); a file
// without one is a failure. Each note goes to `errors` as
// "NAME: note: ...", NAME the input it is about as given; a failure as one line naming the input and the line
// of the fault, with nothing written at all. Returns the exit status, 0 or 1. Throws UsageError (before
// anything is read) for options that cannot be read.
//   after.csv: line 3: x 400 appears twice with different y values: 0.6 here and 0.5 on line 2
//   before.csv: note: no y unit stated: read as absorbance
int RunImport(const BatchArguments& args, int standardOutput, std::FILE* errors);

// The first line of the list of spectra, without its line end:
// "file\tspectrum\ttitle\tx_unit\ty_unit\tpoints\tfrom_nm\tto_nm".
std::string SpectrumListHeader();

// One spectrum of the file `name` as a line of the list, without its line end: the fields of `spectrum`
// TAB-separated, the numbers as ValueText writes them; points and range empty when it has a problem. A TAB
// or line end inside a name, title or unit becomes a blank.
//   ("a.csv", {2 "B" "nm (assumed)" "absorbance" 3 400 402}) -> "a.csv\t2\tB\tnm
//   (assumed)\tabsorbance\t3\t400\t402"
std::string SpectrumListLine(const std::string& name, const SpectrumListing& spectrum);

// Runs import --list: every spectrum that each of args.inputs holds ("-" for standard input), listed with
// ListInstrumentSpectra and the import options of args (ReadImportPlan's before spectrum), as a header line
// and one line each, CR LF after each, to args.output or, when it is empty, to `standardOutput`. To
// `errors`, in input order, one line each: a file that cannot be read as its error line (the others are
// listed still), a spectrum with a problem as "NAME: spectrum N: PROBLEM". When no file could be read,
// nothing is written. Returns 0, or 1 when a file could not be read or the list could not be written.
// Throws UsageError, before anything is read, for options that cannot be read.
//   b.csv: spectrum 2: no transmittance is above 0 (2 values at or below 0): there is no absorbance to
//   compute
int RunSpectrumList(const BatchArguments& args, int standardOutput, std::FILE* errors);
