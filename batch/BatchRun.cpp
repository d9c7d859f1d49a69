#include "batch/BatchRun.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsTable.h"
#include "analysis/StringGrid.h"
#include "analysis/WholeNumberText.h"
#include "batch/ErrorText.h"
#include "batch/OrderedChunks.h"
#include "export/ResampledExport.h"
#include "export/TextFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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
// and one large input counts its rows while they are computed:
//   absinhib-batch: big.txt: 45%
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

    // Rows `rowsDone` of `rows` of the only input are done.
    void RowsDone(const std::string& input, std::size_t rowsDone, std::size_t rows) {
        if (total == 1 && terminal && rows >= ShownFromRows) {
            const std::lock_guard<std::mutex> lock(mutex);
            const std::size_t percent = rowsDone * 100 / rows;
            if (percent != shownPercent) {
                Show("%s: %zu%%", input.c_str(), percent);
                shownPercent = percent;
            }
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
    static constexpr std::size_t ShownFromRows = 100000;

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
    std::size_t shownPercent = 0;
    bool terminal;
    bool shown = false;
};

// Rows are computed in chunks of this many, on several threads when one input has the cores to itself.
constexpr std::size_t ChunkRows = 16384;

// Row `row`'s arithmetic failed with `error`.
struct RowFailure {
    std::int32_t row;
    std::exception_ptr error;
};

// What one input is computed with.
struct RowWork {
    const SpectrumData& data;
    unsigned threads;
    Progress& progress;
    const std::string& input;

    std::size_t Rows() const { return static_cast<std::size_t>(std::max(data.LineCount, 0)); }
    std::size_t Chunks() const { return (Rows() + ChunkRows - 1) / ChunkRows; }

    // Runs f(row) for the rows 1 .. LineCount of chunk i, turning a fault into a RowFailure.
    template <class F> void ForRows(std::size_t i, F f) const {
        const std::size_t last = std::min(Rows(), (i + 1) * ChunkRows);
        std::size_t k = i * ChunkRows + 1;
        try {
            for (; k <= last; ++k) {
                f(k);
            }
        } catch (const AppError&) {
            throw RowFailure{static_cast<std::int32_t>(k), std::current_exception()};
        }
    }

    template <class Result, class Produce, class Consume> void Run(Produce produce, Consume consume) const {
        std::size_t chunksDone = 0;
        RunInOrder<Result>(Chunks(), threads, SetupArithmetic, produce, [&](Result&& result) {
            consume(std::move(result));
            ++chunksDone;
            progress.RowsDone(input, std::min(Rows(), chunksDone * ChunkRows), Rows());
        });
    }

    // Every row's arithmetic, without texts: throws the first failing row's RowFailure.
    void CheckRows() const {
        Run<bool>(
            [&](std::size_t i) {
                ForRows(i, [&](std::size_t k) {
                    ResultRow::Check(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
                });
                return true;
            },
            [](bool) {});
    }
};

// The whole table of one spectrum, streamed: chunks of rows become text and go to the writer in row order,
// so that no more than a few chunks' texts are ever kept. The bytes are those of the window's grid after the
// open (header row, then rows 1 to LineCount, ten cells each). Written to standard output, whose bytes cannot
// be taken back, the rows' arithmetic is checked first, so that a failing row writes nothing there either.
void StreamTable(const RowWork& work, TextFileWriter& file, bool checkFirst) {
    if (checkFirst) {
        work.CheckRows();
    }
    file.WriteLine(ResultHeaderTexts());
    const SpectrumData& data = work.data;
    work.Run<std::string>(
        [&](std::size_t i) {
            std::string text;
            text.reserve(ChunkRows * 160);
            ResultRow row;
            work.ForRows(i, [&](std::size_t k) {
                row.Make(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
                TextFileWriter::AppendLine(text, row.Texts());
            });
            return text;
        },
        [&](std::string&& text) { file.Write(text); });
}

// The rows of one spectrum that the resampled table keeps, in row order. Every row's arithmetic is checked
// first, as the window's open does before anything can be saved, and only then does an error of the
// selection count (a wavelength text that does not read back as a number, a span that overflows).
std::vector<std::size_t> SelectResampledRows(const RowWork& work, const ResampleSettings& settings) {
    struct Chunk {
        std::vector<std::size_t> kept;
        std::exception_ptr selectionError; // the rows after it are not asked about
    };
    const SpectrumData& data = work.data;
    std::vector<std::size_t> kept;
    std::exception_ptr selectionError;
    work.Run<Chunk>(
        [&](std::size_t i) {
            Chunk chunk;
            ResampledRowFilter filter(settings);
            char text[MaxNumberTextLength + 1];
            work.ForRows(i, [&](std::size_t k) {
                ResultRow::Check(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
                if (chunk.selectionError) {
                    return;
                }
                // The wavelength cell's text, as the table fill writes it.
                const int length = NumberToText(data.WavelengthData[k], text);
                try {
                    if (filter.Keeps(std::string_view(text, static_cast<std::size_t>(length)))) {
                        chunk.kept.push_back(k);
                    }
                } catch (const AppError&) {
                    chunk.selectionError = std::current_exception();
                }
            });
            return chunk;
        },
        [&](Chunk&& chunk) {
            if (!selectionError) {
                kept.insert(kept.end(), chunk.kept.begin(), chunk.kept.end());
                selectionError = chunk.selectionError;
            }
        });
    if (selectionError) {
        std::rethrow_exception(selectionError);
    }
    return kept;
}

void WriteResampledRows(const SpectrumData& data, const std::vector<std::size_t>& rows,
                        TextFileWriter& file) {
    file.WriteLine(ResampledHeaderTitles());
    const std::span<const std::int32_t> columns = ResampledColumns();
    ResultRow row;
    std::vector<std::string_view> cells(columns.size());
    for (const std::size_t k : rows) {
        row.Make(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            cells[i] = row.Texts()[static_cast<std::size_t>(columns[i])];
        }
        file.WriteLine(cells);
    }
}

// Runs one input; returns its error line, or nothing when it succeeded.
std::optional<std::string> RunOne(const BatchArguments& args, const ResampleSettings& settings,
                                  const Job& job, int standardOutput, const std::string& standardInputPath,
                                  unsigned rowThreads, Progress& progress) {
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
        data.LineCount = CountSpectrumLines(data.SpectrumFileName);
        ResizeSpectrumArrays(data, data.LineCount);
        ReadSpectrumRows(data.SpectrumFileName, data, &row);
        row = 0;
        const RowWork work{data, rowThreads, progress, job.input};
        try {
            if (args.command == BatchArguments::Command::Table) {
                openOutput();
                StreamTable(work, *file, job.outputPath.empty());
            } else {
                const std::vector<std::size_t> kept = SelectResampledRows(work, settings);
                openOutput();
                WriteResampledRows(data, kept, *file);
            }
        } catch (const RowFailure& failure) {
            row = failure.row;
            std::rethrow_exception(failure.error);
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
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t allowed = args.jobs > 0 ? static_cast<std::size_t>(args.jobs) : cores;
    const std::size_t threads = std::min(jobs.size(), allowed);
    // One input alone gets every allowed thread for its rows.
    const auto rowThreads = static_cast<unsigned>(jobs.size() == 1 ? allowed : 1);
    const auto worker = [&] {
        // Each thread has its own floating-point control words.
        SetupArithmetic();
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            failures[i] =
                RunOne(args, settings, jobs[i], standardOutput, standardInputPath, rowThreads, progress);
            progress.InputDone();
        }
    };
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
