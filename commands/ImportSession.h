// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/ImportCommand.h"
#include "import/ImportFields.h"
#include "import/ImportedSpectrum.h"
#include "import/SpectrumImport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What File > Import spectra... has read and found, apart from its widgets: the bytes of each file, the
// spectrum each field set reads from them, and the combination of the two with its notes. The dialog reads
// the files (Read), lists each one's spectra for its choice (List), then reads and combines (Update), and
// shows what is here.
class ImportSession {
  public:
    // One of the two files.
    struct FileState {
        std::string path; // as typed; the at-saturation file's may be empty (the before file)
        // The file's bytes; none when there is no path or it could not be read (readProblem says why, after
        // the path: "/d/run: is a folder, not a file"). The at-saturation file shares the before file's when
        // both lead to one file or its path is empty.
        std::shared_ptr<const std::string> bytes;
        std::string readProblem;
        // The spectrum read with the fields; none when a field, the file or its reading failed (problem).
        std::optional<ImportedSpectrum> spectrum;
        std::string problem;
        std::optional<ImportField> wrongField; // the field that could not be read, if that was the fault
    };

    FileState before;
    FileState after;
    // The combination of both spectra, or why there is none (empty when a file or its fields failed).
    std::optional<CombinedSpectrum> combined;
    std::string combineProblem;

    // Reads the two files, each once: the at-saturation file shares the before file's bytes when its path
    // is empty or leads to the same file (OneFile). Clears what was read and found before.
    void Read(const std::string& beforePath, const std::string& afterPath);

    // The path the at-saturation spectrum is read from: its own, or the before file's when it has none.
    const std::string& AfterSourcePath() const;

    // Whether the at-saturation spectrum comes from the before file: no path of its own, or the same file.
    bool AfterInBeforeFile() const;

    // The spectra a file holds, each with its points and range as `fields` read them (only the x column and
    // the units count; an x column that cannot be read lists the spectra's own). Empty when the file was not
    // read or cannot be listed.
    static std::vector<SpectrumListing> List(const FileState& file, const std::string& path,
                                             const ImportFieldTexts& fields);

    // Reads each spectrum with its fields and combines them onto `gridText` (empty: the before spectrum's
    // own wavelengths). The spectrum at saturation of the before file, when none is chosen, is the one that
    // follows the before spectrum (NextSpectrumNumber). Faults go into the states' problems and
    // combineProblem, never out.
    //   fields {scale "0"} -> before.problem "--scale takes a number above 0, not '0'", wrongField Scale
    void Update(const ImportFieldTexts& beforeFields, const ImportFieldTexts& afterFields,
                const std::string& gridText);

  private:
    bool ReadSpectrum(FileState& file, const ImportFieldTexts& fields);
};
