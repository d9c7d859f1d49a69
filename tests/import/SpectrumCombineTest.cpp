// SPDX-License-Identifier: GPL-3.0-or-later
// Combining a before and an after spectrum onto one grid, and the spectrum file that comes of it.

#include "import/SpectrumCombine.h"
#include "ImportTestHelpers.h"
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "import/SpectrumFileText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace importtest;

namespace {

ImportedSpectrum Spectrum(std::vector<Real> nm, std::vector<Real> absorbance) {
    ImportedSpectrum spectrum;
    spectrum.nm = std::move(nm);
    spectrum.absorbance = std::move(absorbance);
    return spectrum;
}

CombinedSpectrum Combine(const ImportedSpectrum& before, const ImportedSpectrum& after,
                         std::optional<RegularGrid> grid = std::nullopt) {
    return CombineSpectra(before, after, grid, "before.csv", "after.jdx");
}

void ExpectRows(const CombinedSpectrum& combined, const std::vector<CombinedRow>& expected) {
    ASSERT_EQ(combined.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CombinedRow& row = combined.rows[i];
        EXPECT_TRUE(SameBits(row.nm, expected[i].nm) && SameBits(row.absBefore, expected[i].absBefore) &&
                    SameBits(row.absAfter, expected[i].absAfter))
            << "row " << i << ": " << row.nm << " " << row.absBefore << " " << row.absAfter;
    }
}

// The worked example: the after spectrum is measured half a nanometre off the before spectrum's points,
// so each of its values on the before grid lies a quarter or three quarters of the way between two of its
// points (10 -> 20 over 2 nm, then 20 -> 50).
const ImportedSpectrum WorkedBefore = Spectrum({400, 401, 402}, {1, 2, 3});
const ImportedSpectrum WorkedAfter = Spectrum({399.5L, 401.5L, 403.5L}, {10, 20, 50});

class SpectrumCombineTest : public testing::Test {
  protected:
    void SetUp() override { SetupArithmetic(); }
};

} // namespace

TEST_F(SpectrumCombineTest, InterpolatesTheAfterSpectrumOnTheBeforeGrid) {
    const CombinedSpectrum combined = Combine(WorkedBefore, WorkedAfter);
    ExpectRows(combined, {{400, 1, 12.5L}, {401, 2, 17.5L}, {402, 3, 27.5L}});
    EXPECT_EQ(combined.notes,
              std::vector<std::string>{"the spectra share 400 to 402 nm; outside it, 2 points of the after "
                                       "spectrum are left out"});
    EXPECT_EQ(combined.sharedFrom, 400);
    EXPECT_EQ(combined.sharedTo, 402);
    EXPECT_EQ(combined.beforeOutside, 0u);
    EXPECT_EQ(combined.afterOutside, 2u);

    // The other way round: the before grid is 399.5, 401.5, 403.5, of which 403.5 lies beyond 402.
    ExpectRows(Combine(WorkedAfter, WorkedBefore), {{401.5L, 20, 2.5L}});
}

TEST_F(SpectrumCombineTest, NothingIsExtrapolated) {
    // The before spectrum reaches 2 nm further on either side: those points are left out, not given an
    // after value from a line beyond the after spectrum's ends.
    const ImportedSpectrum before =
        Spectrum({398, 399, 400, 401, 402, 403, 404, 405}, {0.1L, 0.2L, 0.3L, 0.4L, 0.5L, 0.6L, 0.7L, 0.8L});
    const ImportedSpectrum after = Spectrum({399.5L, 401.5L, 403.5L}, {1, 2, 3});
    const CombinedSpectrum combined = Combine(before, after);
    ASSERT_EQ(combined.rows.size(), 4u);
    EXPECT_EQ(combined.rows.front().nm, 400);
    EXPECT_EQ(combined.rows.back().nm, 403);
    EXPECT_EQ(combined.rows.back().absAfter, 2.75L);
    EXPECT_EQ(combined.notes,
              std::vector<std::string>{"the spectra share 399.5 to 403.5 nm; outside it, 4 points of the "
                                       "before spectrum are left out"});
}

