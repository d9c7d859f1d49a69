// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRun.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/StringGrid.h"
#include "analysis/WholeNumberText.h"
#include "batch/BatchInputs.h"
#include "batch/ErrorText.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Where one input's output goes: a file, or the given descriptor when path is empty.
struct Job {
    std::string input;
    std::string outputPath;
};

// "data/run1.txt" -> "run1.tsv"   "-" -> "stdin.tsv"   "notes" -> "notes.tsv"
std::string OutputName(const std::string& input) {
    if (input == "-") {
        return "stdin.tsv";
    }
    std::string name(SplitPath(input).name);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name + ".tsv";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Several inputs, an existing folder, or a name ending in "/" (made when missing) take one file an input.
bool IntoFolder(const BatchArguments& args) {
    return !args.output.empty() &&
           (args.inputs.size() > 1 || args.output.back() == '/' || IsFolder(args.output));
}

ResampleSettings ReadSettings(const BatchArguments& args) {
    ResampleSettings settings;
    const auto field = [](const char* option, const std::string& text) {
        try {
            return TextToNumber(text);
        } catch (const ConversionError& error) {
            throw UsageError(std::string(option) + ": " + DescribeError(error));
        }
    };
    settings.Initial = field("--from", args.from);
    settings.Final = field("--to", args.to);
    // The interval field's syntax, and its limits as leaving the field applies them. A text that the field
    // would read as its minimum is refused here: a script that passes one has a mistake in it.
    const std::optional<std::int32_t> step = WholeNumberFromText(args.step);
    if (!step) {
        throw UsageError("--step: '" + args.step + "' is not a whole number");
    }
    settings.Step = std::clamp(*step, ResampleSettings::StepMinimum, ResampleSettings::StepMaximum);
    return settings;
}

// Runs one input through the window's open command and export; reports its error line when it failed. The
// open checks every row before anything is written, so a failing input writes nothing, not even to standard
// output.
InputReport RunOne(const BatchArguments& args, const ResampleSettings& settings, const Job& job,
                   const std::string& path, int standardOutput, Progress& progress) {
    std::int32_t row = 0;
    bool outputOpened = false; // from here on an I/O error is the output's
    try {
        SpectrumData data;
        // The grid as the window starts with it, so that every byte comes out as the window writes it.
        StringGrid grid(21, 21);
        const std::int64_t bytes = OpenInput(job.input, path, data, grid, row, progress);
        progress.Step(job.input, bytes, "writing");
        std::optional<SafeFileWriter> file;
        outputOpened = true;
        OpenBatchOutput(file, job.outputPath, standardOutput);
        if (args.command == BatchArguments::Command::Table) {
            WriteFullTable(grid, *file);
        } else {
            WriteResampledTable(grid, *file, settings);
        }
        file->Close();
        return {};
    } catch (const std::exception& error) {
        const bool outputFailed = outputOpened && dynamic_cast<const IoError*>(&error) != nullptr;
        const std::string where =
            outputFailed && !job.outputPath.empty() ? job.input + ": " + job.outputPath : job.input;
        return {true, {InputErrorLine(where, row, error)}};
    }
}

} // namespace

std::vector<std::string> BatchOutputPaths(const BatchArguments& args) {
    if (args.output.empty() && args.inputs.size() > 1) {
        throw UsageError("several inputs need -o FOLDER");
    }
    if (!IntoFolder(args)) {
        return std::vector<std::string>(args.inputs.size(), args.output);
    }
    std::vector<std::string> outputs;
    std::map<std::string, std::string> names;
    for (const std::string& input : args.inputs) {
        const std::string name = OutputName(input);
        if (const auto [at, fresh] = names.emplace(name, input); !fresh) {
            std::string message = "'";
            message.append(at->second).append("' and '").append(input).append("' would both be written to ");
            throw UsageError(message.append(name));
        }
        outputs.push_back(args.output + (args.output.back() == '/' ? "" : "/") + name);
    }
    return outputs;
}

int RunBatch(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    // Every input reads the mark on its own thread (the open's texts, the numbers of both exports): it is
    // set here, before any input starts, and stays as it is until the last has ended.
    SetDecimalMark(args.decimalMark);
    const ResampleSettings settings = ReadSettings(args);

    const bool intoFolder = IntoFolder(args);
    const std::vector<std::string> outputs = BatchOutputPaths(args);
    CheckStandardInputOnce(args.inputs);
    bool folderMade = false;
    if (intoFolder && !IsFolder(args.output)) {
        if (::mkdir(args.output.c_str(), 0777) == 0) {
            folderMade = true;
        } else if (errno != EEXIST) {
            std::fprintf(errors, "%s: %s\n", args.output.c_str(),
                         DescribeError(IoErrorFromErrno(errno, args.output)).c_str());
            return 1;
        }
    }

    const int status = RunInputs(
        args.inputs, args.jobs, errors, [&](std::size_t i, const std::string& path, Progress& progress) {
            return RunOne(args, settings, {args.inputs[i], outputs[i]}, path, standardOutput, progress);
        });
    // A command that wrote nothing leaves no folder behind either; rmdir removes only an empty one.
    if (folderMade && status != 0) {
        ::rmdir(args.output.c_str());
    }
    return status;
}
