// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/DelimitedReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
         {"the file holds 2 spectra; pair 1 \"Before\" was read"},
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
        // Cells that are not numbers are missing points of their column only.
        {"missing_cells_ovrflw.csv",
         {},
         {{400, 0.5L}, {403, 0.25L}, {405, 0.125L}},
         {"column 2: 3 cells that are not numbers (\"OVRFLW\", empty) read as missing points"},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 2 "
         "to 7"},
        // A TAB after every field, the header's too; a missing x and a missing y.
        {"tab_trailing_missing_x_and_y.txt",
         {},
         {{400, 0.5L}, {403, 0.25L}},
         {"column 1: 1 cell that is not a number (\"---\") read as a missing point",
          "column 2: 1 cell that is not a number (\"NaN\") read as a missing point"},
         "delimited text, TAB between fields, decimal point, x in column 1, y in column 2, data on lines 2 "
         "to "
         "5"},
        {"semicolon_comma_exponent.csv",
         {},
         {{400, 0.125L}, {401, 0.5L}, {402, 2.5L}},
         {},
         "delimited text, \";\" between fields, decimal comma, x in column 1, y in column 2, data on lines 2 "
         "to 4"},
        // Titles over pairs of columns, a delimiter after every line, the second pair shorter.
        {"pairs_titles_trailing_comma.csv",
         {},
         {{800, 0.1L}, {801, 0.11L}, {802, 0.12L}},
         {"the file holds 2 spectra; pair 1 \"Sample A\" was read"},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 3 "
         "to 5"},
        {"pairs_titles_trailing_comma.csv",
         Pair(2),
         {{800, 0.2L}, {801, 0.22L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 3, y in column 4, data on lines 3 "
         "to 5"},
        {"pairs_titles_trailing_comma.csv",
         Pair(0, "Sample B"),
         {{800, 0.2L}, {801, 0.22L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 3, y in column 4, data on lines 3 "
         "to 5"},
        // Pairs known by their values alone: every odd column holds wavelengths.
        {"pairs_no_header.txt",
         Pair(2),
         {{400.5L, 0.3L}, {401.5L, 0.2L}, {402.5L, 0.1L}},
         {"no unit stated: read as nm and absorbance"},
         "delimited text, TAB between fields, decimal point, x in column 3, y in column 4, data on lines 1 "
         "to "
         "3"},
        // Several y columns under one x; the temperature column is no spectrum.
        {"y_columns_temperature.txt",
         {},
         {{400, 0.5L}, {401, 0.4L}, {402, 0.3L}},
         {"the file holds 3 spectra; column 3 \"A1\" was read", "no y unit stated: read as absorbance"},
         "delimited text, TAB between fields, decimal point, x in column 1, y in column 3, data on lines 2 "
         "to "
         "4"},
        {"y_columns_temperature.txt",
         Pair(3),
         {{400, 0.7L}, {401, 0.6L}, {402, 0.5L}},
         {"no y unit stated: read as absorbance"},
         "delimited text, TAB between fields, decimal point, x in column 1, y in column 5, data on lines 2 "
         "to "
         "4"},
        {"y_columns_temperature.txt",
         Pair(0, "A2"),
         {{400, 0.6L}, {401, 0.5L}, {402, 0.4L}},
         {"no y unit stated: read as absorbance"},
         "delimited text, TAB between fields, decimal point, x in column 1, y in column 4, data on lines 2 "
         "to "
         "4"},
        // A plate reader's export: "##BLOCKS=" above, an empty first column before the wavelengths.
        {"plate_leading_empty_column.txt",
         Pair(2),
         {{400, 0.2L}, {401, 0.21L}, {402, 0.22L}},
         {"1 line after the data ignored, from line 8", "no y unit stated: read as absorbance"},
         "delimited text, TAB between fields, decimal point, x in column 2, y in column 5, data on lines 4 "
         "to 6"},
        // Units stated above the columns as a JCAMP-DX header states them.
        {"unit_lines_above_columns.csv",
         {},
         {{400, 0.5L}, {500, 0.25L}},
         {},
         "delimited text, \",\" between fields, decimal point, x in column 1, y in column 2, data on lines 4 "
         "to 5"},
        {"jcamp_like_header_columns.txt",
         {},
         {{400, AbsorbanceOfPercent(50)}, {401, AbsorbanceOfPercent(25)}},
         {"transmittance read as percent"},
         "delimited text, blanks between fields, decimal point, x in column 1, y in column 2, data on lines "
         "4 "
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
        {"nm,Abs\n400,0.5\n401,1e4933\n", {}, "t.csv: line 3: \"1e4933\" lies beyond the range of numbers"},
        {"Frequency (Hz),Abs\n1,0.5\n2,0.6\n",
         {},
         "t.csv: line 1: the x unit \"Hz\" (the header of column 1) is not one the program reads: say which "
         "it is "
         "(nm, um "
         "or 1/cm)"},
        {"nm,Intensity (a.u.)\n400,1\n401,2\n",
         {},
         "t.csv: line 1: the y unit \"a.u.\" (the header of column 2) is not one the program reads: say "
         "which it is "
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
        {"nm,A1,A2\n400,0.5,0.6\n", Pair(0, "A3"),
         "t.csv: no title \"A3\" above the data (the titles: \"A1\", \"A2\")"},
        {"nm,Abs,Abs\n400,0.5,0.6\n", Pair(0, "Abs"),
         "t.csv: 2 spectra are titled \"Abs\" (columns 2, 3): choose one by number"},
        {"nm,A1,A2\n400,0.5,0.6\n", Pair(3), "t.csv: there is no spectrum 3: the file holds 2 spectra"},
        {"nm,Abs\n400,OVRFLW\n401,NaN\n", {}, "t.csv: the file holds no points"},
        {"400\n0.5\n401\n0.25\n", {}, "t.csv: every line holds one number (x and y on alternate lines?)"},
        {"400,\n401,\n402,\n", {}, "t.csv: every line holds one number (x and y on alternate lines?)"},
        {"Scan from 400 to 800 nm\nno data\n",
         {},
         "t.csv: no lines of numbers found (2 lines; line 1 reads \"Scan from 400 to 800 nm\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportErrorText([&] { ReadDelimitedSpectrum(c.text, "t.csv", c.options); }), c.error);
    }
}

// What a file holds instead of a spectrum, said with the line that shows it.
TEST(DelimitedReader, FilesThatHoldNoSpectrum) {
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"peak_table.csv", "peak_table.csv: line 3: column 2 holds \"Peak\": a peak table, not a spectrum"},
        {"one_number_per_line.txt",
         "one_number_per_line.txt: every line holds one number (x and y on alternate lines?)"},
        {"grid_96_wells_two_reads.csv", "grid_96_wells_two_reads.csv: line 8: a plate reader's grid of wells "
                                        "(rows A to H, columns 1 to 12), "
                                        "not a spectrum"},
        {"grid_excitation_emission.csv",
         "grid_excitation_emission.csv: line 1: an excitation-emission matrix (wavelengths down column 1 and "
         "across line 1), not a spectrum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ImportErrorText([&] { ReadInstrumentSpectrum(Fixture(c.file), c.file, {}); }), c.error);
    }
    // A spectrum above a grid of results reads.
    EXPECT_FALSE(ReadInstrumentSpectrum(Fixture("grid_spectrum_then_results.txt"), "g.txt", {}).nm.empty());
}

// A missing point leaves a gap where it stood, in its own spectrum only; none before the first point.
TEST(DelimitedReader, MissingPointsLeaveGaps) {
    const RawSpectrum ovrflw = ReadDelimitedPoints(Fixture("missing_cells_ovrflw.csv"), "m.csv", {});
    EXPECT_EQ(ovrflw.x, (std::vector<Real>{400, 403, 405}));
    EXPECT_EQ(ovrflw.gapBefore, (std::vector<std::size_t>{1, 2}));

    const RawSpectrum leading =
        ReadDelimitedPoints("nm,A1,A2\n400,-,0.1\n401,0.5,\n402,0.4,0.3\n", "l.csv", {});
    EXPECT_EQ(leading.x, (std::vector<Real>{401, 402}));
    EXPECT_TRUE(leading.gapBefore.empty());
    EXPECT_EQ(leading.notes, (std::vector<std::string>{
                                 "the file holds 2 spectra; column 2 \"A1\" was read",
                                 "column 2: 1 cell that is not a number (\"-\") read as a missing point"}));

    // The shorter pair of columns ends without a gap or a note; an x without its y is a missing point.
    const std::vector<RawSpectrum> all =
        ReadAllDelimitedPoints("nm,Abs,nm,Abs\n400,0.5,400,0.1\n401,,401,0.2\n402,0.3,,\n", "p.csv", {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].x, (std::vector<Real>{400, 402}));
    EXPECT_EQ(all[0].gapBefore, (std::vector<std::size_t>{1}));
    EXPECT_EQ(all[0].notes, (std::vector<std::string>{"column 2: 1 empty cell read as a missing point"}));
    EXPECT_EQ(all[1].x, (std::vector<Real>{400, 401}));
    EXPECT_TRUE(all[1].gapBefore.empty());
    EXPECT_TRUE(all[1].notes.empty());
}

// Every spectrum of a file, read at once, as each is read when chosen by number.
TEST(DelimitedReader, EverySpectrumOfTheFile) {
    const struct {
        const char* file;
        std::vector<std::string> titles;
    } cases[] = {
        {"y_columns_temperature.txt", {"A1", "A2", "A3"}},
        {"plate_leading_empty_column.txt", {"A1", "A2"}},
        {"pairs_titles_trailing_comma.csv", {"Sample A", "Sample B"}},
        {"pairs_side_by_side.csv", {"Before", "After"}},
        {"pairs_no_header.txt", {"", ""}},
        {"comma_crlf_header.csv", {"Abs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = Fixture(c.file);
        const std::vector<RawSpectrum> all = ReadAllDelimitedPoints(text, c.file, {});
        ASSERT_EQ(all.size(), c.titles.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const RawSpectrum one = ReadDelimitedPoints(text, c.file, Pair(i + 1));
            EXPECT_EQ(all[i].x, one.x);
            EXPECT_EQ(all[i].y, one.y);
            EXPECT_EQ(all[i].line, one.line);
            EXPECT_EQ(all[i].notes, one.notes);
            EXPECT_EQ(all[i].yUnit.text, one.yUnit.text);
            EXPECT_EQ(all[i].detected.layout, one.detected.layout);
            EXPECT_EQ(all[i].detected.spectrumTitles, c.titles);
            EXPECT_EQ(all[i].detected.spectrum, i + 1);
            EXPECT_EQ(one.detected.spectrum, i + 1);
        }
    }
    // Columns chosen by hand are the spectrum whose columns they are, or none.
    ImportOptions columns;
    columns.yColumn = {4, {}};
    EXPECT_EQ(ReadDelimitedPoints(Fixture("y_columns_temperature.txt"), "y.txt", columns).detected.spectrum,
              2u);
    columns.yColumn = {2, {}};
    const RawSpectrum temperature =
        ReadDelimitedPoints(Fixture("y_columns_temperature.txt"), "y.txt", columns);
    EXPECT_EQ(temperature.detected.spectrum, 0u);
    EXPECT_EQ(temperature.detected.yColumnRead, 2u);
}

// Units stated by a column's header, or by a unit line above the columns; the header wins.
TEST(DelimitedReader, WhereUnitsAreStated) {
    const RawSpectrum lines = ReadDelimitedPoints(Fixture("unit_lines_above_columns.csv"), "u.csv", {});
    EXPECT_EQ(lines.xUnit.unit, XUnit::Wavenumber);
    EXPECT_EQ(lines.xUnit.where, "the XUNITS line");
    EXPECT_EQ(lines.xUnit.line, 2u);
    EXPECT_EQ(lines.yUnit.unit, YUnit::Absorbance);
    EXPECT_EQ(lines.yUnit.line, 3u);
    EXPECT_TRUE(lines.detected.columnNames.empty());

    const RawSpectrum both = ReadDelimitedPoints("YUNITS\t%T\nTitle\nnm\tAbs\n400\t0.5\n", "b.txt", {});
    EXPECT_EQ(both.yUnit.unit, YUnit::Absorbance);
    EXPECT_EQ(both.yUnit.where, "the header of column 2");
    EXPECT_EQ(both.yUnit.line, 3u);
    EXPECT_EQ(both.xUnit.line, 3u);

    const RawSpectrum other = ReadDelimitedPoints("##YUNITS=ARBITRARY UNITS\n400 1\n401 2\n", "o.txt", {});
    EXPECT_EQ(other.yUnit.text, "ARBITRARY UNITS");
    EXPECT_FALSE(other.yUnit.unit.has_value());
}

// Which columns make the spectra: pairs only where the file shows them, y columns but for those that hold
// a temperature, a time or a standard deviation.
TEST(DelimitedReader, SpectraOfTheColumns) {
    const struct {
        const char* label;
        const char* text;
        std::vector<std::string> titles;
        std::vector<std::pair<std::size_t, std::size_t>> columns;
    } cases[] = {
        {"a line of settings above the header is no title line",
         "Operator,,Jones\nnm,S1,S2,S3\n400,0.1,0.2,0.3\n401,0.2,0.3,0.4\n",
         {"S1", "S2", "S3"},
         {{1, 2}, {1, 3}, {1, 4}}},
        {"the x header over every odd column",
         "Report\nnm,Abs,nm,Abs\n400,0.1,400,0.2\n401,0.2,401,0.3\n",
         {"Abs", "Abs"},
         {{1, 2}, {3, 4}}},
        {"titles over pairs without a header",
         "Before;;After\n400;0,1;500;0,2\n401;0,2;501;0,3\n",
         {"Before", "After"},
         {{1, 2}, {3, 4}}},
        {"absorbances under one x",
         "400 0.1 0.2 0.3\n401 0.2 0.3 0.4\n402 0.3 0.4 0.5\n",
         {"", "", ""},
         {{1, 2}, {1, 3}, {1, 4}}},
        {"a standard deviation and a time are no spectra",
         "nm\tTime [s]\tA\tStd Dev\n400\t0\t0.1\t0.01\n401\t1\t0.2\t0.01\n",
         {"A"},
         {{1, 3}}},
        {"a time in a title is a spectrum's",
         "nm,Time 10 s,Time 20 s\n400,0.1,0.2\n401,0.2,0.3\n",
         {"Time 10 s", "Time 20 s"},
         {{1, 2}, {1, 3}}},
        {"wavelengths in every odd column",
         "400 0.1 400.5 0.2 400.2 0.3\n401 0.2 401.5 0.3 401.2 0.4\n402 0.3 402.5 0.4 402.2 0.5\n",
         {"", "", ""},
         {{1, 2}, {3, 4}, {5, 6}}},
        {"an odd column that turns back is no x",
         "400 0.1 400.5 0.2 400.2 0.3\n401 0.2 401.5 0.3 401.2 0.4\n402 0.3 402.5 0.4 400.9 0.5\n",
         {"", "", "", "", ""},
         {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
        {"an odd column beyond the first's range is no x",
         "400 0.1 400.5 0.2 900 0.3\n401 0.2 401.5 0.3 901 0.4\n402 0.3 402.5 0.4 902 0.5\n",
         {"", "", "", "", ""},
         {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
        {"a header cell of blanks titles nothing",
         "nm,\"  \",B\n400,0.1,0.2\n401,0.2,0.3\n",
         {"", "B"},
         {{1, 2}, {1, 3}}},
        {"nothing but a temperature is read as before",
         "nm,Temp (C)\n400,25\n401,26\n",
         {"Temp (C)"},
         {{1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<RawSpectrum> all = ReadAllDelimitedPoints(c.text, "c.csv", {});
        ASSERT_EQ(all.size(), c.columns.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].detected.spectrumTitles, c.titles);
            EXPECT_EQ(all[i].detected.xColumnRead, c.columns[i].first);
            EXPECT_EQ(all[i].detected.yColumnRead, c.columns[i].second);
        }
    }
}

// Without a choice, the first column whose y unit can be read: another axis beside the x, and columns
// that state what the program cannot read, are passed over with a note, and never paired by default.
TEST(DelimitedReader, TheDefaultSpectrumIsOneThatCanBeRead) {
    const struct {
        const char* file;
        ImportOptions options;
        std::vector<Point> points;
        std::size_t yColumn;
        std::vector<std::string> firstNotes;
        std::size_t next; // NextSpectrumNumber
    } cases[] = {
        {"axis_wavenumbers_beside_nm.csv",
         {},
         {{400, 0.5L}, {500, 0.25L}},
         3,
         {"the file holds 2 spectra; column 3 \"Abs\" was read",
          "column 2 \"Wavenumbers [1/cm]\" passed over: another axis"},
         0},
        {"counts_before_percent_t.txt",
         {},
         {{400, AbsorbanceOfPercent(50)}, {500, AbsorbanceOfPercent(25)}},
         3,
         {"the file holds 3 spectra; column 3 \"%T\" was read",
          "column 2 \"Counts\" passed over: it states \"Counts\", not absorbance, transmittance or epsilon"},
         3},
        // The other axis chosen as the x.
        {"axis_wavenumbers_beside_nm.csv",
         [] {
             ImportOptions options;
             options.xColumn = {0, "Wavenumbers [1/cm]"};
             options.yColumn = {3, ""};
             return options;
         }(),
         {{400, 0.5L}, {500, 0.25L}},
         3,
         {},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedSpectrum spectrum = ReadDelimitedSpectrum(Fixture(c.file), c.file, c.options);
        ExpectPoints(spectrum, c.points);
        EXPECT_EQ(spectrum.yColumnRead, c.yColumn);
        const std::vector<std::string> first(
            spectrum.notes.begin(),
            spectrum.notes.begin() +
                static_cast<std::ptrdiff_t>(std::min(c.firstNotes.size(), spectrum.notes.size())));
        EXPECT_EQ(first, c.firstNotes);
        EXPECT_EQ(NextSpectrumNumber(spectrum), c.next);
    }

    const std::vector<SpectrumListing> listing =
        ListInstrumentSpectra(Fixture("axis_wavenumbers_beside_nm.csv"), "a.csv", {});
    ASSERT_EQ(listing.size(), 2U);
    EXPECT_EQ(listing[0].yUnit, "axis");
    EXPECT_EQ(listing[0].points, 0U);
    EXPECT_EQ(listing[1].yUnit, "absorbance");

    EXPECT_EQ(
        ImportErrorText([] { ReadDelimitedSpectrum(Fixture("no_usable_column.csv"), "n.csv", {}); }),
        "n.csv: no column holds absorbance, transmittance or epsilon: column 2 \"Signal (a.u.)\" (states "
        "\"a.u.\") and column 3 \"Current\" (states \"Current\"); choose one with --spectrum and say its "
        "unit with --y-unit");
}

// A header of several rows: each column's title is its first row that is not a unit, its unit comes from
// any row, and a spectrum may be chosen by any of its texts.
TEST(DelimitedReader, HeaderOfSeveralRows) {
    const struct {
        const char* file;
        ImportOptions options;
        std::vector<std::string> names;
        std::size_t yColumn;
        const char* yUnit;
        std::string error;
    } cases[] = {
        {"header_names_units_descriptions.csv", {}, {"Wavelength", "Signal", "Sample"}, 3, "absorbance", ""},
        {"header_names_units_descriptions.csv", Pair(0, "10 mm cell"), {}, 3, "absorbance", ""},
        {"header_names_units_descriptions.csv",
         Pair(0, "detector current"),
         {},
         2,
         nullptr,
         "h.csv: line 2: the y unit \"uA\" (the header of column 2) is not one the program reads: say which "
         "it "
         "is (absorbance, transmittance, percent-transmittance, epsilon or log-epsilon)"},
        {"header_units_above_names.txt", {}, {"Wavelength", "Filter"}, 2, "percent-transmittance", ""},
        // Settings above a header of units are no rows of it.
        {"settings_above_units_header.txt", {}, {"nm", "A"}, 2, "absorbance", ""},
        // Titles split by blanks over data split by TABs; the second replicate by its title.
        {"header_blanks_data_tabs.txt",
         Pair(0, "transmittance.2"),
         {"w.length.1", "transmittance.1", "w.length.2", "transmittance.2"},
         4,
         "percent-transmittance",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.error.empty()) {
            EXPECT_EQ(ImportErrorText([&] { ReadDelimitedSpectrum(Fixture(c.file), "h.csv", c.options); }),
                      c.error);
            continue;
        }
        const ImportedSpectrum spectrum = ReadDelimitedSpectrum(Fixture(c.file), c.file, c.options);
        if (!c.names.empty()) {
            EXPECT_EQ(spectrum.columnNames, c.names);
        }
        EXPECT_EQ(spectrum.yColumnRead, c.yColumn);
        EXPECT_EQ(UnitName(spectrum.yUnit), c.yUnit);
    }
}

// What a file says it measured, beyond its unit cells: a line above the data, the suffix of its name.
TEST(DelimitedReader, WhatTheFileSaysItMeasured) {
    const struct {
        const char* file;
        std::string name; // the name the bytes are read under
        const char* yUnit;
        std::string error;
    } cases[] = {
        {"technique_line_states_transmission.csv", "t.csv", "percent-transmittance", ""},
        {"blanks_no_header_no_final_line_end.txt", "filter.Transmission", "transmittance", ""},
        {"laser_line_raman.csv", "r.csv", nullptr,
         "r.csv: line 1: a Raman spectrum (#Laser=532nm_Edge), not an absorbance spectrum"},
        {"blanks_no_header_no_final_line_end.txt", "leaf.Master.Reflection", nullptr,
         "leaf.Master.Reflection: a reflectance spectrum (.Reflection), not an absorbance spectrum"},
        {"x_titled_time.csv", "k.csv", nullptr,
         "k.csv: column 1 \"Time (s)\" is a time, not a wavelength axis"},
        {"data_type_raman.jdx", "q.jdx", nullptr,
         "q.jdx: line 3: a Raman spectrum (##DATA TYPE=RAMAN SPECTRUM), not an absorbance spectrum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.error.empty()) {
            EXPECT_EQ(ImportErrorText([&] { ReadInstrumentSpectrum(Fixture(c.file), c.name, {}); }), c.error);
            continue;
        }
        EXPECT_EQ(UnitName(ReadInstrumentSpectrum(Fixture(c.file), c.name, {}).yUnit), c.yUnit);
    }
}
