#include "batch/BatchRun.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsTable.h"
#include "analysis/StringGrid.h"
#include "batch/ErrorText.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"
#include "export/TextFileWriter.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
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
    std::string name = input.substr(input.find_last_of('/') + 1);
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
    int step = 0;
    const auto [end, error] = std::from_chars(args.step.data(), args.step.data() + args.step.size(), step);
    if (error != std::errc() || end != args.step.data() + args.step.size() || step < 1 || step > 10000) {
        throw UsageError("--step takes a whole number from 1 to 10000, not '" + args.step + "'");
    }
    settings.Step = step;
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

// The whole table of one spectrum, streamed: the rows go from the arrays to the writer one at a time, so
// that no row's texts are kept. The bytes are those of the window's grid after the open (header row, then
// rows 1 to LineCount, ten cells each). Written to standard output, whose bytes cannot be taken back, the
// rows' arithmetic is checked first, so that a failing row writes nothing there either.
void StreamTable(const SpectrumData& data, TextFileWriter& file, bool checkFirst, std::int32_t& row) {
    file.WriteLine(ResultHeaderTexts());
    const auto last = static_cast<std::size_t>(data.LineCount);
    if (checkFirst) {
        for (std::size_t k = 1; k <= last; ++k) {
            row = static_cast<std::int32_t>(k);
            ResultRow::Check(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
        }
    }
    ResultRow texts;
    for (std::size_t k = 1; k <= last; ++k) {
        row = static_cast<std::int32_t>(k);
        texts.Make(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
        file.WriteLine(texts.Texts());
    }
}

// Runs one input; returns its error line, or nothing when it succeeded.
std::optional<std::string> RunOne(const BatchArguments& args, const ResampleSettings& settings,
                                  const Job& job, int standardOutput, const std::string& standardInputPath) {
    std::int32_t row = 0;
    bool outputOpened = false; // from here on an I/O error is the output's
    try {
        SpectrumData data;
        data.SpectrumFileName = job.input == "-" ? standardInputPath : job.input;
        std::optional<TextFileWriter> file;
        const auto openOutput = [&] {
            outputOpened = true;
            if (job.outputPath.empty()) {
                file.emplace(standardOutput, "-");
            } else {
                file.emplace(job.outputPath);
            }
        };
        if (args.command == BatchArguments::Command::Table) {
            data.LineCount = CountSpectrumLines(data.SpectrumFileName);
            ResizeSpectrumArrays(data, data.LineCount);
            ReadSpectrumRows(data.SpectrumFileName, data, &row);
            row = 0;
            openOutput();
            StreamTable(data, *file, job.outputPath.empty(), row);
        } else {
            // The grid as the window starts with it, so that every byte comes out as the window writes it.
            StringGrid grid(21, 21);
            LoadSpectrumFile(data, grid, &row);
            row = 0;
            openOutput();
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

// A line "absinhib-batch: 12/40 inputs" on standard error while many inputs run, rewritten in place and
// wiped at the end; only when standard error is a terminal, so logs and pipes never see it.
class Progress {
  public:
    Progress(std::FILE* errors, std::size_t total)
        : errors(errors), total(total), shown(total > ShownFrom && ::isatty(::fileno(errors)) == 1) {
        Show();
    }

    void Done() {
        const std::lock_guard<std::mutex> lock(mutex);
        ++done;
        Show();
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
    static constexpr std::size_t ShownFrom = 3;

    void Show() {
        if (shown) {
            std::fprintf(errors, "\rabsinhib-batch: %zu/%zu inputs", done, total);
            std::fflush(errors);
        }
    }

    std::mutex mutex;
    std::FILE* errors;
    std::size_t total;
    std::size_t done = 0;
    bool shown;
};

} // namespace

int RunBatch(const BatchArguments& args, int standardOutput, std::FILE* errors) {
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
    std::atomic<std::size_t> next{0};
    Progress progress(errors, jobs.size());
    const auto worker = [&] {
        // Each thread has its own floating-point control words.
        SetupArithmetic();
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            failures[i] = RunOne(args, settings, jobs[i], standardOutput, standardInputPath);
            progress.Done();
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads =
        std::min<std::size_t>(jobs.size(), args.jobs > 0 ? static_cast<std::size_t>(args.jobs) : cores);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : pool) {
        thread.join();
    }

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
