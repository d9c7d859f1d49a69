// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "analysis/NumberText.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace importtest;

// Each unit to nm and absorbance, exactly as the program's arithmetic does it.
TEST(FinishSpectrum, Conversions) {
    const struct {
        const char* name;
        RawSpectrum raw;
        ImportOptions options;
        std::vector<Point> points;
        std::vector<std::string> notes;
    } cases[] = {
        {"um",
         RawPoints({0.4L, 0.5L}, {0.1L, 0.2L}),
         Units(XUnit::Micrometre, YUnit::Absorbance),
         {{0.4L * 1000, 0.1L}, {0.5L * 1000, 0.2L}},
         {}},
        {"wavenumbers, increasing in the file",
         RawPoints({20000, 25000}, {0.1L, 0.2L}),
         Units(XUnit::Wavenumber, YUnit::Absorbance),
         {{400, 0.2L}, {500, 0.1L}},
         {}},
        {"transmittance",
         RawPoints({400, 500}, {0.5L, 1}),
         Units(XUnit::Nanometre, YUnit::Transmittance),
         {{400, AbsorbanceOf(0.5L)}, {500, 0}},
         {"transmittance read as a fraction (up to 1)"}},
        {"transmittance above 1.5",
         RawPoints({400, 500}, {50, 1}),
         Units(XUnit::Nanometre, YUnit::Transmittance),
         {{400, AbsorbanceOf(0.5L)}, {500, AbsorbanceOf(0.01L)}},
         {"transmittance values go above 1.5 (up to 50): read as percent"}},
        {"percent transmittance",
         RawPoints({400}, {1}),
         Units(XUnit::Nanometre, YUnit::PercentTransmittance),
         {{400, AbsorbanceOf(0.01L)}},
         {"transmittance read as percent"}},
        {"epsilon",
         RawPoints({400}, {12000}),
         Units(XUnit::Nanometre, YUnit::Epsilon, 2.5e-5L),
         {{400, 12000 * 2.5e-5L}},
         {}},
        {"log-epsilon",
         RawPoints({400}, {4.25L}),
         Units(XUnit::Nanometre, YUnit::LogEpsilon, 1e-5L),
         {{400, std::pow(10.0L, 4.25L) * 1e-5L}},
         {}},
        {"scale",
         RawPoints({400}, {50}),
         Units(XUnit::Nanometre, YUnit::PercentTransmittance, std::nullopt, 0.5L),
         {{400, AbsorbanceOf(0.5L) * 0.5L}},
         {"transmittance read as percent"}},
        {"no unit",
         RawPoints({401, 400}, {0.25L, 0.5L}),
         {},
         {{400, 0.5L}, {401, 0.25L}},
         {"no unit stated: read as nm and absorbance"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedSpectrum spectrum = FinishSpectrum(c.raw, "f", c.options);
        ExpectPoints(spectrum, c.points);
        EXPECT_EQ(spectrum.notes, c.notes);
    }
}

// The table's T columns give back the transmittance that was measured.
TEST(FinishSpectrum, PercentTransmittanceComesBack) {
    const std::vector<Real> percent = {50, 12.5L, 99.9L, 0.1L, 3.7L, 100};
    const ImportedSpectrum spectrum = FinishSpectrum(RawPoints({400, 401, 402, 403, 404, 405}, percent), "f",
                                                     Units(XUnit::Nanometre, YUnit::PercentTransmittance));
    const char* shown[] = {"50", "12.5", "99.9", "0.1", "3.7", "100"};
    for (std::size_t i = 0; i < percent.size(); ++i) {
        char text[MaxNumberTextLength];
        const int length = NumberToText(PercentTransmittance(spectrum.absorbance[i]), text, '.');
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), shown[i]);
    }
}

TEST(FinishSpectrum, StatedUnitsAndTheirNotes) {
    RawSpectrum raw = RawPoints({400}, {0.5L});
    raw.xUnit = XUnitFromLabel("NANOMETERS");
    ImportedSpectrum spectrum = FinishSpectrum(raw, "f", {});
    EXPECT_EQ(spectrum.notes, (std::vector<std::string>{"no y unit stated: read as absorbance"}));

    raw.yUnit = YUnitFromLabel("ABSORBANCE");
    raw.x = {0.4L};
    ImportOptions micrometres;
    micrometres.xUnit = XUnit::Micrometre;
    spectrum = FinishSpectrum(raw, "f", micrometres);
    EXPECT_EQ(spectrum.notes,
              (std::vector<std::string>{
                  "the x values are read in um as asked; the file states \"NANOMETERS\" (##XUNITS)"}));
    EXPECT_EQ(spectrum.xUnit, XUnit::Micrometre);
}