TEST_F(SpectrumCombineTest, OnePointLeftOutIsSaidInTheSingular) {
    const ImportedSpectrum before = Spectrum({400, 401, 402}, {1, 2, 3});
    const ImportedSpectrum after = Spectrum({400, 401, 402, 403}, {4, 5, 6, 7});
    EXPECT_EQ(Combine(before, after).notes,
              std::vector<std::string>{"the spectra share 400 to 402 nm; outside it, 1 point of the after "
                                       "spectrum is left out"});
}

TEST_F(SpectrumCombineTest, AlignedSpectraPassThroughBitForBit) {
    // Wavelengths from wavenumbers and absorbances from transmittances: long binary fractions that any
    // arithmetic on them would change.
    std::mt19937_64 random(3);
    std::vector<Real> nm;
    std::vector<Real> before;
    std::vector<Real> after;
    for (int i = 0; i < 2000; ++i) {
        nm.push_back(Real{10000000} / (30000 - static_cast<Real>(i) * 3.7L));
        before.push_back(-0.434294481L * std::log(static_cast<Real>(random() % 1000 + 1) / 1001));
        after.push_back(before.back() * 1.7L);
    }
    const CombinedSpectrum combined = Combine(Spectrum(nm, before), Spectrum(nm, after));
    std::vector<CombinedRow> expected;
    for (std::size_t i = 0; i < nm.size(); ++i) {
        expected.push_back({nm[i], before[i], after[i]});
    }
    ExpectRows(combined, expected);
    EXPECT_EQ(combined.beforeOutside + combined.afterOutside, 0u);

    // One file with two absorbance columns is read twice, once for each column: the same grid.
    const std::string file = "nm,before,after\r\n402,0.125,0.9\r\n401,0.25,0.7\r\n400,0.5,0.6\r\n";
    ImportOptions second;
    second.yColumn = {3, {}};
    ExpectRows(CombineSpectra(ReadInstrumentSpectrum(file, "pair.csv", {}),
                              ReadInstrumentSpectrum(file, "pair.csv", second), std::nullopt, "pair.csv",
                              "pair.csv"),
               {{400, 0.5L, 0.6L}, {401, 0.25L, 0.7L}, {402, 0.125L, 0.9L}});
}

TEST_F(SpectrumCombineTest, ReadersHandOverIncreasingWavelengths) {
    // A file in decreasing wavelength: the reader's spectrum is in increasing order, and so are the rows.
    const ImportedSpectrum before = ReadInstrumentSpectrum(Fixture("decreasing.csv"), "decreasing.csv", {});
    const CombinedSpectrum combined = Combine(before, Spectrum({399, 403}, {1, 5}));
    ExpectRows(combined, {{400, 0.5L, 2}, {401, 0.25L, 3}, {402, 0.125L, 4}});
}

TEST_F(SpectrumCombineTest, RegularGrid) {
    const CombinedSpectrum combined = Combine(WorkedBefore, WorkedAfter, RegularGrid{399, 403, 0.5L});
    ExpectRows(combined,
               {{400, 1, 12.5L}, {400.5L, 1.5L, 15}, {401, 2, 17.5L}, {401.5L, 2.5L, 20}, {402, 3, 27.5L}});
    EXPECT_EQ(combined.gridOutside, 4u);
    EXPECT_EQ(combined.notes,
              (std::vector<std::string>{
                  "the spectra share 400 to 402 nm; outside it, 2 points of the after spectrum are left out",
                  "4 points of the grid 399:403:0.5 lie outside the shared range and are left out"}));

    // The points of a grid typed in decimals are the numbers nearest to those decimals, up to its end
    // (a running sum of 0.1 drifts off them within a few steps).
    const ImportedSpectrum wide = Spectrum({190, 1100}, {0.5L, 0.5L});
    for (const RegularGrid grid :
         {RegularGrid{200, 800, 0.1L}, RegularGrid{190.5L, 1099.5L, 0.05L}, RegularGrid{250, 350, 0.001L}}) {
        const CombinedSpectrum points = Combine(wide, wide, grid);
        EXPECT_EQ(points.rows.back().nm, grid.to);
        for (const CombinedRow& row : points.rows) {
            char decimal[32];
            std::snprintf(decimal, sizeof decimal, "%.3Lf", row.nm);
            ASSERT_EQ(row.nm, std::strtold(decimal, nullptr)) << decimal;
        }
    }
    // Another grid: FROM + k x STEP.
    const Real third = Real{1} / 3;
    const CombinedSpectrum thirds = Combine(wide, wide, RegularGrid{400, 400.9L, third});
    ExpectRows(thirds, {{400, 0.5L, 0.5L}, {400 + third, 0.5L, 0.5L}, {400 + 2 * third, 0.5L, 0.5L}});
}

