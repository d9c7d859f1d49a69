// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/InstrumentText.h"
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

// The same reading, field for field.
void ExpectSameRaw(const RawSpectrum& a, const RawSpectrum& b) {
    ASSERT_EQ(a.x.size(), b.x.size());
    ASSERT_EQ(a.y.size(), b.y.size());
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        EXPECT_TRUE(SameBits(a.x[i], b.x[i]) && SameBits(a.y[i], b.y[i])) << "point " << i;
    }
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.gapBefore, b.gapBefore);
    EXPECT_EQ(a.xUnit.text, b.xUnit.text);
    EXPECT_EQ(a.xUnit.unit, b.xUnit.unit);
    EXPECT_EQ(a.xUnit.line, b.xUnit.line);
    EXPECT_EQ(a.yUnit.text, b.yUnit.text);
    EXPECT_EQ(a.yUnit.unit, b.yUnit.unit);
    EXPECT_EQ(a.yUnit.line, b.yUnit.line);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.detected.layout, b.detected.layout);
    EXPECT_EQ(a.detected.spectrum, b.detected.spectrum);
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
        // A record, or a token of the table, is shown with its control characters escaped; a record as long
        // as a line is cut.
        {JcampText("##FIRSTX=four\thundred\n##LASTX=403\n", xy + "400 1 2 3 4\n"),
         "t.jdx: line 5: ##FIRSTX=four\\x09hundred is not a number"},
        {JcampText(
             "##FIRSTX=abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\n##LASTX=403\n",
             xy + "400 1 2 3 4\n"),
         "t.jdx: line 5: ##FIRSTX=abcdefghijabcdefghijabcdefghijabcdefghijabcdefghija... is not a number"},
        {JcampText(grid, xy + "400 1 -\x01 3\n"), "t.jdx: line 9: \"-\\x01\" is not a number"},
        {JcampText(grid, xy + "400 1 2 ? 4\n"), "t.jdx: line 9: a missing value (\"?\") in the table"},
        {JcampText(grid, xy + "400 T 2 3 4\n"), "t.jdx: line 9: a repeat count with no value before it"},
        {JcampText(grid, xy + "400 1 TT\n"), "t.jdx: line 9: two repeat counts in a row"},
        {JcampText(grid, xy + "J 1 2 3 4\n"), "t.jdx: line 9: the line does not start with an X value"},
        {JcampText(grid, xy + "400 1 2 3 4#\n"), "t.jdx: line 9: \"#\" is no part of a number"},
        {JcampText(grid, xy + "400 1 2 3 4\n##XYDATA=(X++(Y..Y))\n"), ""},
        // A table that runs to the end of the text, without ##END or a last line end.
        {"##TITLE=t\n##XYPOINTS=(XY..XY)\n400,1 401,2", ""},
        {JcampText(grid, "##XYDATA=(X++(R..R))\n400 1 2 3 4\n"),
         "t.jdx: line 8: ##XYDATA=(X++(R..R)) is not read: only (X++(Y..Y)) and (XY..XY) are"},
        {JcampText("##FIRSTX=399\n##LASTX=402\n", "##XYPOINTS=(XY..XY)\n400,1 401,2 402,3\n"),
         "t.jdx: line 5: ##FIRSTX=399 but the first point lies at 400"},
        {JcampText("", "##XYPOINTS=(XY..XY)\n400,1 401,2 402\n"),
         "t.jdx: line 6: the last x value, 402, has no y value"},
        {JcampText("", "##XYPOINTS=(XY..XY)\n400,1 401,B\n"),
         "t.jdx: line 6: a compressed number in an (XY..XY) table"},
        {"##TITLE=t\n##YUNITS=ARBITRARY UNITS\n##FIRSTX=1\n##LASTX=2\n##XYDATA=(X++(Y..Y))\n1 5 6\n##END=\n",
         "t.jdx: line 2: the y unit \"ARBITRARY UNITS\" (##YUNITS) is not one the program reads: say which "
         "it is "
         "(absorbance, transmittance, percent-transmittance, epsilon or log-epsilon)"},
        {"##TITLE=t\n##XUNITS=HZ\n##FIRSTX=1\n##LASTX=2\n##XYDATA=(X++(Y..Y))\n1 5 6\n##END=\n",
         "t.jdx: line 2: the x unit \"HZ\" (##XUNITS) is not one the program reads: say which it is (nm, um "
         "or "
         "1/cm)"},
        {"##TITLE=t\n##JCAMP-DX=5.01\n##PEAK TABLE=(XY..XY)\n1,2\n##END=\n",
         "t.jdx: line 3: ##PEAK TABLE=(XY..XY) holds peaks, not a spectrum"},
        {"##TITLE=t\n##PEAK ASSIGNMENTS=(XYA)\n(1,2,<a>)\n##END=\n",
         "t.jdx: line 2: ##PEAK ASSIGNMENTS=(XYA) holds peaks, not a spectrum"},
        // Peaks under a spectrum's table are peaks all the same.
        {"##TITLE=t\n##DATA TYPE=INFRARED PEAK TABLE\n##XYPOINTS=(XY..XY)\n1,2\n##END=\n",
         "t.jdx: line 2: ##DATA TYPE=INFRARED PEAK TABLE: the block holds peaks, not a spectrum"},
        // Pairs under ##XYDATA meet the checks of ##XYPOINTS.
        {JcampText("##FIRSTX=400\n##LASTX=405\n", "##XYDATA=(XY..XY)\n400,1 401,2 402,3\n"),
         "t.jdx: line 6: ##LASTX=405 but the last point lies at 402"},
        {JcampText("##NPOINTS=2\n", "##XYDATA=(XY..XY)\n400,1 401,2\n402,3\n"),
         "t.jdx: line 8: the table holds more points than ##NPOINTS=2 states"},
        {JcampText("##NPOINTS=4\n", "##XYDATA=(XY..XY)\n400,1 401,2\n402,3\n"),
         "t.jdx: line 5: ##NPOINTS=4 but the table holds 3 points"},
        {JcampText("##XFACTOR=1E4930\n", "##XYDATA=(XY..XY)\n400,1\n"),
         "t.jdx: line 7: 400 times the factor: floating-point overflow"},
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
        "##TITLE=t\n##YUNITS=ARBITRARY UNITS\n##FIRSTX=400\n##LASTX=401\n##XYDATA=(X++(Y..Y))\n400 5 6\n"
        "##END=\n",
        "t.jdx", options);
    ExpectPoints(spectrum, {{400, 5}, {401, 6}});
    EXPECT_EQ(spectrum.notes, (std::vector<std::string>{
                                  "no x unit stated: read as nm",
                                  "the y values are read in absorbance as asked; the file states \"ARBITRARY "
                                  "UNITS\" (##YUNITS)"}));
}

