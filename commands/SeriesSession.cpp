// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/SeriesSession.h"

#include "commands/SourceFigures.h"

#include "analysis/Errors.h"
#include "commands/MessageLanguage.h"
#include "files/FileIdentity.h"
#include "files/FilePath.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/LightSource.h"
#include "import/SpectrumImport.h"
#include "kinetics/SeriesTimes.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>

namespace {

ImportOptions PanelOptions(SeriesField field, const ImportFieldTexts& texts) {
    try {
        return ImportOptionsFromFields(texts);
    } catch (const FieldError& error) {
        throw SeriesFieldError(field, error.what(), error.Field());
    }
}

// "time 60 s: " for a file that is one of several series files with their times, the first time it is
// given at (a file given twice fails the first time it is read); "" for any other.
std::string TimeOfFile(const SeriesRequest& request, const std::string& path) {
    if (request.seriesPaths.size() < 2 || !request.times || path == request.beforePath) {
        return {};
    }
    for (std::size_t i = 0; i < request.seriesPaths.size() && i < request.times->size(); ++i) {
        if (request.seriesPaths[i] == path) {
            return "time " + (*request.times)[i].text + " " +
                   std::string(TimeUnitName(request.timeUnit.value_or(TimeUnit::Second))) + ": ";
        }
    }
    return {};
}

std::string RangeText(const ImportedSpectrum& spectrum) {
    std::string text = CountText(spectrum.nm.size(), "point", "points");
    if (!spectrum.nm.empty()) {
        text += ", " + ValueText(spectrum.nm.front()) + " to " + ValueText(spectrum.nm.back()) + " nm";
    }
    return text;
}

} // namespace

SeriesRequest SeriesRequestFromFields(const SeriesFieldTexts& fields) {
    SeriesRequest request;
    request.beforePath = fields.beforePath;
    for (const std::string& path : fields.seriesPaths) {
        if (!TrimBlanks(path).empty()) {
            request.seriesPaths.push_back(path);
        }
    }
    if (!TrimBlanks(fields.times).empty()) {
        request.times = TimesFromList(fields.times);
        if (!request.times) {
            throw SeriesFieldError(
                SeriesField::Times,
                "Times takes numbers with '.' as their mark, separated by commas (0,30,60), "
                "not '" +
                    fields.times + "'");
        }
    }
    const std::string_view unit = TrimBlanks(fields.timeUnit);
    if (!unit.empty()) {
        request.timeUnit = TimeUnitFromName(unit);
        if (!request.timeUnit) {
            throw SeriesFieldError(SeriesField::TimeUnit,
                                   "The time unit is s, min or h, not '" + fields.timeUnit + "'");
        }
    }
    request.beforeOptions = PanelOptions(SeriesField::BeforeFields, fields.beforeFields);
    request.seriesOptions = PanelOptions(SeriesField::SeriesFields, fields.seriesFields);
    request.timesHint = "type them in the Times field, such as 0,30,60";
    return request;
}

Real WavelengthFromField(const std::string& text) {
    const std::string_view trimmed = TrimBlanks(text);
    Real value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() ||
        !std::isfinite(value) || !(value > 0)) {
        throw SeriesFieldError(SeriesField::AtNm,
                               "The wavelength takes a number of nm above 0, not '" + text + "'");
    }
    return value;
}

std::string SeriesTableRefusal(const SeriesRequest& request, const std::string& chosen) {
    const auto refusal = [&chosen](const std::string& what) {
        return chosen + ": this is " + what + ", which the series reads; choose another name";
    };
    if (chosen == request.beforePath || SameFile(chosen, request.beforePath)) {
        return refusal("the file before irradiation");
    }
    for (const std::string& path : request.seriesPaths) {
        if (chosen == path || SameFile(chosen, path)) {
            return refusal("a file of the series");
        }
    }
    return {};
}

void SeriesSession::ReadLight(const SeriesFieldTexts& fields) {
    try {
        switch (fields.light) {
        case SeriesLightKind::Wavelength:
            light = SeriesLight{std::nullopt, WavelengthFromField(fields.atNm)};
            lightText = "at " + ValueText(light->atNm) + " nm";
            break;
        case SeriesLightKind::WindowSource:
            if (!windowSource) {
                lightProblem = "The plot window has no light source: choose one there, or a file here, or "
                               "weigh at one wavelength.";
                break;
            }
            usedSource = windowSource;
            light = SeriesLight{usedSource->Spectrum(), 0};
            lightText = "under " + (windowSourceName.empty() ? std::string("the plot window's light source")
                                                             : windowSourceName);
            break;
        case SeriesLightKind::SourceFile: {
            if (TrimBlanks(fields.sourcePath).empty()) {
                throw SeriesFieldError(
                    SeriesField::SourcePath,
                    "Choose the light source file, or weigh by the plot window's source or at "
                    "one wavelength.");
            }
            RefuseFolder(fields.sourcePath);
            usedSource = ReadLightSourceFile(fields.sourcePath, ImportOptions{});
            lightNotes = usedSource->notes;
            light = SeriesLight{usedSource->Spectrum(), 0};
            lightText = "under " + std::string(SplitPath(fields.sourcePath).name);
            break;
        }
        }
    } catch (const SeriesFieldError& error) {
        fieldProblem = error.what();
        wrongField = error.Field();
    } catch (const std::exception& error) {
        Keep(error, fields.sourcePath, "", lightFailure, lightProblem);
    }
}

