// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/ImportCommand.h"

#include "analysis/Errors.h"
#include "analysis/SpectrumReader.h"
#include "analysis/TextReader.h"
#include "commands/FileCommands.h"
#include "commands/FileDialog.h"
#include "commands/FolderRecord.h"
#include "files/FileIdentity.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"
#include "import/SpectrumFileText.h"
#include "import/SpectrumImport.h"

bool OneFile(const ImportSettings& settings) {
    return settings.after.path == settings.before.path || SameFile(settings.before.path, settings.after.path);
}

CombinedSpectrum CombineSpectrumFiles(const ImportSettings& settings) {
    const SpectrumPair pair = ReadSpectrumPair(settings.before.path, settings.before.options,
                                               settings.after.path, settings.after.options, ReadFileBytes);
    if (pair.afterError) {
        std::rethrow_exception(pair.afterError);
    }
    return CombineImportedSpectra(settings, pair.before, pair.after);
}

CombinedSpectrum CombineImportedSpectra(const ImportSettings& settings, const ImportedSpectrum& before,
                                        const ImportedSpectrum& after) {
    if (OneFile(settings)) {
        CheckNotTheSameSpectrum(before, after, settings.before.path,
                                "choose the spectrum at saturation, or give a second file",
                                "choose the spectrum or the y column at saturation, or give a second file");
    }
    return CombineSpectra(before, after, settings.grid, settings.before.path, settings.after.path);
}

std::string ProposedSpectrumFileName(const std::string& beforePath) {
    const std::string_view name = SplitPath(beforePath).name;
    const std::size_t dot = name.rfind('.');
    // A leading dot names a hidden file, not an extension.
    const std::string stem = dot != std::string_view::npos && dot > 0
                                 ? beforePath.substr(0, beforePath.size() - name.size() + dot)
                                 : beforePath;
    std::string proposed = stem + ".txt";
    if (proposed == beforePath) {
        proposed = stem + "-spectrum.txt";
    }
    return proposed;
}

std::string SpectrumFileRefusal(const ImportSettings& settings, const std::string& chosen) {
    if (SameFile(chosen, settings.before.path)) {
        return chosen + ": this is the file before irradiation, which the import reads; choose another name";
    }
    if (SameFile(chosen, settings.after.path)) {
        return chosen + ": this is the file at saturation, which the import reads; choose another name";
    }
    return {};
}

bool OpensAsSpectrumFile(const std::string& path) {
    // The open's own reader decides, with its blanks and its end of text: its first number either reads or
    // it does not.
    try {
        const SpectrumText text = ReadSpectrumText(path);
        TextReader reader(text.Bytes());
        reader.ReadReal();
        reader.Check();
        return true;
    } catch (const IoError& error) {
        return error.Code() != IoCode::InvalidNumber;
    } catch (const AppError&) {
        // A number beyond the extended range is still a number: the open says what is wrong with it.
        return true;
    }
}

ImportCommand::ImportCommand(FileCommands& files, FolderRecord& folders, FileDialog& saveDialog)
    : files(files), folders(folders), saveDialog(saveDialog) {}

std::optional<CombinedSpectrum> ImportCommand::Run(const ImportSettings& settings) {
    CombinedSpectrum combined = CombineSpectrumFiles(settings);
    saveDialog.InitialDir = folders.LastDir();
    saveDialog.FileName = ProposedSpectrumFileName(settings.before.path);
    saveDialog.Check = [&settings](const std::string& chosen) {
        return SpectrumFileRefusal(settings, chosen);
    };
    const bool confirmed = saveDialog.Execute();
    saveDialog.Check = nullptr;
    if (!confirmed) {
        return std::nullopt;
    }
    if (StartBusy) {
        StartBusy();
    }
    SafeFileWriter writer(saveDialog.FileName);
    writer.Write(SpectrumFileText(combined.rows));
    writer.Close();
    files.OpenNamedFile(saveDialog.FileName);
    return combined;
}