TEST(FinishSpectrum, Errors) {
    const struct {
        const char* name;
        RawSpectrum raw;
        ImportOptions options;
        const char* error;
    } cases[] = {
        {"epsilon without C", RawPoints({400}, {1000}), Units(XUnit::Nanometre, YUnit::Epsilon),
         "f: the y values are molar absorptivities: they become absorbance only with the concentration x "
         "path "
         "length"},
        {"log-epsilon without C", RawPoints({400}, {3}), Units(XUnit::Nanometre, YUnit::LogEpsilon),
         "f: the y values are logarithms of molar absorptivity: they become absorbance only with the "
         "concentration "
         "x path length"},
        {"C of 0", RawPoints({400}, {1000}), Units(XUnit::Nanometre, YUnit::Epsilon, 0),
         "f: the concentration x path length must be a number above 0"},
        {"no transmittance above 0", RawPoints({400, 401}, {0, -0.01L}),
         Units(XUnit::Nanometre, YUnit::Transmittance),
         "f: no transmittance is above 0 (2 values at or below 0): there is no absorbance to compute"},
        {"negative wavenumber", RawPoints({400, -5}, {0.5L, 0.1L}),
         Units(XUnit::Wavenumber, YUnit::Absorbance),
         "f: line 2: wavenumber -5 is not above 0: it has no wavelength"},
        {"same x, other y",
         RawPoints({400, 401, 400}, {0.5L, 0.1L, 0.6L}),
         {},
         "f: line 3: x 400 appears twice with different y values: 0.6 here and 0.5 on line 1"},
        {"beyond the range", RawPoints({1e4930L}, {0.5L}), Units(XUnit::Micrometre, YUnit::Absorbance),
         "f: line 1: x 1E4930: floating-point overflow"},
        {"log-epsilon beyond the range", RawPoints({400}, {5000}),
         Units(XUnit::Nanometre, YUnit::LogEpsilon, 1), "f: line 1: y 5000: floating-point overflow"},
        {"no points", RawPoints({}, {}), {}, "f: the file holds no points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportErrorText([&] { FinishSpectrum(c.raw, "f", c.options); }), c.error);
    }
}

TEST(SpectrumUnits, WhatFilesState) {
    const std::optional<XUnit> nm = XUnit::Nanometre;
    const std::optional<XUnit> um = XUnit::Micrometre;
    const std::optional<XUnit> perCm = XUnit::Wavenumber;
    const std::optional<XUnit> noX;
    const struct {
        StatedUnit<XUnit> stated;
        std::optional<XUnit> unit;
        const char* text;
    } xCases[] = {
        {XUnitFromHeader("Wavelength (nm)"), nm, "Wavelength (nm)"},
        {XUnitFromHeader("\xCE\xBB/nm"), nm, "\xCE\xBB/nm"},
        {XUnitFromHeader("Wellenl\xC3\xA4nge [nm]"), nm, "Wellenl\xC3\xA4nge [nm]"},
        {XUnitFromHeader("Wavelength [\xC2\xB5m]"), um, "Wavelength [\xC2\xB5m]"},
        {XUnitFromHeader("Wavenumber / cm-1"), perCm, "Wavenumber / cm-1"},
        {XUnitFromHeader("1/cm"), perCm, "1/cm"},
        {XUnitFromHeader("Wavelength"), noX, ""},
        {XUnitFromHeader("Frequency (Hz)"), noX, "Hz"},
        {XUnitFromLabel("NANOMETERS"), nm, "NANOMETERS"},
        {XUnitFromLabel(" Micrometers "), um, "Micrometers"},
        {XUnitFromLabel("1/CM"), perCm, "1/CM"},
        {XUnitFromLabel("HZ"), noX, "HZ"},
        {XUnitFromLabel(""), noX, ""},
        // Every way of writing a unit, as a title and as a label.
        {XUnitFromHeader("nm"), nm, "nm"},
        {XUnitFromHeader("nm."), nm, "nm."},
        {XUnitFromHeader("[nm]"), nm, "[nm]"},
        {XUnitFromHeader("(NM)"), nm, "(NM)"},
        {XUnitFromHeader("wavelength [nm]"), nm, "wavelength [nm]"},
        {XUnitFromHeader("WL/nm"), nm, "WL/nm"},
        {XUnitFromHeader("NANOMETERS"), nm, "NANOMETERS"},
        {XUnitFromHeader("um"), um, "um"},
        {XUnitFromHeader("\xCE\xBCm"), um, "\xCE\xBCm"},
        {XUnitFromHeader("Wavelength (MICROMETERS)"), um, "Wavelength (MICROMETERS)"},
        {XUnitFromHeader("cm^-1"), perCm, "cm^-1"},
        {XUnitFromHeader("Wavenumber (cm\xE2\x81\xBB\xC2\xB9)"), perCm,
         "Wavenumber (cm\xE2\x81\xBB\xC2\xB9)"},
        {XUnitFromHeader("Wavenumber"), perCm, "Wavenumber"},
        {XUnitFromHeader("Wavenumbers"), perCm, "Wavenumbers"},
        {XUnitFromLabel("nm"), nm, "nm"},
        {XUnitFromLabel("nm."), nm, "nm."},
        {XUnitFromLabel("[nm]"), nm, "[nm]"},
        {XUnitFromLabel("(nm)"), nm, "(nm)"},
        {XUnitFromLabel("Wavelength (nm)"), nm, "Wavelength (nm)"},
        {XUnitFromLabel("wavelength [nm]"), nm, "wavelength [nm]"},
        {XUnitFromLabel("WL/nm"), nm, "WL/nm"},
        {XUnitFromLabel("um"), um, "um"},
        {XUnitFromLabel("\xC2\xB5m"), um, "\xC2\xB5m"},
        {XUnitFromLabel("\xCE\xBCm"), um, "\xCE\xBCm"},
        {XUnitFromLabel("MICROMETERS"), um, "MICROMETERS"},
        {XUnitFromLabel("1/cm"), perCm, "1/cm"},
        {XUnitFromLabel("cm-1"), perCm, "cm-1"},
        {XUnitFromLabel("CM^-1"), perCm, "CM^-1"},
        {XUnitFromLabel("cm\xE2\x81\xBB\xC2\xB9"), perCm, "cm\xE2\x81\xBB\xC2\xB9"},
        {XUnitFromLabel("Wavenumber"), perCm, "Wavenumber"},
        {XUnitFromLabel("WAVENUMBERS"), perCm, "WAVENUMBERS"},
        // A key-value header line, its key and delimiter given with it.
        {XUnitFromLabel("XUNITS,1/CM"), perCm, "1/CM"},
        {XUnitFromLabel("xunits\tnm"), nm, "nm"},
        {XUnitFromLabel("##XUNITS= NANOMETERS"), nm, "NANOMETERS"},
        {XUnitFromLabel("XUNITS,"), noX, ""},
        // A quantity with no unit: nothing as a title, another unit as a label.
        {XUnitFromHeader("Sample 1"), noX, ""},
        {XUnitFromLabel("Wavelength"), noX, "Wavelength"},
        // Units that would otherwise pass for nm, even beside a unit the program reads.
        {XUnitFromHeader("Energy (eV)"), noX, "eV"},
        {XUnitFromHeader("Wavelength (\xC3\x85)"), noX, "\xC3\x85"},
        {XUnitFromHeader("Pixel"), noX, "Pixel"},
        // Another axis named without its unit.
        {XUnitFromHeader("Energy"), noX, "Energy"},
        {XUnitFromHeader("Frequency"), noX, "Frequency"},
        {XUnitFromHeader("Time (s)"), noX, "s"},
        {XUnitFromHeader("nm (ppm)"), noX, "ppm"},
        {XUnitFromLabel("Frequency (Hz)"), noX, "Frequency (Hz)"},
    };
    for (const auto& c : xCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.stated.unit, c.unit);
        EXPECT_EQ(c.stated.text, c.text);
    }

    const std::optional<YUnit> a = YUnit::Absorbance;
    const std::optional<YUnit> t = YUnit::Transmittance;
    const std::optional<YUnit> pt = YUnit::PercentTransmittance;
    const std::optional<YUnit> e = YUnit::Epsilon;
    const std::optional<YUnit> le = YUnit::LogEpsilon;
    const std::optional<YUnit> noY;
    const struct {
        StatedUnit<YUnit> stated;
        std::optional<YUnit> unit;
        const char* text;
    } yCases[] = {
        {YUnitFromHeader("Abs"), a, "Abs"},
        {YUnitFromHeader("Absorbance (AU)"), a, "Absorbance (AU)"},
        {YUnitFromHeader("%T"), pt, "%T"},
        {YUnitFromHeader("Transmittance (%)"), pt, "Transmittance (%)"},
        {YUnitFromHeader("T"), t, "T"},
        {YUnitFromHeader("\xCE\xB5 / L mol-1 cm-1"), e, "\xCE\xB5 / L mol-1 cm-1"},
        {YUnitFromHeader("log(\xCE\xB5)"), le, "log(\xCE\xB5)"},
        {YUnitFromHeader("Sample 1"), noY, ""},
        {YUnitFromHeader("Intensity (a.u.)"), noY, "a.u."},
        {YUnitFromHeader("Counts"), noY, "Counts"},
        {YUnitFromLabel("ABSORBANCE"), a, "ABSORBANCE"},
        {YUnitFromLabel("TRANSMITTANCE"), t, "TRANSMITTANCE"},
        {YUnitFromLabel("% TRANSMITTANCE"), pt, "% TRANSMITTANCE"},
        {YUnitFromLabel("MOLAR ABSORPTIVITY"), e, "MOLAR ABSORPTIVITY"},
        {YUnitFromLabel("LOG(EPSILON)"), le, "LOG(EPSILON)"},
        {YUnitFromLabel("ARBITRARY UNITS"), noY, "ARBITRARY UNITS"},
        // Every way of writing a unit, as a title and as a label.
        {YUnitFromHeader("A"), a, "A"},
        {YUnitFromHeader("Abs."), a, "Abs."},
        {YUnitFromHeader("AU"), a, "AU"},
        {YUnitFromHeader("OD"), a, "OD"},
        {YUnitFromHeader("Optical density"), a, "Optical density"},
        {YUnitFromHeader("ABSORBANCE"), a, "ABSORBANCE"},
        {YUnitFromHeader("10mm Absorbance"), a, "10mm Absorbance"},
        {YUnitFromHeader("T%"), pt, "T%"},
        {YUnitFromHeader("Transmittance [%]"), pt, "Transmittance [%]"},
        {YUnitFromHeader("TRANSMITTANCE"), t, "TRANSMITTANCE"},
        {YUnitFromHeader("epsilon"), e, "epsilon"},
        {YUnitFromHeader("Molar absorptivity (L/mol/cm)"), e, "Molar absorptivity (L/mol/cm)"},
        {YUnitFromHeader("log epsilon"), le, "log epsilon"},
        {YUnitFromHeader("Logarithm epsilon"), le, "Logarithm epsilon"},
        {YUnitFromHeader("lg \xCE\xB5"), le, "lg \xCE\xB5"},
        {YUnitFromHeader("log\xCE\xB5"), le, "log\xCE\xB5"},
        {YUnitFromLabel("A"), a, "A"},
        {YUnitFromLabel("Abs"), a, "Abs"},
        {YUnitFromLabel("Abs."), a, "Abs."},
        {YUnitFromLabel("AU"), a, "AU"},
        {YUnitFromLabel("OD"), a, "OD"},
        {YUnitFromLabel("Absorbance (AU)"), a, "Absorbance (AU)"},
        {YUnitFromLabel("10mm Absorbance"), a, "10mm Absorbance"},
        {YUnitFromLabel("T"), t, "T"},
        {YUnitFromLabel("%T"), pt, "%T"},
        {YUnitFromLabel("T%"), pt, "T%"},
        {YUnitFromLabel("Transmittance [%]"), pt, "Transmittance [%]"},
        {YUnitFromLabel("PERCENT TRANSMITTANCE"), pt, "PERCENT TRANSMITTANCE"},
        {YUnitFromLabel("epsilon"), e, "epsilon"},
        {YUnitFromLabel("\xCE\xB5"), e, "\xCE\xB5"},
        {YUnitFromLabel("log epsilon"), le, "log epsilon"},
        {YUnitFromLabel("Logarithm epsilon"), le, "Logarithm epsilon"},
        {YUnitFromLabel("lg \xCE\xB5"), le, "lg \xCE\xB5"},
        {YUnitFromLabel("YUNITS\tABSORBANCE"), a, "ABSORBANCE"},
        {YUnitFromLabel("yunits;%T"), pt, "%T"},
        // Not absorbance: "A" and "AU" are whole words only; milli-absorbance is an absorbance x 1000.
        {YUnitFromHeader("a.u."), noY, "a.u."},
        {YUnitFromHeader("Signal (arb. units)"), noY, "arb. units"},
        {YUnitFromHeader("arbitrary units"), noY, "arbitrary units"},
        {YUnitFromHeader("Intensity (counts)"), noY, "counts"},
        {YUnitFromHeader("mAU"), noY, "mAU"},
        {YUnitFromHeader("Absorbance (mAU)"), noY, "mAU"},
        {YUnitFromHeader("Abs (a.u.)"), noY, "a.u."},
        {YUnitFromHeader("Reflectance [%]"), noY, "Reflectance"},
        {YUnitFromHeader("%R"), noY, "%R"},
        {YUnitFromHeader("Absorptance (%)"), noY, "Absorptance"},
        {YUnitFromLabel("a.u."), noY, "a.u."},
        {YUnitFromLabel("arb. units"), noY, "arb. units"},
        {YUnitFromLabel("COUNTS"), noY, "COUNTS"},
        {YUnitFromLabel("mAU"), noY, "mAU"},
        {YUnitFromLabel("Absorbance (mAU)"), noY, "Absorbance (mAU)"},
        // A quantity made from absorbance, or the logarithm of one, is no absorbance: the title is named.
        {YUnitFromHeader("Delta A"), noY, "Delta A"},
        {YUnitFromHeader("\xCE\x94"
                         "A"),
         noY,
         "\xCE\x94"
         "A"},
        {YUnitFromHeader("1st derivative (Abs)"), noY, "1st derivative (Abs)"},
        {YUnitFromHeader("log(1/T)"), noY, "log(1/T)"},
        {YUnitFromLabel("log(Abs)"), noY, "log(Abs)"},
        // A detector's signal: an intensity or a current, named by its unit where it has one.
        {YUnitFromHeader("Intensity"), noY, "Intensity"},
        {YUnitFromHeader("Signal (\xC2\xB5"
                         "A)"),
         noY,
         "\xC2\xB5"
         "A"},
        {YUnitFromHeader("Detector current"), noY, "current"},
        // The mark of a repeated title is no part of its word.
        {YUnitFromHeader("transmittance.2"), YUnit::Transmittance, "transmittance.2"},
        // Words that are no unit state nothing in a title.
        {YUnitFromHeader("Before"), noY, ""},
        {YUnitFromHeader("%"), noY, ""},
    };
    for (const auto& c : yCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.stated.unit, c.unit);
        EXPECT_EQ(c.stated.text, c.text);
    }
}

