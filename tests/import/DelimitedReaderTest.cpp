// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/DelimitedReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace importtest;

namespace {

ImportOptions Pair(std::size_t number, const char* name = "") {
    ImportOptions options;
    options.spectrum = {number, name};
    return options;
}

} // namespace

// One fixture per variant of the text, each with the points it holds, the notes and what was detected.
TEST(DelimitedReader, Variants) {
    const std::vector<Point> threePoints = {{400, 0.5L}, {401, 0.25L}, {402, 0.125L}};
    const std::vector<Point> halfSteps = {{400.5L, 0.5L}, {401.5L, 0.25L}, {402.5L, 0.125L}};
    const struct {
        const char* file;
        ImportOptions options;
        std::vector<Point> points;
        std::vector<std::string> notes;
        std::string layout;
    } cases[] = {
        {"comma_crlf_header.csv",
         {},
         threePoints,
         {},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 2 "
         "to 4"},
        {"semicolon_decimal_comma.csv",
         {},
         halfSteps,
         {},
         "delimited text, \";\" between fields, decimal comma, x in column 1, y in column 2, data on lines 3 "
         "to 5"},
        // A line of numbers among the settings, a blank line before the header, a footer; CR alone.
        {"tab_settings_footer_cr.txt",
         {},
         threePoints,
         {"2 lines after the data ignored, from line 12"},
         "delimited text, TAB between fields, decimal point, x in column 1, y in column 2, data on lines 8 "
         "to 10"},
        // Three lines of numbers among the settings; the longer run below the header is the data.
        {"settings_numbers_before_data.csv",
         {},
         {{400, 0.5L}, {401, 0.25L}, {402, 0.125L}, {403, 0.0625L}},
         {},
         "delimited text, \";\" between fields, decimal comma, x in column 1, y in column 2, data on lines 6 "
         "to 9"},
        {"blanks_no_header_no_final_line_end.txt",
         {},
         threePoints,
         {"no unit stated: read as nm and absorbance"},
         "delimited text, blanks between fields, decimal point, x in column 1, y in column 2, data on lines "
         "1 to 3"},
        {"blanks_decimal_comma.txt",
         {},
         halfSteps,
         {"no unit stated: read as nm and absorbance"},
         "delimited text, blanks between fields, decimal comma, x in column 1, y in column 2, data on lines "
         "1 to 3"},
        // A byte-order mark, quoted fields with the delimiter inside, percent transmittance from "%T".
        {"bom_quoted_percent_t.csv",
         {},
         {{400, AbsorbanceOfPercent(50)}, {401, AbsorbanceOfPercent(25)}, {402, AbsorbanceOfPercent(12.5L)}},
         {"transmittance read as percent"},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 2 "
         "to 4"},
        {"decreasing.csv",
         {},
         threePoints,
         {},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 2 "
         "to 4"},
        // Two spectra side by side under a title row; the second is shorter.
        {"pairs_side_by_side.csv",
         {},
         {{400, 0.5L}, {401, 0.4L}, {402, 0.3L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 3 "
         "to 5"},
        {"pairs_side_by_side.csv",
         Pair(2),
         {{400, 0.25L}, {401, 0.2L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 3, y in column 4, data on lines 3 "
         "to 5"},
        {"pairs_side_by_side.csv",
         Pair(0, "After"),
         {{400, 0.25L}, {401, 0.2L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 3, y in column 4, data on lines 3 "
         "to 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedSpectrum spectrum = ReadDelimitedSpectrum(Fixture(c.file), c.file, c.options);
        ExpectPoints(spectrum, c.points);
        EXPECT_EQ(spectrum.notes, c.notes);
        EXPECT_EQ(spectrum.layout, c.layout);
        EXPECT_EQ(spectrum.format, SpectrumFormat::DelimitedText);
    }
}

TEST(DelimitedReader, ColumnsAndTheirNames) {
    const ImportedSpectrum quoted = ReadDelimitedSpectrum(Fixture("bom_quoted_percent_t.csv"), "q.csv", {});
    EXPECT_EQ(quoted.columnCount, 2u);
    EXPECT_EQ(quoted.columnNames, (std::vector<std::string>{"Wavelength, nm", "%T"}));
    EXPECT_EQ(quoted.yUnit, YUnit::PercentTransmittance);

    const ImportedSpectrum pairs = ReadDelimitedSpectrum(Fixture("pairs_side_by_side.csv"), "p.csv", {});
    EXPECT_EQ(pairs.columnCount, 4u);
    EXPECT_EQ(pairs.columnNames, (std::vector<std::string>{"nm", "Abs", "nm", "Abs"}));

    const ImportedSpectrum bare = ReadDelimitedSpectrum(Fixture("blanks_decimal_comma.txt"), "b.txt", {});
    EXPECT_TRUE(bare.columnNames.empty());

    // By name, in any order; a quote inside a quoted field is written twice.
    ImportOptions byName;
    byName.xColumn = {0, "Wave \"length\""};
    byName.yColumn = {0, "A"};
    const ImportedSpectrum swapped =
        ReadDelimitedSpectrum("A,\"Wave \"\"length\"\"\"\n0.5,400\n0.25,401\n", "n.csv", byName);
    ExpectPoints(swapped, {{400, 0.5L}, {401, 0.25L}});
}

// The delimiter and the first data line are found in the first thousand lines, or in more when the longest
// run of numbers there ends before the data do.
TEST(DelimitedReader, LongPreamble) {
    std::string text;
    for (int group = 0; group < 300; ++group) {
        text += "Parameter group " + std::to_string(group) + "\n1\t2\n3\t4\n5\t6\n7\t8\n";
    }
    text += "nm\tAbs\n";
    for (int i = 0; i < 20; ++i) {
        text += std::to_string(400 + i) + "\t0.5\n";
    }
    const ImportedSpectrum spectrum = ReadDelimitedSpectrum(text, "long.txt", {});
    ASSERT_EQ(spectrum.nm.size(), 20u);
    EXPECT_EQ(spectrum.nm.front(), 400);
    EXPECT_EQ(spectrum.layout,
              "delimited text, TAB between fields, decimal point, x in column 1, y in column 2, "
              "data on lines 1502 to 1521");
}

// Points given in any order come out in increasing wavelength; the same point twice is kept once.
TEST(DelimitedReader, OrderAndRepeatedPoints) {
    const ImportedSpectrum spectrum =
        ReadDelimitedSpectrum("nm,Abs\n401,0.25\n400,0.5\n402,0.125\n400,0.5\n", "r.csv", {});
    ExpectPoints(spectrum, {{400, 0.5L}, {401, 0.25L}, {402, 0.125L}});
    EXPECT_EQ(spectrum.notes, (std::vector<std::string>{"1 point given twice kept once"}));
}

TEST(DelimitedReader, Errors) {
    ImportOptions byMissingName;
    byMissingName.xColumn = {0, "Wavelength"};
    ImportOptions thirdColumn;
    thirdColumn.yColumn = {3, ""};
    ImportOptions thirdPair = Pair(3);
    const struct {
        const char* text;
        ImportOptions options;
        const char* error;
    } cases[] = {
        {"nm,Abs\n400,0.5\n400,0.6\n",
         {},
         "t.csv: line 3: x 400 appears twice with different y values: 0.6 here and 0.5 on line 2"},
        {"nm,T\n400,0\n401,-1.17549E-38\n",
         {},
         "t.csv: no transmittance is above 0 (2 values at or below 0): there is no absorbance to compute"},
        {"cm-1,Abs\n1000,0.6\n0,0.5\n",
         {},
         "t.csv: line 3: wavenumber 0 is not above 0: it has no wavelength"},
        {"nm,Abs\n400,0.5\n401,\n402,0.1\n", {}, "t.csv: line 3: no y value (column 2 is empty)"},
        {"nm,Abs\n400,0.5\n401,1e4933\n", {}, "t.csv: line 3: \"1e4933\" lies beyond the range of numbers"},
        {"Frequency (Hz),Abs\n1,0.5\n2,0.6\n",
         {},
         "t.csv: the x unit \"Hz\" (the header of column 1) is not one the program reads: say which it is "
         "(nm, um "
         "or 1/cm)"},
        {"nm,Intensity (a.u.)\n400,1\n401,2\n",
         {},
         "t.csv: the y unit \"a.u.\" (the header of column 2) is not one the program reads: say which it is "
         "(absorbance, transmittance, percent-transmittance, epsilon or log-epsilon)"},
        {"just a title\nno numbers here\n", {}, "t.csv: no lines of numbers found"},
        {"", {}, "t.csv: no lines of numbers found"},
        {"nm,Abs\n400,0.5\n", byMissingName,
         "t.csv: no column is named \"Wavelength\" (the columns: \"nm\", \"Abs\")"},
        {"400,0.5\n", byMissingName,
         "t.csv: the file names no columns, so there is no column \"Wavelength\": choose it by number"},
        {"nm,Abs,nm\n400,0.5,1\n",
         [] {
             ImportOptions options;
             options.xColumn = {0, "nm"};
             return options;
         }(),
         "t.csv: more than one column is named \"nm\": choose it by number"},
        {"nm,Abs\n400,0.5\n", thirdColumn, "t.csv: there is no column 3: the data have 2 columns"},
        {"nm,Abs,nm,Abs\n400,0.5,400,0.5\n", thirdPair,
         "t.csv: there is no pair of columns 5 and 6: the data have 4 columns"},
        {"nm,Abs\n400,0.5\n", Pair(0, "After"), "t.csv: no title \"After\" above the data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportErrorText([&] { ReadDelimitedSpectrum(c.text, "t.csv", c.options); }), c.error);
    }
}
