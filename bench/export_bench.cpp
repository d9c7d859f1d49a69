// Times both exports of a 1,000,000-row results table, and the parsing of the wavelength texts that the
// resampled export does on the way. Usage: export_bench [folder for the output files, default /tmp]
#include "analysis/NumberText.h"
#include "analysis/StringGrid.h"
#include "export/FullTableExport.h"
#include "export/ResampledExport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t Rows = 1000000;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wavelengths 300.000, 300.001, ... (as the table shows them: "300", "300.001", ...), and texts of the
// lengths the results table has.
void FillTable(StringGrid& grid) {
    grid.SetColCount(10);
    grid.SetRowCount(Rows + 1);
    grid.SetRowTexts(0,
                     std::vector<std::string_view>{"nm", "Abs_ini", "Abs_sat", "T_ini", "T_sat", "(100-T)ini",
                                                   "(100-T)sat", "absd_ini", "absd-sat", "a_sat/a_ini"});
    const std::string_view fixed[9] = {"0.512345",         "0.201734",         "30.7552036958396",
                                       "62.8653149541236", "69.2447963041604", "37.1346850458764",
                                       "41.8862125587414", "17.7349023856297", "0.423407530542937"};
    std::vector<std::string_view> texts(10);
    for (std::int32_t row = 1; row <= Rows; ++row) {
        char wavelength[32];
        const int whole = 300 + (row - 1) / 1000;
        const int milli = (row - 1) % 1000;
        int length = 0;
        if (milli == 0) {
            length = std::snprintf(wavelength, sizeof wavelength, "%d", whole);
        } else {
            length = std::snprintf(wavelength, sizeof wavelength, "%d.%03d", whole, milli);
            while (wavelength[length - 1] == '0') {
                --length;
            }
        }
        texts[0] = std::string_view(wavelength, static_cast<std::size_t>(length));
        for (int c = 0; c < 9; ++c) {
            texts[static_cast<std::size_t>(c) + 1] = fixed[c];
        }
        grid.SetRowTexts(row, texts);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::string full = folder + "/absinhib-bench-full.txt";
    const std::string resampled = folder + "/absinhib-bench-resampled.txt";

    auto start = std::chrono::steady_clock::now();
    StringGrid grid(21, 21);
    FillTable(grid);
    std::printf("fill grid (%d rows): %.3f s, %.1f MB held\n", Rows, Seconds(start),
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
        WriteResampledTable(grid, resampled, {300, 1300, 1});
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
