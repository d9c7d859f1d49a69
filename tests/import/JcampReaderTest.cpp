// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/JcampReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace importtest;

namespace {

// The spectrum every form fixture holds: 400 .. 411 nm, ordinates in thousandths of an absorbance.
std::vector<Point> FormSpectrum() {
    const Real y[] = {1000, 1020, 1040, 1040, 1030, 1030, 1030, 1010, 990, 980, 980, 975};
    std::vector<Point> points;
    for (int i = 0; i < 12; ++i) {
        points.push_back({static_cast<Real>(400 + i), y[i] * 0.001L});
    }
    return points;
}

ImportOptions Block(std::size_t number, const char* title = "") {
    ImportOptions options;
    options.spectrum = {number, title};
    return options;
}

// A block in nm and absorbance whose table is `table`, after the records `records` (each ending in "\n").
std::string JcampText(const std::string& records, const std::string& table) {
    return "##TITLE=t\n##JCAMP-DX=4.24\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n" + records + table +
           "##END=\n";
}

} // namespace

// One fixture per form of the table, all holding the same spectrum.
TEST(JcampReader, EveryForm) {
    const struct {
        const char* file;
        const char* layout;
    } cases[] = {
        {"form_affn.jdx", "JCAMP-DX 4.24, block 1 of 1 \"AFFN\", XYDATA in AFFN form"},
        {"form_pac.jdx", "JCAMP-DX 4.24, block 1 of 1 \"PAC\", XYDATA in PAC form"},
        {"form_sqz.jdx", "JCAMP-DX 5.01, block 1 of 1 \"SQZ\", XYDATA in SQZ form"},
        {"form_dif.jdx", "JCAMP-DX 5.01, block 1 of 1 \"DIF\", XYDATA in SQZ and DIF form"},
        {"form_sqz_dup.jdx", "JCAMP-DX 5.01, block 1 of 1 \"SQZ DUP\", XYDATA in SQZ and DUP form"},
        {"form_difdup.jdx", "JCAMP-DX 5.01, block 1 of 1 \"DIFDUP\", XYDATA in SQZ, DIF and DUP form"},
        {"form_xypoints.jdx", "JCAMP-DX 5.01, block 1 of 1 \"XYPOINTS\", XYPOINTS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedSpectrum spectrum = ReadJcampSpectrum(Fixture(c.file), c.file, {});
        ExpectPoints(spectrum, FormSpectrum());
        EXPECT_TRUE(spectrum.notes.empty()) << spectrum.notes.front();
        EXPECT_EQ(spectrum.layout, c.layout);
        EXPECT_EQ(spectrum.format, SpectrumFormat::Jcamp);
    }
}

// Decreasing wavenumbers with a factor on each axis, read as transmittance.
TEST(JcampReader, WavenumbersAndTransmittance) {
    const ImportedSpectrum spectrum = ReadJcampSpectrum(Fixture("wavenumber_transmittance.jdx"), "w.jdx", {});
    const Real wavenumber[] = {25000, 24000, 23000, 22000, 21000, 20000};
    const Real percent[] = {50, 40, 25, 20, 10, 5};
    std::vector<Point> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back({10000000 / wavenumber[i], AbsorbanceOf(percent[i] * 0.01L)});
    }
    ExpectPoints(spectrum, expected);
    EXPECT_EQ(spectrum.notes, (std::vector<std::string>{"transmittance read as a fraction (up to 0.5)"}));
    EXPECT_EQ(spectrum.xUnit, XUnit::Wavenumber);
    EXPECT_EQ(spectrum.yUnit, YUnit::Transmittance);
}

TEST(JcampReader, TransmittanceAbove1Point5IsPercent) {
    const ImportedSpectrum spectrum = ReadJcampSpectrum(Fixture("transmittance_in_percent.jdx"), "p.jdx", {});
    ExpectPoints(
        spectrum,
        {{400, AbsorbanceOf(0.5L)}, {401, AbsorbanceOf(0.25L)}, {402, 0}, {403, AbsorbanceOf(0.125L)}});
    EXPECT_EQ(spectrum.notes,
              (std::vector<std::string>{"transmittance values go above 1.5 (up to 100): read as percent"}));
    EXPECT_EQ(spectrum.yUnit, YUnit::PercentTransmittance);
}