TEST(SpectrumUnits, UserNames) {
    for (const XUnit unit : {XUnit::Nanometre, XUnit::Micrometre, XUnit::Wavenumber}) {
        EXPECT_EQ(XUnitFromName(UnitName(unit)), unit);
    }
    for (const YUnit unit : {YUnit::Absorbance, YUnit::Transmittance, YUnit::PercentTransmittance,
                             YUnit::Epsilon, YUnit::LogEpsilon}) {
        EXPECT_EQ(YUnitFromName(UnitName(unit)), unit);
    }
    EXPECT_EQ(UnitName(XUnit::Wavenumber), "1/cm");
    EXPECT_EQ(UnitName(YUnit::PercentTransmittance), "percent-transmittance");
    EXPECT_FALSE(XUnitFromName("NM"));
    EXPECT_FALSE(YUnitFromName("abs"));
}

TEST(SpectrumUnits, XUnitWords) {
    // Every way of writing the wavelength units, and nothing of the other axis or of units not read.
    for (const std::string_view word :
         {"nm", "um", "\xC2\xB5m", "\xCE\xBCm", "nanometres", "microns", "wavenumbers"}) {
        EXPECT_TRUE(IsXUnitWord(word)) << word;
    }
    for (const std::string_view word : {"NM", "nm)", "hz", "ppm", "abs", "cm", "wavelength", ""}) {
        EXPECT_FALSE(IsXUnitWord(word)) << word;
    }
}

