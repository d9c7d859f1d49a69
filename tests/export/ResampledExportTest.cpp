// SPDX-License-Identifier: GPL-3.0-or-later
// The resampled results export: which rows it selects, what each line holds, and where it stops.
#include "export/ResampledExport.h"
#include "analysis/Errors.h"
#include "analysis/StringGrid.h"
#include "export/FullTableExport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Header = "wavelength (nm)\tAbs. before irradiation\tAbs. after saturation\t"
                           "Absorption at MLCT before irradiation\tAbsorption at MLcT at saturation\t"
                           "Abs_sat/Abs_ini\r\n";

using testfiles::ReadFile;
using testfiles::TempDir;

// A ten-column results grid whose column 0 holds the given wavelength texts; every other cell names its
// own column, so that a line shows which columns were written.
void FillTable(StringGrid& grid, const std::vector<std::string>& wavelengths) {
    grid.SetColCount(10);
    grid.SetRowCount(static_cast<std::int32_t>(wavelengths.size()) + 1);
    grid.SetRowTexts(0,
                     std::vector<std::string_view>{"nm", "Abs_ini", "Abs_sat", "T_ini", "T_sat", "(100-T)ini",
                                                   "(100-T)sat", "absd_ini", "absd-sat", "a_sat/a_ini"});
    for (std::size_t i = 0; i < wavelengths.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i + 1);
        grid.SetRowTexts(row, std::vector<std::string_view>{wavelengths[i], "c1", "c2", "c3", "c4", "c5",
                                                            "c6", "c7", "c8", "c9"});
    }
}

// Wavelength texts from first to last (inclusive) in steps of `by`, written as a table would show them.
std::vector<std::string> Range(double first, double last, double by) {
    std::vector<std::string> texts;
    for (int i = 0;; ++i) {
        const double w = first + by * i;
        if ((by > 0 && w > last) || (by < 0 && w < last)) {
            break;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", w);
        texts.push_back(text);
    }
    return texts;
}

// The first fields of the lines after the header, checking the header and that every line is made of
// the wavelength and grid columns 1, 2, 7, 8 and 9.
std::vector<std::string> WrittenWavelengths(const std::string& bytes) {
    std::vector<std::string> result;
    EXPECT_EQ(bytes.substr(0, Header.size()), Header);
    std::size_t pos = Header.size();
    while (pos < bytes.size()) {
        const auto end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated line";
            break;
        }
        const std::string line = bytes.substr(pos, end - pos);
        const auto tab = line.find('\t');
        result.push_back(line.substr(0, tab));
        EXPECT_EQ(line.substr(tab), "\tc1\tc2\tc7\tc8\tc9");
        pos = end + 2;
    }
    return result;
}

} // namespace

TEST(ResampledExport, HeaderIs150Bytes) {
    EXPECT_EQ(Header.size(), 150u);
}

