// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"

#include <cstdint>
#include <functional>
#include <string>

class FileDialog;
class FolderRecord;
struct OpenOutcome;

// The three file commands of the main window, free of any widget: they work on the grid, the spectrum
// data and the folder record, reach the dialogs through FileDialog and read the resampling fields
// through callbacks. Each runs its steps in one order: the dialog starts in LastDir; a cancelled dialog
// ends the command with nothing changed; ("save_results" only) the fields are parsed; the folder steps;
// only then the command's own file. Errors propagate to the caller (the command runner).
class FileCommands {
  public:
    FileCommands(StringGrid& grid, SpectrumData& spectrum, FolderRecord& folders, FileDialog& openDialog,
                 FileDialog& saveDialog);

    // The texts of the initial_nm and final_nm fields and the value of the nm_interval field.
    std::function<std::string()> InitialNmText;
    std::function<std::string()> FinalNmText;
    std::function<std::int32_t()> IntervalValue;

    // Called once a dialog has been confirmed, before the command's work (the busy cursor). May be empty.
    std::function<void()> StartBusy;

    // Where an open that got past its dialog records how it ended, before any error goes on to the
    // caller. May be null.
    OpenOutcome* LastOpen = nullptr;

    // File > Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All: choose a spectrum file, record its folder in
    // "dirinfo", read it and fill the grid.
    void OpenSpectrum();

    // A spectrum file named without the open dialog (dropped on the window, named on the command line, or
    // just written by the import): OpenSpectrum as though the open dialog had been confirmed with
    // `fileName` (a full path) without being shown. The open dialog proposes the name next time, and the
    // folder steps, the read and the errors are the open command's own.
    void OpenNamedFile(const std::string& fileName);

    // File > Save: choose a file, record its folder in "dirinf", write the whole grid.
    void SaveTable();

    // "save_results": choose a file, parse initial_nm then final_nm (ConversionError names the text),
    // read nm_interval, record the folder in "dirinf", write the resampled table.
    void SaveResults();

  private:
    void Busy() const;
    // The open command's steps from its dialog on; `dialog` is the open dialog or a named file's stand-in.
    void Open(FileDialog& dialog);

    StringGrid& grid;
    SpectrumData& spectrum;
    FolderRecord& folders;
    FileDialog& openDialog;
    FileDialog& saveDialog;
};
