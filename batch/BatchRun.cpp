// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRun.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/ResultsFill.h"
#include "analysis/StringGrid.h"
#include "analysis/WholeNumberText.h"
#include "batch/ErrorText.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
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

// Standard input copied to a temporary file: the reader reads its file twice.
class StandardInputCopy {
  public:
    StandardInputCopy() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/absinhib-batch-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            ThrowIoError(errno, path);
        }
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0 || ::write(fd, buffer, static_cast<std::size_t>(got)) != got) {
                const int err = got < 0 ? errno : (got == 0 ? 0 : EIO);
                ::close(fd);
                if (err != 0) {
                    ::unlink(path.c_str());
                    ThrowIoError(err, "-");
                }
                return;
            }
        }
    }
    ~StandardInputCopy() { ::unlink(path.c_str()); }
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    std::string path;
};

// A line on standard error while the inputs run, rewritten in place and wiped at the end; only when standard
// error is a terminal, so that logs and pipes never see it. Several inputs count inputs:
//   absinhib-batch: 12/40 inputs
// and one large input says which step it is at:
//   absinhib-batch: big.txt: reading and computing
class Progress {
  public:
    Progress(std::FILE* errors, std::size_t total)
        : errors(errors), total(total), terminal(::isatty(::fileno(errors)) == 1) {
        if (total > ShownFromInputs && terminal) {
            Show("%zu/%zu inputs", done, total);
        }
    }

    void InputDone() {
        const std::lock_guard<std::mutex> lock(mutex);
        ++done;
        if (total > ShownFromInputs && terminal) {
            Show("%zu/%zu inputs", done, total);
        }
    }

    // The only input, `input`, of `bytes` bytes, is at `step`.
    void Step(const std::string& input, std::int64_t bytes, const char* step) {
        if (total == 1 && terminal && bytes >= ShownFromBytes) {
            const std::lock_guard<std::mutex> lock(mutex);
            Show("%s: %s", input.c_str(), step);
        }
    }

    void Finish() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (shown) {
            std::fputs("\r\033[K", errors);
            std::fflush(errors);
            shown = false;
        }
    }

  private:
    static constexpr std::size_t ShownFromInputs = 3;
    // About 300,000 lines: a second or so of work.
    static constexpr std::int64_t ShownFromBytes = std::int64_t{8} << 20;

    template <class... Values> void Show(const char* format, Values... values) {
        std::fputs("\rabsinhib-batch: ", errors);
        std::fprintf(errors, format, values...);
        std::fputs("\033[K", errors);
        std::fflush(errors);
        shown = true;
    }

    std::mutex mutex;
    std::FILE* errors;
    std::size_t total;
    std::size_t done = 0;
    bool terminal;
    bool shown = false;
};

// SetChunkThreads for as long as the object lives.
class ChunkThreadsChoice {
  public:
    explicit ChunkThreadsChoice(unsigned count) : replaced(SetChunkThreads(count)) {}
    ~ChunkThreadsChoice() { SetChunkThreads(replaced); }
    ChunkThreadsChoice(const ChunkThreadsChoice&) = delete;
    ChunkThreadsChoice& operator=(const ChunkThreadsChoice&) = delete;

  private:
    unsigned replaced;
};

