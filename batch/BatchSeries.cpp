// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchSeries.h"

#include "analysis/Errors.h"
#include "analysis/SourceWeighting.h"
#include "batch/BatchImport.h"
#include "batch/BatchInputs.h"
#include "batch/BatchWeighted.h"
#include "batch/ErrorText.h"
#include "files/SafeFileWriter.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/LightSource.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

ImportPlan ReadSeriesPlan(const BatchArguments& args) {
    // The import's options read as for two inputs: --columns names the columns of each spectrum, never a
    // column at saturation of the before file.
    BatchArguments importArgs = args;
    importArgs.inputs.resize(2);
    return ReadImportPlan(importArgs);
}

SeriesRequest SeriesRequestOf(const BatchArguments& args, const ImportPlan& plan) {
    SeriesRequest request;
    request.beforePath = args.inputs.front();
    request.seriesPaths.assign(args.inputs.begin() + 1, args.inputs.end());
    request.beforeOptions = plan.before;
    request.seriesOptions = plan.after;
    request.timesHint = "give the times with --times T1,T2,...";
    if (request.seriesPaths.size() < 2) {
        // Every spectrum of one series file is a time: a choice among them has no use.
        for (const auto& [option, value] : args.importOptions) {
            if ((option == "--spectrum" || option == "--block") && value.starts_with("after:")) {
                std::string problem = "every spectrum of the series is a time: ";
                problem.append(option).append(" '").append(value);
                problem += "' has no use without several series files";
                throw UsageError(problem);
            }
        }
        request.seriesOptions.spectrum = {};
    }
    if (!args.times.empty()) {
        request.times = TimesFromList(args.times);
        if (!request.times) {
            throw UsageError("--times takes numbers with \".\" as decimal mark, separated by commas, not '" +
                             args.times + "'");
        }
        const std::size_t files = request.seriesPaths.size();
        if (files > 1 && request.times->size() != files) {
            // The times are the series' only: one too many has most likely counted the before file.
            throw UsageError(
                "--times gives " + CountText(request.times->size(), "time", "times") + " for " +
                std::to_string(files) + " series files" +
                (request.times->size() == files + 1
                     ? ": the first file is the before spectrum, which takes no time (it is time 0)"
                     : ""));
        }
    }
    if (!args.timeUnit.empty()) {
        request.timeUnit = TimeUnitFromName(args.timeUnit);
        if (!request.timeUnit) {
            throw UsageError("--time-unit takes s, min or h, not '" + args.timeUnit + "'");
        }
    }
    return request;
}

Real WavelengthOf(const std::string& text) {
    const std::optional<Real> nm = TimeFromText(text);
    if (!nm || !(*nm > 0) || !std::isfinite(*nm)) {
        throw UsageError("--at takes a wavelength in nm above 0, with \".\" as decimal mark, not '" + text +
                         "'");
    }
    return *nm;
}

int RunSeries(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    const ImportPlan plan = ReadSeriesPlan(args);
    const SeriesRequest request = SeriesRequestOf(args, plan);
    SeriesLight light;
    if (!args.at.empty()) {
        light.atNm = WavelengthOf(args.at);
    }
    const ImportOptions sourceOptions = ReadSourceOptions(args);
    CheckStandardInputOnce(InputsAndSource(args));

    // The source's values, which light.source views, live as long as the command.
    std::optional<LightSource> source;
    if (!args.source.empty()) {
        source = ReadBatchSource(args, sourceOptions, errors);
        if (!source) {
            return 1;
        }
        light.source = source->Spectrum();
    }

    // The file named in a line for an error that does not name its file itself.
    std::string current = request.beforePath;
    bool outputOpened = false;
    try {
        SeriesInput input = ReadSeriesInput(request, [&](const std::string& name) {
            current = name;
            return InputBytes(name);
        });
        current = request.beforePath;
        for (const SeriesNote& note : input.notes) {
            std::fprintf(errors, "%s\n", NoteLine(note.file, note.text).c_str());
        }
        const SeriesResult result =
            SeriesFigures(input.before, input.beforeName, std::move(input.series), plan.grid, light);
        for (const std::string& note : result.notes) {
            std::fprintf(errors, "%s\n", NoteLine(input.beforeName, note).c_str());
        }
        if (light.source && !result.lines.empty()) {
            // Every time shares one range, so the share of the source outside it is one figure.
            WeightedFigures figures;
            figures.fromNm = result.fromNm;
            figures.toNm = result.toNm;
            figures.outsidePercent = result.lines.front().outsidePercent;
            const std::string warning = OutsideWarning(figures, args.decimalMark);
            if (!warning.empty()) {
                std::fprintf(errors, "%s\n", NoteLine(input.beforeName, warning).c_str());
            }
        }
        // What the figures of each time cannot rest on, with the time; with --strict, the run fails.
        bool impossible = false;
        for (const SeriesLine& line : result.lines) {
            const std::string where = input.beforeName + ": time " + line.timeText;
            const std::string warning = SeriesLineWarning(line, args.decimalMark);
            if (!warning.empty()) {
                impossible = true;
                const std::string said = args.strict ? std::string(where).append(": ").append(warning)
                                                     : WarningLine(where, warning);
                std::fprintf(errors, "%s\n", said.c_str());
            }
            const std::string note = SeriesLineNote(line, args.decimalMark);
            if (!note.empty()) {
                std::fprintf(errors, "%s\n", NoteLine(where, note).c_str());
            }
        }
        if (impossible && args.strict) {
            return 1;
        }
        outputOpened = true;
        std::optional<SafeFileWriter> file;
        OpenBatchOutput(file, args.output, standardOutput);
        file->Write(SeriesTableText(result, light.source.has_value(), args.decimalMark, "\r\n"));
        file->Close();
        return 0;
    } catch (const ImportError& error) {
        std::fprintf(errors, "%s\n", error.Message().c_str());
    } catch (const std::exception& error) {
        std::string line = current + ": ";
        if (outputOpened && !args.output.empty() && dynamic_cast<const IoError*>(&error) != nullptr) {
            line = args.output + ": ";
        }
        std::fprintf(errors, "%s%s\n", line.c_str(), DescribeError(error).c_str());
    }
    return 1;
}
