// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LightSource.h"

#include "ImportTestHelpers.h"
#include "analysis/ResultRow.h"
#include "analysis/SourceWeighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using importtest::ImportErrorText;

LightSource Read(const std::string& text, std::optional<SourceQuantity> quantity = std::nullopt,
                 const ImportOptions& options = {}) {
    return ReadLightSource(text, "lamp.txt", options, quantity);
}

TEST(LightSource, ValuesPerNmAtTheSourcesOwnPoints) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<SourceQuantity> quantity;
        std::optional<XUnit> xUnit;
        std::vector<Real> nm;
        std::vector<Real> flux;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"a power unit of the file decides",
         "nm\tmW/nm\n500\t1\n400\t3\n",
         {},
         {},
         {400, 500},
         {1200, 500},
         {"read as spectral power, as the file states (\"mW/nm\")",
          "spectral power made photon flux (times the wavelength)"}},
        {"a photon unit of the file decides",
         "nm\tumol m-2 s-1 nm-1\n400\t3\n500\t1\n",
         {},
         {},
         {400, 500},
         {3, 1},
         {"read as photon flux, as the file states (\"umol m-2 s-1 nm-1\")"}},
        {"the user's word wins over the file's",
         "nm\tIrradiance (W/m2/nm)\n400\t3\n500\t1\n",
         SourceQuantity::PhotonFlux,
         {},
         {400, 500},
         {3, 1},
         {"read as photon flux as asked; the file states spectral power (\"Irradiance (W/m2/nm)\")"}},
        {"power: times the wavelength",
         "nm\tW\n400\t1\n500\t2\n",
         SourceQuantity::Power,
         {},
         {400, 500},
         {400, 1000},
         {"spectral power made photon flux (times the wavelength)"}},
        // 10^7 / 400^2 = 62.5 and 10^7 / 500^2 = 40 nm per 1/cm.
        {"per 1/cm: times 10^7 / nm^2",
         "25000\t2\n20000\t2\n",
         SourceQuantity::PhotonFlux,
         XUnit::Wavenumber,
         {400, 500},
         {125, 80},
         {"read as photon flux as asked", "values per 1/cm made per nm (times 10^7 / nm^2)"}},
        {"per 1/cm and power",
         "25000\t2\n20000\t2\n",
         SourceQuantity::Power,
         XUnit::Wavenumber,
         {400, 500},
         {50000, 40000},
         {"values per 1/cm made per nm (times 10^7 / nm^2)",
          "spectral power made photon flux (times the wavelength)"}},
        {"below 0 counts as 0; counts are photons",
         "nm\tcounts\n400\t2\n450\t-0.5\n500\t-0\n550\t1\n",
         {},
         {},
         {400, 450, 500, 550},
         {2, 0, 0, 1},
         {"no photon or power unit stated: read as relative photon flux", "1 value below 0 counted as 0"}},
        {"no unit",
         "400\t1\n410\t-1\n420\t-2\n",
         {},
         {},
         {400, 410, 420},
         {1, 0, 0},
         {"no x unit stated: read as nm", "no photon or power unit stated: read as relative photon flux",
          "2 values below 0 counted as 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options;
        options.xUnit = c.xUnit;
        const LightSource source = Read(c.text, c.quantity, options);
        EXPECT_EQ(source.nm, c.nm);
        EXPECT_EQ(source.flux, c.flux);
        for (const Real flux : source.flux) {
            EXPECT_FALSE(std::signbit(flux));
        }
        EXPECT_EQ(source.notes, c.notes);
    }
}

TEST(LightSource, JcampWithAnyOrdinateUnit) {
    const LightSource source =
        Read("##TITLE=lamp\n##JCAMP-DX=4.24\n##XUNITS=MICROMETERS\n"
             "##YUNITS=ARBITRARY UNITS\n##XYPOINTS=(XY..XY)\n0.4, 1\n0.5, 3\n##END=\n");
    EXPECT_EQ(source.format, SpectrumFormat::Jcamp);
    EXPECT_EQ(source.nm, (std::vector<Real>{400, 500}));
    EXPECT_EQ(source.flux, (std::vector<Real>{1, 3}));
}

