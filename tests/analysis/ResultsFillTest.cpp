// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultsFill.h"
#include "analysis/Errors.h"
#include "analysis/NumberText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const Texts Header = {"nm",         "Abs_ini",    "Abs_sat",  "T_ini",    "T_sat",
                      "(100-T)ini", "(100-T)sat", "absd_ini", "absd-sat", "a_sat/a_ini"};

std::string Fixture(const std::string& name) {
    return std::string(ABSINHIB_TEST_DATA) + "/" + name;
}

Texts RowTexts(const StringGrid& grid, std::int32_t row, std::int32_t cols = 10) {
    Texts texts;
    for (std::int32_t c = 0; c < cols; ++c) {
        texts.emplace_back(grid.CellText(c, row));
    }
    return texts;
}

// Spectrum data holding the given rows from element 1, sized as an open would size it.
SpectrumData DataWithRows(const std::vector<std::vector<Real>>& rows) {
    SpectrumData data;
    data.LineCount = static_cast<std::int32_t>(rows.size());
    ResizeSpectrumArrays(data, data.LineCount);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        data.WavelengthData[k + 1] = rows[k][0];
        data.AbsIniData[k + 1] = rows[k][1];
        data.AbsSatData[k + 1] = rows[k][2];
    }
    return data;
}

// A grid whose cells (10 columns, `rows` rows) all read "old".
void FillOld(StringGrid& grid, std::int32_t rows) {
    grid.SetColCount(10);
    grid.SetRowCount(rows);
    const std::vector<std::string_view> old(10, "old");
    for (std::int32_t r = 0; r < rows; ++r) {
        grid.SetRowTexts(r, old);
    }
}

} // namespace

