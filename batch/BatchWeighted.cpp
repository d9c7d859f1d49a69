// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchWeighted.h"

#include "analysis/Errors.h"
#include "analysis/FigureChecks.h"
#include "analysis/NumberText.h"
#include "analysis/SourceWeighting.h"
#include "analysis/StringGrid.h"
#include "batch/BatchImport.h"
#include "batch/BatchInputs.h"
#include "batch/ErrorText.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"
#include "import/ImportError.h"
#include "import/LightSource.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// Opens one input and weighs its table by the source into `line`; reports its error line when it failed,
// or the outside share's warning.
InputReport WeighOne(const std::string& input, const std::string& path, const SourceSpectrum& source,
                     char mark, bool strict, std::optional<std::string>& line, Progress& progress) {
    std::int32_t row = 0;
    try {
        SpectrumData data;
        // The figures read the numbers alone: a row that the table could not compute (a sample clear at
        // saturation) weighs by its limit, and one outside the source's range is never computed.
        OpenInputNumbers(input, path, data, row, progress);
        const WeightedFigures figures = WeighBySource(data, source);
        const auto rows = [&](const std::vector<Real>& column) {
            return std::span<const Real>(column).subspan(1, static_cast<std::size_t>(data.LineCount));
        };
        const TableDoubts doubts = DoubtsOf(rows(data.WavelengthData), rows(data.AbsIniData),
                                            rows(data.AbsSatData), figures.fromNm, figures.toNm);
        InputReport report;
        const std::string warning = FigureWarning(figures, doubts, mark);
        if (!warning.empty()) {
            report.lines.push_back(strict ? input + ": " + warning : WarningLine(input, warning));
        }
        if (strict && !warning.empty()) {
            report.failed = true;
            return report;
        }
        line = WeightedFiguresLine(input, figures, mark);
        for (const std::string& note : {OutsideWarning(figures, mark), NoisyZeroNote(doubts, mark)}) {
            if (!note.empty()) {
                report.lines.push_back(NoteLine(input, note));
            }
        }
        return report;
    } catch (const std::exception& error) {
        return {true, {InputErrorLine(input, row, error)}};
    }
}

} // namespace

std::vector<std::string> InputsAndSource(const BatchArguments& args) {
    std::vector<std::string> files = args.inputs;
    if (!args.source.empty()) {
        files.push_back(args.source);
    }
    return files;
}

std::optional<LightSource> ReadBatchSource(const BatchArguments& args, const ImportOptions& options,
                                           std::FILE* errors) {
    try {
        // Standard input for "-", as for an input.
        LightSource source =
            ReadLightSource(InputBytes(args.source), args.source, options, args.sourceQuantity);
        for (const std::string& note : source.notes) {
            std::fprintf(errors, "%s\n", NoteLine(args.source, note).c_str());
        }
        return source;
    } catch (const ImportError& error) {
        std::fprintf(errors, "%s\n", error.Message().c_str());
    } catch (const std::exception& error) {
        std::fprintf(errors, "%s: %s\n", args.source.c_str(), DescribeError(error).c_str());
    }
    return std::nullopt;
}

int RunWeighted(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    // Every input reads the mark on its own thread (the open's texts): it is set here, before any input
    // starts, and stays as it is until the last has ended.
    SetDecimalMark(args.decimalMark);
    const ImportOptions sourceOptions = ReadSourceOptions(args);
    CheckStandardInputOnce(InputsAndSource(args));

    const std::optional<LightSource> source = ReadBatchSource(args, sourceOptions, errors);
    if (!source) {
        return 1;
    }

    std::vector<std::optional<std::string>> lines(args.inputs.size());
    int status = RunInputs(args.inputs, args.jobs, errors,
                           [&](std::size_t i, const std::string& path, Progress& progress) {
                               return WeighOne(args.inputs[i], path, source->Spectrum(), args.decimalMark,
                                               args.strict, lines[i], progress);
                           });

    // Without a line of figures, a file named by -o keeps its bytes (or stays absent); standard output still
    // gets the header line, so that a pipeline reads a table of no rows.
    if (!args.output.empty() &&
        std::none_of(lines.begin(), lines.end(), [](const auto& line) { return line.has_value(); })) {
        return status;
    }
    const std::string outputName = args.output.empty() ? "standard output" : args.output;
    try {
        std::optional<SafeFileWriter> file;
        OpenBatchOutput(file, args.output, standardOutput);
        file->Write(WeightedFiguresHeader());
        file->Write("\r\n");
        for (const auto& line : lines) {
            if (line) {
                file->Write(*line);
                file->Write("\r\n");
            }
        }
        file->Close();
    } catch (const std::exception& error) {
        std::fprintf(errors, "%s: %s\n", outputName.c_str(), DescribeError(error).c_str());
        status = 1;
    }
    return status;
}
