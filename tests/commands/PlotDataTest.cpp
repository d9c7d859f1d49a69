// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PlotData.h"

#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/ResultsFill.h"
#include "commands/OpenOutcome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The ten texts of a table row; the columns that are not plotted (T and 100-T) hold "1".
using RowTexts = std::array<std::string, 10>;
RowTexts Row(std::string nm, std::string absIni, std::string absSat, std::string absdIni, std::string absdSat,
             std::string ratio) {
    return {std::move(nm),      std::move(absIni),  std::move(absSat), "1", "1", "1", "1",
            std::move(absdIni), std::move(absdSat), std::move(ratio)};
}
RowTexts Row(std::string nm) {
    return Row(nm, nm + "1", nm + "2", nm + "7", nm + "8", nm + "9");
}

// Row 0 is a header row of other texts; the rows follow from row 1 on.
void Fill(StringGrid& grid, const std::vector<RowTexts>& rows) {
    grid.SetRowCount(static_cast<std::int32_t>(rows.size()) + 1);
    grid.SetColCount(10);
    const std::array<std::string_view, 1> header{"nm"};
    grid.SetRowTexts(0, header);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string_view> texts(rows[r].begin(), rows[r].end());
        grid.SetRowTexts(static_cast<std::int32_t>(r) + 1, texts);
    }
}

void ExpectSame(const PlotData& actual, const PlotData& expected) {
    EXPECT_EQ(actual.Wavelength, expected.Wavelength);
    for (std::size_t k = 0; k < PlotData::ValueCount; ++k) {
        EXPECT_EQ(actual.Values[k], expected.Values[k]) << "values " << k;
    }
    EXPECT_EQ(actual.GridRow, expected.GridRow);
    EXPECT_EQ(actual.LeftOut, expected.LeftOut);
}

TEST(PlotData, PlotsRowsWhoseSixColumnsAreNumbersAndCountsTheRest) {
    StringGrid grid(1, 1);
    Fill(grid, {
                   Row("400", "0.5", "1", "68.4", "90", "0.66"),             // 1
                   Row("x", "0.5", "1", "68.4", "90", "0.66"),               // 2: wavelength
                   Row("410", "0.5", "1", "68.4", "90", ""),                 // 3: empty ratio
                   Row("420", "0.5", "1", "1E400", "90", "0.66"),            // 4: beyond double
                   Row("300", "0.25", "0.5", "43.8", "68.4", "0.9"),         // 5
                   Row("430", "1,5", "1", "68.4", "90", "0.66"),             // 6: not this decimal mark
                   Row(" 350 ", "1E-3", "2.", "1", "2", "3E"),               // 7: the program's own syntax
                   {"360", "1", "2", "no", "no", "no", "no", "3", "4", "5"}, // 8: unplotted columns
                   Row("440", "INF", "1", "68.4", "90", "0.66"), // 9: what NumberToText makes of inf
               });
    PlotData data;
    ReadPlotData(grid, data);
    EXPECT_EQ(data.Wavelength, (std::vector<double>{300, 350, 360, 400}));
    EXPECT_EQ(data.GridRow, (std::vector<std::int32_t>{5, 7, 8, 1}));
    EXPECT_EQ(data.Values[0], (std::vector<double>{0.25, 1E-3, 1, 0.5}));
    EXPECT_EQ(data.Values[1], (std::vector<double>{0.5, 2, 2, 1}));
    EXPECT_EQ(data.Values[2], (std::vector<double>{43.8, 1, 3, 68.4}));
    EXPECT_EQ(data.Values[3], (std::vector<double>{68.4, 2, 4, 90}));
    EXPECT_EQ(data.Values[4], (std::vector<double>{0.9, 3, 5, 0.66}));
    EXPECT_EQ(data.LeftOut, 5);
}

TEST(PlotData, ReadsTheTextsInTheCurrentDecimalMark) {
    const char previous = DecimalMark();
    SetDecimalMark(',');
    StringGrid grid(1, 1);
    Fill(grid, {Row("400,5", "0,5", "1", "2", "3", "4"), Row("401.5", "0.5", "1", "2", "3", "4")});
    PlotData data;
    ReadPlotData(grid, data);
    SetDecimalMark(previous);
    EXPECT_EQ(data.Wavelength, std::vector<double>{400.5});
    EXPECT_EQ(data.Values[0], std::vector<double>{0.5});
    EXPECT_EQ(data.LeftOut, 1);
}

TEST(PlotData, TablesWithoutNumbers) {
    PlotData data;
    StringGrid startup(21, 21);
    ReadPlotData(startup, data);
    EXPECT_TRUE(data.Wavelength.empty());
    EXPECT_EQ(data.LeftOut, 20);

    StringGrid headerOnly(10, 1);
    ReadPlotData(headerOnly, data);
    EXPECT_TRUE(data.Wavelength.empty());
    EXPECT_EQ(data.LeftOut, 0);

    // Fewer than ten columns: the plotted ones beyond them read as empty.
    StringGrid narrow(1, 1);
    Fill(narrow, {Row("400")});
    narrow.SetColCount(9);
    ReadPlotData(narrow, data);
    EXPECT_TRUE(data.Wavelength.empty());
    EXPECT_EQ(data.LeftOut, 1);
}