void SeriesSession::Update(const SeriesFieldTexts& fields) {
    fieldProblem.clear();
    wrongField.reset();
    wrongPanelField.reset();
    request.reset();
    input.reset();
    readProblem.clear();
    readFailure = {};
    light.reset();
    usedSource.reset();
    lightNotes.clear();
    lightProblem.clear();
    lightFailure = {};
    lightText.clear();
    result.reset();
    figuresProblem.clear();
    figuresFailure = {};

    std::optional<RegularGrid> grid;
    try {
        request = SeriesRequestFromFields(fields);
        if (!TrimBlanks(fields.grid).empty()) {
            try {
                grid = GridFromField(TrimBlanks(fields.grid));
            } catch (const FieldError& error) {
                throw SeriesFieldError(SeriesField::Grid, error.what(), error.Field());
            }
        }
    } catch (const SeriesFieldError& error) {
        request.reset();
        fieldProblem = error.what();
        wrongField = error.Field();
        wrongPanelField = error.PanelField();
        return;
    }

    // The series is read whatever the light says, so that the dialog shows what it holds.
    if (request->beforePath.empty()) {
        readProblem = "Choose the file before irradiation.";
    } else {
        // A file that cannot be read is named: the I/O error's message names none.
        std::string reading;
        try {
            input = ReadSeriesInput(*request, [&reading](const std::string& path) {
                reading = path;
                // A folder reads as "access denied" (EISDIR): said as what it is instead.
                RefuseFolder(path);
                std::string bytes = ReadFileBytes(path);
                reading.clear();
                return bytes;
            });
        } catch (const std::exception& error) {
            // The file that failed: the one being read, or the one whose reading the import refused.
            const auto* refused = dynamic_cast<const ImportError*>(&error);
            const std::string file = !reading.empty()     ? reading
                                     : refused != nullptr ? refused->FileName()
                                                          : "";
            Keep(error, file, file.empty() ? std::string() : TimeOfFile(*request, file), readFailure,
                 readProblem);
        }
    }
    ReadLight(fields);
    if (!input || !light) {
        return;
    }
    try {
        result = SeriesFigures(input->before, input->beforeName, input->series, grid, *light);
    } catch (const std::exception& error) {
        // The import's messages name their file; any other is of the run, as the batch command names it.
        const bool named = dynamic_cast<const ImportError*>(&error) != nullptr;
        Keep(error, named ? std::string() : input->beforeName, "", figuresFailure, figuresProblem);
    }
}

std::vector<std::string> SeriesSession::DetectedLines() const {
    std::vector<std::string> lines;
    if (!input) {
        return lines;
    }
    lines.push_back("before: " + input->beforeName + ": " + RangeText(input->before));
    const std::string unit(TimeUnitName(input->unit));
    for (const TimedSpectrum& timed : input->series) {
        lines.push_back(timed.timeText + " " + unit + ": " + timed.name + ": " + RangeText(timed.spectrum));
    }
    return lines;
}

void SeriesSession::Keep(const std::exception& error, const std::string& file, const std::string& time,
                         Failure& failure, std::string& problem) {
    failure.text = DescribeFailure(error);
    failure.where = file.empty() ? std::string() : file + ": " + time;
    // A message that names the file itself (an import's) has it once, the time after it.
    for (std::string* text : {&failure.text.message, &failure.text.meaning}) {
        if (!file.empty() && text->rfind(file + ": ", 0) == 0) {
            text->erase(0, file.size() + 2);
        }
    }
    problem = failure.where + failure.text.message;
}

std::vector<std::string> SeriesSession::ProblemLines(bool readsJapanese) const {
    const bool lightField = wrongField == SeriesField::AtNm || wrongField == SeriesField::SourcePath;
    const std::string none;
    const Failure noFailure;
    const std::pair<const std::string*, const Failure*> problems[] = {
        {lightField ? &none : &fieldProblem, &noFailure},
        {&readProblem, &readFailure},
        {lightField ? &fieldProblem : &none, &noFailure},
        {&lightProblem, &lightFailure},
        {&figuresProblem, &figuresFailure},
    };
    std::vector<std::string> lines;
    for (const auto& [problem, failure] : problems) {
        if (problem->empty()) {
            continue;
        }
        lines.push_back(*problem);
        const std::string meaning =
            ErrorMeaningLine(failure->text.message, failure->text.meaning, readsJapanese);
        if (!meaning.empty()) {
            lines.push_back(failure->where + meaning);
        }
    }
    return lines;
}

std::vector<std::string> SeriesSession::NoteLines() const {
    std::vector<std::string> lines;
    if (input) {
        for (const SeriesNote& note : input->notes) {
            lines.push_back(note.file.empty() ? note.text : note.file + ": " + note.text);
        }
    }
    for (const std::string& note : lightNotes) {
        lines.push_back("light source: " + note);
    }
    if (result) {
        lines.insert(lines.end(), result->notes.begin(), result->notes.end());
    }
    return lines;
}

std::vector<std::string> SeriesWarnings(const SeriesResult& result, char mark) {
    std::vector<std::string> warnings;
    for (const SeriesLine& line : result.lines) {
        // Decided on the figures as they are, told with the figures as the window shows them.
        if (SeriesLineWarning(line, mark).empty()) {
            continue;
        }
        SeriesLine shown = line;
        for (Real* value : {&shown.pigment, &shown.solution, &shown.effect, &shown.doubts.fallingFrom,
                            &shown.doubts.fallingTo}) {
            *value = ShownValue(*value);
        }
        warnings.push_back("time " + line.timeText + ": " + SeriesLineWarning(shown, mark));
    }
    return warnings;
}
