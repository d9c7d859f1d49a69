// SPDX-License-Identifier: GPL-3.0-or-later
// Values questioned against what their unit can be: refused where the unit cannot be what the file says
// or the import assumed, wild points dropped, the user's unit kept with a note; and x axes that are no
// wavelengths.

#include "ImportTestHelpers.h"
#include "analysis/FloatEnv.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace importtest;

namespace {

class ValueBoundsTest : public testing::Test {
  protected:
    void SetUp() override { SetupArithmetic(); }
};

// `n` points from 400 nm in 1 nm steps, every y `y` but those `wild` sets.
RawSpectrum Scan(std::size_t n, Real y, const std::vector<std::pair<std::size_t, Real>>& wild = {}) {
    std::vector<Real> x;
    std::vector<Real> ys(n, y);
    for (std::size_t i = 0; i < n; ++i) {
        x.push_back(400 + static_cast<Real>(i));
    }
    for (const auto& [at, value] : wild) {
        ys[at] = value;
    }
    return RawPoints(x, ys, 2);
}

RawSpectrum Stated(RawSpectrum raw, const char* xLabel, const char* yLabel) {
    if (xLabel != nullptr) {
        raw.xUnit = XUnitFromLabel(xLabel);
    }
    if (yLabel != nullptr) {
        raw.yUnit = YUnitFromLabel(yLabel);
    }
    return raw;
}

ImportOptions Asked(std::optional<XUnit> x, std::optional<YUnit> y) {
    ImportOptions options;
    options.xUnit = x;
    options.yUnit = y;
    return options;
}

bool HasNote(const std::vector<std::string>& notes, const std::string& note) {
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

} // namespace

TEST_F(ValueBoundsTest, ReadWithWildPointsDroppedOrTheUsersUnitNoted) {
    const struct {
        const char* name;
        RawSpectrum raw;
        ImportOptions options;
        std::size_t points;
        std::string note;
    } cases[] = {
        {"one wild point in 200 is dropped",
         Stated(Scan(200, 0.5L, {{50, 60}}), "NANOMETERS", "ABSORBANCE"),
         {},
         199,
         "1 point with y outside what absorbance can be (-2 to 50) dropped (at 450 nm)"},
        {"two at a detector's edge, assumed absorbance",
         Scan(300, 0.5L, {{0, -7}, {1, 80}}),
         {},
         298,
         "2 points with y outside what absorbance can be (-2 to 50) dropped (400 to 401 nm)"},
        {"the user's unit keeps every value", Scan(10, 112123), Asked(std::nullopt, YUnit::Absorbance), 10,
         "10 points with y outside what absorbance can be (-2 to 50) kept, as the unit is the one asked for "
         "(the y values run 112123 to 112123)"},
        {"percent transmittance above 100 within its bounds",
         Stated(Scan(10, 150), nullptr, "%T"),
         {},
         10,
         "transmittance read as percent"},
        {"a fraction of transmittance is not made percent by one wild point",
         Stated(Scan(200, 0.5L, {{10, 1000}}), nullptr, "TRANSMITTANCE"),
         {},
         199,
         "1 point with y outside what transmittance can be (-0.05 to 2) dropped (at 410 nm)"},
        {"a molar absorptivity with noise below 0", Stated(Scan(10, -300), nullptr, "EPSILON"),
         [] {
             ImportOptions options;
             options.concPath = 1e-5L;
             return options;
         }(),
         10, "no x unit stated: read as nm"},
        {"a microvolume reader's absorbance scaled to 10 mm",
         [] {
             RawSpectrum raw = Scan(10, 300);
             raw.scaledToTenMillimetres = true;
             return raw;
         }(),
         {},
         10,
         "no unit stated: read as nm and absorbance"},
        {"a row index the user calls nm", RawPoints({1, 2, 3}, {0.1L, 0.2L, 0.3L}),
         Asked(XUnit::Nanometre, YUnit::Absorbance), 3,
         "the x values are 1, 2, 3, ... 3: a row index, read as wavelengths as asked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedSpectrum spectrum = FinishSpectrum(c.raw, "f", c.options);
        EXPECT_EQ(spectrum.nm.size(), c.points);
        EXPECT_TRUE(HasNote(spectrum.notes, c.note)) << testing::PrintToString(spectrum.notes);
    }
}

TEST_F(ValueBoundsTest, UnitsTheValuesCannotBeAreRefused) {
    RawSpectrum timeAxis = Scan(5, 0.5L);
    timeAxis.notWavelengthAxis = "column 1 \"Time (s)\" is a time";
    const struct {
        const char* name;
        RawSpectrum raw;
        ImportOptions options;
        std::string error;
    } cases[] = {
        {"percent transmittance read as absorbance",
         RawPoints({400, 401, 402}, {0.9L, 40, 89.2L}),
         {},
         "f: values 0.9 to 89.2 cannot be absorbance: percent transmittance? say --y-unit "
         "percent-transmittance"},
        {"counts where the file states %T",
         Stated(RawPoints({400, 401, 402}, {1555, 32823, 2000}), nullptr, "%T"),
         {},
         "f: ##YUNITS says %T but holds 1555 to 32823: counts?"},
        {"counts read as absorbance",
         RawPoints({400, 401}, {-5000, 112123}),
         {},
         "f: values -5000 to 112123 cannot be absorbance: counts? say the unit with --y-unit"},
        {"more than one point in a hundred outside",
         Scan(50, 0.5L, {{20, 60}}),
         {},
         "f: values 0.5 to 60 cannot be absorbance: 1 of 50 points lie outside what absorbance can be (-2 to "
         "50), too many to drop as wild points; say --y-unit to keep them"},
        {"counts, or a molar absorptivity",
         RawPoints({400, 401}, {1000, 90000}),
         {},
         "f: values 1000 to 90000 cannot be absorbance: counts, or a molar absorptivity (say --y-unit "
         "epsilon "
         "with --conc-path)?"},
        {"a logarithm of epsilon above 6", Stated(RawPoints({400, 401}, {4, 7}), nullptr, "LOG(EPSILON)"),
         [] {
             ImportOptions options;
             options.concPath = 1;
             return options;
         }(),
         "f: ##YUNITS says LOG(EPSILON) but holds 4 to 7: say the unit with --y-unit if the file is "
         "wrong"},
        {"micrometres read as nm",
         RawPoints({0.3L, 0.4L, 0.5L}, {0.1L, 0.2L, 0.3L}),
         {},
         "f: x values 0.3 to 0.5 cannot be a wavelength in nm: um? say --x-unit um"},
        {"Raman shifts stated in 1/cm",
         Stated(RawPoints({101, 150, 3101}, {1, 2, 3}), "1/CM", nullptr),
         {},
         "f: ##XUNITS says 1/CM but holds 101 to 3101: Raman shifts, not wavenumbers of light?"},
        {"temperatures read as nm",
         RawPoints({25, 30, 95}, {0.1L, 0.2L, 0.3L}),
         {},
         "f: x values 25 to 95 cannot be a wavelength in nm: no wavelength axis? choose the x column with "
         "--columns"},
        {"a row index from 0",
         RawPoints({0, 1, 2, 3}, {0.1L, 0.2L, 0.3L, 0.4L}),
         {},
         "f: the x values are 0, 1, 2, ... 3: a row index, not a wavelength axis"},
        {"a time by its title", timeAxis, {}, "f: column 1 \"Time (s)\" is a time, not a wavelength axis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportErrorText([&] { FinishSpectrum(c.raw, "f", c.options); }), c.error);
    }
}
