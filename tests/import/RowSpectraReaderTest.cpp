// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/RowSpectraReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace importtest;

namespace {

ImportOptions Row(std::size_t number, const char* name = "") {
    ImportOptions options;
    options.spectrum = {number, name};
    return options;
}

void ExpectSame(const std::vector<Real>& values, const std::vector<Real>& expected) {
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(SameBits(values[i], expected[i]))
            << "value " << i << ": " << values[i] << " not " << expected[i];
    }
}

} // namespace

// Both sides of the line between rows and columns whose y columns are titled with numbers.
TEST(RowSpectraReader, Detection) {
    const struct {
        const char* text;
        bool rows;
    } cases[] = {
        {"Sample ID\tA260\tA270\tA280\nDNA\t1\t2\t3\n", true},
        {"Sample,220 nm,221 nm,222 nm\nDNA,0.1,0.2,0.3\n", true},
        {"Sample,800,700,600\nDNA,0.1,0.2,0.3\n", true},
        {"Scan,4000 cm-1,3000 cm-1,2000 cm-1\n1,0.1,0.2,0.3\n", true},
        // Steps that change gradually, as on a grid of 1 nm below 250 nm and 2 nm above.
        {"Sample,248,249,250,252,254\nDNA,0.1,0.2,0.3,0.4,0.5\n", true},
        // No label header; text labels.
        {",220,221,222\nDNA,0.1,0.2,0.3\n", true},
        // Number labels under a header that says what they count, or that could not be wavelengths.
        {"Sample ID,220,221,222\n1001,0.1,0.2,0.3\n1002,0.1,0.2,0.3\n", true},
        {",220,221,222\n0,0.1,0.2,0.3\n60,0.1,0.2,0.3\n", true},
        {"Time (s) \\ Wavelength (nm),220,221,222\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n", true},
        // Settings above the header.
        {"Instrument;X-1\nPath;10 mm\n\nSample;300;310;320\nA;0,1;0,2;0,3\n", true},
        // Results after the wavelengths, a number under a label field; a longer run after them that is
        // no wavelengths (wells A1 to A4) leaves them the wavelengths.
        {"Sample,Pump,220,221,222,Conc.,Date\nDNA,0,0.1,0.2,0.3,5,3/9/2024\n", true},
        {"Sample,A230,A231,A232,Wells,A1,A2,A3,A4\nDNA,0.1,0.2,0.3,4,1,2,3,4\n", true},
        {"nm,Abs\n400,0.5\n401,0.25\n", false},
        {"nm,Sample 1,Sample 2\n400,0.5,0.6\n401,0.5,0.6\n", false},
        {"nm,Abs,nm,Abs\n400,0.5,400,0.6\n", false},
        {"400 0.1 0.2 0.3\n401 0.1 0.2 0.3\n", false},
        // Columns under numbers: times (0 is no wavelength), wells, titles that name the x.
        {"Wavelength (nm),0,30,60\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n", false},
        {"nm,A1,A2,A3\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n", false},
        {"Wavelength,100,200,300\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n", false},
        {",300,600,900\n400,0.1,0.2,0.3\n401,0.1,0.2,0.3\n", false},
        {"Wavelength (nm),30,60,90,Mean\n400,0.1,0.2,0.3,0.2\n401,0.1,0.2,0.3,0.2\n", false},
        // A plate's grid of one wavelength: wells 1 to 12 are no wavelengths.
        {",1,2,3,4,5,6\nA,0.1,0.2,0.3,0.4,0.5,0.6\nB,0.1,0.2,0.3,0.4,0.5,0.6\n", false},
        // Too few wavelengths; steps that jump; a number among the labels; no rows; cells of text.
        {"Sample,220,221\nDNA,0.1,0.2\n", false},
        {"Sample,220,230,500\nDNA,0.1,0.2,0.3\n", false},
        {"Sample,5,220,221,222\nDNA,1,0.1,0.2,0.3\n", false},
        {"Sample,5,220,221,222,Conc.\nDNA,1,0.1,0.2,0.3,4\n", false},
        {"Sample,220,221,222\n", false},
        {"Sample,220,221,222\nDNA,a,b,c\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HoldsSpectraInRows(c.text), c.rows);
    }
}

// Every fixture of the other readers is not rows; the rows fixtures are, but those whose numbered y
// columns could be read either way.
TEST(RowSpectraReader, DetectionOfTheFixtures) {
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath(""))) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".csv" && extension != ".txt" && extension != ".tsv") {
            continue;
        }
        SCOPED_TRACE(name);
        const bool rows = name.rfind("rows_", 0) == 0 && name.rfind("rows_ambiguous_", 0) != 0;
        EXPECT_EQ(HoldsSpectraInRows(Fixture(name)), rows);
        ++checked;
    }
    EXPECT_GE(checked, 15u);
}