TEST(ResultsFill, RowTexts) {
    struct Case {
        Real a0, at;
        Texts texts;
    };
    const Case cases[] = {
        {0.5L,
         1,
         {"400", "0.5", "1", "31.6227765259639", "9.99999995211051", "68.3772234740361", "90.0000000478895",
          "68.3772234740361", "45.0000000239447", "0.658113882629819"}},
        // PercentAbsorbed(A0) is exactly 0: column 9 is the text "0".
        {0, 1, {"400", "0", "1", "100", "9.99999995211051", "0", "90.0000000478895", "0", "0", "0"}},
        // A very large absorbance transmits nothing.
        {5000, 5000, {"400", "5000", "5000", "0", "0", "100", "100", "100", "100", "1"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.texts[1] + " " + test.texts[2]);
        StringGrid grid(21, 21);
        const SpectrumData data = DataWithRows({{400, test.a0, test.at}});
        PrepareResultsTable(grid, data.LineCount);
        FillResultRows(grid, data);
        EXPECT_EQ(RowTexts(grid, 0), Header);
        EXPECT_EQ(RowTexts(grid, 1), test.texts);
    }
}

// A fault in row 2 leaves the header, row 1 and the cells of row 2 left of the failing column new; the
// failing cell, the rest of row 2 and row 3 keep their old texts.
TEST(ResultsFill, FaultsStopAtTheirCell) {
    const Real inf = std::numeric_limits<Real>::infinity();
    struct Case {
        const char* name;
        Real a0, at;
        const std::type_info& error;
        Texts newCells; // columns 0 .. failing column - 1 of row 2
    };
    const Case cases[] = {
        {"At = 0",
         0.5L,
         0,
         typeid(ZeroDivideError),
         {"410", "0.5", "0", "31.6227765259639", "100", "68.3772234740361", "0", "68.3772234740361"}},
        {"both 0", 0, 0, typeid(InvalidOperationError), {"410", "0", "0", "100", "100", "0", "0", "0"}},
        {"A0 = -5000", -5000, 1, typeid(OverflowError), {"410", "-5000", "1"}},
        {"At = -5000", 1, -5000, typeid(OverflowError), {"410", "1", "-5000", "9.99999995211051"}},
        {"A0 infinite", inf, 1, typeid(InvalidOperationError), {"410", "INF", "1"}},
        {"At infinite", 1, inf, typeid(InvalidOperationError), {"410", "1", "INF", "9.99999995211051"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StringGrid grid(21, 21);
        FillOld(grid, 4);
        const SpectrumData data = DataWithRows({{400, 0.5L, 1}, {410, test.a0, test.at}, {420, 0.5L, 1}});
        PrepareResultsTable(grid, data.LineCount);
        try {
            FillResultRows(grid, data);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(typeid(error), test.error);
        }
        EXPECT_EQ(RowTexts(grid, 0), Header);
        EXPECT_EQ(RowTexts(grid, 1)[9], "0.658113882629819");
        Texts row2 = test.newCells;
        row2.resize(10, "old");
        EXPECT_EQ(RowTexts(grid, 2), row2);
        EXPECT_EQ(RowTexts(grid, 3), Texts(10, "old"));
    }
}

TEST(ResultsFill, PrepareSizesTheGridAndDropsExtraColumns) {
    StringGrid grid(21, 21);
    grid.SetRowTexts(0, std::vector<std::string_view>(16, "x"));
    grid.SetRowTexts(5, std::vector<std::string_view>{"", "", "", "kept"});
    PrepareResultsTable(grid, 7);
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(grid.RowCount(), 8);
    EXPECT_EQ(RowTexts(grid, 0), Header);
    EXPECT_EQ(grid.CellText(15, 0), "");
    EXPECT_EQ(grid.CellText(3, 5), "kept");

    // An empty file leaves only the header row.
    PrepareResultsTable(grid, 0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(RowTexts(grid, 0), Header);
    FillResultRows(grid, DataWithRows({}));
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST(ResultsFill, OpenFillsThenShrinksOnAShorterFile) {
    StringGrid grid(21, 21);
    SpectrumData data;
    data.SpectrumFileName = Fixture("crlf.txt");
    LoadSpectrumFile(data, grid);
    EXPECT_EQ(data.LineCount, 3);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(RowTexts(grid, 1)[8], "45.0000000239447");
    EXPECT_EQ(RowTexts(grid, 3)[0], "420");
    EXPECT_EQ(RowTexts(grid, 3)[9], "0");

    data.SpectrumFileName = Fixture("one_line.txt");
    LoadSpectrumFile(data, grid);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowTexts(grid, 1)[0], "500");
    EXPECT_EQ(RowTexts(grid, 1)[1], "0.1");
    EXPECT_EQ(grid.CellText(0, 2), "");
}

TEST(ResultsFill, FailedOpensLeaveWhatTheyDid) {
    StringGrid grid(21, 21);
    SpectrumData data;
    data.SpectrumFileName = Fixture("crlf.txt");
    LoadSpectrumFile(data, grid);
    const Texts firstRow = RowTexts(grid, 1);

    // A title line: counted, resized, header written, then 106; no data cell changes.
    data.SpectrumFileName = Fixture("title_line.txt");
    try {
        LoadSpectrumFile(data, grid);
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), IoCode::InvalidNumber);
    }
    EXPECT_EQ(data.LineCount, 2);
    EXPECT_EQ(data.WavelengthData.size(), 102u);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(RowTexts(grid, 1), firstRow);

    // A missing file fails in the counting pass: nothing else changes.
    data.SpectrumFileName = Fixture("no_such_file.txt");
    try {
        LoadSpectrumFile(data, grid);
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), IoCode::FileNotFound);
    }
    EXPECT_EQ(data.LineCount, 2);
    EXPECT_EQ(grid.RowCount(), 3);

    // An empty last line: its row reads 0, 0, 0 and fails in column 8 after columns 0 to 7.
    data.SpectrumFileName = Fixture("extra_empty_line.txt");
    EXPECT_THROW(LoadSpectrumFile(data, grid), InvalidOperationError);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowTexts(grid, 3, 8), (Texts{"0", "0", "0", "100", "100", "0", "0", "0"}));
}

// A row that the reading pass does not reach is a row of zeros, whatever an earlier open read: it fails
// in column 8 after columns 0 to 7, and its last two cells keep the earlier open's texts.
TEST(ResultsFill, UnreachedRowFailsAsZerosAfterAnEarlierOpen) {
    StringGrid grid(21, 21);
    SpectrumData data;
    data.SpectrumFileName = Fixture("crlf.txt");
    LoadSpectrumFile(data, grid);
    const Texts earlierRow3 = RowTexts(grid, 3);
    // Three lines, two rows read: row 3 holds none of the first file's numbers (420, 0, 0.5).
    data.SpectrumFileName = Fixture("blank_line_inside.txt");
    EXPECT_THROW(LoadSpectrumFile(data, grid), InvalidOperationError);
    EXPECT_EQ(RowTexts(grid, 2, 3), (Texts{"410", "0.25", "0.75"}));
    Texts row3{"0", "0", "0", "100", "100", "0", "0", "0", earlierRow3[8], earlierRow3[9]};
    EXPECT_EQ(RowTexts(grid, 3), row3);
}