TEST(SpectrumUnits, SourceQuantity) {
    const std::optional<SourceQuantity> photons = SourceQuantity::PhotonFlux;
    const std::optional<SourceQuantity> power = SourceQuantity::Power;
    const std::optional<SourceQuantity> none;
    const struct {
        const char* text;
        std::optional<SourceQuantity> quantity;
    } cases[] = {
        {"\xC2\xB5mol m-2 s-1 nm-1", photons},
        {"\xCE\xBCmol m-2 s-1 nm-1", photons},
        {"umol/m2/s/nm", photons},
        {"photons/s/cm2/nm", photons},
        {"Photon irradiance (quanta)", photons},
        {"\xC2\xB5"
         "E m-2 s-1",
         photons},
        {"einstein/m2/s", photons},
        {"mol m-2 s-1 nm-1", photons},
        {"W/m2/nm", power},
        {"mW/cm2/nm", power},
        {"\xC2\xB5W/cm2/nm", power},
        {"uW/cm^2/nm", power},
        {"W m-2 nm-1", power},
        {"W", power},
        {"mW", power},
        {"Irradiance (W/m2/nm)", power},
        {"Spectral exposure (J/m2/nm)", power},
        {"Irradiance", none},
        {"counts", none},
        {"Intensity (a.u.)", none},
        {"", none},
        {"photons per W", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SourceQuantityFromUnit(c.text), c.quantity);
    }
}
