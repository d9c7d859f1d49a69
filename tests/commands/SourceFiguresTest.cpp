// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/SourceFigures.h"
#include "files/FilePath.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "import/ImportError.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string SourceFile(const char* name) {
    return std::string(ABSINHIB_TEST_DATA "/source/") + name;
}

// Nine rows, 400 to 480 nm, as the open command leaves them (element 0 unused).
SpectrumData NineRows() {
    SpectrumData table;
    table.SpectrumFileName = "/data/run.txt";
    table.LineCount = 9;
    table.WavelengthData = {0, 400, 410, 420, 430, 440, 450, 460, 470, 480};
    table.AbsIniData = {0, 0.5, 0.8, 1.2, 0.9, 0.6, 0.4, 0.3, 0.2, 0.1};
    table.AbsSatData = {0, 1, 0.9, 1.5, 1.1, 0.8, 0.7, 0.5, 0.3, 0.2};
    return table;
}

const OpenOutcome Complete{OpenOutcome::State::Complete, "/data/run.txt", {}, 0};

// A figure to 6 significant digits by the C library, for values that it writes without an exponent, as the
// table does (1E-4 up to 10^6); the decimal mark made `mark`.
std::string Shown(Real value, char mark) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '.', mark);
    return shown;
}

// The figures whose values the outside warning quotes, as the panel shows them.
WeightedFigures ShownWarningFigures(WeightedFigures figures) {
    for (Real* value : {&figures.outsidePercent, &figures.fromNm, &figures.toNm}) {
        *value = std::strtold(Shown(*value, '.').c_str(), nullptr);
    }
    return figures;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The panel's notes line of a source whose column title names photons.
const std::string PhotonsAsStated =
    "source notes: read as photon flux, as the file states (\"relative photon flux\")";

TEST(SourceFiguresTest, PanelSaysWhyThereAreNoFigures) {
    const SpectrumData table = NineRows();
    struct Case {
        const char* what;
        const char* source; // nullptr: none chosen
        OpenOutcome lastOpen;
        std::string firstLine;
    };
    const Case cases[] = {
        {"no source", nullptr, Complete,
         "No light source: choose one with \"Light source...\" to weigh the table by its photons."},
        {"no open yet", "led_band.txt", {}, "No figures: open a spectrum first."},
        {"open failed at a row",
         "led_band.txt",
         {OpenOutcome::State::Failed, "/data/run.txt", "not a number", 12},
         "No figures: the last open of run.txt did not complete at row 12: not a number."},
        {"open failed before any row",
         "led_band.txt",
         {OpenOutcome::State::Failed, "/data/gone.txt", "file not found", 0},
         "No figures: the last open of gone.txt did not complete: file not found."},
        {"ranges apart", "far_red.txt", Complete,
         "No figures: the source's range, 800 to 900 nm, does not overlap the table's, 400 to 480 nm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceFigures figures;
        if (c.source != nullptr) {
            figures.Choose(SourceFile(c.source), SourceQuantity::PhotonFlux);
        }
        figures.Recompute(table, c.lastOpen);
        EXPECT_FALSE(figures.Figures());
        EXPECT_EQ(figures.CopyText('.'), "");
        const SourcePanelText text = figures.PanelText('.');
        ASSERT_FALSE(text.lines.empty());
        EXPECT_EQ(text.lines.front(), c.firstLine);
        EXPECT_TRUE(text.figureFields.empty());
        if (c.source != nullptr) {
            EXPECT_EQ(text.sourceFields, (Fields{{"light source", std::string(c.source) + ", photon flux"}}));
        } else {
            EXPECT_TRUE(text.sourceFields.empty());
        }
    }
}

TEST(SourceFiguresTest, PanelAndCopyGiveTheFiguresOfTheTableUnderTheSource) {
    const SpectrumData table = NineRows();
    for (const char mark : {'.', ','}) {
        SCOPED_TRACE(mark);
        SourceFigures figures;
        figures.Choose(SourceFile("led_band.txt"), std::nullopt);
        figures.Recompute(table, Complete);
        const LightSource light =
            ReadLightSourceFile(SourceFile("led_band.txt"), {}, SourceQuantity::PhotonFlux);
        const WeightedFigures expected = WeighBySource(table, light.Spectrum());
        ASSERT_TRUE(figures.Figures());
        EXPECT_EQ(figures.Figures()->absorbedBefore, expected.absorbedBefore);
        EXPECT_EQ(figures.Figures()->effect, expected.effect);

        const SourcePanelText text = figures.PanelText(mark);
        EXPECT_EQ(text.sourceFields, (Fields{{"light source", "led_band.txt, photon flux"},
                                             {"overlap", "440 \u2013 460 nm"},
                                             {"outside the table's range", "0 %"}}));
        EXPECT_EQ(text.figureFields,
                  (Fields{{"absorbed before", Shown(expected.absorbedBefore, mark) + " %"},
                          {"pigment at saturation", Shown(expected.pigmentAtSaturation, mark) + " %"},
                          {"solution at saturation", Shown(expected.solutionAtSaturation, mark) + " %"},
                          {"effect", Shown(expected.effect, mark)}}));
        // No outside share to warn of; the notes say only how the source was read.
        EXPECT_EQ(text.lines, std::vector<std::string>{PhotonsAsStated});

        // The same header and line as the batch command's, with LF line ends: all 15 digits.
        EXPECT_EQ(figures.CopyText(mark), WeightedFiguresHeader() + "\n" +
                                              WeightedFiguresLine("/data/run.txt", expected, mark) + "\n");
    }
}

// A table whose At falls below its A0 (the spectra swapped) has figures no light can have: the panel says
// so apart, with the figures as its fields show them; a table of the usual kind says nothing.
TEST(SourceFiguresTest, PanelWarnsOfFiguresNoLightCanHave) {
    SpectrumData table = NineRows();
    std::swap(table.AbsIniData, table.AbsSatData);
    SourceFigures figures;
    figures.Choose(SourceFile("wide_band.txt"), std::nullopt);
    figures.Recompute(table, Complete);
    ASSERT_TRUE(figures.Figures());
    const SourcePanelText text = figures.PanelText('.');
    const std::string pigment = text.figureFields[1].second;
    EXPECT_TRUE(
        text.warning.starts_with("Warning: At below A0 at 9 points (400 to 480 nm); the pigment's share "
                                 "at saturation, " +
                                 pigment + ", exceeds the whole solution's, "))
        << text.warning;
    EXPECT_TRUE(text.warning.ends_with("exceeds 1: the spectra may be in the wrong order, the pigment may "
                                       "bleach (be used up), or it is noise."))
        << text.warning;
    figures.Recompute(NineRows(), Complete);
    EXPECT_EQ(figures.PanelText('.').warning, "");

    // A clear sample's noise below 0 is computed as it is, and counted.
    SpectrumData noisy = NineRows();
    noisy.AbsIniData[9] = -0.004L;
    figures.Recompute(noisy, Complete);
    const std::vector<std::string> lines = figures.PanelText('.').lines;
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "1 absorbance slightly below 0 (-0.004) computed as it is, as a clear sample's noise."),
        lines.end());
}

