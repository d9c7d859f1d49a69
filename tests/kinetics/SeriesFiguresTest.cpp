// SPDX-License-Identifier: GPL-3.0-or-later
// The effect over irradiation time from a series of spectra, and the effective irradiation time.

#include "kinetics/SeriesFigures.h"
#include "analysis/FloatEnv.h"
#include "tests/import/ImportTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace importtest;

namespace {

ImportedSpectrum Flat(Real absorbance, std::vector<Real> nm = {400, 500, 600}) {
    ImportedSpectrum spectrum;
    spectrum.absorbance.assign(nm.size(), absorbance);
    spectrum.nm = std::move(nm);
    return spectrum;
}

TimedSpectrum At(Real time, ImportedSpectrum spectrum) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time));
    return {time, text, "series.csv: time " + std::string(text), std::move(spectrum)};
}

// The program's exponential keeps to its own tenth digit or so (the results table's values); the figures by
// hand are exact.
void ExpectNear(Real actual, double expected) {
    EXPECT_NEAR(static_cast<double>(actual), expected, std::fabs(expected) * 1e-8 + 1e-12);
}

bool SameReal(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

class SeriesFiguresTest : public ::testing::Test {
  protected:
    void SetUp() override { SetupArithmetic(); }
};

// A run in which nothing changes: the pigment keeps all its light, so its effective time is the time itself,
// under a lamp or at one wavelength.
TEST_F(SeriesFiguresTest, AnUnchangedSeriesHasEffectOneAndItsOwnTime) {
    const std::vector<Real> lampNm{300, 700};
    const std::vector<Real> lampFlux{1, 1};
    for (const bool withSource : {false, true}) {
        SCOPED_TRACE(withSource ? "source" : "at 450 nm");
        SeriesLight light;
        if (withSource) {
            light.source = SourceSpectrum{lampNm, lampFlux};
        } else {
            light.atNm = 450;
        }
        const SeriesResult result = SeriesFigures(Flat(0.7), "before.csv",
                                                  {At(20, Flat(0.7)), At(5, Flat(0.7))}, std::nullopt, light);
        ASSERT_EQ(result.lines.size(), 3U);
        const double times[] = {0, 5, 20};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<double>(result.lines[i].time), times[i]);
            ExpectNear(result.lines[i].effect, 1);
            ExpectNear(result.lines[i].effectiveTime, times[i]);
            ExpectNear(result.lines[i].absorbedBefore, (1 - std::pow(10.0, -0.7)) * 100);
        }
        EXPECT_EQ(result.lines[0].timeText, "0");
        EXPECT_EQ(result.lines[2].timeText, "20");
        if (withSource) {
            ExpectNear(result.lines[1].outsidePercent, 50);
        }
    }
}

// A photoproduct that grows linearly: the shares by hand, A0 / At x (1 - 10^-At), and the trapezoids of
// the effect. A spectrum at time 0 in the series is its start; no other start is added.
TEST_F(SeriesFiguresTest, AGrowingPhotoproductAgainstATableByHand) {
    SeriesLight light;
    light.atNm = 500;
    for (const bool seriesHasTimeZero : {false, true}) {
        SCOPED_TRACE(seriesHasTimeZero ? "series from 0" : "start from the before spectrum");
        std::vector<TimedSpectrum> series{At(10, Flat(1)), At(20, Flat(1.5))};
        if (seriesHasTimeZero) {
            series.push_back(At(0, Flat(0.5)));
        }
        const SeriesResult result = SeriesFigures(Flat(0.5), "before.csv", series, std::nullopt, light);
        ASSERT_EQ(result.lines.size(), 3U);
        const double before = (1 - std::pow(10.0, -0.5)) * 100;
        const double at[] = {0.5, 1, 1.5};
        double effectiveTime = 0;
        double previousEffect = 1;
        for (std::size_t i = 0; i < 3; ++i) {
            const double solution = (1 - std::pow(10.0, -at[i])) * 100;
            const double pigment = 0.5 / at[i] * solution;
            const double effect = pigment / before;
            if (i > 0) {
                effectiveTime += 10 * (previousEffect + effect) / 2;
            }
            previousEffect = effect;
            ExpectNear(result.lines[i].absorbedBefore, before);
            ExpectNear(result.lines[i].solution, solution);
            ExpectNear(result.lines[i].pigment, pigment);
            ExpectNear(result.lines[i].effect, effect);
            ExpectNear(result.lines[i].effectiveTime, effectiveTime);
        }
    }
}

