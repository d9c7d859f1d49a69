// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SourceWeighting.h"
#include "analysis/OrderedChunks.h"
#include "analysis/ResultRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Table {
    std::vector<Real> nm;
    std::vector<Real> a0;
    std::vector<Real> at;
};

struct Source {
    std::vector<Real> nm;
    std::vector<Real> flux;
    SourceSpectrum Spectrum() const { return {nm, flux}; }
};

WeightedFigures Weigh(const Table& table, const Source& source) {
    return WeighBySource(table.nm, table.a0, table.at, source.Spectrum());
}

// Column `column` of the row (nm, a0, at).
Real Column(Real nm, Real a0, Real at, int column) {
    Real values[ResultRow::Columns];
    ResultRow::Values(nm, a0, at, values);
    return values[column];
}

// The trapezoid mean of a column over an evenly spaced table: the ends count half.
Real TrapezoidMean(const Table& table, int column) {
    Real sum = 0;
    const std::size_t n = table.nm.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Real value = Column(table.nm[i], table.a0[i], table.at[i], column);
        sum += (i == 0 || i + 1 == n) ? value / 2 : value;
    }
    return sum / static_cast<Real>(n - 1);
}

void ExpectClose(Real actual, Real expected, Real relative = 1e-15L) {
    EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),
                static_cast<double>(std::fabs(expected) * relative))
        << "actual " << static_cast<double>(actual) << " expected " << static_cast<double>(expected);
}

bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

const Table Evenly = {
    {400, 410, 420, 430, 440}, {0.10L, 0.80L, 1.50L, 0.40L, 0.05L}, {0.30L, 1.20L, 1.90L, 0.90L, 0.20L}};

TEST(SourceWeighting, FlatSourceGivesTheTrapezoidMeansAndTheRatioOfMeans) {
    const Source flat{{300, 800}, {2, 2}};
    const WeightedFigures figures = Weigh(Evenly, flat);
    EXPECT_EQ(figures.fromNm, 400);
    EXPECT_EQ(figures.toNm, 440);
    const Real before = TrapezoidMean(Evenly, 7);
    const Real pigment = TrapezoidMean(Evenly, 8);
    ExpectClose(figures.absorbedBefore, before);
    ExpectClose(figures.pigmentAtSaturation, pigment);
    ExpectClose(figures.solutionAtSaturation, TrapezoidMean(Evenly, 6));
    ExpectClose(figures.effect, pigment / before);
    // The ratio of the means, not the mean of the rows' ratios (column 9), which differs here by far more
    // than rounding.
    EXPECT_GT(std::fabs(figures.effect - TrapezoidMean(Evenly, 9)), 1e-3L);
    // 40 nm of the source's 500 lie inside the table's range.
    ExpectClose(figures.outsidePercent, 92);
}

TEST(SourceWeighting, NarrowTriangleOnARowGivesNearlyThatRow) {
    Table fine;
    for (int nm = 400; nm <= 500; ++nm) {
        const Real x = (nm - 400) / Real(100);
        fine.nm.push_back(nm);
        fine.a0.push_back(0.2L + x * x);
        fine.at.push_back(0.5L + x);
    }
    const Source triangle{{445, 450, 455}, {0, 1, 0}};
    const WeightedFigures figures = Weigh(fine, triangle);
    EXPECT_EQ(figures.fromNm, 445);
    EXPECT_EQ(figures.toNm, 455);
    EXPECT_EQ(figures.outsidePercent, 0);
    const Real a0 = fine.a0[50];
    const Real at = fine.at[50];
    for (const auto& [value, column] :
         {std::pair{figures.absorbedBefore, 7}, std::pair{figures.pigmentAtSaturation, 8},
          std::pair{figures.solutionAtSaturation, 6}}) {
        SCOPED_TRACE(column);
        const Real row = Column(450, a0, at, column);
        EXPECT_NE(value, row); // the neighbours count too
        ExpectClose(value, row, 1e-3L);
    }
}