TEST(ResampledExport, SelectsRowsOnTheWavelengthGrid) {
    struct Case {
        const char* name;
        std::vector<std::string> table;
        ResampleSettings settings;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"whole nm", Range(300, 700, 1), {360, 600, 5}, Range(360, 600, 5)},
        {"every second nm skips 365, 375, ...", Range(300, 700, 2), {360, 600, 5}, Range(360, 600, 10)},
        {"step 7 ends at the last grid value not above final",
         Range(300, 700, 1),
         {360, 600, 7},
         Range(360, 598, 7)},
        {"half nm table, half nm initial", Range(300, 700, 0.5), {360.5L, 365.5L, 1}, Range(360.5, 365.5, 1)},
        {"half nm table, whole nm initial", Range(300, 700, 0.5), {360, 365.5L, 1}, Range(360, 365, 1)},
        {"final below initial", Range(300, 700, 1), {600, 360, 5}, {}},
        {"range the table does not reach", Range(300, 350, 1), {360, 600, 5}, {}},
        {"final equal to initial", Range(300, 700, 1), {365, 365, 5}, {"365"}},
        {"grid of the header row alone", {}, {360, 600, 5}, {}},
        {"duplicates both written, in grid order",
         {"370", "365", "365", "366"},
         {360, 600, 5},
         {"370", "365", "365"}},
        {"falling wavelengths in falling order", Range(700, 300, -1), {360, 600, 5}, Range(600, 360, -5)},
        {"values compared, not texts",
         {"365.0", "3.7E2", " 375 ", "365.000000000001", "364.9999999999999999"},
         {360, 600, 5},
         {"365.0", "3.7E2", " 375 "}},
        {"bounds inclusive in extended precision",
         {"360", "600", "359.9999999999999999", "600.0000000000000001"},
         {360, 600, 5},
         {"360", "600"}},
        {"spans beyond the 32-bit range",
         {"-1000000000000", "-999999999999.5", "0", "365", "999999999999", "1E12", "1000000000001"},
         {-1e12L, 1e12L, 1},
         {"-1000000000000", "0", "365", "999999999999", "1E12"}},
        {"wide span with a large step",
         {"-1E15", "-999999999990000", "5000", "10000", "1E15"},
         {-1e15L, 1e15L, 10000},
         {"-1E15", "-999999999990000", "10000", "1E15"}},
    };
    TempDir dir("absinhib-resample");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid grid(21, 21);
        FillTable(grid, c.table);
        WriteResampledTable(grid, dir / "out.txt", c.settings);
        EXPECT_EQ(WrittenWavelengths(ReadFile(dir / "out.txt")), c.expected);
    }
}

TEST(ResampledExport, WritesTheSixColumnsOfEachSelectedRow) {
    TempDir dir("absinhib-resample");
    StringGrid grid(10, 3);
    grid.SetRowTexts(1, std::vector<std::string_view>{"360", "0.5", "0.25", "31.6227765259639",
                                                      "56.2341325190349", "68.3772234740361",
                                                      "43.7658674809651", "68.3", "30.6", "0.4475"});
    grid.SetRowTexts(2, std::vector<std::string_view>{"365", "", "b", "", "", "", "", "", "", ""});
    WriteResampledTable(grid, dir / "out.txt", {360, 600, 5});
    EXPECT_EQ(ReadFile(dir / "out.txt"), Header + "360\t0.5\t0.25\t68.3\t30.6\t0.4475\r\n365\t\tb\t\t\t\r\n");
    // The same bytes kept in memory, and the whole table's as its file holds them.
    EXPECT_EQ(ResampledTableText(grid, {360, 600, 5}), ReadFile(dir / "out.txt"));
    WriteFullTable(grid, dir / "full.txt");
    EXPECT_EQ(FullTableText(grid), ReadFile(dir / "full.txt"));
}

// A wavelength cell that is not a number stops the export. What had been written goes with the temporary
// file: an existing export keeps its bytes, and no half-written file appears.
TEST(ResampledExport, BadWavelengthStopsAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        std::vector<std::string> table; // empty: the fresh 21 x 21 grid
        std::string badText;
    };
    const Case cases[] = {
        {"fresh grid", {}, ""},
        {"late row", {"360", "365", "abc", "370"}, "abc"},
        {"row outside the range is parsed too", {"100", "1E9999"}, "1E9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("absinhib-resample");
        const std::string existing = dir / "existing.txt";
        std::ofstream(existing, std::ios::binary) << "old bytes";
        StringGrid grid(21, 21);
        if (!c.table.empty()) {
            FillTable(grid, c.table);
        }
        for (const std::string& target : {existing, dir / "new.txt"}) {
            try {
                WriteResampledTable(grid, target, {360, 600, 5});
                ADD_FAILURE() << "no error for " << target;
            } catch (const ConversionError& error) {
                EXPECT_EQ(error.Text(), c.badText);
                EXPECT_EQ(error.Message(), "'" + c.badText + "' は浮動小数点数ではありません");
            }
        }
        EXPECT_EQ(ReadFile(existing), "old bytes");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    }
}

TEST(ResampledExport, MissingFolderFailsBeforeAnythingIsRead) {
    StringGrid grid(21, 21); // its empty wavelength cells would raise the conversion error if read
    try {
        WriteResampledTable(grid, "/nonexistent-folder-of-absinhib/out.txt", {360, 600, 5});
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), IoCode::PathNotFound);
    }
}