TEST(PlotData, OrdersByWavelengthKeepingEqualOnesInGridOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> wavelengths;
        std::vector<double> sorted;
        std::vector<std::int32_t> rows;
    };
    const Case cases[] = {
        {"ascending", {"1", "2", "3"}, {1, 2, 3}, {1, 2, 3}},
        {"equal ones ascending", {"1", "1", "3"}, {1, 1, 3}, {1, 2, 3}},
        {"descending", {"3", "2", "1"}, {1, 2, 3}, {3, 2, 1}},
        {"descending with equal ones", {"3", "2", "2", "1"}, {1, 2, 2, 3}, {4, 2, 3, 1}},
        {"mixed", {"2", "1", "2", "1"}, {1, 1, 2, 2}, {2, 4, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RowTexts> rows;
        for (const char* nm : c.wavelengths) {
            rows.push_back(Row(nm));
        }
        StringGrid grid(1, 1);
        Fill(grid, rows);
        PlotData data;
        ReadPlotData(grid, data);
        EXPECT_EQ(data.Wavelength, c.sorted);
        EXPECT_EQ(data.GridRow, c.rows);
        // Each value stays with its row: Row(nm) made the ratio text nm + "9".
        for (std::size_t i = 0; i < data.GridRow.size(); ++i) {
            EXPECT_EQ(data.Values[4][i],
                      TextToNumber(std::string(c.wavelengths[static_cast<std::size_t>(data.GridRow[i] - 1)]) +
                                   "9"));
        }
    }
}

// A table large enough for several workers, with rows left out and stretches out of order: any number of
// workers gives the same points, and reading into arrays that held a larger table leaves nothing of it.
TEST(PlotData, SameResultWithAnyNumberOfThreadsAndReusedArrays) {
    std::vector<RowTexts> rows;
    for (int i = 0; i < 90000; ++i) {
        if (i % 997 == 5) {
            rows.push_back(Row("gap"));
        } else {
            // Blocks of 1000 rows in a shuffled order, not quite ascending inside.
            const int block = (i / 1000 * 37) % 90;
            rows.push_back(Row(std::to_string(block * 1000 + i % 1000 / 2) + "." + std::to_string(i % 7)));
        }
    }
    StringGrid grid(1, 1);
    Fill(grid, rows);
    PlotData one;
    ReadPlotData(grid, one, 1);
    ASSERT_EQ(one.LeftOut, 91);
    ASSERT_EQ(one.Wavelength.size(), 90000U - 91);
    for (const int threads : {2, 3, 4}) {
        SCOPED_TRACE(threads);
        PlotData many;
        ReadPlotData(grid, many, threads);
        ExpectSame(many, one);
    }

    // A table filled by the open command, whose rows make their texts as they are read, on each thread.
    const testfiles::TempDir folder("absinhib-plotdata");
    std::string spectrum;
    for (int i = 0; i < 60000; ++i) {
        spectrum += std::to_string(300 + i % 40000 * 0.01) + "\t0." + std::to_string(100 + i % 899) + "\t1." +
                    std::to_string(i % 1000) + "\r\n";
    }
    testfiles::WriteFile(folder / "spectrum.txt", spectrum);
    SpectrumData opened;
    opened.SpectrumFileName = folder / "spectrum.txt";
    StringGrid loaded(21, 21);
    LoadSpectrumFile(opened, loaded);
    PlotData loadedOne;
    ReadPlotData(loaded, loadedOne, 1);
    ASSERT_EQ(loadedOne.Wavelength.size(), 60000U);
    PlotData loadedMany;
    ReadPlotData(loaded, loadedMany, 3);
    ExpectSame(loadedMany, loadedOne);
    // Read from the rows' numbers: each value is its text's to 15 digits, column by column.
    for (std::size_t i = 0; i < loadedOne.GridRow.size(); i += 97) {
        const std::int32_t row = loadedOne.GridRow[i];
        EXPECT_DOUBLE_EQ(loadedOne.Wavelength[i], static_cast<double>(TextToNumber(loaded.CellText(0, row))));
        for (std::size_t k = 0; k < PlotData::ValueCount; ++k) {
            const double text =
                static_cast<double>(TextToNumber(loaded.CellText(PlotData::ValueColumns[k], row)));
            EXPECT_NEAR(loadedOne.Values[k][i], text, std::abs(text) * 1e-14)
                << "row " << row << ", values " << k;
        }
    }
    // In another decimal mark the rows' texts are no numbers, as the table shows them.
    const char previous = DecimalMark();
    SetDecimalMark(',');
    PlotData otherMark;
    ReadPlotData(loaded, otherMark);
    SetDecimalMark(previous);
    EXPECT_TRUE(otherMark.Wavelength.empty());
    EXPECT_EQ(otherMark.LeftOut, 60000);

    StringGrid small(1, 1);
    Fill(small, {Row("2"), Row("1")});
    PlotData fresh;
    ReadPlotData(small, fresh);
    ReadPlotData(small, one);
    ExpectSame(one, fresh);
}

std::atomic<unsigned> threadsStarted{0};
std::thread CountedThread(std::function<void()> body) {
    ++threadsStarted;
    return std::thread(std::move(body));
}

// Without a number of its own the plot data reads on the program's number of threads, as every other
// parallel step does.
TEST(PlotData, ReadsOnTheProgramsNumberOfThreads) {
    std::vector<RowTexts> rows(static_cast<std::size_t>(2 * ChunkRows + 1), Row("500"));
    StringGrid grid(1, 1);
    Fill(grid, rows);
    const ThreadStarter replacedStarter = SetThreadStarter(CountedThread);
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        const unsigned replacedCount = SetChunkThreads(threads);
        threadsStarted = 0;
        PlotData data;
        ReadPlotData(grid, data);
        SetChunkThreads(replacedCount);
        EXPECT_EQ(threadsStarted.load(), threads > 1 ? threads : 0);
        EXPECT_EQ(data.Wavelength.size(), rows.size());
    }
    SetThreadStarter(replacedStarter);
}

} // namespace

