// SPDX-License-Identifier: GPL-3.0-or-later
// The import of one instrument spectrum of 1,000,000 points, as delimited text and as JCAMP-DX in DIF and
// DUP form, and the whole import command (absinhib-batch import BEFORE AFTER -o OUT, as a process: reading
// both files, combining them, writing the spectrum file) on a pair of 1,000,000-point delimited files,
// beside the program's own open of a 1,000,000-line spectrum file (the steps of open_bench) in the same
// run. After the figures, each import's wall time is given as a multiple of the open's. Beside them, the
// processor time per value of the number texts the pair's spectrum file is mostly made of.
//   import_bench [benchmark options]
// The input files are made in /tmp when missing: absinhib_bench_1000000.txt, absinhib_import_before.csv
// and absinhib_import_after.csv by gen_spectrum (the after spectrum measured 0.0004 nm above the before
// spectrum's wavelengths, so that every one of its absorbances is interpolated, as in real pairs),
// absinhib_import_bench.csv and absinhib_import_bench.jdx here (';' with a decimal comma, like a European
// spectrometer's export; the JCAMP-DX file by the writer the import tests use, 300 to 1300 nm in steps of
// 0.001 nm). The command's output goes
// to /tmp/absinhib_import_bench_out.txt.
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "analysis/SpectrumNumberText.h"
#include "bench/GeneratedSpectrum.h"
#include "files/FilePath.h"
#include "import/SpectrumCombine.h"
#include "import/SpectrumFileText.h"
#include "import/SpectrumImport.h"
#include "tests/import/JcampTestWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long Points = 1000000;
const std::string OpenFile = "/tmp/absinhib_bench_1000000.txt";
const std::string DelimitedFile = "/tmp/absinhib_import_bench.csv";
const std::string JcampFile = "/tmp/absinhib_import_bench.jdx";
const std::string BeforeFile = "/tmp/absinhib_import_before.csv";
const std::string AfterFile = "/tmp/absinhib_import_after.csv";
const std::string PairOutput = "/tmp/absinhib_import_bench_out.txt";
std::string self;

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Smooth made-up bands in micro-absorbance with a little noise, and the runs of equal values and equal
// steps that a real baseline gives the DIF and DUP forms.
std::vector<std::int64_t> Ordinates() {
    std::vector<std::int64_t> y;
    y.reserve(Points);
    unsigned long long seed = 12345;
    for (long long i = 0; i < Points; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long long noise = static_cast<long long>((seed >> 33) % 8);
        y.push_back(200000 + (i * 37) % 900000 / 100 * 100 + (noise < 4 ? 0 : noise));
    }
    return y;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    return out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
           std::fclose(out) == 0;
}

bool MakeInputs() {
    if (!EnsureGeneratedSpectrum(self, OpenFile, Points) ||
        !EnsureGeneratedSpectrum(self, BeforeFile, Points, "--before") ||
        !EnsureGeneratedSpectrum(self, AfterFile, Points, "--after")) {
        return false;
    }
    const std::vector<std::int64_t> y = Ordinates();
    if (!Exists(DelimitedFile)) {
        std::string text = "Wavelength (nm);Abs\r\n";
        char line[64];
        for (long long i = 0; i < Points; ++i) {
            const int length =
                std::snprintf(line, sizeof line, "%lld,%03lld;%lld,%06lld\r\n", 300 + i / 1000, i % 1000,
                              static_cast<long long>(y[i] / 1000000), static_cast<long long>(y[i] % 1000000));
            text.append(line, static_cast<std::size_t>(length));
        }
        if (!WriteFile(DelimitedFile, text)) {
            return false;
        }
    }
    if (!Exists(JcampFile)) {
        if (!WriteFile(JcampFile, jcamptest::XyDataFile(y, 300000, 1, jcamptest::Form::DifDup, 10, "0.000001",
                                                        0.001L))) {
            return false;
        }
    }
    return true;
}

void BM_OpenSpectrumFile(benchmark::State& state) {
    for (auto _ : state) {
        SpectrumData data;
        data.SpectrumFileName = OpenFile;
        StringGrid grid(21, 21);
        LoadSpectrumFile(data, grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

void Import(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const ImportedSpectrum spectrum = ReadInstrumentSpectrumFile(path, {});
        if (spectrum.nm.size() != static_cast<std::size_t>(Points)) {
            state.SkipWithError("the import did not give a million points");
            break;
        }
        benchmark::DoNotOptimize(spectrum.absorbance.back());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

void BM_ImportDelimited(benchmark::State& state) {
    Import(state, DelimitedFile);
}

void BM_ImportJcampDifDup(benchmark::State& state) {
    Import(state, JcampFile);
}

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The whole command as a user runs it, in a process of its own: start, reading, combining, writing the
// file (safely replaced, flushed to the disk) and exit. Its notes on standard error are dropped.
void BM_ImportPairCommand(benchmark::State& state) {
    const std::string batch = FolderToOpen(self) + "/../batch/absinhib-batch";
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            if (std::freopen("/dev/null", "w", stderr) == nullptr) {
                _exit(126);
            }
            execl(batch.c_str(), batch.c_str(), "import", BeforeFile.c_str(), AfterFile.c_str(), "-o",
                  PairOutput.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError(("absinhib-batch import failed: " + batch).c_str());
            break;
        }
    }
    // The command's processor time (user and system, all its threads) per run: steadier than the wall
    // time on a busy machine.
    state.counters["cpu_s"] = (ChildrenCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * Points);
}

// The text of each interpolated absorbance of the generated pair (the after spectrum on the before
// spectrum's wavelengths), one after another on one thread: the cost per value of the texts that the
// pair's spectrum file is mostly made of. Reading and combining the pair is not timed.
void BM_InterpolatedNumberTexts(benchmark::State& state) {
    const ImportedSpectrum before = ReadInstrumentSpectrumFile(BeforeFile, {});
    const ImportedSpectrum after = ReadInstrumentSpectrumFile(AfterFile, {});
    const CombinedSpectrum combined = CombineSpectra(before, after, std::nullopt, BeforeFile, AfterFile);
    char text[MaxSpectrumNumberLength];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const CombinedRow& row : combined.rows) {
            bytes += static_cast<std::size_t>(SpectrumNumberText(row.absAfter, text));
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(combined.rows.size()));
}

// The console output, and each benchmark's wall time per iteration kept by name: the median when the runs
// are repeated, else the one run's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : times.count(name) == 0) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_OpenSpectrumFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportDelimited)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportJcampDifDup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportPairCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpolatedNumberTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    self = argv[0];
    SetupArithmetic();
    if (!MakeInputs()) {
        std::fprintf(stderr, "cannot make the input files in /tmp\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto open = reporter.times.find("BM_OpenSpectrumFile/real_time");
    if (open != reporter.times.end()) {
        for (const auto& [name, time] : reporter.times) {
            if (name.rfind("BM_Import", 0) == 0) {
                std::printf("%-32s %.2f x the open (goal: 2 or less)\n", name.c_str(), time / open->second);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
