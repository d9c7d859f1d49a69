// SPDX-License-Identifier: GPL-3.0-or-later
// The whole open of a large spectrum file, headless, through the program's own steps: counting pass,
// arrays, header row, reading pass and FillResultRows into a fresh 21 x 21 grid. Prints the wall time of each
// step and of the whole, the peak resident memory of the process, and the grid's and arrays' bytes per row.
//   open_bench [PATH] [LINES]    (PATH defaults to /tmp/absinhib_bench_<LINES>.txt, made when missing)
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "bench/GeneratedSpectrum.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time and the process's CPU time (user and system, page faults included) at one moment. On a busy
// machine the CPU time is the steadier figure.
struct Stamp {
    Clock::time_point wall;
    double cpu;
};

Stamp Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {Clock::now(), static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

void Report(const char* step, const Stamp& from, const Stamp& to) {
    std::printf("%-16s %.3f s wall, %.3f s cpu\n", step,
                std::chrono::duration<double>(to.wall - from.wall).count(), to.cpu - from.cpu);
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    const long long lines = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const std::string path = argc > 1 ? argv[1] : "/tmp/absinhib_bench_" + std::to_string(lines) + ".txt";
    if (!EnsureGeneratedSpectrum(argv[0], path, lines)) {
        std::fprintf(stderr, "cannot make %s\n", path.c_str());
        return 1;
    }
    SetupArithmetic();
    const long peakBefore = PeakKiB();

    SpectrumData data;
    data.SpectrumFileName = path;
    StringGrid grid(21, 21);
    try {
        const Stamp t0 = Now();
        const SpectrumText text = ReadSpectrumText(path);
        data.LineCount = CountSpectrumLines(text);
        const Stamp t1 = Now();
        ResizeSpectrumArrays(data, data.LineCount);
        PrepareResultsTable(grid, data.LineCount);
        const Stamp t2 = Now();
        ReadSpectrumRows(text, data);
        const Stamp t3 = Now();
        FillResultRows(grid, data);
        const Stamp t4 = Now();

        const double rows = data.LineCount > 0 ? data.LineCount : 1;
        const double arrayBytes = 3.0 * static_cast<double>(data.WavelengthData.capacity()) * sizeof(Real);
        std::printf("file            %s\n", path.c_str());
        std::printf("lines           %d\n", data.LineCount);
        Report("reading + counting", t0, t1);
        Report("arrays + header", t1, t2);
        Report("reading pass", t2, t3);
        Report("filling rows", t3, t4);
        Report("whole open", t0, t4);
        std::printf("peak RSS        %.1f MiB (%.1f MiB before the open)\n", PeakKiB() / 1024.0,
                    peakBefore / 1024.0);
        std::printf("grid bytes/row  %.1f\n", static_cast<double>(grid.MemoryBytes()) / rows);
        std::printf("array bytes/row %.1f\n", arrayBytes / rows);
        std::printf("total bytes/row %.1f\n", (static_cast<double>(grid.MemoryBytes()) + arrayBytes) / rows);
        std::printf("last row        %.*s %.*s ... %.*s\n",
                    static_cast<int>(grid.CellText(0, data.LineCount).size()),
                    grid.CellText(0, data.LineCount).data(),
                    static_cast<int>(grid.CellText(1, data.LineCount).size()),
                    grid.CellText(1, data.LineCount).data(),
                    static_cast<int>(grid.CellText(9, data.LineCount).size()),
                    grid.CellText(9, data.LineCount).data());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "open failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