// An open that fails part-way leaves the grid with the rows it wrote and, below them, the rows of the table
// before; the plot holds exactly what the grid holds, row by row, and the failure is worded once for the
// windows that name it.
TEST(PlotData, AfterAnOpenThatFailsPartWayHoldsWhatTheGridHolds) {
    const testfiles::TempDir folder("absinhib-plotdata");
    const std::string earlier = folder / "earlier.txt";
    testfiles::WriteFile(earlier, "400\t0.5\t1\r\n410\t0.8\t0.9\r\n420\t1.2\t1.5\r\n430\t0.3\t0.6\r\n");
    struct Case {
        const char* name;
        const char* bytes;
        std::int32_t failingRow;
        std::vector<double> wavelength; // what the plot must hold
    };
    const Case cases[] = {
        // The reading pass stops at row 2: no row is written, the earlier table's first three remain.
        {"not a number", "405\t0.5\t1\r\n415\tx\t1\r\n425\t0.5\t1\r\n", 2, {400, 410, 420}},
        // The fill stops at row 2 (0 / 0 in absd-sat): row 1 is new, row 2 new up to that column, row 3 the
        // earlier table's.
        {"zero divide", "405\t0.5\t1\r\n415\t0\t0\r\n425\t0.5\t1\r\n", 2, {405, 415, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid grid(21, 21);
        SpectrumData spectrum;
        spectrum.SpectrumFileName = earlier;
        LoadSpectrumFile(spectrum, grid);
        spectrum.SpectrumFileName = folder / "failing.txt";
        testfiles::WriteFile(spectrum.SpectrumFileName, c.bytes);
        std::int32_t failingRow = 0;
        OpenOutcome outcome{OpenOutcome::State::Failed, spectrum.SpectrumFileName, {}, 0};
        try {
            LoadSpectrumFile(spectrum, grid, &failingRow);
            ADD_FAILURE() << "the open did not fail";
        } catch (...) {
            outcome.failure = ErrorMeaning(std::current_exception());
            outcome.failingRow = failingRow;
        }
        EXPECT_EQ(failingRow, c.failingRow);

        PlotData data;
        ReadPlotData(grid, data);
        EXPECT_EQ(data.Wavelength, c.wavelength);
        EXPECT_EQ(data.LeftOut, 0);
        // Every plotted value is its grid cell's number, whichever file wrote the cell.
        for (std::size_t i = 0; i < data.GridRow.size(); ++i) {
            for (std::size_t k = 0; k < PlotData::ValueCount; ++k) {
                const double cell = static_cast<double>(
                    TextToNumber(grid.CellText(PlotData::ValueColumns[k], data.GridRow[i]), DecimalMark()));
                EXPECT_NEAR(data.Values[k][i], cell, 1e-13 * std::abs(cell))
                    << "row " << i << " values " << k;
            }
        }
        // The last row is the earlier table's.
        EXPECT_DOUBLE_EQ(data.Values[0].back(), 1.2);

        EXPECT_EQ(IncompleteOpenText(outcome),
                  "the last open of failing.txt did not complete at row 2: " + outcome.failure);
    }
    EXPECT_EQ(IncompleteOpenText({OpenOutcome::State::Complete, "/data/a.txt", {}, 0}), "");
    EXPECT_EQ(IncompleteOpenText({OpenOutcome::State::Failed, "/data/a.txt", "file not found", 0}),
              "the last open of a.txt did not complete: file not found");
}