// A LINK file: a block without a table, then two spectra, the second in decreasing x.
TEST(JcampReader, LinkBlocks) {
    const std::string text = Fixture("link_blocks.jdx");
    const std::vector<Point> before = {{500, 0.5L}, {501, 0.25L}, {502, 0.125L}};
    const std::vector<Point> after = {{500, 0.0625L}, {501, 0.25L}, {502, 0.375L}};

    const ImportedSpectrum first = ReadJcampSpectrum(text, "l.jdx", {});
    ExpectPoints(first, before);
    EXPECT_EQ(first.notes,
              (std::vector<std::string>{"the file holds 2 spectra; block 2 \"before\" was read"}));
    EXPECT_EQ(first.spectrumTitles, (std::vector<std::string>{"notes only", "before", "after"}));
    EXPECT_EQ(first.spectrum, 2u);

    ExpectPoints(ReadJcampSpectrum(text, "l.jdx", Block(3)), after);
    const ImportedSpectrum byTitle = ReadJcampSpectrum(text, "l.jdx", Block(0, "after"));
    ExpectPoints(byTitle, after);
    EXPECT_TRUE(byTitle.notes.empty());
    EXPECT_EQ(byTitle.layout, "JCAMP-DX 5.01, block 3 of 3 \"after\", XYDATA in AFFN form");

    EXPECT_EQ(ImportErrorText([&] { ReadJcampSpectrum(text, "l.jdx", Block(1)); }),
              "l.jdx: line 5: block 1 \"notes only\" holds no ##XYDATA or ##XYPOINTS");
    EXPECT_EQ(ImportErrorText([&] { ReadJcampSpectrum(text, "l.jdx", Block(4)); }),
              "l.jdx: there is no block 4: the file holds 3");
    EXPECT_EQ(ImportErrorText([&] { ReadJcampSpectrum(text, "l.jdx", Block(0, "during")); }),
              "l.jdx: no block is titled \"during\"");
}

