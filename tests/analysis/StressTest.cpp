// SPDX-License-Identifier: GPL-3.0-or-later
// Large and hostile spectrum files, generated on the spot, through the whole open: each must give the
// table or the error that the reader's rules give, in bounded time and memory (time and memory are
// measured outside the tests).
#include "analysis/Errors.h"
#include "analysis/ResultsFill.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SpectrumStress : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "absinhib-stress-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        data.SpectrumFileName = folder + "/spectrum.txt";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Writes the file in pieces: `piece(i)` for i = 0 .. count - 1.
    void Generate(std::size_t count, const std::function<void(std::string&, std::size_t)>& piece) {
        std::FILE* file = std::fopen(data.SpectrumFileName.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::string chunk;
        for (std::size_t i = 0; i < count; ++i) {
            piece(chunk, i);
            if (chunk.size() >= (1u << 20) || i + 1 == count) {
                ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), file), chunk.size());
                chunk.clear();
            }
        }
        ASSERT_EQ(std::fclose(file), 0);
    }

    // Runs the open; returns the name of the error type that ended it, empty on success.
    std::string Open() {
        try {
            LoadSpectrumFile(data, grid, &failingRow);
        } catch (const IoError& error) {
            return "IoError " + std::to_string(error.Code());
        } catch (const AppError& error) {
            return typeid(error).name();
        }
        return {};
    }

    std::string folder;
    SpectrumData data;
    StringGrid grid{21, 21};
    std::int32_t failingRow = -1;
};

std::string Row(std::string_view a, std::string_view b, std::string_view c) {
    return std::string(a) + "\t" + std::string(b) + "\t" + std::string(c);
}

std::string RowTexts(const StringGrid& grid, std::int32_t row) {
    return Row(grid.CellText(0, row), grid.CellText(1, row), grid.CellText(2, row)) + "\t" +
           std::string(grid.CellText(3, row));
}

// The ten cells of `row`, blank-separated.
std::string AllTexts(const StringGrid& grid, std::int32_t row) {
    std::string texts;
    for (std::int32_t col = 0; col < 10; ++col) {
        texts += (col == 0 ? "" : " ") + std::string(grid.CellText(col, row));
    }
    return texts;
}

} // namespace

TEST_F(SpectrumStress, MillionLines) {
    Generate(1000000, [](std::string& out, std::size_t i) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%zu.%03zu\t0.%06zu\t0.5\r\n", 200 + i / 1000,
                                    i % 1000, i % 1000000);
        out.append(line, std::size_t(n));
    });
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(data.LineCount, 1000000);
    EXPECT_EQ(grid.RowCount(), 1000001);
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(RowTexts(grid, 1), "200\t0\t0.5\t100");
    EXPECT_EQ(RowTexts(grid, 1000000), "1199.999\t0.999999\t0.5\t10.0000229779879");
}

TEST_F(SpectrumStress, TenMegabyteLineWithoutLineEnd) {
    // One line: its first three numbers make row 1, and the line skip runs through the remaining 10 MB.
    Generate(1000000, [](std::string& out, std::size_t) { out += "400 0.5\t1 "; });
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(data.LineCount, 1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowTexts(grid, 1), "400\t0.5\t1\t31.6227765259639");
}

TEST_F(SpectrumStress, MillionEmptyLines) {
    // Every line counts; the first read skips all of them to the end of text and gives 0, 0, 0. Row 1's
    // columns 0 to 7 are written, then column 8 fails (0 / 0): that cell, column 9 and every later row keep
    // the texts they had before the open.
    const std::vector<std::string_view> old = {"old0", "old1", "old2", "old3", "old4",
                                               "old5", "old6", "old7", "old8", "old9"};
    grid.SetRowTexts(1, old);
    grid.SetRowTexts(2, old);
    Generate(1000000, [](std::string& out, std::size_t) { out += "\r\n"; });
    EXPECT_EQ(Open(), typeid(InvalidOperationError).name());
    EXPECT_EQ(failingRow, 1);
    EXPECT_EQ(data.LineCount, 1000000);
    EXPECT_EQ(grid.RowCount(), 1000001);
    EXPECT_EQ(AllTexts(grid, 1), "0 0 0 100 100 0 0 0 old8 old9");
    EXPECT_EQ(AllTexts(grid, 2), "old0 old1 old2 old3 old4 old5 old6 old7 old8 old9");
}

TEST_F(SpectrumStress, OnlyCtrlZ) {
    Generate(1 << 10, [](std::string& out, std::size_t) { out += std::string(1 << 10, '\x1a'); });
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(data.LineCount, 0);
    EXPECT_EQ(data.WavelengthData.size(), 100u);
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(SpectrumStress, LongRunsOf64ByteTokens) {
    // 100,000 lines of three tokens of exactly 64 bytes: each token is whole, however many digits.
    const std::string wavelength = "400." + std::string(60, '0');
    const std::string absIni = "0.5" + std::string(61, '0');
    const std::string absSat = "1." + std::string(62, '0');
    ASSERT_EQ(wavelength.size() + absIni.size() + absSat.size(), 3u * 64);
    Generate(100000, [&](std::string& out, std::size_t) { out += Row(wavelength, absIni, absSat) + "\r"; });
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(data.LineCount, 100000);
    EXPECT_EQ(grid.RowCount(), 100001);
    EXPECT_EQ(RowTexts(grid, 100000), "400\t0.5\t1\t31.6227765259639");
}

TEST_F(SpectrumStress, LongRunWithoutBlanksSplitsEvery64Bytes) {
    // 6.4 MB of digits and no blank: row 1 is three 64-digit numbers, the rest of the line is skipped.
    Generate(100000, [](std::string& out, std::size_t) { out += std::string(64, '1'); });
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(data.LineCount, 1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowTexts(grid, 1), "1.11111111111111E63\t1.11111111111111E63\t1.11111111111111E63\t0");
}