TEST_F(SpectrumCombineTest, NoteWhenNoWavelengthIsWholeNanometres) {
    const char* const note = "the wavelengths are not whole nanometres: save_results will find no rows; a "
                             "regular grid (--grid FROM:TO:STEP) gives whole-nm rows";
    // A wavenumber grid: 10^7 / 25001 .. 10^7 / 24995, none of them whole (25000 gives 400).
    std::vector<Real> nm;
    for (int wavenumber = 25001; wavenumber >= 24995; --wavenumber) {
        if (wavenumber != 25000) {
            nm.push_back(Real{10000000} / wavenumber);
        }
    }
    const ImportedSpectrum wavenumbers = Spectrum(nm, std::vector<Real>(nm.size(), 0.5L));
    EXPECT_EQ(Combine(wavenumbers, wavenumbers).notes, std::vector<std::string>{note});
    // A regular grid through the same range has a whole-nm point.
    const std::vector<std::string> gridNotes =
        Combine(wavenumbers, wavenumbers, RegularGrid{399, 401, 1}).notes;
    EXPECT_EQ(std::count(gridNotes.begin(), gridNotes.end(), note), 0);
    // One whole wavelength among the rows is enough for save_results.
    nm.insert(nm.begin() + 3, 400);
    const ImportedSpectrum withWhole = Spectrum(nm, std::vector<Real>(nm.size(), 0.5L));
    EXPECT_EQ(Combine(withWhole, withWhole).notes.size(), 0u);
}

TEST_F(SpectrumCombineTest, Errors) {
    const ImportedSpectrum blue = Spectrum({400, 500}, {1, 2});
    const ImportedSpectrum red = Spectrum({600, 700}, {1, 2});
    const struct {
        ImportedSpectrum before;
        ImportedSpectrum after;
        std::optional<RegularGrid> grid;
        const char* message;
    } cases[] = {
        {blue, red, std::nullopt,
         "before.csv: no wavelength range is shared with after.jdx: the before spectrum covers 400 to 500 "
         "nm, "
         "the after spectrum 600 to 700 nm"},
        {blue, Spectrum({}, {}), std::nullopt, "after.jdx: the spectrum holds no points"},
        {blue, blue, RegularGrid{400, 500, 0}, "before.csv: the grid step must be above 0"},
        {blue, blue, RegularGrid{500, 400, 1}, "before.csv: the grid's FROM must not lie above its TO"},
        {blue, blue, RegularGrid{0, 1000, 1e-5L}, "before.csv: the grid has more than 10000000 points"},
        {blue, blue, RegularGrid{100, 200, 1},
         "before.csv: no point of the grid 100:200:1 lies in the range the spectra share, 400 to 500 nm"},
        {blue, blue,
         RegularGrid{450, std::nextafter(std::nextafter(Real{450}, Real{500}), Real{500}), 1e-23L},
         "before.csv: the grid step 1E-23 is too small to tell its points apart near 450 nm"},
        {blue, Spectrum({300, 600}, {-1e4932L, 1e4932L}), std::nullopt,
         "after.jdx: the absorbance between 300 and 600 nm at 400 nm: floating-point overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ImportErrorText([&] { Combine(c.before, c.after, c.grid); }), c.message);
        SetupArithmetic();
    }
}

// A spectrum's absorbances on another's wavelengths are those CombineSpectra gives it as the after spectrum,
// bit for bit, over several chunks of rows, and its errors are the same.
TEST_F(SpectrumCombineTest, AbsorbancesOnAreTheCombinedAtOfTheTable) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> absorbance(0, 2);
    std::vector<Real> beforeNm;
    std::vector<Real> afterNm;
    std::vector<Real> afterA;
    for (int k = 0; k < 150000; ++k) {
        beforeNm.push_back(300 + 0.003L * k);
        afterNm.push_back(299.9L + 0.0031L * k);
        afterA.push_back(absorbance(random));
    }
    const ImportedSpectrum before = Spectrum(beforeNm, std::vector<Real>(beforeNm.size(), 1));
    const ImportedSpectrum after = Spectrum(afterNm, afterA);
    const CombinedSpectrum combined = Combine(before, after);
    std::vector<Real> nm;
    for (const CombinedRow& row : combined.rows) {
        nm.push_back(row.nm);
    }
    ASSERT_GT(nm.size(), 2u * 65536);
    const std::vector<Real> at = AbsorbancesOn(after, nm, "after.jdx");
    ASSERT_EQ(at.size(), nm.size());
    for (std::size_t i = 0; i < nm.size(); ++i) {
        ASSERT_TRUE(SameBits(at[i], combined.rows[i].absAfter)) << "row " << i;
    }
    EXPECT_EQ(AbsorbancesOn(WorkedAfter, WorkedBefore.nm, "after.jdx"),
              (std::vector<Real>{12.5L, 17.5L, 27.5L}));
    EXPECT_TRUE(AbsorbancesOn(WorkedAfter, {}, "after.jdx").empty());
    const std::vector<Real> within{400, 450};
    EXPECT_EQ(ImportErrorText([&] {
                  AbsorbancesOn(Spectrum({300, 600}, {-1e4932L, 1e4932L}), within, "after.jdx");
              }),
              "after.jdx: the absorbance between 300 and 600 nm at 400 nm: floating-point overflow");
    SetupArithmetic();
}