// Between two rows A0 and At are taken on the line through them; every time shares the range that all the
// spectra cover.
TEST_F(SeriesFiguresTest, OneWavelengthBetweenRowsAndOneRangeForAll) {
    ImportedSpectrum before;
    before.nm = {400, 500, 600, 700};
    before.absorbance = {1, 0.6, 0.2, 0.2};
    const WeightedFigures figures = FiguresAtWavelength({{400, 1, 0.5}, {500, 0.6, 1.5}}, 450);
    const double a0 = 0.8;
    const double at = 1.0;
    ExpectNear(figures.absorbedBefore, (1 - std::pow(10.0, -a0)) * 100);
    ExpectNear(figures.pigmentAtSaturation, a0 / at * (1 - std::pow(10.0, -at)) * 100);

    SeriesLight light;
    light.atNm = 450;
    const SeriesResult result = SeriesFigures(
        before, "before.csv", {At(1, Flat(1, {380, 650})), At(2, Flat(1, {350, 610}))}, std::nullopt, light);
    EXPECT_EQ(static_cast<double>(result.fromNm), 400);
    EXPECT_EQ(static_cast<double>(result.toNm), 610);
    ExpectNear(result.lines[0].absorbedBefore, (1 - std::pow(10.0, -a0)) * 100);
}

// A range narrower than the before spectrum's is noted with the spectrum that narrowed each end, the
// earliest where several did; a run that keeps the before spectrum's range has no such note.
TEST_F(SeriesFiguresTest, ANarrowedRangeNamesTheSpectraThatNarrowedIt) {
    const std::string outside = "; the before spectrum's points outside are left out";
    struct Case {
        const char* what;
        std::vector<TimedSpectrum> series;
        std::string note; // "": none
    };
    const Case cases[] = {
        {"the upper end",
         {At(1, Flat(1, {380, 650})), At(2, Flat(1, {350, 610}))},
         "the spectra of the run share 400 to 610 nm of the before spectrum's 400 to 700 nm: series.csv: "
         "time "
         "2 ends at 610 nm" +
             outside},
        {"both ends, by two",
         {At(2, Flat(1, {420, 650})), At(1, Flat(1, {450, 700}))},
         "the spectra of the run share 450 to 650 nm of the before spectrum's 400 to 700 nm: series.csv: "
         "time "
         "1 starts at 450 nm, series.csv: time 2 ends at 650 nm" +
             outside},
        {"both ends, by one",
         {At(3, Flat(1, {450, 650})), At(1, Flat(1, {400, 700}))},
         "the spectra of the run share 450 to 650 nm of the before spectrum's 400 to 700 nm: series.csv: "
         "time "
         "3 starts at 450 nm and ends at 650 nm" +
             outside},
        {"the earliest of two",
         {At(2, Flat(1, {450, 700})), At(1, Flat(1, {450, 700}))},
         "the spectra of the run share 450 to 700 nm of the before spectrum's 400 to 700 nm: series.csv: "
         "time "
         "1 starts at 450 nm" +
             outside},
        {"not narrowed", {At(1, Flat(1, {300, 800}))}, ""},
    };
    SeriesLight light;
    light.atNm = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SeriesResult result =
            SeriesFigures(Flat(0.5, {400, 500, 600, 700}), "before.csv", c.series, std::nullopt, light);
        std::vector<std::string> notes;
        for (const std::string& note : result.notes) {
            if (note.find("the spectra of the run share") != std::string::npos) {
                notes.push_back(note);
            }
        }
        EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    }
}

TEST_F(SeriesFiguresTest, LinesAsTheTableWritesNumbers) {
    SeriesLine line;
    line.timeText = "1.5e1";
    line.absorbedBefore = 50;
    line.pigment = 25;
    line.solution = 60;
    line.effect = 0.5;
    line.effectiveTime = 7.5;
    line.outsidePercent = 12.5;
    // The time keeps its digits; only its mark follows the table's.
    EXPECT_EQ(SeriesLineText(line, false, ','), "1,5e1\t50\t25\t60\t0,5\t7,5");
    EXPECT_EQ(SeriesLineText(line, true, '.'), "1.5e1\t50\t25\t60\t0.5\t7.5\t12.5");
    EXPECT_EQ(SeriesHeader(true),
              "time\tabsorbed_before_%\tpigment_%\tsolution_%\teffect\teffective_time\toutside_%");
    SeriesResult result;
    result.lines = {line};
    EXPECT_EQ(SeriesTableText(result, false, '.', "\r\n"),
              "time\tabsorbed_before_%\tpigment_%\tsolution_%\teffect\teffective_time\r\n"
              "1.5e1\t50\t25\t60\t0.5\t7.5\r\n");
}