TEST(SourceFiguresTest, PanelWarnsOfPhotonsOutsideTheTableAndShowsTheSourceNotes) {
    const SpectrumData table = NineRows();
    SourceFigures figures;
    figures.Choose(SourceFile("wide_band.txt"), std::nullopt);
    figures.Recompute(table, Complete);
    ASSERT_TRUE(figures.Figures());
    EXPECT_GT(figures.Figures()->outsidePercent, 1);
    SourcePanelText text = figures.PanelText(',');
    EXPECT_EQ(text.lines,
              (std::vector<std::string>{OutsideWarning(ShownWarningFigures(*figures.Figures()), ',') + ".",
                                        PhotonsAsStated}));

    figures.Choose(SourceFile("with_negatives.txt"), SourceQuantity::Power);
    figures.Recompute(table, Complete);
    ASSERT_TRUE(figures.Figures());
    text = figures.PanelText('.');
    EXPECT_EQ(text.sourceFields.front().second, "with_negatives.txt, spectral power");
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0], "source notes: spectral power made photon flux (times the wavelength); 2 values "
                             "below 0 counted as 0");
}

// The panel's figures: 6 significant digits, written as the table writes numbers.
TEST(SourceFiguresTest, FiguresAreShownToSixSignificantDigits) {
    const struct {
        Real value;
        char mark;
        const char* shown;
    } cases[] = {
        {2.69464754573848L, '.', "2.69465"},
        {0.946914625886048L, ',', "0,946915"},
        {83.4L, '.', "83.4"},
        {99.99996L, '.', "100"},
        {305, '.', "305"},
        {0, '.', "0"},
        {-0.5L, '.', "-0.5"},
        {1234567.89L, '.', "1234570"},
        {0.0000123456789L, '.', "1.23457E-5"},
        {0.000123456789L, '.', "0.000123457"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownFigure(c.value, c.mark), c.shown);
    }
    // Against the C library over the range it writes as the table does.
    for (Real value = 1.00000123456789e-4L; value < 1e6L; value *= 1.618L) {
        SCOPED_TRACE(static_cast<double>(value));
        EXPECT_EQ(ShownFigure(value, '.'), Shown(value, '.'));
    }
}

