// SPDX-License-Identifier: GPL-3.0-or-later
// Points a spectrum cannot use: transmittances at or below 0, the overlap where a later detector takes
// over, and points without a value; and that the combination never interpolates across what is missing.

#include "ImportTestHelpers.h"
#include "analysis/FloatEnv.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumCombine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace importtest;

namespace {

using Gaps = std::vector<std::pair<Real, Real>>;

// Shared fixture of the tests below. It holds no data of its own; what it adds is the arithmetic
// setup, which comes before any spectrum is built.
class UnusablePointsTest : public testing::Test {
  protected:
    // GoogleTest makes a fresh fixture and calls this before each test body, so the Real values in
    // the case tables and the exact comparisons made on them all come after SetupArithmetic.
    void SetUp() override { SetupArithmetic(); }
};

} // namespace

TEST_F(UnusablePointsTest, WhatIsDroppedAndWhatGapsItLeaves) {
    const struct {
        const char* name;
        RawSpectrum raw;
        ImportOptions options;
        // Expected wavelengths ascend whatever the order or unit of the input: wavenumbers 20000
        // and 25000 come out as 400 and 500 nm, from 10^7 / x.
        std::vector<Real> nm;
        // A gap is named by the kept points on both sides, not by the dropped ones. With a hole
        // before 402 and 402 itself dropped, the gap becomes 401 to 403. Points lost to a detector
        // change leave none.
        Gaps gaps;
        // Notes are compared in order and word for word: the one on dropped points comes before
        // the one on how transmittance was read.
        std::vector<std::string> notes;
    } cases[] = {
        {"transmittances at or below 0 leave one gap",
         RawPoints({400, 401, 402, 403}, {0.5L, 0, -1.17549E-38L, 0.25L}, 2),
         Units(XUnit::Nanometre, YUnit::Transmittance),
         {400, 403},
         {{400, 403}},
         {"2 transmittances at or below 0 dropped (401 to 402 nm): they have no absorbance",
          "transmittance read as a fraction (up to 0.5)"}},
        {"an opaque point at an end leaves no gap",
         RawPoints({20000, 25000, 40000}, {50, 10, 0}, 2),
         Units(XUnit::Wavenumber, YUnit::PercentTransmittance),
         {400, 500},
         {},
         {"1 transmittance at or below 0 dropped (at 250 nm): they have no absorbance",
          "transmittance read as percent"}},
        {"a missing point, in wavenumbers",
         RawPoints({25000, 20000}, {0.1L, 0.2L}, 2, {1}),
         Units(XUnit::Wavenumber, YUnit::Absorbance),
         {400, 500},
         {{400, 500}},
         {}},
        {"a gap before a dropped point passes to the next kept",
         RawPoints({400, 401, 402, 403}, {0.5L, 0.4L, -1, 0.3L}, 2, {2}),
         Units(XUnit::Nanometre, YUnit::Transmittance),
         {400, 401, 403},
         {{401, 403}},
         {"1 transmittance at or below 0 dropped (at 402 nm): they have no absorbance",
          "transmittance read as a fraction (up to 0.5)"}},
        {"a second detector starts below where the first ended",
         RawPoints({300, 301, 302, 303, 304, 302.5L, 303.5L, 304.5L, 305.5L}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2),
         Units(XUnit::Nanometre, YUnit::Absorbance),
         {300, 301, 302, 302.5L, 303.5L, 304.5L, 305.5L},
         {},
         {"a detector change on line 7: x runs back to 302.5 nm; 2 points of the earlier detector at and "
          "beyond it dropped"}},
        {"a descending scan with a detector change",
         RawPoints({800, 799, 798, 797, 798.5L, 797.5L, 796.5L}, {1, 2, 3, 4, 5, 6, 7}, 2),
         Units(XUnit::Nanometre, YUnit::Absorbance),
         {796.5L, 797.5L, 798.5L, 799, 800},
         {},
         {"a detector change on line 6: x runs back to 798.5 nm; 2 points of the earlier detector at and "
          "beyond it dropped"}},
        {"points in no order are sorted, not joined",
         RawPoints({402, 400, 401, 403}, {3, 1, 2, 4}, 2),
         Units(XUnit::Nanometre, YUnit::Absorbance),
         {400, 401, 402, 403},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedSpectrum spectrum = FinishSpectrum(c.raw, "f", c.options);
        // Exact equality, with no tolerance, so the expected values must be ones that the
        // conversion reaches without rounding error.
        EXPECT_EQ(spectrum.nm, c.nm);
        EXPECT_EQ(spectrum.gaps, c.gaps);
        EXPECT_EQ(spectrum.notes, c.notes);
    }
}

// Both inputs have y values that conflict at one x, which must stop the import. In the second, x
// runs back from 402 to 400, the very start of the first run, so no detector change is assumed and
// the repeated 400 is reported instead.
TEST_F(UnusablePointsTest, Errors) {
    const struct {
        const char* name;
        RawSpectrum raw;
        const char* error;
    } cases[] = {
        {"the same x twice inside one run", RawPoints({400, 401, 401, 402, 403}, {1, 2, 3, 4, 5}, 2),
         "f: line 4: x 401 appears twice with different y values: 3 here and 2 on line 3"},
        {"a scan given twice is not a detector change",
         RawPoints({400, 401, 402, 400, 401, 402}, {1, 2, 3, 4, 5, 6}, 2),
         "f: line 5: x 400 appears twice with different y values: 4 here and 1 on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            ImportErrorText([&] { FinishSpectrum(c.raw, "f", Units(XUnit::Nanometre, YUnit::Absorbance)); }),
            c.error);
    }
}

TEST_F(UnusablePointsTest, TheCombinationNeverInterpolatesAcrossAGap) {
    const ImportedSpectrum before = FinishSpectrum(RawPoints({400, 401, 402, 403, 404}, {1, 2, 3, 4, 5}, 2),
                                                   "b", Units(XUnit::Nanometre, YUnit::Absorbance));
    // 402 had no value in the after file: 401.5 and 402.5 lie across it, 402 is not measured.
    const ImportedSpectrum after = FinishSpectrum(RawPoints({400, 401, 403, 404}, {10, 20, 40, 50}, 2, {2}),
                                                  "a", Units(XUnit::Nanometre, YUnit::Absorbance));
    // Without a grid, the rows follow the wavelengths of the before spectrum: five, less 402,
    // leaves four.
    const CombinedSpectrum own = CombineSpectra(before, after, std::nullopt, "b", "a");
    ASSERT_EQ(own.rows.size(), 4u);
    // Index 2 would be 402 if the gap were bridged; here 403 follows 401 directly.
    EXPECT_EQ(own.rows[2].nm, 403);
    EXPECT_EQ(own.afterAcrossGap, 1u);
    EXPECT_EQ(own.notes,
              (std::vector<std::string>{"1 wavelength lies across a point of the after spectrum that "
                                        "has no value, and is left out: nothing is interpolated across it"}));

    // The grid has nine steps from 400 to 404. The three strictly between 401 and 403 are left
    // out, while the measured edges 401 and 403 stay, which gives six rows.
    const CombinedSpectrum grid = CombineSpectra(before, after, RegularGrid{400, 404, 0.5L}, "b", "a");
    std::vector<Real> nm;
    for (const CombinedRow& row : grid.rows) {
        nm.push_back(row.nm);
    }
    EXPECT_EQ(nm, (std::vector<Real>{400, 400.5L, 401, 403, 403.5L, 404}));
    EXPECT_EQ(grid.afterAcrossGap, 3u);
    // Outside the gap interpolation still works: 400.5 lies midway between 10 at 400 and 20 at
    // 401, so 15.
    EXPECT_EQ(grid.rows[1].absAfter, 15);

    // Nothing left at all is an error, not an empty file.
    const ImportedSpectrum sparse = FinishSpectrum(RawPoints({400, 404}, {10, 50}, 2, {1}), "a",
                                                   Units(XUnit::Nanometre, YUnit::Absorbance));
    // All three wavelengths lie strictly inside the 400 to 404 gap of the other spectrum, so the
    // ranges overlap but no row survives.
    const ImportedSpectrum inner = FinishSpectrum(RawPoints({401, 402, 403}, {1, 2, 3}, 2), "b",
                                                  Units(XUnit::Nanometre, YUnit::Absorbance));
    EXPECT_EQ(ImportErrorText([&] { CombineSpectra(inner, sparse, std::nullopt, "b", "a"); }),
              "b: every wavelength the spectra share lies across a point without a value");
}
