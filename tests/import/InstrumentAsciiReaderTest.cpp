// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/InstrumentAsciiReader.h"
#include "import/RawSpectrum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace importtest;

namespace {

// A file of the format with the given records after #GR (x unit to count, one a line) and data lines:
// #GR is on line 3, the records on lines 4 to 10, #DATA on line 11, the data from line 12.
std::string AsciiText(const std::string& records, const std::string& data) {
    return "PE UV  SPECTRUM  ASCII\n#HDR\n#GR\n" + records + "#DATA\n" + data;
}

const std::string FourFrom403 = "nm\nA\n1\n0\n403\n-1\n4\n";
const std::string ThreeFrom402 = "nm\nA\n1\n0\n402\n-1\n3\n";

} // namespace

TEST(InstrumentAscii, Detection) {
    const struct {
        const char* text;
        bool is;
    } cases[] = {
        {"PE UV       SUBTECH     SPECTRUM    ASCII       PEDS        4.00        -1\r\nx.sp\r\n", true},
        {"PE IR       SUBTECH     SPECTRUM    ASCII       PEDS        4.00        -1\n", true},
        {"PE IR", true},
        {"\xEF\xBB\xBFPE UV ASCII\n", true},
        // A UV file marks its text form on the first line; another line's "ASCII" says nothing.
        {"PE UV       SUBTECH     SPECTRUM    BINARY\nASCII\n", false},
        {"PE UV\rASCII\r", false},
        {" PE IR\n", false},
        {"pe ir\n", false},
        {"##TITLE=PE IR\n", false},
        {"nm;Abs\n400;0,5\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInstrumentAscii(c.text), c.is);
    }
}

// Each fixture as the reader gives it: the file's own units and order, the line of each point, the units
// quoted from their lines after #GR, what was detected.
TEST(InstrumentAscii, FixturePoints) {
    const struct {
        const char* file;
        std::vector<Real> x;
        std::vector<Real> y;
        std::vector<std::uint32_t> line;
        const char* xUnit;
        const char* yUnit;
        std::vector<std::size_t> gapBefore;
        std::vector<std::string> notes;
        const char* layout;
    } cases[] = {
        // Descending in nm, TAB between x and y, CR LF.
        {"ascii_uv_absorbance.sp",
         {404, 403, 402, 401, 400},
         {0.0625L, 0.375L, 0.5L, 0.25L, 0.125L},
         {25, 26, 27, 28, 29},
         "nm",
         "A",
         {},
         {},
         "PE UV ASCII, units from #GR, data on lines 25 to 29"},
        // Ascending, blanks before and between the numbers, LF, a blank line at the end.
        {"ascii_uv_percent_t.sp",
         {400, 401, 402, 403},
         {50, 25, 12.5L, 80},
         {25, 26, 27, 28},
         "nm",
         "%T",
         {},
         {},
         "PE UV ASCII, units from #GR, data on lines 25 to 28"},
        {"ascii_ir_wavenumber.sp",
         {4000, 3500, 3000, 2500},
         {80, 40, 20, 10},
         {25, 26, 27, 28},
         "cm-1",
         "%T",
         {},
         {},
         "PE IR ASCII, units from #GR, data on lines 25 to 28"},
        // Two neighbouring points beyond the detector's range: one gap, before the point at 400.
        {"ascii_overflow.sp",
         {404, 403, 400},
         {0.25L, 2.5L, 3},
         {25, 26, 29},
         "nm",
         "A",
         {2},
         {"2 values of y that are not numbers (\"OVRFLW\") read as missing points"},
         "PE UV ASCII, units from #GR, data on lines 25 to 29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RawSpectrum raw = ReadInstrumentAsciiPoints(Fixture(c.file), c.file, {});
        EXPECT_EQ(raw.x, c.x);
        EXPECT_EQ(raw.y, c.y);
        EXPECT_EQ(raw.line, c.line);
        EXPECT_EQ(raw.xUnit.text, c.xUnit);
        EXPECT_EQ(raw.xUnit.where, "the x unit line after #GR");
        EXPECT_EQ(raw.xUnit.line, 15u);
        EXPECT_EQ(raw.yUnit.text, c.yUnit);
        EXPECT_EQ(raw.yUnit.where, "the y unit line after #GR");
        EXPECT_EQ(raw.yUnit.line, 16u);
        EXPECT_EQ(raw.gapBefore, c.gapBefore);
        EXPECT_EQ(raw.notes, c.notes);
        EXPECT_EQ(raw.detected.format, SpectrumFormat::InstrumentAscii);
        EXPECT_EQ(raw.detected.layout, c.layout);
    }
}

// The whole reading: the units the file states bring the values to nm and absorbance.
TEST(InstrumentAscii, FinishedSpectrum) {
    const RawSpectrum percent = ReadInstrumentAsciiPoints(Fixture("ascii_uv_percent_t.sp"), "t.sp", {});
    const ImportedSpectrum uv = FinishSpectrum(percent, "t.sp", {});
    ExpectPoints(uv, {{400, AbsorbanceOfPercent(50)},
                      {401, AbsorbanceOfPercent(25)},
                      {402, AbsorbanceOfPercent(12.5L)},
                      {403, AbsorbanceOfPercent(80)}});
    EXPECT_EQ(uv.notes, (std::vector<std::string>{"transmittance read as percent"}));
    EXPECT_EQ(uv.xUnit, XUnit::Nanometre);
    EXPECT_EQ(uv.yUnit, YUnit::PercentTransmittance);
    EXPECT_EQ(uv.format, SpectrumFormat::InstrumentAscii);
    EXPECT_EQ(uv.layout, "PE UV ASCII, units from #GR, data on lines 25 to 28");

    const RawSpectrum wavenumber = ReadInstrumentAsciiPoints(Fixture("ascii_ir_wavenumber.sp"), "w.sp", {});
    const ImportedSpectrum ir = FinishSpectrum(wavenumber, "w.sp", {});
    ExpectPoints(ir, {{10000000 / Real{4000}, AbsorbanceOfPercent(80)},
                      {10000000 / Real{3500}, AbsorbanceOfPercent(40)},
                      {10000000 / Real{3000}, AbsorbanceOfPercent(20)},
                      {10000000 / Real{2500}, AbsorbanceOfPercent(10)}});
    EXPECT_EQ(ir.xUnit, XUnit::Wavenumber);
    EXPECT_EQ(ir.yUnit, YUnit::PercentTransmittance);

    // "A" on the y unit line is absorbance, and the import (not only this reader) takes the form by itself.
    const ImportedSpectrum absorbance = ReadInstrumentSpectrum(Fixture("ascii_uv_absorbance.sp"), "a.sp", {});
    ExpectPoints(absorbance, {{400, 0.125L}, {401, 0.25L}, {402, 0.5L}, {403, 0.375L}, {404, 0.0625L}});
    EXPECT_EQ(absorbance.yUnit, YUnit::Absorbance);
    EXPECT_TRUE(absorbance.notes.empty());

    // Units the user states win over the file's, as in every format.
    ImportOptions asFraction;
    asFraction.yUnit = YUnit::Transmittance;
    const RawSpectrum raw = ReadInstrumentAsciiPoints(
        AsciiText(ThreeFrom402, "402 0.5\n401 0.25\n400 0.125\n"), "f.sp", asFraction);
    const ImportedSpectrum fraction = FinishSpectrum(raw, "f.sp", asFraction);
    ExpectPoints(fraction,
                 {{400, AbsorbanceOf(0.125L)}, {401, AbsorbanceOf(0.25L)}, {402, AbsorbanceOf(0.5L)}});
}

// A y that is not a number is a missing point: no point, a gap before the next point read (none at either
// end), one note with the count and the texts. Blank lines are no data lines.
TEST(InstrumentAscii, MissingValues) {
    const struct {
        const char* data;
        std::vector<Real> x;
        std::vector<std::uint32_t> line;
        std::vector<std::size_t> gapBefore;
        std::vector<std::string> notes;
    } cases[] = {
        {"403\t0.1\n402\tOVRFLW\n401\t0.2\n400\t0.3\n",
         {403, 401, 400},
         {12, 14, 15},
         {1},
         {"1 value of y that is not a number (\"OVRFLW\") read as a missing point"}},
        {"403 0.1\n402 NaN\n401 ---\n400 0.3\n",
         {403, 400},
         {12, 15},
         {1},
         {"2 values of y that are not numbers (\"NaN\", \"---\") read as missing points"}},
        {"403 -\n402 0.1\n401 0.2\n400 *****\n",
         {402, 401},
         {13, 14},
         {},
         {"2 values of y that are not numbers (\"-\", \"*****\") read as missing points"}},
        // A line of x alone, and gaps apart from each other.
        {"403 Inf\n402 0.1\n401\n400 0.3\n",
         {402, 400},
         {13, 15},
         {1},
         {"2 values of y that are not numbers (\"Inf\", empty) read as missing points"}},
        {"403 0.1\n\n402 0.2\n \t\n401 0.3\r\n400 0.4\n\n", {403, 402, 401, 400}, {12, 14, 16, 17}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const RawSpectrum raw = ReadInstrumentAsciiPoints(AsciiText(FourFrom403, c.data), "m.sp", {});
        EXPECT_EQ(raw.x, c.x);
        EXPECT_EQ(raw.line, c.line);
        EXPECT_EQ(raw.gapBefore, c.gapBefore);
        EXPECT_EQ(raw.notes, c.notes);
    }

    // The note quotes the first four texts that differ, and says when there are more.
    const RawSpectrum many = ReadInstrumentAsciiPoints(
        AsciiText("nm\nA\n1\n0\n405\n-1\n6\n", "405 a\n404 b\n403 a\n402 c\n401 d\n400 e\n"), "m.sp", {});
    EXPECT_TRUE(many.x.empty());
    EXPECT_TRUE(many.gapBefore.empty());
    EXPECT_EQ(many.notes,
              (std::vector<std::string>{"6 values of y that are not numbers (\"a\", \"b\", \"c\", "
                                        "\"d\", ...) read as missing points"}));
}

TEST(InstrumentAscii, Errors) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"PE UV  BINARY\n#GR\n",
         "s.sp: line 1: the first line does not start with \"PE UV\" (and hold \"ASCII\") or \"PE IR\""},
        {"PE IR\n#HDR\n#DATA\n400 1\n",
         "s.sp: no #GR line: the units, first x, step and count of points are missing"},
        {"PE IR\n#GR\nnm\nA\n1\n0", "s.sp: line 2: #GR is followed by 4 lines; it needs 7: x unit, y unit, "
                                    "factor, offset, first x, step "
                                    "and count of points"},
        {AsciiText("nm\nA\n1\n0\n402\n-1\n", "402 0.5\n"),
         "s.sp: line 10: expected the count of points (record 7 of the 7 after #GR); found \"#DATA\""},
        {AsciiText("nm\nA\none\n0\n402\n-1\n3\n", ""),
         "s.sp: line 6: expected the factor after #GR, a number; found \"one\""},
        {AsciiText("nm\nA\none\x01\n0\n402\n-1\n3\n", ""),
         "s.sp: line 6: expected the factor after #GR, a number; found \"one\\x01\""},
        {AsciiText("nm\nA\n1\n0\n\n-1\n3\n", ""),
         "s.sp: line 8: expected the first x after #GR, a number; found an empty line"},
        {AsciiText("nm\nA\n1\n0\n402\n1e4933\n3\n", ""),
         "s.sp: line 9: the step after #GR, \"1e4933\", lies beyond the range of numbers"},
        {AsciiText("nm\nA\n1\n0\n402\n-1\n2.5\n", ""),
         "s.sp: line 10: expected the count of points after #GR, a whole number not below 0; found \"2.5\""},
        {AsciiText("nm\nA\n1\n0\n402\n-1\n-3\n", ""),
         "s.sp: line 10: expected the count of points after #GR, a whole number not below 0; found \"-3\""},
        {AsciiText("nm\nA\n1\n0\n402\n0\n3\n", ""),
         "s.sp: line 9: #GR states 3 points from 402 in steps of 0: the points would all be at one x"},
        {AsciiText("nm\nA\n1\n0\n1e4932\n1e4932\n3\n", ""),
         "s.sp: line 9: #GR states 3 points from 1E4932 in steps of 1E4932: the last lies beyond the range "
         "of numbers"},
        {"PE UV ASCII\n#GR\n" + ThreeFrom402 + "402 0.5\n", "s.sp: no #DATA line after the #GR on line 2"},
        // The count, the first x and every x agree with the data, missing values or not.
        {AsciiText(ThreeFrom402, "402 0.5\n401 0.4\n"),
         "s.sp: line 10: #GR states 3 points from 402 in steps of -1, but the data hold 2 lines"},
        {AsciiText(ThreeFrom402, "402 0.5\n401 OVRFLW\n400 0.3\n399 OVRFLW\n"),
         "s.sp: line 10: #GR states 3 points from 402 in steps of -1, but the data hold 4 lines"},
        {AsciiText(ThreeFrom402, "401.4 0.5\n400.4 0.4\n399.4 0.3\n"),
         "s.sp: line 8: #GR states 3 points from 402 in steps of -1, but the first data line is at 401.4"},
        {AsciiText(ThreeFrom402, "402 0.5\n400.4 OVRFLW\n400 0.3\n"),
         "s.sp: line 9: #GR states 3 points from 402 in steps of -1, but line 13 is at 400.4, more than half "
         "a "
         "step from 401"},
        {AsciiText(ThreeFrom402, "402 0.5\n400 0.4\n401 0.3\n"),
         "s.sp: line 9: #GR states 3 points from 402 in steps of -1, but line 13 is at 400, more than half a "
         "step from 401"},
        {AsciiText(ThreeFrom402, "402 0.5\nabc\t0.4\n400 0.3\n"), "s.sp: line 13: x \"abc\" is not a number"},
        {AsciiText(ThreeFrom402, "402,0\t0,5\n"), "s.sp: line 12: x \"402,0\" is not a number"},
        {AsciiText(ThreeFrom402, std::string("4\xB5") + "02 0.5\n"),
         "s.sp: line 12: x \"4\\xB502\" is not a number"},
        {AsciiText(ThreeFrom402, "1e4933 0.5\n"),
         "s.sp: line 12: x \"1e4933\" lies beyond the range of numbers"},
        {AsciiText(ThreeFrom402, "402 1e4933\n"),
         "s.sp: line 12: y \"1e4933\" lies beyond the range of numbers"},
        {AsciiText(ThreeFrom402, "402 0.5\n401\t0.4\t0.1\n"),
         "s.sp: line 13: a data line holds x and y only; this one holds more: \"401\\x090.4\\x090.1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportErrorText([&] { ReadInstrumentAsciiPoints(c.text, "s.sp", {}); }), c.error);
    }
}
