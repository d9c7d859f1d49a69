// SPDX-License-Identifier: GPL-3.0-or-later
// Times both exports of the results table that the open of a large spectrum file leaves (rows kept as
// numbers, their texts made while the exports read them), and the parts of that work.
//   export_bench [SPECTRUM [FOLDER]]   (SPECTRUM defaults to /tmp/absinhib_bench_1000000.txt, made by
//                                        gen_spectrum; the output files go to FOLDER, default /tmp)
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "analysis/StringGrid.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string spectrum = argc > 1 ? argv[1] : "/tmp/absinhib_bench_1000000.txt";
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::string full = folder + "/absinhib-bench-full.txt";
    const std::string resampled = folder + "/absinhib-bench-resampled.txt";
    SetupArithmetic();

    auto start = std::chrono::steady_clock::now();
    StringGrid grid(21, 21);
    SpectrumData data;
    data.SpectrumFileName = spectrum;
    try {
        LoadSpectrumFile(data, grid);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s (make it with gen_spectrum)\n", spectrum.c_str(), error.what());
        return 1;
    }
    const std::int32_t Rows = grid.RowCount() - 1;
    std::printf("open (%d rows): %.3f s, %.1f MB held by the grid\n", Rows, Seconds(start),
                static_cast<double>(grid.MemoryBytes()) / 1e6);

    for (int run = 0; run < 3; ++run) {
        start = std::chrono::steady_clock::now();
        WriteFullTable(grid, full);
        std::printf("WriteFullTable:      %.3f s\n", Seconds(start));

        start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        for (std::int32_t row = 0; row <= Rows; ++row) {
            for (std::int32_t col = 0; col < 10; ++col) {
                bytes += grid.CellText(col, row).size();
            }
        }
        std::printf("  of which reading the cells: %.3f s (%zu bytes)\n", Seconds(start), bytes);

        // The same bytes without the file system: what producing them costs.
        start = std::chrono::steady_clock::now();
        WriteFullTable(grid, "/dev/null");
        std::printf("  of which producing the bytes (to /dev/null): %.3f s\n", Seconds(start));

        start = std::chrono::steady_clock::now();
        WriteResampledTable(grid, resampled, {300, 1300, 1}); // every whole wavelength
        std::printf("WriteResampledTable: %.3f s\n", Seconds(start));

        start = std::chrono::steady_clock::now();
        Real sum = 0;
        for (std::int32_t row = 1; row <= Rows; ++row) {
            sum += TextToNumber(grid.CellText(0, row));
        }
        std::printf("  of which parsing the wavelengths: %.3f s (sum %.3Lf)\n", Seconds(start), sum);
    }
    ::unlink(full.c_str());
    ::unlink(resampled.c_str());
    return 0;
}