// Files as instrument programs write them, read to the file's own units and order.
TEST(JcampReader, InstrumentLayouts) {
    const struct {
        const char* file;
        std::vector<Real> x;
        std::vector<Real> y;
        std::vector<std::uint32_t> line;
        std::vector<std::string> notes;
        const char* layout;
        const char* xUnit;
        std::uint32_t xUnitLine;
        const char* yUnit;
        std::uint32_t yUnitLine;
    } cases[] = {
        // Pairs under ##XYDATA, with a factor on each axis and lines ended by CR LF.
        {"xydata_pairs.jdx",
         {400, 401, 402, 403},
         {500 * 0.001L, 250 * 0.001L, 125 * 0.001L, 1000 * 0.001L},
         {12, 12, 13, 13},
         {"##XYDATA=(XY..XY) read as x, y pairs"},
         "JCAMP-DX 4.24, block 1 of 1 \"pairs under XYDATA\", XYDATA as x, y pairs",
         "Wavelength (nm)",
         4,
         "A",
         5},
        // Every label spelled another way.
        {"log_epsilon_spelled_labels.jdx",
         {400, 401, 402},
         {2, 3, 4},
         {10, 10, 10},
         {},
         "JCAMP-DX 5.01, block 1 of 1 \"spelled labels\", XYDATA in AFFN form",
         "Wavelength (nm)",
         4,
         "Logarithm epsilon",
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RawSpectrum raw = ReadJcampPoints(Fixture(c.file), c.file, {});
        ASSERT_EQ(raw.x.size(), c.x.size());
        ASSERT_EQ(raw.y.size(), c.y.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_TRUE(SameBits(raw.x[i], c.x[i]) && SameBits(raw.y[i], c.y[i])) << "point " << i;
        }
        EXPECT_EQ(raw.line, c.line);
        EXPECT_EQ(raw.notes, c.notes);
        EXPECT_EQ(raw.detected.layout, c.layout);
        EXPECT_EQ(raw.xUnit.text, c.xUnit);
        EXPECT_EQ(raw.xUnit.where, "##XUNITS");
        EXPECT_EQ(raw.xUnit.line, c.xUnitLine);
        EXPECT_EQ(raw.yUnit.text, c.yUnit);
        EXPECT_EQ(raw.yUnit.where, "##YUNITS");
        EXPECT_EQ(raw.yUnit.line, c.yUnitLine);
    }
}

// The unit values of the files above as instrument programs spell them. Disabled until XUnitFromLabel and
// YUnitFromLabel know these spellings; then it runs as it stands.
TEST(JcampReader, UnitsAsInstrumentProgramsSpellThem) {
    const struct {
        const char* file;
        XUnit xUnit;
        YUnit yUnit;
    } cases[] = {
        {"xydata_pairs.jdx", XUnit::Nanometre, YUnit::Absorbance},
        {"log_epsilon_spelled_labels.jdx", XUnit::Nanometre, YUnit::LogEpsilon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RawSpectrum raw = ReadJcampPoints(Fixture(c.file), c.file, {});
        EXPECT_EQ(raw.xUnit.unit, c.xUnit);
        EXPECT_EQ(raw.yUnit.unit, c.yUnit);
    }
}

// A block may hold a peak table beside its spectrum; a block of peaks alone is never read as a spectrum,
// whether its table or its ##DATA TYPE says so.
TEST(JcampReader, PeakTables) {
    const std::string text = Fixture("peak_tables.jdx");
    const RawSpectrum raw = ReadJcampPoints(text, "p.jdx", {});
    EXPECT_EQ(raw.x, (std::vector<Real>{401, 402, 403, 404, 405}));
    EXPECT_EQ(raw.line, (std::vector<std::uint32_t>{23, 23, 23, 23, 23}));
    EXPECT_TRUE(raw.notes.empty());
    EXPECT_EQ(raw.detected.spectrum, 2u);
    EXPECT_EQ(raw.detected.layout,
              "JCAMP-DX 5.01, block 2 of 3 \"spectrum and its peaks\", XYDATA in AFFN form");

    const struct {
        ImportOptions options;
        const char* error;
    } refused[] = {
        {Block(1), "p.jdx: line 6: ##DATA TYPE=UV/VIS PEAK TABLE: the block holds peaks, not a spectrum"},
        {Block(0, "peaks"),
         "p.jdx: line 6: ##DATA TYPE=UV/VIS PEAK TABLE: the block holds peaks, not a spectrum"},
        {Block(3), "p.jdx: line 26: ##PEAK ASSIGNMENTS=(XYA) holds peaks, not a spectrum"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ImportErrorText([&] { ReadJcampPoints(text, "p.jdx", c.options); }), c.error);
    }
}

// Blocks chosen by title, some titles shared, one of them not ASCII.
TEST(JcampReader, ChoosingABlockByTitle) {
    const std::string text = Fixture("titles_repeated.jdx");
    const RawSpectrum first = ReadJcampPoints(text, "r.jdx", {});
    EXPECT_EQ(first.y, (std::vector<Real>{0.5L, 0.25L}));
    EXPECT_EQ(first.notes,
              (std::vector<std::string>{"the file holds 3 spectra; block 1 \"sample\" was read"}));
    EXPECT_EQ(first.detected.spectrumTitles,
              (std::vector<std::string>{"sample", "r\u00e9f\u00e9rence", "sample", "sample"}));

    const RawSpectrum reference = ReadJcampPoints(text, "r.jdx", Block(0, "r\u00e9f\u00e9rence"));
    EXPECT_EQ(reference.y, (std::vector<Real>{0.125L, 0.0625L}));
    EXPECT_EQ(reference.detected.spectrum, 2u);
    EXPECT_TRUE(reference.notes.empty());
    EXPECT_EQ(ReadJcampPoints(text, "r.jdx", Block(4)).y, (std::vector<Real>{0.75L, 0.375L}));

    const std::string twoAlike = "##TITLE=a\n##XYPOINTS=(XY..XY)\n1,2\n##END=\n##TITLE=b\n##END=\n"
                                 "##TITLE=a\n##XYPOINTS=(XY..XY)\n1,3\n##END=\n";
    const struct {
        std::string text;
        ImportOptions options;
        const char* error;
    } errors[] = {
        {text, Block(0, "sample"),
         "r.jdx: more than one block is titled \"sample\" (blocks 1, 3 and 4): choose it by number"},
        {twoAlike, Block(0, "a"),
         "r.jdx: more than one block is titled \"a\" (blocks 1 and 3): choose it by number"},
        {text, Block(0, "Sample"), "r.jdx: no block is titled \"Sample\""},
        {text, Block(3), "r.jdx: line 17: block 3 \"sample\" holds no ##XYDATA or ##XYPOINTS"},
        {text, Block(5), "r.jdx: there is no block 5: the file holds 4"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ImportErrorText([&] { ReadJcampPoints(c.text, "r.jdx", c.options); }), c.error);
    }
}

// Every spectrum of a file, each as it is read when its block is chosen by number.
TEST(JcampReader, ReadAllJcampPoints) {
    const struct {
        std::string text;
        std::vector<std::size_t> blocks;
    } cases[] = {
        {Fixture("titles_repeated.jdx"), {1, 2, 4}},
        {Fixture("link_blocks.jdx"), {2, 3}},
        {Fixture("peak_tables.jdx"), {2}},
        {Fixture("xydata_pairs.jdx"), {1}},
        {"\xEF\xBB\xBF" + Fixture("form_difdup.jdx"), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // The choice of one block leaves the list as it is.
        const std::vector<RawSpectrum> all = ReadAllJcampPoints(c.text, "a.jdx", Block(1));
        ASSERT_EQ(all.size(), c.blocks.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(c.blocks[i]);
            EXPECT_EQ(all[i].detected.spectrum, c.blocks[i]);
            const RawSpectrum one = ReadJcampPoints(c.text, "a.jdx", Block(c.blocks[i]));
            ExpectSameRaw(all[i], one);
            // The list of blocks comes with the first spectrum only.
            EXPECT_EQ(all[i].detected.spectrumTitles,
                      i == 0 ? one.detected.spectrumTitles : std::vector<std::string>());
        }
    }

    const struct {
        std::string text;
        const char* error;
    } errors[] = {
        {"##TITLE=p\n##PEAK TABLE=(XY..XY)\n1,2\n##END=\n",
         "a.jdx: line 2: ##PEAK TABLE=(XY..XY) holds peaks, not a spectrum"},
        {"##TITLE=i\n##DATA TYPE=INFO\n##END=\n", "a.jdx: no block holds ##XYDATA or ##XYPOINTS"},
        // The second spectrum's table is at fault.
        {"##TITLE=a\n##XYPOINTS=(XY..XY)\n1,2\n##END=\n##TITLE=b\n##XYPOINTS=(XY..XY)\n1,2 3\n##END=\n",
         "a.jdx: line 7: the last x value, 3, has no y value"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ImportErrorText([&] { ReadAllJcampPoints(c.text, "a.jdx", {}); }), c.error);
    }
}

namespace {

// What reading each block of a file gives (and the default reading): its points, units, notes and
// layout, or the line of its error; for comparing two spellings of one file.
std::string Outcome(const std::string& text) {
    std::string outcome;
    for (std::size_t number = 0; number <= 4; ++number) {
        try {
            const RawSpectrum raw = ReadJcampPoints(text, "s.jdx", Block(number));
            outcome += raw.detected.layout + "|";
            for (std::size_t i = 0; i < raw.x.size(); ++i) {
                outcome += ValueText(raw.x[i]) + "," + ValueText(raw.y[i]) + " ";
            }
            outcome += "|" + raw.xUnit.text + "@" + std::to_string(raw.xUnit.line) + "|" + raw.yUnit.text +
                       "@" + std::to_string(raw.yUnit.line);
            for (const std::string& note : raw.notes) {
                outcome += "|" + note;
            }
        } catch (const ImportError& error) {
            outcome += "error on line " + std::to_string(error.Line());
        }
        outcome += "\n";
    }
    return outcome;
}

} // namespace

// Each label the reader uses, spelled as files write it: the reading is that of the usual spelling, and
// the file is one where the label matters (the reading changes when it is not recognised at all).
TEST(JcampReader, LabelsInAnySpelling) {
    const std::string grid = "##TITLE=s\n##JCAMP-DX=5.01\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n"
                             "##XFACTOR=0.5\n##YFACTOR=0.25\n##FIRSTX=400\n##LASTX=402\n"
                             "##XYDATA=(X++(Y..Y))\n800 4 8 12\n##END=\n";
    const std::string step = "##TITLE=s\n##FIRSTX=400\n##DELTAX=1\n##XYDATA=(X++(Y..Y))\n400 1 2 3\n##END=\n";
    const std::string count =
        "##TITLE=s\n##FIRSTX=400\n##LASTX=402\n##NPOINTS=2\n##XYDATA=(X++(Y..Y))\n400 1 2 3\n##END=\n";
    const std::string pairs = "##TITLE=s\n##XYPOINTS=(XY..XY)\n400,1\n##END=\n";
    const std::string peaks = "##TITLE=link\n##TITLE=typed\n##DATA TYPE=PEAK TABLE\n##XYPOINTS=(XY..XY)\n"
                              "400,1\n##END=\n##TITLE=table\n##PEAK TABLE=(XY..XY)\n400,1\n##END=\n"
                              "##TITLE=assigned\n##PEAK ASSIGNMENTS=(XYA)\n(400,1,<a>)\n##END=\n##END=\n";
    const struct {
        const std::string& file;
        const char* usual;
        const char* written;
    } cases[] = {
        {grid, "##TITLE=", "##title="},
        {grid, "##TITLE=", "## Title ="},
        {grid, "##JCAMP-DX=", "##JCAMPDX="},
        {grid, "##JCAMP-DX=", "##jcamp_dx="},
        {grid, "##JCAMP-DX=", "## JCAMP DX ="},
        {grid, "##XUNITS=", "##X_UNITS="},
        {grid, "##XUNITS=", "##x units="},
        {grid, "##XUNITS=", "##X/UNITS="},
        {grid, "##YUNITS=", "##Y-UNITS="},
        {grid, "##YUNITS=", "##\tY UNITS\t="},
        {grid, "##XFACTOR=", "##X_FACTOR="},
        {grid, "##YFACTOR=", "##y factor="},
        {grid, "##FIRSTX=", "##FIRST_X="},
        {grid, "##LASTX=", "##Last-X="},
        {grid, "##XYDATA=", "##XY_DATA="},
        {grid, "##XYDATA=", "##xy data="},
        {step, "##DELTAX=", "##DELTA_X="},
        {count, "##NPOINTS=", "##N POINTS="},
        {count, "##NPOINTS=", "##npoints="},
        {pairs, "##XYPOINTS=", "##XY-POINTS="},
        {peaks, "##DATA TYPE=", "##DATATYPE="},
        {peaks, "##DATA TYPE=", "## DATA TYPE ="},
        {peaks, "##DATA TYPE=", "##data_type="},
        {peaks, "##PEAK TABLE=", "##PEAKTABLE="},
        {peaks, "##PEAK TABLE=", "##Peak_Table="},
        {peaks, "##PEAK ASSIGNMENTS=", "##PEAKASSIGNMENTS="},
        {peaks, "##END=", "##end="},
        {peaks, "##END=", "## END ="},
    };
    const auto spelled = [](std::string text, const std::string& usual, const std::string& written) {
        return text.replace(text.find(usual), usual.size(), written);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string usual = Outcome(c.file);
        EXPECT_EQ(Outcome(spelled(c.file, c.usual, c.written)), usual);
        EXPECT_NE(Outcome(spelled(c.file, c.usual, "##UNKNOWN=")), usual);
    }
}