TEST(SourceWeighting, BetweenRowsTheAbsorbancesAreInterpolated) {
    // No row lies inside the source's range: both of its ends take A0 and At linear between the rows.
    const Table two{{400, 500}, {0.2L, 0.6L}, {0.6L, 1.0L}};
    const Source band{{440, 460}, {1, 1}};
    const WeightedFigures figures = Weigh(two, band);
    EXPECT_EQ(figures.fromNm, 440);
    EXPECT_EQ(figures.toNm, 460);
    EXPECT_EQ(figures.outsidePercent, 0);
    const auto mean = [](int column) {
        return (Column(440, 0.36L, 0.76L, column) + Column(460, 0.44L, 0.84L, column)) / 2;
    };
    ExpectClose(figures.absorbedBefore, mean(7), 1e-17L);
    ExpectClose(figures.pigmentAtSaturation, mean(8), 1e-17L);
    ExpectClose(figures.solutionAtSaturation, mean(6), 1e-17L);
}

TEST(SourceWeighting, RowOrderDoesNotMatter) {
    const Source source{{390, 405, 425, 450}, {0, 3, 1, 0.5L}};
    const WeightedFigures increasing = Weigh(Evenly, source);
    const Table decreasing{{Evenly.nm.rbegin(), Evenly.nm.rend()},
                           {Evenly.a0.rbegin(), Evenly.a0.rend()},
                           {Evenly.at.rbegin(), Evenly.at.rend()}};
    // Shuffled, with one row given twice alike.
    const std::vector<std::size_t> order = {2, 0, 4, 2, 1, 3};
    Table shuffled;
    for (const std::size_t i : order) {
        shuffled.nm.push_back(Evenly.nm[i]);
        shuffled.a0.push_back(Evenly.a0[i]);
        shuffled.at.push_back(Evenly.at[i]);
    }
    for (const Table* table : std::vector<const Table*>{&decreasing, &shuffled}) {
        const WeightedFigures figures = Weigh(*table, source);
        EXPECT_TRUE(SameBits(figures.absorbedBefore, increasing.absorbedBefore));
        EXPECT_TRUE(SameBits(figures.pigmentAtSaturation, increasing.pigmentAtSaturation));
        EXPECT_TRUE(SameBits(figures.solutionAtSaturation, increasing.solutionAtSaturation));
        EXPECT_TRUE(SameBits(figures.outsidePercent, increasing.outsidePercent));
    }
}

// Tables of more rows than a chunk: each stretch between two chunks' first rows is counted once, and the
// number of threads changes no bit.
TEST(SourceWeighting, ChunksOfRowsJoinWithoutGapOrOverlap) {
    Table large;
    const int rows = 2 * ChunkRows + 1;
    for (int k = 0; k < rows; ++k) {
        const Real x = static_cast<Real>(k) / rows;
        large.nm.push_back(300 + static_cast<Real>(k) / 100);
        large.a0.push_back(0.1L + x * (1 - x));
        large.at.push_back(0.3L + x);
    }
    const Source flat{{200, 1000}, {1, 1}};
    const WeightedFigures figures = Weigh(large, flat);
    ExpectClose(figures.absorbedBefore, TrapezoidMean(large, 7), 1e-13L);
    ExpectClose(figures.pigmentAtSaturation, TrapezoidMean(large, 8), 1e-13L);
    ExpectClose(figures.solutionAtSaturation, TrapezoidMean(large, 6), 1e-13L);

    // A flat source again, with points on both sides of each chunk's first row and on it: the figures
    // hardly move (the table is interpolated at the extra points).
    Source edges{{200}, {1}};
    for (const int row : {ChunkRows, 2 * ChunkRows}) {
        const Real nm = large.nm[static_cast<std::size_t>(row)];
        for (const Real offset : {-0.003L, 0.0L, 0.004L}) {
            edges.nm.push_back(nm + offset);
            edges.flux.push_back(1);
        }
    }
    edges.nm.push_back(1000);
    edges.flux.push_back(1);
    const unsigned before = SetChunkThreads(1);
    const WeightedFigures alone = Weigh(large, edges);
    SetChunkThreads(3);
    const WeightedFigures shared = Weigh(large, edges);
    SetChunkThreads(before);
    EXPECT_TRUE(SameBits(alone.absorbedBefore, shared.absorbedBefore));
    EXPECT_TRUE(SameBits(alone.pigmentAtSaturation, shared.pigmentAtSaturation));
    EXPECT_TRUE(SameBits(alone.solutionAtSaturation, shared.solutionAtSaturation));
    ExpectClose(alone.absorbedBefore, figures.absorbedBefore, 1e-4L);
}