// Where At is 0 the pigment's share is its limit; at one wavelength where A0 is 0 there is no effect.
TEST_F(SeriesFiguresTest, ZerosAreLimitsAndNoEffectIsAnError) {
    SeriesLight light;
    light.atNm = 500;
    const SeriesResult clear =
        SeriesFigures(Flat(0.2L), "before.csv", {At(10, Flat(0))}, std::nullopt, light);
    ASSERT_EQ(clear.lines.size(), 2U);
    ExpectNear(clear.lines[1].pigment, 0.2 / 0.434294481 * 100);
    ExpectNear(clear.lines[1].solution, 0);
    try {
        SeriesFigures(Flat(0), "before.csv", {At(10, Flat(0.1L))}, std::nullopt, light);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Message(),
                  "the pigment absorbs nothing at 500 nm before irradiation (A0 is 0): there "
                  "is no effect to compute there");
    }
}

// The trapezoid of the effective time halves before it multiplies: times near the largest the number type
// holds give a finite effective time where it fits.
TEST_F(SeriesFiguresTest, EffectiveTimeNearTheLargestTimeStaysFinite) {
    SeriesLight light;
    light.atNm = 500;
    const SeriesResult result = SeriesFigures(
        Flat(0.5), "before.csv", {At(1e4932L, Flat(0.5)), At(1.1e4932L, Flat(0.5))}, std::nullopt, light);
    ASSERT_EQ(result.lines.size(), 3U);
    EXPECT_TRUE(std::isfinite(result.lines[2].effectiveTime));
    EXPECT_EQ(result.lines[2].effectiveTime, 1.1e4932L);
}

TEST_F(SeriesFiguresTest, FaultsNameTheSpectrum) {
    SeriesLight light;
    light.atNm = 500;
    struct Case {
        std::vector<TimedSpectrum> series;
        Real atNm;
        std::string message;
    };
    const Case cases[] = {
        {{At(5, Flat(1)), At(5, Flat(2))},
         500,
         "series.csv: time 5: the time 5 is also the time of series.csv: time 5"},
        {{At(-1, Flat(1))}, 500, "series.csv: time -1: the time -1 is not a time from 0 up"},
        {{}, 500, "before.csv: the series holds no spectrum"},
        {{At(1, Flat(1, {700, 800}))},
         500,
         "before.csv: the before spectrum and the series share no wavelength range"},
        {{At(1, Flat(1))}, 900, "the wavelength 900 nm lies outside the table's range, 400 to 600 nm"},
        {{At(1, Flat(-6000))}, 500, "series.csv: time 1: time 1: 500 nm: " + OverflowError().Meaning()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        light.atNm = c.atNm;
        try {
            SeriesFigures(Flat(0.5), "before.csv", c.series, std::nullopt, light);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(dynamic_cast<const AppError&>(error).Message()), c.message);
        }
    }
}

} // namespace

