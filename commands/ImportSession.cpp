// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/ImportSession.h"

#include "analysis/Errors.h"
#include "files/FileIdentity.h"
#include "files/FilePath.h"

#include <exception>

namespace {

void ReadBytes(ImportSession::FileState& file) {
    try {
        // A folder reads as "access denied" (EISDIR): said as what it is instead.
        RefuseFolder(file.path);
        file.bytes = std::make_shared<const std::string>(ReadFileBytes(file.path));
    } catch (const std::exception& error) {
        // Named as the import's own messages name their file.
        file.readProblem = file.path + ": " + DescribeFailure(error).message;
    }
}

// The options of `fields`, or nothing with the field's message in `file`.
std::optional<ImportOptions> FieldOptions(ImportSession::FileState& file, const ImportFieldTexts& fields) {
    try {
        return ImportOptionsFromFields(fields);
    } catch (const FieldError& error) {
        file.problem = error.what();
        file.wrongField = error.Field();
        return std::nullopt;
    }
}

} // namespace

void ImportSession::Read(const std::string& beforePath, const std::string& afterPath) {
    before = {};
    after = {};
    combined.reset();
    combineProblem.clear();
    before.path = beforePath;
    after.path = afterPath;
    if (!before.path.empty()) {
        ReadBytes(before);
    }
    // A failed reading of the before file is tried again under the at-saturation file's own name.
    if (AfterInBeforeFile() && (after.path.empty() || before.bytes)) {
        after.bytes = before.bytes;
        after.readProblem = before.readProblem;
    } else {
        ReadBytes(after);
    }
}

const std::string& ImportSession::AfterSourcePath() const {
    return after.path.empty() ? before.path : after.path;
}

bool ImportSession::AfterInBeforeFile() const {
    return after.path.empty() || after.path == before.path || SameFile(after.path, before.path);
}

std::vector<SpectrumListing> ImportSession::List(const FileState& file, const std::string& path,
                                                 const ImportFieldTexts& fields) {
    if (!file.bytes) {
        return {};
    }
    ImportFieldTexts listed{fields.xColumn, {}, {}, fields.xUnit, fields.yUnit, {}, {}};
    ImportOptions options;
    try {
        options = ImportOptionsFromFields(listed);
    } catch (const FieldError&) {
        // The reading of the spectrum tells what is wrong with the x column, under it.
        listed.xColumn.clear();
        options = ImportOptionsFromFields(listed);
    }
    try {
        return ListInstrumentSpectra(*file.bytes, path, options);
    } catch (const std::exception&) {
        // The reading of the spectrum says what is wrong with the file, under it.
        return {};
    }
}

bool ImportSession::ReadSpectrum(FileState& file, const ImportFieldTexts& fields) {
    const std::optional<ImportOptions> options = FieldOptions(file, fields);
    if (!options || file.path.empty()) {
        return false;
    }
    if (!file.bytes) {
        file.problem = file.readProblem;
        return false;
    }
    try {
        file.spectrum.emplace(ReadInstrumentSpectrum(*file.bytes, file.path, *options));
        return true;
    } catch (const std::exception& error) {
        file.problem = DescribeFailure(error).message;
    }
    return false;
}

void ImportSession::Update(const ImportFieldTexts& beforeFields, const ImportFieldTexts& afterFields,
                           const std::string& gridText) {
    for (FileState* file : {&before, &after}) {
        file->spectrum.reset();
        file->problem.clear();
        file->wrongField.reset();
    }
    combined.reset();
    combineProblem.clear();
    const bool beforeRead = ReadSpectrum(before, beforeFields);
    // An empty at-saturation file means the before file, read for another spectrum.
    const bool afterInBefore = after.path.empty();
    bool afterRead = false;
    std::optional<ImportOptions> afterOptions;
    if (afterInBefore) {
        afterOptions = FieldOptions(after, afterFields);
        afterRead = beforeRead && afterOptions.has_value();
    } else {
        afterRead = ReadSpectrum(after, afterFields);
    }
    if (!beforeRead || !afterRead) {
        return;
    }
    ImportSettings settings;
    try {
        if (!gridText.empty()) {
            settings.grid = GridFromField(gridText);
        }
    } catch (const FieldError& error) {
        combineProblem = error.what();
        return;
    }
    settings.before = {before.path, ImportOptionsFromFields(beforeFields)};
    settings.after = {AfterSourcePath(), ImportOptionsFromFields(afterFields)};
    const bool takesNext = OneFile(settings) && afterFields.spectrum.empty();
    if (takesNext) {
        settings.after.options.spectrum = {NextSpectrumNumber(*before.spectrum), {}};
    }
    try {
        if (afterInBefore || takesNext) {
            after.spectrum.emplace(
                ReadInstrumentSpectrum(*before.bytes, settings.after.path, settings.after.options));
        }
        combined = CombineImportedSpectra(settings, *before.spectrum, *after.spectrum);
    } catch (const std::exception& error) {
        combineProblem = DescribeFailure(error).message;
    }
}