namespace {

// The table fill as it was when every cell was stored as text: each row's ten texts written as they are
// made, and on a fault the cells made before it.
void FillAsTexts(StringGrid& grid, const SpectrumData& data) {
    ResultRow texts;
    for (std::int32_t i = 1; i <= data.LineCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        try {
            texts.Make(data.WavelengthData[k], data.AbsIniData[k], data.AbsSatData[k]);
        } catch (const AppError&) {
            if (!texts.Texts().empty()) {
                grid.SetRowTexts(i, texts.Texts());
            }
            return;
        }
        grid.SetRowTexts(i, texts.Texts());
    }
}

void ExpectSameCells(const StringGrid& grid, const StringGrid& reference) {
    ASSERT_EQ(grid.RowCount(), reference.RowCount());
    ASSERT_EQ(grid.ColCount(), reference.ColCount());
    std::vector<std::string_view> cells(static_cast<std::size_t>(grid.ColCount()));
    for (std::int32_t r = 0; r < grid.RowCount(); ++r) {
        grid.RowTexts(r, cells);
        for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
            ASSERT_EQ(cells[static_cast<std::size_t>(c)], reference.CellText(c, r))
                << "cell " << c << ", " << r;
            ASSERT_EQ(grid.CellText(c, r), reference.CellText(c, r)) << "cell " << c << ", " << r;
        }
        // A row kept as numbers gives the numbers of its texts too.
        Real values[10];
        char mark = 0;
        if (grid.ResultRowValues(r, values, mark)) {
            for (std::int32_t c = 0; c < 10; ++c) {
                char text[MaxNumberTextLength];
                const auto length = static_cast<std::size_t>(NumberToText(values[c], text, mark));
                ASSERT_EQ(std::string_view(text, length), reference.CellText(c, r))
                    << "value " << c << ", " << r;
            }
        }
    }
}

} // namespace

// Rows kept as numbers read exactly as the texts that the fill used to store: random spectra (fixed seed),
// good and failing opens in random order and sizes (a failing open after a longer good one included), with
// the decimal mark changed before and after the opens; a filled row keeps the mark it was made with.
TEST(ResultsFill, ResultRowsReadAsTheTextsOfATextFill) {
    const char savedMark = DecimalMark();
    std::mt19937_64 random(20261215);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    StringGrid grid(21, 21);
    StringGrid reference(21, 21);
    for (int open = 0; open < 40; ++open) {
        SCOPED_TRACE("open " + std::to_string(open));
        const auto rows = static_cast<std::int32_t>(random() % 3 == 0 ? random() % 40000 : random() % 300);
        const std::int32_t failingRow =
            rows > 0 && random() % 3 == 0 ? static_cast<std::int32_t>(random() % rows) + 1 : 0;
        SpectrumData data;
        data.LineCount = rows;
        ResizeSpectrumArrays(data, rows);
        for (std::int32_t i = 1; i <= rows; ++i) {
            const auto k = static_cast<std::size_t>(i);
            data.WavelengthData[k] = random() % 2 == 0 ? Real(200 + i % 900) : Real(uniform(100, 1100));
            data.AbsIniData[k] = Real(uniform(-0.5, 4)) / Real(random() % 4 + 1);
            // At = 0 makes the pigment's share divide by zero.
            data.AbsSatData[k] = i == failingRow ? Real(0) : Real(uniform(0.001, 4));
        }
        SetDecimalMark(random() % 2 == 0 ? '.' : ',');
        PrepareResultsTable(grid, rows);
        PrepareResultsTable(reference, rows);
        bool failed = false;
        try {
            FillResultRows(grid, data);
        } catch (const ZeroDivideError&) {
            failed = true;
        }
        EXPECT_EQ(failed, failingRow > 0);
        // The values alone: those of the rows kept as numbers, and the same row failing.
        constexpr auto columnCount = static_cast<std::size_t>(ResultRow::Columns);
        std::vector<Real> store(static_cast<std::size_t>(rows) * columnCount, -1);
        std::span<Real> columns[columnCount];
        for (std::size_t c = 0; c < columnCount; ++c) {
            columns[c] = std::span<Real>(store).subspan(c * static_cast<std::size_t>(rows),
                                                        static_cast<std::size_t>(rows));
        }
        std::int32_t valuesRow = 0;
        try {
            FillResultValues(data, columns, &valuesRow);
        } catch (const ZeroDivideError&) {
            EXPECT_EQ(valuesRow, failingRow);
        }
        for (std::int32_t i = 1; i <= rows && (failingRow == 0 || i < failingRow); ++i) {
            Real values[ResultRow::Columns];
            char mark = 0;
            ASSERT_TRUE(grid.ResultRowValues(i, values, mark));
            for (std::size_t c = 0; c < columnCount; ++c) {
                ASSERT_EQ(std::memcmp(&values[c], &columns[c][static_cast<std::size_t>(i) - 1], 10), 0)
                    << "value " << c << ", " << i;
            }
        }
        FillAsTexts(reference, data);
        SetDecimalMark(random() % 2 == 0 ? '.' : ',');
        ExpectSameCells(grid, reference);
        if (HasFatalFailure()) {
            break;
        }
    }
    SetDecimalMark(savedMark);
}
