// SPDX-License-Identifier: GPL-3.0-or-later
// What the figures built on the table cannot rest on: At below A0 beyond the noise, shares no light can
// have, and the noise of a clear sample's absorbances.

#include "analysis/FigureChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FigureChecks, AtFallsBelowA0BeyondTheNoise) {
    const struct {
        Real a0;
        Real at;
        bool falls;
    } cases[] = {
        {0.5L, 0.4L, true}, {0.5L, 0.495L, false}, // 0.005 below: within 0.01
        {2, 1.97L, false},  {2, 1.95L, true},      // 2 % of A0 is 0.04
        {0.005L, 0, false}, {0.5L, 0.5L, false},   {0.1L, 0.3L, false}, {-0.004L, -0.02L, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.a0 - c.at));
        EXPECT_EQ(AbsorbanceFalls(c.a0, c.at), c.falls);
    }
}

TEST(FigureChecks, DoubtsInsideTheRangeOnly) {
    const std::vector<Real> nm{400, 450, 500, 550, 600};
    const std::vector<Real> a0{0.5L, 0.6L, -0.004L, 0.5L, 0.5L};
    const std::vector<Real> at{0.6L, 0.3L, -0.002L, 0.2L, 0.1L};
    const TableDoubts doubts = DoubtsOf(nm, a0, at, 420, 560);
    EXPECT_EQ(doubts.falling, 2U);
    EXPECT_EQ(doubts.fallingFrom, 450);
    EXPECT_EQ(doubts.fallingTo, 550);
    EXPECT_EQ(doubts.noisyZeros, 2U);
    EXPECT_EQ(doubts.deepest, -0.004L);
    EXPECT_EQ(
        NoisyZeroNote(doubts, ','),
        "2 absorbances slightly below 0 (down to -0,004) computed as they are, as a clear sample's noise");
    EXPECT_EQ(NoisyZeroNote({}, '.'), "");
}

TEST(FigureChecks, ImpossibleFiguresAreSaid) {
    const std::string causes =
        ": the spectra may be in the wrong order, the pigment may bleach (be used up), or "
        "it is noise";
    const auto figures = [](Real pigment, Real solution, Real effect) {
        WeightedFigures f;
        f.pigmentAtSaturation = pigment;
        f.solutionAtSaturation = solution;
        f.effect = effect;
        return f;
    };
    TableDoubts falling;
    falling.falling = 12;
    falling.fallingFrom = 598;
    falling.fallingTo = 610;
    TableDoubts one;
    one.falling = 1;
    one.fallingFrom = one.fallingTo = 450;
    const struct {
        const char* name;
        WeightedFigures figures;
        TableDoubts doubts;
        std::string warning;
    } cases[] = {
        {"a pigment that keeps its absorbance", figures(20, 40, 0.8L), {}, ""},
        {"equal within the tolerance", figures(40.3L, 40, 1.009L), {}, ""},
        {"every part", figures(133.8L, 23.6L, 1.71L), falling,
         "At below A0 at 12 points (598 to 610 nm); the pigment's share at saturation, 133.8 %, exceeds the "
         "whole solution's, 23.6 %; the effect, 1.71, exceeds 1" +
             causes},
        {"one point, figures that can be", figures(20, 40, 0.8L), one,
         "At below A0 at 1 point (at 450 nm)" + causes},
        {"the effect alone", figures(20, 40, 1.05L), {}, "the effect, 1.05, exceeds 1" + causes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FigureWarning(c.figures, c.doubts, '.'), c.warning);
    }
}

} // namespace