TEST(RowSpectraReader, Variants) {
    const struct {
        const char* file;
        ImportOptions options;
        std::vector<Real> x;
        std::vector<Real> y;
        std::vector<std::size_t> gapBefore;
        std::uint32_t line;
        std::optional<XUnit> xUnit;
        std::optional<YUnit> yUnit;
        std::vector<std::string> notes;
        std::vector<std::string> titles;
        std::string layout;
    } cases[] = {
        {"rows_microvolume.tsv",
         {},
         {220, 221, 222, 223},
         {0.512L, 0.498L, 0.480L, 0.455L},
         {},
         2,
         {},
         {},
         {"1 line after the rows ignored, from line 6", "the file holds 3 spectra; row 1 \"DNA 1\" was read"},
         {"DNA 1", "DNA 2", "row 3"},
         "delimited text, TAB between fields, decimal point, spectra in rows (3 rows) at 220 to 223 from "
         "line 1, "
         "row 1 \"DNA 1\" on line 2"},
        // A missing value before the first point is no gap; an empty cell inside is.
        {"rows_microvolume.tsv",
         Row(2),
         {221, 223},
         {0.25L, 0.125L},
         {1},
         3,
         {},
         {},
         {"row 2: 2 cells that are not numbers (empty, \"OVRFLW\") read as missing points",
          "1 line after the rows ignored, from line 6"},
         {"DNA 1", "DNA 2", "row 3"},
         "delimited text, TAB between fields, decimal point, spectra in rows (3 rows) at 220 to 223 from "
         "line 1, "
         "row 2 \"DNA 2\" on line 3"},
        // A row without a label is chosen by the label it is given.
        {"rows_microvolume.tsv",
         Row(0, "row 3"),
         {220, 221, 222, 223},
         {0.5L, 0.375L, 0.25L, 0.125L},
         {},
         4,
         {},
         {},
         {"1 line after the rows ignored, from line 6"},
         {"DNA 1", "DNA 2", "row 3"},
         "delimited text, TAB between fields, decimal point, spectra in rows (3 rows) at 220 to 223 from "
         "line 1, "
         "row 3 \"row 3\" on line 4"},
        {"rows_kinetics_time.csv",
         Row(2),
         {200, 201, 202, 203},
         {0.08L, 0.09L, 0.10L, 0.11L},
         {},
         3,
         {},
         {},
         {},
         {"0", "30"},
         "delimited text, \",\" between fields, decimal point, spectra in rows (2 rows) at 200 to 203 from "
         "line 1, "
         "row 2 \"30\" on line 3"},
        // A byte-order mark; wavelengths as a letter and a number with a remark; decimal comma.
        {"rows_letter_decimal_comma.csv",
         Row(0, "Probe 1"),
         {230, 240, 250, 260},
         {0.5L, 0.25L, 0.125L, 0.0625L},
         {},
         3,
         {},
         YUnit::Absorbance,
         {},
         {"Blank", "Probe 1"},
         "delimited text, \";\" between fields, decimal comma, spectra in rows (2 rows) at 230 to 260 from "
         "line 1, "
         "row 2 \"Probe 1\" on line 3"},
        {"rows_label_states_nm.csv",
         Row(1),
         {300, 310, 320, 330},
         {0.5L, 0.4L, 0.3L, 0.2L},
         {},
         2,
         XUnit::Nanometre,
         {},
         {},
         {"1", "2"},
         "delimited text, \",\" between fields, decimal point, spectra in rows (2 rows) at 300 to 330 from "
         "line 1, "
         "row 1 \"1\" on line 2"},
        // The wavelengths amid the header: results after them, among them a shorter run (A260, A280,
        // A320) and text ("N/A") that would end the rows if it stood under a wavelength.
        {"rows_results_after_spectrum.csv",
         {},
         {230, 232, 234, 236, 238},
         {0.5L, 0.25L, 0.125L, 0.0625L, -0.005L},
         {},
         2,
         {},
         YUnit::Absorbance,
         {"9 columns after the wavelengths ignored, from column 10 \"Concentration (ng/ul)\"",
          "the file holds 2 spectra; row 1 \"Plate 1\" was read"},
         {"Plate 1", "Plate 1"},
         "delimited text, \",\" between fields, decimal point, spectra in rows (2 rows) at 230 to 238 from "
         "line 1, "
         "row 1 \"Plate 1\" on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.options.spectrum.name);
        const RawSpectrum raw = ReadRowSpectrumPoints(Fixture(c.file), c.file, c.options);
        ExpectSame(raw.x, c.x);
        ExpectSame(raw.y, c.y);
        EXPECT_EQ(raw.gapBefore, c.gapBefore);
        EXPECT_EQ(raw.line, std::vector<std::uint32_t>(c.x.size(), c.line));
        EXPECT_EQ(raw.xUnit.unit, c.xUnit);
        EXPECT_EQ(raw.yUnit.unit, c.yUnit);
        EXPECT_EQ(raw.notes, c.notes);
        EXPECT_EQ(raw.detected.spectrumTitles, c.titles);
        EXPECT_EQ(raw.detected.layout, c.layout);
        EXPECT_EQ(raw.detected.format, SpectrumFormat::DelimitedText);
    }
}

// A row's label is its cell under the label field the header names first; with no name in the header, its
// first cell that is not empty; with neither, its number.
TEST(RowSpectraReader, Labels) {
    const struct {
        const char* text;
        std::vector<std::string> titles;
    } cases[] = {
        {"Sample,User,220,221,222\nDNA,lab,0.1,0.2,0.3\n,lab,0.1,0.2,0.3\n", {"DNA", "row 2"}},
        {",User,220,221,222\n,lab,0.1,0.2,0.3\nx,lab,0.1,0.2,0.3\n", {"lab", "lab"}},
        {",,220,221,222\n,DNA,0.1,0.2,0.3\nRNA,,0.1,0.2,0.3\n,,0.1,0.2,0.3\n", {"DNA", "RNA", "row 3"}},
        {"\"Sample \"\"A\"\"\",220,221,222\n\"a, b\",0.1,0.2,0.3\n", {"a, b"}},
        // Blank lines between rows; a delimiter at the end of each line.
        {"Sample,220,221,222,\nA,0.1,0.2,0.3,\n\n \nB,0.1,0.2,0.3,\n", {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadRowSpectrumPoints(c.text, "l.csv", {}).detected.spectrumTitles, c.titles);
    }
}

// The header written again above a second table ends the rows, however its cells are padded; a line that
// differs from it in one wavelength is a row. Each label field keeps every row's cell under it, as read.
TEST(RowSpectraReader, HeaderAgainAndLabelFields) {
    const struct {
        const char* text;
        std::vector<std::string> titles;
    } cases[] = {
        {"Time,Note,220,221,222\n0,a,0.1,0.2,0.3\n30,,0.1,0.2,0.3\n0,n, 220 ,221, 222\n60,b,0.1,0.2,0.3\n",
         {"0", "30"}},
        {"Time,Note,220,221,222\n0,a,0.1,0.2,0.3\n30,,0.1,0.2,0.3\nx,y,220,221,223\n", {"0", "30", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadRowSpectrumPoints(c.text, "l.csv", {}).detected.spectrumTitles, c.titles);
    }
    const RawSpectrum raw = ReadRowSpectrumPoints(
        "Time (s),\"Note, if any\",220,221,222\n0,\"a \"\"b\"\"\",0.1,0.2,0.3\n30, ,0.1,0.2,0.3\n", "l.csv",
        {});
    const std::vector<ImportedSpectrum::LabelField>& fields = raw.detected.labelFields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].title, "Time (s)");
    EXPECT_EQ(fields[0].cells, (std::vector<std::string>{"0", "30"}));
    EXPECT_EQ(fields[1].title, "Note, if any");
    EXPECT_EQ(fields[1].cells, (std::vector<std::string>{"a \"b\"", ""}));
}

// A cell that is not a number is a missing point: a gap where points were read on both sides of it.
TEST(RowSpectraReader, MissingCells) {
    const char* text = "Sample,220,221,222,223,224,225\nA,-,0.1,,NaN,0.2,0.3\nB,0.1,0.2,0.3,0.4,0.5,*****\n"
                       "C,0.1,OVRFLW,OVRFLW,0.4,0.5,0.6\n";
    const struct {
        std::size_t row;
        std::vector<Real> x;
        std::vector<std::size_t> gapBefore;
        std::vector<std::string> notes;
    } cases[] = {
        {1,
         {221, 224, 225},
         {1},
         {"row 1: 3 cells that are not numbers (empty, \"-\", \"NaN\") read as missing points"}},
        {2,
         {220, 221, 222, 223, 224},
         {},
         {"row 2: 1 cell that is not a number (\"*****\") read as a missing point"}},
        {3,
         {220, 223, 224, 225},
         {1},
         {"row 3: 2 cells that are not numbers (\"OVRFLW\") read as missing points"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const RawSpectrum raw = ReadRowSpectrumPoints(text, "m.csv", Row(c.row));
        ExpectSame(raw.x, c.x);
        EXPECT_EQ(raw.y.size(), c.x.size());
        EXPECT_EQ(raw.gapBefore, c.gapBefore);
        EXPECT_EQ(raw.notes, c.notes);
    }
}

// What the header states of the units, and where; nothing stated leaves the caller's default.
TEST(RowSpectraReader, StatedUnits) {
    const RawSpectrum letters = ReadRowSpectrumPoints(Fixture("rows_letter_decimal_comma.csv"), "l.csv", {});
    EXPECT_EQ(letters.yUnit.text, "A");
    EXPECT_EQ(letters.yUnit.where, "the header of the wavelength fields");
    EXPECT_EQ(letters.yUnit.line, 1u);
    EXPECT_TRUE(letters.xUnit.text.empty());

    const RawSpectrum label = ReadRowSpectrumPoints(Fixture("rows_label_states_nm.csv"), "n.csv", {});
    EXPECT_EQ(label.xUnit.where, "the header of column 1");
    EXPECT_EQ(label.xUnit.line, 1u);

    const RawSpectrum wavenumbers =
        ReadRowSpectrumPoints("Scan\tT4000 cm-1\tT3000 cm-1\tT2000 cm-1\n1\t0.5\t0.25\t0.125\n", "w.txt", {});
    EXPECT_EQ(wavenumbers.xUnit.unit, XUnit::Wavenumber);
    EXPECT_EQ(wavenumbers.xUnit.where, "the header of the wavelength fields");
    EXPECT_EQ(wavenumbers.yUnit.unit, YUnit::Transmittance);

    // A label field states the wavelengths' unit only when it names them; another unit in a label field
    // speaks of the labels.
    const struct {
        const char* text;
        std::optional<XUnit> unit;
        const char* where;
    } labels[] = {
        {"Sample,Conc. (ppm),220,221,222\nA,5,0.1,0.2,0.3\n", {}, ""},
        {"Sample,Path (um),220,221,222\nA,10,0.1,0.2,0.3\n", {}, ""},
        {"Sample,nm,220,221,222\nA,,0.1,0.2,0.3\n", XUnit::Nanometre, "the header of column 2"},
        {"Sample,\xCE\xBB (um),0.22,0.23,0.24\nA,,0.1,0.2,0.3\n", XUnit::Micrometre,
         "the header of column 2"},
    };
    for (const auto& c : labels) {
        SCOPED_TRACE(c.text);
        const RawSpectrum raw = ReadRowSpectrumPoints(c.text, "p.csv", {});
        EXPECT_EQ(raw.xUnit.unit, c.unit);
        EXPECT_EQ(raw.xUnit.where, c.where);
        EXPECT_TRUE(raw.yUnit.text.empty());
    }

    // Brought to wavelength order and absorbance as any other spectrum.
    const ImportedSpectrum finished = FinishSpectrum(
        ReadRowSpectrumPoints("Sample,A402,A401,A400\nDNA,0.125,0.25,0.5\n", "f.csv", {}), "f.csv", {});
    ExpectPoints(finished, {{400, 0.5L}, {401, 0.25L}, {402, 0.125L}});
    EXPECT_EQ(finished.notes, (std::vector<std::string>{"no x unit stated: read as nm"}));
}

// Every row at once is every row chosen by its number.
TEST(RowSpectraReader, AllRows) {
    const std::string text = Fixture("rows_microvolume.tsv");
    const std::vector<RawSpectrum> all = ReadAllRowSpectrumPoints(text, "m.tsv", {});
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const RawSpectrum one = ReadRowSpectrumPoints(text, "m.tsv", Row(i + 1));
        ExpectSame(all[i].x, one.x);
        ExpectSame(all[i].y, one.y);
        EXPECT_EQ(all[i].line, one.line);
        EXPECT_EQ(all[i].gapBefore, one.gapBefore);
        EXPECT_EQ(all[i].notes, one.notes);
        EXPECT_EQ(all[i].xUnit.unit, one.xUnit.unit);
        EXPECT_EQ(all[i].yUnit.unit, one.yUnit.unit);
        EXPECT_EQ(all[i].detected.layout, one.detected.layout);
        EXPECT_EQ(all[i].detected.spectrumTitles,
                  i == 0 ? one.detected.spectrumTitles : std::vector<std::string>{});
        EXPECT_EQ(all[i].detected.spectrum, i + 1);
    }

    // Many rows: each keeps its own values and line.
    std::string large = "Time (s)";
    for (int nm = 300; nm < 400; ++nm) {
        large += "\t" + std::to_string(nm);
    }
    large += "\n";
    for (int row = 0; row < 500; ++row) {
        large += std::to_string(row * 10);
        for (int nm = 300; nm < 400; ++nm) {
            large += "\t" + std::to_string(row) + "." + std::to_string(nm - 300);
        }
        large += "\n";
    }
    const std::vector<RawSpectrum> many = ReadAllRowSpectrumPoints(large, "k.txt", {});
    ASSERT_EQ(many.size(), 500u);
    EXPECT_EQ(many[499].x.size(), 100u);
    EXPECT_EQ(many[499].y[7], 499.7L);
    EXPECT_EQ(many[499].line.front(), 501u);
    ASSERT_EQ(many[0].detected.spectrumTitles.size(), 500u);
    EXPECT_EQ(many[0].detected.spectrumTitles[499], "4990");
    EXPECT_EQ(many[499].detected.spectrum, 500u);
}

TEST(RowSpectraReader, Errors) {
    const char* blanks = "Sample,220,221,222\nBlank,0.1,0.2,0.3\nDNA,0.1,0.2,0.3\nBlank,0.1,0.2,0.3\n";
    ImportOptions xColumn;
    xColumn.xColumn = {1, ""};
    ImportOptions yColumn;
    yColumn.yColumn = {0, "220"};
    const struct {
        const char* text;
        ImportOptions options;
        const char* error;
    } cases[] = {
        {blanks, xColumn,
         "t.csv: the file holds spectra in rows: choose one with its number or label, not columns"},
        {blanks, yColumn,
         "t.csv: the file holds spectra in rows: choose one with its number or label, not columns"},
        {blanks, Row(4), "t.csv: there is no row 4: the file holds 3 rows of spectra"},
        {blanks, Row(0, "Blank"),
         "t.csv: more than one row is labelled \"Blank\" (rows 1 and 3): choose it by number"},
        {blanks, Row(0, "RNA"),
         "t.csv: no row is labelled \"RNA\" (the rows: \"Blank\", \"DNA\", \"Blank\")"},
        {"nm,Abs\n400,0.5\n401,0.25\n",
         {},
         "t.csv: no spectra in rows found (a header of wavelengths above rows of numbers)"},
        {"Sample,220,221,222\nDNA,0.1,1e4933,0.3\n",
         {},
         "t.csv: line 2: \"1e4933\" lies beyond the range of numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportErrorText([&] { ReadRowSpectrumPoints(c.text, "t.csv", c.options); }), c.error);
    }
    // Every row at once fails where one row does, but for the choice of one.
    EXPECT_EQ(ImportErrorText([&] { ReadAllRowSpectrumPoints(blanks, "t.csv", xColumn); }), cases[0].error);
    EXPECT_EQ(ImportErrorText([&] { ReadAllRowSpectrumPoints(cases[6].text, "t.csv", {}); }), cases[6].error);
}