// Tables that share their wavelengths and A0 weighed once for all give WeighBySource's figures to the bit:
// a source with points between the rows and beyond them, and stretches of 0; one chunk of rows and three.
TEST(SourceWeighting, SharedWeighingGivesTheFiguresOfEachTable) {
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> absorbance(-0.05, 2.5);
    for (const int rows : {7, 300, 2 * ChunkRows + 5}) {
        SCOPED_TRACE(rows);
        Table table;
        for (int k = 0; k < rows; ++k) {
            table.nm.push_back(350 + (static_cast<Real>(k) + (k % 3) * 0.1L) * 300 / rows);
            table.a0.push_back(absorbance(random));
        }
        Source source;
        for (int k = 0; k < 500; ++k) {
            source.nm.push_back(320 + static_cast<Real>(k) * 0.7L);
            source.flux.push_back(k % 50 < 10 ? 0
                                              : std::exp(-static_cast<Real>((k - 250) * (k - 250)) / 9000));
        }
        const SharedWeighting shared(table.nm, table.a0, source.Spectrum());
        for (int time = 0; time < 3; ++time) {
            table.at.clear();
            for (int k = 0; k < rows; ++k) {
                table.at.push_back(table.a0[static_cast<std::size_t>(k)] + absorbance(random) + 0.06L);
            }
            ASSERT_TRUE(shared.Fits(table.nm, table.a0));
            const WeightedFigures expected = Weigh(table, source);
            const WeightedFigures figures = shared.Weigh(table.at);
            for (const auto& [a, b] : {std::pair{figures.fromNm, expected.fromNm},
                                       {figures.toNm, expected.toNm},
                                       {figures.absorbedBefore, expected.absorbedBefore},
                                       {figures.pigmentAtSaturation, expected.pigmentAtSaturation},
                                       {figures.solutionAtSaturation, expected.solutionAtSaturation},
                                       {figures.effect, expected.effect},
                                       {figures.outsidePercent, expected.outsidePercent}}) {
                EXPECT_TRUE(SameBits(a, b)) << static_cast<double>(a) << " " << static_cast<double>(b);
            }
        }
        std::vector<Real> otherA0 = table.a0;
        otherA0.back() = -otherA0.back() - 1;
        EXPECT_FALSE(shared.Fits(table.nm, otherA0));
    }
    // What fails for every table fails at once.
    const Source dark{{300, 800}, {0, 0}};
    EXPECT_THROW(SharedWeighting(Evenly.nm, Evenly.a0, dark.Spectrum()), WeightingError);
}

TEST(SourceWeighting, SpectrumDataUsesRowsOneToLineCount) {
    SpectrumData data;
    data.LineCount = 2;
    data.WavelengthData = {0, 400, 500, 0};
    data.AbsIniData = {9, 0.5L, 0.5L, 9};
    data.AbsSatData = {9, 1, 1, 9};
    const Source flat{{400, 500}, {1, 1}};
    const WeightedFigures figures = WeighBySource(data, flat.Spectrum());
    ExpectClose(figures.absorbedBefore, Column(400, 0.5L, 1, 7));
    ExpectClose(figures.pigmentAtSaturation, Column(400, 0.5L, 1, 8));
}

TEST(SourceWeighting, AbsorbingNothingBeforeGivesEffectZero) {
    const Table none{{400, 500}, {0, 0}, {0.5L, 0.5L}};
    const WeightedFigures figures = Weigh(none, Source{{400, 500}, {1, 1}});
    EXPECT_EQ(figures.absorbedBefore, 0);
    EXPECT_EQ(figures.effect, 0);
}