// What the file states about its table must agree with what the table holds; each error names both.
TEST(JcampReader, ChecksOfTheTable) {
    const std::string xy = "##XYDATA=(X++(Y..Y))\n";
    const std::string grid = "##FIRSTX=400\n##LASTX=403\n##NPOINTS=4\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        // Line 10 repeats the last point of line 9 (1030) as 1031.
        {JcampText(grid, xy + "400A000L0\n401A031J\n"),
         "t.jdx: line 10: Y check value 1031 differs from the previous point 1030"},
        {JcampText("##FIRSTX=400\n##LASTX=403\n##NPOINTS=5\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 7: ##NPOINTS=5 but the table holds 4 points"},
        // More points than stated fail where the count is passed, before a repeat count takes the memory.
        {JcampText(grid, xy + "400 1 2\n402 3 4 5\n"),
         "t.jdx: line 10: the table holds more points than ##NPOINTS=4 states"},
        {JcampText(grid, xy + "400 1 s99999999\n"),
         "t.jdx: line 9: the table holds more points than ##NPOINTS=4 states"},
        {JcampText(grid + "##DELTAX=1.5\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 8: ##DELTAX=1.5 does not agree with ##FIRSTX=400, ##LASTX=403 and the 4 points, which "
         "lie 1 "
         "apart"},
        // The second line's X says 403 for the point at 402.
        {JcampText(grid, xy + "400 1 2\n403 3 4\n"), "t.jdx: line 10: X value 403 at the start of the line "
                                                     "lies more than half a step from its point, 402"},
        {JcampText("##FIRSTX=401\n##LASTX=404\n##NPOINTS=4\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 9: X value 400 at the start of the line lies more than half a step from its point, "
         "401"},
        {JcampText("##LASTX=403\n", xy + "400 1 2 3 4\n"), "t.jdx: line 6: the table needs ##FIRSTX"},
        {JcampText("##FIRSTX=400\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 6: the table needs ##LASTX or ##DELTAX"},
        {JcampText("##FIRSTX=four hundred\n##LASTX=403\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 5: ##FIRSTX=four hundred is not a number"},
        {JcampText(grid, xy + "400 1 2 ? 4\n"), "t.jdx: line 9: a missing value (\"?\") in the table"},
        {JcampText(grid, xy + "400 T 2 3 4\n"), "t.jdx: line 9: a repeat count with no value before it"},
        {JcampText(grid, xy + "400 1 TT\n"), "t.jdx: line 9: two repeat counts in a row"},
        {JcampText(grid, xy + "J 1 2 3 4\n"), "t.jdx: line 9: the line does not start with an X value"},
        {JcampText(grid, xy + "400 1 2 3 4#\n"), "t.jdx: line 9: \"#\" is no part of a number"},
        {JcampText(grid, xy + "400 1 2 3 4\n##XYDATA=(X++(Y..Y))\n"), ""},
        {JcampText(grid, "##XYDATA=(X++(R..R))\n400 1 2 3 4\n"),
         "t.jdx: line 8: ##XYDATA=(X++(R..R)) is not read: only (X++(Y..Y)) and (XY..XY) are"},
        {JcampText("##FIRSTX=399\n##LASTX=402\n", "##XYPOINTS=(XY..XY)\n400,1 401,2 402,3\n"),
         "t.jdx: line 5: ##FIRSTX=399 but the first point lies at 400"},
        {JcampText("", "##XYPOINTS=(XY..XY)\n400,1 401,2 402\n"),
         "t.jdx: line 6: the last x value, 402, has no y value"},
        {JcampText("", "##XYPOINTS=(XY..XY)\n400,1 401,B\n"),
         "t.jdx: line 6: a compressed number in an (XY..XY) table"},
        {"##TITLE=t\n##YUNITS=ARBITRARY UNITS\n##FIRSTX=1\n##LASTX=2\n##XYDATA=(X++(Y..Y))\n1 5 6\n##END=\n",
         "t.jdx: the y unit \"ARBITRARY UNITS\" (##YUNITS) is not one the program reads: say which it is "
         "(absorbance, transmittance, percent-transmittance, epsilon or log-epsilon)"},
        {"##TITLE=t\n##XUNITS=HZ\n##FIRSTX=1\n##LASTX=2\n##XYDATA=(X++(Y..Y))\n1 5 6\n##END=\n",
         "t.jdx: the x unit \"HZ\" (##XUNITS) is not one the program reads: say which it is (nm, um or "
         "1/cm)"},
        {"##TITLE=t\n##JCAMP-DX=5.01\n##PEAK TABLE=(XY..XY)\n1,2\n##END=\n",
         "t.jdx: line 3: ##PEAK TABLE=(XY..XY) holds peaks, not a spectrum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ImportErrorText([&] { ReadJcampSpectrum(c.text, "t.jdx", {}); });
        EXPECT_EQ(error, *c.error == '\0' ? "(no error)" : c.error);
    }
}

TEST(JcampReader, ATableWithoutACountIsBoundedAllTheSame) {
    // No ##NPOINTS, and a repeat count of ten million: the bound stops it where it is passed.
    const std::string text =
        JcampText("##FIRSTX=400\n##LASTX=403\n", "##XYDATA=(X++(Y..Y))\n400 1 Z999999\n");
    ImportOptions options;
    options.maxTablePoints = 1000;
    EXPECT_EQ(ImportErrorText([&] { ReadJcampSpectrum(text, "t.jdx", options); }),
              "t.jdx: line 8: more than 1000 points in the table");
}

// A unit the file states and the program cannot read is fine once the user says what it is.
TEST(JcampReader, UserUnitsOverrideTheFile) {
    ImportOptions options;
    options.yUnit = YUnit::Absorbance;
    const ImportedSpectrum spectrum = ReadJcampSpectrum(
        "##TITLE=t\n##YUNITS=ARBITRARY UNITS\n##FIRSTX=1\n##LASTX=2\n##XYDATA=(X++(Y..Y))\n1 5 6\n##END=\n",
        "t.jdx", options);
    ExpectPoints(spectrum, {{1, 5}, {2, 6}});
    EXPECT_EQ(spectrum.notes, (std::vector<std::string>{
                                  "no x unit stated: read as nm",
                                  "the y values are read in absorbance as asked; the file states \"ARBITRARY "
                                  "UNITS\" (##YUNITS)"}));
}