TEST(SourceFiguresTest, AFailedReadKeepsTheSourceBefore) {
    SourceFigures figures;
    EXPECT_FALSE(figures.Kept());
    figures.ReadAgainAs(SourceQuantity::Power); // nothing to read again
    EXPECT_FALSE(figures.Kept());

    figures.Choose(SourceFile("led_band.txt"), SourceQuantity::PhotonFlux);
    ASSERT_TRUE(figures.Kept());
    EXPECT_EQ(figures.Kept()->light.flux, (std::vector<Real>{0, 0.5, 1, 0.5, 0}));
    EXPECT_THROW(figures.Choose(SourceFile("no_numbers.txt"), SourceQuantity::PhotonFlux), ImportError);
    EXPECT_THROW(figures.Choose(SourceFile("missing.txt"), SourceQuantity::PhotonFlux), IoError);
    EXPECT_THROW(figures.Choose(SourceFile(""), SourceQuantity::PhotonFlux), FolderNotFileError);
    EXPECT_EQ(figures.Kept()->path, SourceFile("led_band.txt"));

    // Power: the flux is the power times the wavelength.
    figures.ReadAgainAs(SourceQuantity::Power);
    EXPECT_EQ(figures.Kept()->quantity, SourceQuantity::Power);
    EXPECT_EQ(figures.Kept()->light.flux, (std::vector<Real>{0, 222.5, 450, 227.5, 0}));

    const SpectrumData table = NineRows();
    figures.Recompute(table, Complete);
    EXPECT_TRUE(figures.Figures());
    figures.Clear();
    EXPECT_FALSE(figures.Kept());
    figures.Recompute(table, Complete);
    EXPECT_FALSE(figures.Figures());
}

// The file's y unit decides photons or power unless the reading is asked for; the caller's word decides
// only where the file names neither. The panel says which reading was used.
TEST(SourceFiguresTest, FileUnitDecidesUnlessAskedAndThePanelSaysWhichReadingWasUsed) {
    testfiles::TempDir scratch{"absinhib-source-quantity"};
    const std::string power = scratch / "power.txt";
    const std::string plain = scratch / "plain.txt";
    testfiles::WriteFile(power, "nm\tIrradiance (W/m2/nm)\n440\t1\n450\t2\n");
    testfiles::WriteFile(plain, "nm\tcounts\n440\t1\n450\t2\n");
    const std::string photons = SourceFile("led_band.txt");
    const auto P = SourceQuantity::PhotonFlux;
    const auto W = SourceQuantity::Power;
    const struct {
        const char* what;
        std::string path;
        std::optional<SourceQuantity> asked;
        SourceQuantity unstated;
        SourceQuantity read;
        std::optional<SourceQuantity> kept;
        std::string field;
        std::string note;
    } cases[] = {
        {"photons stated, power otherwise", photons, std::nullopt, W, P, std::nullopt,
         "led_band.txt, photon flux", "read as photon flux, as the file states (\"relative photon flux\")"},
        {"power stated", power, std::nullopt, P, W, std::nullopt, "power.txt, spectral power",
         "read as spectral power, as the file states (\"Irradiance (W/m2/nm)\")"},
        {"nothing stated, power otherwise", plain, std::nullopt, W, W, W, "plain.txt, spectral power",
         "spectral power made photon flux (times the wavelength)"},
        {"nothing stated", plain, std::nullopt, P, P, std::nullopt, "plain.txt, photon flux",
         "no photon or power unit stated: read as relative photon flux"},
        {"power stated, photons asked", power, P, W, P, P, "power.txt, photon flux",
         "read as photon flux as asked; the file states spectral power (\"Irradiance (W/m2/nm)\")"},
    };
    const SpectrumData table = NineRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceFigures figures;
        figures.Choose(c.path, c.asked, c.unstated);
        ASSERT_TRUE(figures.Kept());
        EXPECT_EQ(figures.Kept()->light.quantity, c.read);
        EXPECT_EQ(figures.Kept()->quantity, c.kept);
        figures.Recompute(table, Complete);
        const SourcePanelText text = figures.PanelText('.');
        ASSERT_FALSE(text.sourceFields.empty());
        EXPECT_EQ(text.sourceFields.front().second, c.field);
        ASSERT_FALSE(text.lines.empty());
        EXPECT_NE(text.lines.back().find(c.note), std::string::npos) << text.lines.back();
    }
}

TEST(SourceFiguresTest, RelativeFluxScalesTheHighestValueToOne) {
    LightSource source;
    source.nm = {400, 450, 500};
    source.flux = {2, 8, 0};
    std::vector<double> nm;
    std::vector<double> level;
    RelativeFlux(source, nm, level);
    EXPECT_EQ(nm, (std::vector<double>{400, 450, 500}));
    EXPECT_EQ(level, (std::vector<double>{0.25, 1, 0}));
    RelativeFlux(LightSource(), nm, level);
    EXPECT_TRUE(nm.empty());
    EXPECT_TRUE(level.empty());
}

} // namespace