// A sample clear at saturation (At = 0) weighs by the limits of the formulas, A0 / c x 100 for the
// pigment, nothing for the solution; a point the source does not light is never computed; and a fault that
// remains names its wavelength.
TEST(SourceWeighting, ZerosWeighByTheirLimits) {
    const Source flat{{400, 500}, {1, 1}};
    const double c = 0.434294481;
    const struct {
        const char* name;
        Table table;
        double pigment;
        double solution;
    } cases[] = {
        {"At 0 everywhere", {{400, 500}, {0.2L, 0.2L}, {0, 0}}, 0.2 / c * 100, 0},
        {"both 0 everywhere", {{400, 500}, {0, 0}, {0, -0.0L}}, 0, 0},
        {"At 0 at one end, by the trapezoid",
         {{400, 500}, {0.2L, 0.2L}, {0, 0.2L}},
         (0.2 / c * 100 + static_cast<double>(Column(500, 0.2L, 0.2L, 8))) / 2,
         static_cast<double>(Column(500, 0.2L, 0.2L, 6)) / 2},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.name);
        const WeightedFigures figures = Weigh(c2.table, flat);
        EXPECT_NEAR(static_cast<double>(figures.pigmentAtSaturation), c2.pigment, 1e-9);
        EXPECT_NEAR(static_cast<double>(figures.solutionAtSaturation), c2.solution, 1e-9);
    }
    // Rows beyond the source's range, or where it is 0, are never computed: -6000 would overflow.
    const Table darkRows{
        {300, 400, 450, 500, 600}, {0.1L, 0.2L, 0.2L, 0.2L, 0.1L}, {-6000, 0.2L, 0.2L, -6000, -6000}};
    EXPECT_NO_THROW(Weigh(darkRows, Source{{350, 450, 500}, {1, 1, 0}}));
    try {
        Weigh(darkRows, Source{{350, 650}, {1, 1}});
        ADD_FAILURE() << "no error";
    } catch (const PointFigureError& error) {
        EXPECT_EQ(error.Meaning(), "500 nm: " + OverflowError().Meaning());
        EXPECT_EQ(error.Message(), OverflowError().Message());
        EXPECT_EQ(error.Nm(), 500);
    }
}

TEST(SourceWeighting, Errors) {
    struct Case {
        const char* name;
        Table table;
        Source source;
        const char* message;
    };
    const Case cases[] = {
        {"apart",
         Evenly,
         {{600, 700}, {1, 1}},
         "the source's range, 600 to 700 nm, does not overlap the table's, 400 to 440 nm"},
        {"touching",
         Evenly,
         {{440, 700}, {1, 1}},
         "the source's range, 440 to 700 nm, does not overlap the table's, 400 to 440 nm"},
        {"dark inside",
         Evenly,
         {{300, 400, 440, 450, 500}, {5, 0, 0, 0, 1}},
         "the source has no value above 0 inside the table's range, 400 to 440 nm (the source spans 300 to "
         "500 "
         "nm)"},
        {"one wavelength twice",
         {{400, 420, 400}, {0.1L, 0.2L, 0.3L}, {0.1L, 0.2L, 0.3L}},
         {{300, 800}, {1, 1}},
         "the table gives 400 nm twice with other absorbances, in rows 1 and 3"},
        {"no rows", {}, {{300, 800}, {1, 1}}, "the table has no rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Weigh(c.table, c.source);
            ADD_FAILURE() << "no error";
        } catch (const WeightingError& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(error.Meaning(), c.message);
        }
    }
}

TEST(SourceWeighting, TextsOfTheFigures) {
    EXPECT_EQ(WeightedFiguresHeader(), "file\tfrom_nm\tto_nm\tabsorbed_before_%\tpigment_at_saturation_%\t"
                                       "solution_at_saturation_%\teffect\toutside_%");
    WeightedFigures figures;
    figures.fromNm = 400;
    figures.toNm = 500;
    figures.absorbedBefore = 50;
    figures.pigmentAtSaturation = 25;
    figures.solutionAtSaturation = 60.5L;
    figures.effect = 0.5L;
    figures.outsidePercent = 1;
    EXPECT_EQ(WeightedFiguresLine("a b.txt", figures, ','), "a b.txt\t400\t500\t50\t25\t60,5\t0,5\t1");
    EXPECT_EQ(OutsideWarning(figures, '.'), ""); // 1 % exactly is not above 1 %
    figures.outsidePercent = 12.5L;
    EXPECT_EQ(OutsideWarning(figures, ','),
              "12,5 % of the source's photons fall outside the table's range: the "
              "figures count only those from 400 to 500 nm");
}

} // namespace