namespace {

// At one wavelength a series combines only the rows around it: its figures are, bit for bit, those of the
// whole tables, at a grid wavelength, between two, and at either end.
TEST_F(SeriesFiguresTest, OneWavelengthReadsTheWholeTablesFigures) {
    std::vector<Real> beforeNm;
    std::vector<Real> afterNm;
    for (int k = 0; k <= 2000; ++k) {
        beforeNm.push_back(300 + 0.2L * k);
        afterNm.push_back(299.95L + 0.2003L * k);
    }
    ImportedSpectrum before;
    before.nm = beforeNm;
    ImportedSpectrum after;
    after.nm = afterNm;
    for (std::size_t k = 0; k < beforeNm.size(); ++k) {
        before.absorbance.push_back(0.5L + 0.3L * std::sin(static_cast<Real>(k) / 37));
        after.absorbance.push_back(0.6L + 0.3L * std::cos(static_cast<Real>(k) / 53));
    }
    before.nm.back() = 700;
    after.nm.back() = 701;
    for (const Real nm : {Real{300}, Real{700}, 450.2L, 450.25L, 612.31L}) {
        SCOPED_TRACE(static_cast<double>(nm));
        SeriesLight light;
        light.atNm = nm;
        const SeriesResult result = SeriesFigures(before, "before.csv", {At(10, after)}, std::nullopt, light);
        const WeightedFigures whole =
            FiguresAtWavelength(CombineSpectra(before, after, std::nullopt, "before.csv", "t").rows, nm);
        ASSERT_EQ(result.lines.size(), 2U);
        EXPECT_TRUE(SameReal(result.lines[1].pigment, whole.pigmentAtSaturation));
        EXPECT_TRUE(SameReal(result.lines[1].solution, whole.solutionAtSaturation));
        EXPECT_TRUE(SameReal(result.lines[1].effect, whole.effect));
    }
}

// Under a source each time's figures, and the doubts of its table, are those of its whole table weighed
// on its own, bit for bit: whether the series covers the whole before spectrum or narrows it, whether a
// spectrum has a gap, on a regular grid.
TEST_F(SeriesFiguresTest, UnderASourceEachTimeIsItsWholeTablesFigures) {
    std::vector<Real> lampNm;
    std::vector<Real> lampFlux;
    for (int k = 0; k <= 300; ++k) {
        lampNm.push_back(290 + 1.37L * k);
        lampFlux.push_back(std::exp(-static_cast<Real>((k - 120) * (k - 120)) / 2000));
    }
    const SourceSpectrum lamp{lampNm, lampFlux};
    const auto spectrum = [](Real first, Real step, int points, Real phase) {
        ImportedSpectrum made;
        for (int k = 0; k < points; ++k) {
            made.nm.push_back(first + step * k);
            made.absorbance.push_back(0.8L + 0.5L * std::sin(static_cast<Real>(k) / 29 + phase));
        }
        return made;
    };
    const ImportedSpectrum before = spectrum(300, 0.25L, 1601, 0);
    ImportedSpectrum gapped = spectrum(299, 0.3L, 1400, 1);
    gapped.gaps = {{450, 451}};
    ImportedSpectrum beforeGapped = before;
    beforeGapped.gaps = {{500, 500.5L}};
    const struct {
        const char* label;
        ImportedSpectrum before;
        ImportedSpectrum after;
        std::optional<RegularGrid> grid;
    } cases[] = {
        {"the series covers the before spectrum", before, spectrum(299, 0.3L, 1400, 1), std::nullopt},
        {"the series narrows it", before, spectrum(320.1L, 0.3L, 1000, 2), std::nullopt},
        {"a gap in the series", before, gapped, std::nullopt},
        {"a gap in the before spectrum", beforeGapped, spectrum(299, 0.3L, 1400, 1), std::nullopt},
        {"a grid", before, spectrum(299, 0.3L, 1400, 1), RegularGrid{310, 690, 0.5L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SeriesLight light;
        light.source = lamp;
        const SeriesResult result = SeriesFigures(c.before, "before.csv", {At(10, c.after)}, c.grid, light);
        // The before spectrum's points in the range the series shares, and its table with the time's
        // spectrum.
        ImportedSpectrum shared;
        for (std::size_t k = 0; k < c.before.nm.size(); ++k) {
            if (c.before.nm[k] >= c.after.nm.front() && c.before.nm[k] <= c.after.nm.back()) {
                shared.nm.push_back(c.before.nm[k]);
                shared.absorbance.push_back(c.before.absorbance[k]);
            }
        }
        shared.gaps = c.before.gaps;
        const std::vector<CombinedRow> rows = CombineSpectra(shared, c.after, c.grid, "before.csv", "t").rows;
        std::vector<Real> nm;
        std::vector<Real> a0;
        std::vector<Real> at;
        for (const CombinedRow& row : rows) {
            nm.push_back(row.nm);
            a0.push_back(row.absBefore);
            at.push_back(row.absAfter);
        }
        const WeightedFigures whole = WeighBySource(nm, a0, at, lamp);
        // Time 0 is the before spectrum against itself.
        std::vector<Real> startNm;
        std::vector<Real> startA0;
        for (const CombinedRow& row :
             CombineSpectra(shared, shared, c.grid, "before.csv", "before.csv").rows) {
            startNm.push_back(row.nm);
            startA0.push_back(row.absBefore);
        }
        const WeightedFigures start = WeighBySource(startNm, startA0, startA0, lamp);
        ASSERT_EQ(result.lines.size(), 2U);
        EXPECT_TRUE(SameReal(result.lines[0].absorbedBefore, start.absorbedBefore));
        EXPECT_TRUE(SameReal(result.lines[0].solution, start.solutionAtSaturation));
        const SeriesLine& line = result.lines[1];
        EXPECT_TRUE(SameReal(line.absorbedBefore, whole.absorbedBefore));
        EXPECT_TRUE(SameReal(line.pigment, whole.pigmentAtSaturation));
        EXPECT_TRUE(SameReal(line.solution, whole.solutionAtSaturation));
        EXPECT_TRUE(SameReal(line.effect, whole.effect));
        EXPECT_TRUE(SameReal(line.outsidePercent, whole.outsidePercent));
        const TableDoubts doubts = DoubtsOf(nm, a0, at, whole.fromNm, whole.toNm);
        EXPECT_EQ(line.doubts.falling, doubts.falling);
        EXPECT_EQ(line.doubts.noisyZeros, doubts.noisyZeros);
        EXPECT_GT(line.doubts.falling, 0u);
        EXPECT_TRUE(SameReal(line.doubts.fallingFrom, doubts.fallingFrom));
        EXPECT_TRUE(SameReal(line.doubts.fallingTo, doubts.fallingTo));
    }
}

} // namespace