std::int64_t FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// Runs one input through the window's open command and export; returns its error line, or nothing when it
// succeeded. The open checks every row before anything is written, so a failing input writes nothing, not
// even to standard output.
std::optional<std::string> RunOne(const BatchArguments& args, const ResampleSettings& settings,
                                  const Job& job, int standardOutput, const std::string& standardInputPath,
                                  Progress& progress) {
    std::int32_t row = 0;
    bool outputOpened = false; // from here on an I/O error is the output's
    try {
        SpectrumData data;
        data.SpectrumFileName = job.input == "-" ? standardInputPath : job.input;
        const std::int64_t bytes = FileBytes(data.SpectrumFileName);
        progress.Step(job.input, bytes, "reading and computing");
        // The grid as the window starts with it, so that every byte comes out as the window writes it.
        StringGrid grid(21, 21);
        LoadSpectrumFile(data, grid, &row);
        row = 0;
        progress.Step(job.input, bytes, "writing");
        std::optional<SafeFileWriter> file;
        outputOpened = true;
        if (job.outputPath.empty()) {
            file.emplace(standardOutput, "-");
        } else {
            file.emplace(job.outputPath);
        }
        if (args.command == BatchArguments::Command::Table) {
            WriteFullTable(grid, *file);
        } else {
            WriteResampledTable(grid, *file, settings);
        }
        file->Close();
        return std::nullopt;
    } catch (const std::exception& error) {
        std::string line = job.input + ": ";
        if (outputOpened && dynamic_cast<const IoError*>(&error) != nullptr) {
            line += job.outputPath.empty() ? std::string() : job.outputPath + ": ";
        } else if (row > 0) {
            line += "row " + std::to_string(row) + ": ";
        }
        return line + DescribeError(error);
    }
}

} // namespace

int RunBatch(const BatchArguments& args, int standardOutput, std::FILE* errors) {
    // Every input reads the mark on its own thread (the open's texts, the numbers of both exports): it is
    // set here, before any input starts, and stays as it is until the last has ended.
    SetDecimalMark(args.decimalMark);
    const ResampleSettings settings = ReadSettings(args);

    std::vector<Job> jobs;
    // Several inputs, an existing folder, or a name ending in "/" (made when missing) take one file an input.
    const bool intoFolder = !args.output.empty() &&
                            (args.inputs.size() > 1 || args.output.back() == '/' || IsFolder(args.output));
    if (args.output.empty() && args.inputs.size() > 1) {
        throw UsageError("several inputs need -o FOLDER");
    }
    std::map<std::string, std::string> names;
    int standardInputs = 0;
    for (const std::string& input : args.inputs) {
        standardInputs += input == "-" ? 1 : 0;
        std::string output = args.output;
        if (intoFolder) {
            const std::string name = OutputName(input);
            if (const auto [at, fresh] = names.emplace(name, input); !fresh) {
                std::string message = "'";
                message.append(at->second)
                    .append("' and '")
                    .append(input)
                    .append("' would both be written to ");
                throw UsageError(message.append(name));
            }
            output = args.output + (args.output.back() == '/' ? "" : "/") + name;
        }
        jobs.push_back({input, output});
    }
    if (standardInputs > 1) {
        throw UsageError("standard input (-) can be read only once");
    }
    if (intoFolder && !IsFolder(args.output) && ::mkdir(args.output.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(errors, "%s: %s\n", args.output.c_str(),
                     DescribeError(IoErrorFromErrno(errno, args.output)).c_str());
        return 1;
    }

    std::optional<StandardInputCopy> standardInput;
    if (standardInputs > 0) {
        try {
            standardInput.emplace();
        } catch (const std::exception& error) {
            std::fprintf(errors, "-: %s\n", DescribeError(error).c_str());
            return 1;
        }
    }
    const std::string standardInputPath = standardInput ? standardInput->path : std::string();

    std::vector<std::optional<std::string>> failures(jobs.size());
    Progress progress(errors, jobs.size());
    const unsigned allowed = args.jobs > 0 ? static_cast<unsigned>(args.jobs) : ChunkThreads();
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(jobs.size(), allowed));
    // One input alone gets every allowed thread for its rows; several share them out one input a thread.
    // Chosen here, before any input starts, and put back when the last has ended.
    const ChunkThreadsChoice chunkThreads(jobs.size() == 1 ? allowed : 1);
    RunInAnyOrder(jobs.size(), threads, SetupArithmetic, [&](std::size_t i) {
        failures[i] = RunOne(args, settings, jobs[i], standardOutput, standardInputPath, progress);
        progress.InputDone();
    });

    progress.Finish();
    int status = 0;
    for (const auto& failure : failures) {
        if (failure) {
            std::fprintf(errors, "%s\n", failure->c_str());
            status = 1;
        }
    }
    return status;
}