TEST(LightSource, PowerAgainstPhotonsOnTwoPoints) {
    // Rows at 400 nm (A0 1, At 1) and 500 nm (nothing absorbed before); the source is flat in the file.
    const std::vector<Real> nm = {400, 500};
    const std::vector<Real> a0 = {1, 0};
    const std::vector<Real> at = {1, 0.5L};
    Real row[ResultRow::Columns];
    ResultRow::Values(400, 1, 1, row);
    const Real absorbed = row[7];
    const std::string flat = "nm\ty\n400\t1\n500\t1\n";
    // Photons: each end counts alike, so the mean of 400 nm's share and 0.
    const LightSource flatPhotons = Read(flat, SourceQuantity::PhotonFlux);
    const WeightedFigures photons = WeighBySource(nm, a0, at, flatPhotons.Spectrum());
    EXPECT_NEAR(static_cast<double>(photons.absorbedBefore), static_cast<double>(absorbed / 2), 1e-13);
    // Power: 400 and 500 photons per unit of power, so 400 nm weighs 400 / 900.
    const LightSource power = Read(flat, SourceQuantity::Power);
    const WeightedFigures powered = WeighBySource(nm, a0, at, power.Spectrum());
    EXPECT_NEAR(static_cast<double>(powered.absorbedBefore), static_cast<double>(absorbed * 4 / 9), 1e-13);
}

// A light's spectrum in whatever y unit: another axis beside the x is passed over, not read as a light,
// and a spectroradiometer's overlapping detectors join as a spectrometer's do.
TEST(LightSource, AxesAndDetectorsOfTheFile) {
    const LightSource beside = Read("nm,Energy (eV),Irradiance (W/m2/nm)\n400,3.1,2\n500,2.48,1\n");
    EXPECT_EQ(beside.nm, (std::vector<Real>{400, 500}));
    EXPECT_EQ(beside.flux, (std::vector<Real>{800, 500}));

    const LightSource joined = Read("300  1\n301  2\n302  3\n303  4\n302.5  5\n303.5  6\n304.5  7\n");
    EXPECT_EQ(joined.nm, (std::vector<Real>{300, 301, 302, 302.5L, 303.5L, 304.5L}));
    EXPECT_EQ(joined.flux, (std::vector<Real>{1, 2, 3, 5, 6, 7}));
}

TEST(LightSource, Errors) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"nothing above 0", "nm\ty\n400\t0\n500\t-1\n",
         "lamp.txt: no value of the source is above 0: it emits nothing"},
        {"no points", "nm\ty\n", "lamp.txt: no lines of numbers found"},
        {"unknown x unit",
         "##TITLE=lamp\n##JCAMP-DX=4.24\n##XUNITS=HZ\n##YUNITS=W\n##XYPOINTS=(XY..XY)\n1, 1\n2, 3\n##END=\n",
         "lamp.txt: line 3: the x unit \"HZ\" (##XUNITS) is not one the program reads: say which it is (nm, "
         "um or "
         "1/cm)"},
        {"same x, other y", "nm\ty\n400\t1\n400\t2\n",
         "lamp.txt: line 3: x 400 appears twice with different y values: 2 here "
         "and 1 on line 2"},
        {"a Raman spectrum", "#Laser=785nm\nnm\tCounts\n400\t1\n401\t2\n",
         "lamp.txt: line 1: a Raman spectrum (#Laser=785nm), not a light source's spectrum"},
        {"x a row index", "1\t5\n2\t6\n3\t7\n",
         "lamp.txt: the x values are 1, 2, 3, ... 3: a row index, not a wavelength axis"},
        {"x in um read as nm", "0.4\t5\n0.5\t6\n0.6\t7\n",
         "lamp.txt: x values 0.4 to 0.6 cannot be a wavelength in nm: um? say --source-x-unit um"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportErrorText([&] { Read(c.text); }), c.message);
    }
}

} // namespace