TEST(RegularGridFromText, ReadsFromToStep) {
    const struct {
        const char* text;
        std::optional<RegularGrid> grid;
    } cases[] = {
        {"400:700:0.5", RegularGrid{400, 700, 0.5L}},
        {" 400 : 700 : 1 ", RegularGrid{400, 700, 1}},
        {"250.5:250.5:1E-1", RegularGrid{250.5L, 250.5L, 0.1L}},
        {"400:700", std::nullopt},
        {"400:700:1:2", std::nullopt},
        {"400:700:", std::nullopt},
        {"400,5:700:1", std::nullopt},
        {"700:400:1", std::nullopt},
        {"400:700:-1", std::nullopt},
        {"400:700:0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<RegularGrid> grid = RegularGridFromText(c.text);
        ASSERT_EQ(grid.has_value(), c.grid.has_value());
        if (grid) {
            EXPECT_TRUE(SameBits(grid->from, c.grid->from) && SameBits(grid->to, c.grid->to) &&
                        SameBits(grid->step, c.grid->step));
        }
    }
}

// The combined spectrum written as a spectrum file and opened by the program: the table reads back every
// value the import computed.
TEST_F(SpectrumCombineTest, WrittenFileOpensToTheCombinedValues) {
    const ImportedSpectrum before =
        Spectrum({400, 400.7L, 401.4L, 402.1L, 402.8L}, {0.2L, 0.31L, 0.47L, 0.52L, 0.33L});
    const ImportedSpectrum after = Spectrum({399.9L, 401.2L, 402.5L, 403.8L}, {0.61L, 0.83L, 0.97L, 0.72L});
    const CombinedSpectrum combined = Combine(before, after);
    ASSERT_EQ(combined.rows.size(), 5u);

    testfiles::TempDir folder;
    SpectrumData data;
    data.SpectrumFileName = folder / "combined.txt";
    testfiles::WriteFile(data.SpectrumFileName, SpectrumFileText(combined.rows));
    StringGrid table(21, 21);
    LoadSpectrumFile(data, table);
    ASSERT_EQ(data.LineCount, 5);
    EXPECT_EQ(table.RowCount(), 6);
    for (std::size_t i = 0; i < combined.rows.size(); ++i) {
        const auto row = static_cast<std::size_t>(i + 1);
        EXPECT_TRUE(SameBits(data.WavelengthData[row], combined.rows[i].nm));
        EXPECT_TRUE(SameBits(data.AbsIniData[row], combined.rows[i].absBefore));
        EXPECT_TRUE(SameBits(data.AbsSatData[row], combined.rows[i].absAfter)) << i;
    }
}
