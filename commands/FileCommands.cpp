// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/FileCommands.h"

#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "commands/FileDialog.h"
#include "commands/FolderRecord.h"
#include "commands/OpenOutcome.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"

#include <cstdint>
#include <exception>

FileCommands::FileCommands(StringGrid& grid, SpectrumData& spectrum, FolderRecord& folders,
                           FileDialog& openDialog, FileDialog& saveDialog)
    : grid(grid), spectrum(spectrum), folders(folders), openDialog(openDialog), saveDialog(saveDialog) {}

void FileCommands::Busy() const {
    if (StartBusy) {
        StartBusy();
    }
}

void FileCommands::OpenSpectrum() {
    Open(openDialog);
}

void FileCommands::OpenNamedFile(const std::string& fileName) {
    // The named file stands for the open dialog's answer.
    ConfirmingDialog named(fileName);
    Open(named);
}

void FileCommands::Open(FileDialog& dialog) {
    dialog.InitialDir = folders.LastDir();
    // Execute also makes the chosen file's folder current, which the folder record reads.
    if (!dialog.Execute()) {
        return;
    }
    // A named file counts as confirmed in the open dialog, which proposes it next time.
    if (&dialog != &openDialog) {
        openDialog.FileName = dialog.FileName;
    }
    Busy();
    std::int32_t failingRow = 0;
    try {
        spectrum.SpectrumFileName = dialog.FileName;
        // The record is written before the file is read, so a file that cannot be read still leaves its
        // folder recorded.
        folders.RememberOpenFolder();
        LoadSpectrumFile(spectrum, grid, &failingRow);
    } catch (...) {
        // Only noted on the way: the error still ends the command and reaches the runner as it is.
        if (LastOpen != nullptr) {
            *LastOpen = {OpenOutcome::State::Failed, dialog.FileName, ErrorMeaning(std::current_exception()),
                         failingRow};
        }
        throw;
    }
    if (LastOpen != nullptr) {
        *LastOpen = {OpenOutcome::State::Complete, dialog.FileName, {}, 0};
    }
}

void FileCommands::SaveTable() {
    saveDialog.InitialDir = folders.LastDir();
    if (!saveDialog.Execute()) {
        return;
    }
    Busy();
    folders.RememberSaveFolder(saveDialog.FileName, saveDialog);
    WriteFullTable(grid, saveDialog.FileName);
}

void FileCommands::SaveResults() {
    saveDialog.InitialDir = folders.LastDir();
    if (!saveDialog.Execute()) {
        return;
    }
    Busy();
    // Fields first, in this order: a bad text ends the command before any folder step, and when both
    // texts are bad the error names initial_nm's.
    ResampleSettings settings;
    settings.Initial = TextToNumber(InitialNmText());
    settings.Final = TextToNumber(FinalNmText());
    settings.Step = IntervalValue();
    folders.RememberSaveFolder(saveDialog.FileName, saveDialog);
    WriteResampledTable(grid, saveDialog.FileName, settings);
}
