// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/SeriesSession.h"

#include "analysis/Errors.h"
#include "files/FileIdentity.h"
#include "files/FilePath.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/LightSource.h"
#include "import/SeriesTimes.h"
#include "import/SpectrumImport.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>

namespace {

ImportOptions PanelOptions(SeriesField field, const ImportFieldTexts& texts) {
    try {
        return ImportOptionsFromFields(texts);
    } catch (const FieldError& error) {
        throw SeriesFieldError(field, error.what());
    }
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
        lightProblem = DescribeFailure(error).message;
        if (lightProblem.rfind(fields.sourcePath, 0) != 0) {
            lightProblem = fields.sourcePath + ": " + lightProblem;
        }
    }
}

void SeriesSession::Update(const SeriesFieldTexts& fields) {
    fieldProblem.clear();
    wrongField.reset();
    request.reset();
    input.reset();
    readProblem.clear();
    light.reset();
    usedSource.reset();
    lightNotes.clear();
    lightProblem.clear();
    lightText.clear();
    result.reset();
    figuresProblem.clear();

    std::optional<RegularGrid> grid;
    try {
        request = SeriesRequestFromFields(fields);
        if (!TrimBlanks(fields.grid).empty()) {
            try {
                grid = GridFromField(TrimBlanks(fields.grid));
            } catch (const FieldError& error) {
                throw SeriesFieldError(SeriesField::Grid, error.what());
            }
        }
    } catch (const SeriesFieldError& error) {
        request.reset();
        fieldProblem = error.what();
        wrongField = error.Field();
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
                std::string bytes = ReadFileBytes(path);
                reading.clear();
                return bytes;
            });
        } catch (const std::exception& error) {
            readProblem = DescribeFailure(error).message;
            if (!reading.empty() && readProblem.rfind(reading, 0) != 0) {
                readProblem = reading + ": " + readProblem;
            }
        }
    }
    ReadLight(fields);
    if (!input || !light) {
        return;
    }
    try {
        result = SeriesFigures(input->before, input->beforeName, input->series, grid, *light);
    } catch (const std::exception& error) {
        figuresProblem = DescribeFailure(error).message;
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
