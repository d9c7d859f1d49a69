// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/SpectrumCombine.h"

#include <functional>
#include <optional>
#include <string>

class FileCommands;
class FileDialog;
class FolderRecord;

// One instrument file of an import and how to read it.
struct SpectrumSource {
    std::string path;
    ImportOptions options;
};

// What File > Import spectra... combines: the spectrum before irradiation, the spectrum at saturation (the
// same file with other columns or another block when both sit in one file) and the grid they go on (none:
// the before spectrum's own wavelengths).
struct ImportSettings {
    SpectrumSource before;
    SpectrumSource after;
    std::optional<RegularGrid> grid;
};

// Whether the before and the at-saturation file of `settings` are one file: the same name, or two names that
// lead to one file (SameFile).   "s.csv" and "./s.csv" -> true   "a.csv" and "b.csv" -> false
bool OneFile(const ImportSettings& settings);

// Reads both files of `settings` (one file that holds both spectra once) and combines them
// (CombineImportedSpectra). Throws IoError when a file cannot be read, ImportError for a fault of a file, of
// the options or of the grid.
CombinedSpectrum CombineSpectrumFiles(const ImportSettings& settings);

// Combines the spectra read from the files of `settings`: when both come from one file (OneFile) they must
// not be one spectrum (CheckNotTheSameSpectrum), then CombineSpectra onto the settings' grid, each file named
// by its path. Throws ImportError for the same spectrum twice or a fault of the grid.
CombinedSpectrum CombineImportedSpectra(const ImportSettings& settings, const ImportedSpectrum& before,
                                        const ImportedSpectrum& after);

// The name the save dialog proposes for the spectrum file of an import: the before file's name with ".txt"
// in place of its extension, in the same folder; "-spectrum.txt" when that would be the before file itself.
//   "/data/run1.csv" -> "/data/run1.txt"   "/data/scan.jdx" -> "/data/scan.txt"
//   "/data/raw.txt" -> "/data/raw-spectrum.txt"   "/data/plain" -> "/data/plain.txt"
std::string ProposedSpectrumFileName(const std::string& beforePath);

// Why the spectrum file of an import cannot be written to `chosen`, or "" when it can: the name must not lead
// to the before or the at-saturation file, however it is spelled (SameFile).
//   before "/d/run.csv", chosen "/d/./run.csv" ->
//   "/d/./run.csv: this is the file before irradiation, which the import reads; choose another name"
//   chosen "/d/run.txt" (new) -> ""
std::string SpectrumFileRefusal(const ImportSettings& settings, const std::string& chosen);

// Whether a file named on the command line opens as the program's spectrum file: its first number, read as
// the open reads it (the same blanks, the same end of text), is a number of the spectrum file's syntax. A
// JCAMP-DX file, a CSV file ("400,0.5") or a file with a header line goes to the import instead. A file that
// cannot be read, or holds no text, counts as a spectrum file, so that the open reports why.
//   "400\t0.5\t1\r\n" -> true   "\f400\t0.5\t1\r\n" -> true   "nm;Abs\n400;0,5\n" -> false
//   "##TITLE=x\n" -> false   "400,0.5\n" -> false
bool OpensAsSpectrumFile(const std::string& path);

// File > Import spectra... once its dialog has been confirmed: the import writes the program's spectrum file
// and the window opens it. Errors propagate to the caller (the command runner).
class ImportCommand {
  public:
    // `files` opens the written file, `saveDialog` is the import's own save dialog.
    ImportCommand(FileCommands& files, FolderRecord& folders, FileDialog& saveDialog);

    // Called once the save dialog has been confirmed, before the work (the busy cursor). May be empty.
    std::function<void()> StartBusy;

    // Combines the two spectra first, so that a fault of a file ends the command before any dialog. Then
    // the save dialog starts in LastDir proposing ProposedSpectrumFileName; it refuses the before and the
    // at-saturation file (SpectrumFileRefusal) and stays open; a cancel ends the command with nothing
    // written. The spectrum file is written with the safe file replacement (SpectrumFileText of the rows) and
    // opened exactly as a file confirmed in the open dialog, which makes its folder LastDir and records it in
    // "dirinfo"; the save itself writes no folder record. Returns the combination (for its notes), or nothing
    // when the save dialog was cancelled.
    std::optional<CombinedSpectrum> Run(const ImportSettings& settings);

  private:
    FileCommands& files;
    FolderRecord& folders;
    FileDialog& saveDialog;
};
