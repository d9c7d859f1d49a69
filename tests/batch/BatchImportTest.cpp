// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch import run as a process, against the import library's readers and combination.
#include "batch/BatchImport.h"
#include "analysis/FloatEnv.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/SpectrumCombine.h"
#include "import/SpectrumFileText.h"
#include "import/SpectrumImport.h"
#include "tests/batch/BatchProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

using batchtest::Outcome;
using batchtest::RunBatch;

std::string Data(const std::string& name) {
    return std::string(ABSINHIB_TEST_DATA) + "/import/" + name;
}

// The spectrum file that the import library makes of two files, read with their own options.
std::string Expected(const std::string& before, const ImportOptions& beforeOptions, const std::string& after,
                     const ImportOptions& afterOptions, const std::optional<RegularGrid>& grid = {}) {
    SetupArithmetic();
    const ImportedSpectrum first = ReadInstrumentSpectrumFile(before, beforeOptions);
    const ImportedSpectrum second = ReadInstrumentSpectrumFile(after, afterOptions);
    return SpectrumFileText(CombineSpectra(first, second, grid, before, after).rows);
}

const std::string UsageHint = "Try 'absinhib-batch --help' for more information.\n";

} // namespace

// A CSV and a JCAMP-DX file to a spectrum file, on standard output, through -o, and from standard input;
// then piped into the table command, which reads it as it reads the written file.
TEST(BatchImport, CsvAndJcampToASpectrumFileAndOnToTheTable) {
    TempDir dir("absinhib-batch-import");
    const std::string csv = Data("comma_crlf_header.csv");
    const std::string jcamp = Data("form_affn.jdx");
    const std::string expected = Expected(csv, {}, jcamp, {});
    ASSERT_FALSE(expected.empty());
    const std::string note =
        ": note: the spectra share 400 to 402 nm; outside it, 9 points of the after spectrum are left out\n";

    const Outcome toStdout = RunBatch({"import", csv, jcamp});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);
    EXPECT_EQ(toStdout.err, csv + note);

    const Outcome toFile = RunBatch({"import", csv, jcamp, "-o", dir / "spectrum.txt"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(dir / "spectrum.txt"), expected);

    const Outcome fromStdin = RunBatch({"import", "-", jcamp}, ReadFile(csv));
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, expected);
    EXPECT_EQ(fromStdin.err, "-" + note);

    const Outcome piped = RunBatch({"table", "-"}, toStdout.out);
    const Outcome fromFile = RunBatch({"table", dir / "spectrum.txt"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(piped.out, fromFile.out);
    EXPECT_TRUE(piped.out.find("\r\n400\t0.5\t1\t") != std::string::npos) << piped.out;

    // A failed import in a pipeline leaves the table command nothing to read: a table of its header alone.
    const Outcome empty = RunBatch({"table", "-"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, piped.out.substr(0, piped.out.find("\r\n") + 2));
    EXPECT_TRUE(empty.out.starts_with("nm\tAbs_ini\t")) << empty.out;
}

// A value with before: or after: reaches that spectrum only, any other value both, and a later option wins.
TEST(BatchImport, PerSpectrumOptions) {
    TempDir dir("absinhib-batch-import");
    const std::string before = dir / "before.csv";
    const std::string after = dir / "after.csv";
    WriteFile(before, "Wavelength,Signal,Other\n400,50,10\n401,25,20\n402,10,40\n");
    WriteFile(after, "Wavenumber,Signal\n25000,0.5\n24900,0.4\n24800,0.3\n");
    ImportOptions wavenumber;
    wavenumber.xUnit = XUnit::Wavenumber;
    ImportOptions percent;
    percent.yUnit = YUnit::PercentTransmittance;
    ImportOptions percentThird = percent;
    percentThird.yColumn = {3, {}};
    ImportOptions percentScaled = percent;
    percentScaled.scale = 2;
    ImportOptions wavenumberScaled = wavenumber;
    wavenumberScaled.scale = 0.5L;
    const struct {
        const char* label;
        std::vector<std::string> options;
        ImportOptions before;
        ImportOptions after;
        std::optional<RegularGrid> grid = {};
    } cases[] = {
        {"units",
         {"--x-unit", "after:1/cm", "--y-unit", "before:percent-transmittance"},
         percent,
         wavenumber},
        {"columns by name and number",
         {"--columns", "before:Wavelength,3", "--y-unit", "before:percent-transmittance", "--x-unit",
          "after:1/cm"},
         percentThird,
         wavenumber},
        {"scale for both, then for one",
         {"--x-unit", "after:1/cm", "--y-unit", "before:percent-transmittance", "--scale", "2", "--scale",
          "after:0.5"},
         percentScaled,
         wavenumberScaled},
        {"scale for one, then for both: the one for its spectrum wins",
         {"--x-unit", "after:1/cm", "--y-unit", "before:percent-transmittance", "--scale", "after:0.5",
          "--scale", "2"},
         percentScaled,
         wavenumberScaled},
        {"regular grid",
         {"--grid", "400:402:0.5", "--x-unit", "after:1/cm", "--y-unit", "before:percent-transmittance"},
         percent,
         wavenumber,
         RegularGrid{400, 402, 0.5L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = {"import", before, after};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Expected(before, c.before, after, c.after, c.grid));
    }
}

// One file holds both spectra: three columns (by default, by name, in another order), or two JCAMP-DX blocks.
TEST(BatchImport, OneFileWithBothSpectra) {
    TempDir dir("absinhib-batch-import");
    const std::string both = dir / "both.csv";
    WriteFile(both, "nm,Before,After\n400,0.5,1\n401,0.25,1.5\n402,0.125,2\n");
    const std::string rows = "400\t0.5\t1\r\n401\t0.25\t1.5\r\n402\t0.125\t2\r\n";
    const std::string swapped = "400\t1\t0.5\r\n401\t1.5\t0.25\r\n402\t2\t0.125\r\n";
    const struct {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, rows},
        {{"--columns", "nm,Before,After"}, rows},
        {{"--columns", "1,3,2"}, swapped},
        {{"--columns", "before:1,3", "--columns", "after:nm,2"}, swapped},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"import", both};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // The file is read once for each spectrum, and says the same of both: one note.
        EXPECT_EQ(run.err, both + ": note: no y unit stated: read as absorbance\n");
    }

    const std::string link = Data("link_blocks.jdx");
    ImportOptions first;
    first.spectrum = {0, "before"};
    ImportOptions second;
    second.spectrum = {0, "after"};
    const Outcome blocks = RunBatch({"import", link, "--block", "before:before", "--block", "after:after"});
    EXPECT_EQ(blocks.status, 0) << blocks.err;
    EXPECT_EQ(blocks.out, Expected(link, first, link, second));
}

// A failing import writes nothing at all, names the file (and the line) in one error line, exits with 1.
TEST(BatchImport, ErrorsWriteNothing) {
    TempDir dir("absinhib-batch-import");
    WriteFile(dir / "zero_t.csv", "nm,T\n400,0\n401,-0.5\n");
    WriteFile(dir / "far.csv", "nm,Abs\n500,1\n501,2\n");
    const std::string csv = Data("comma_crlf_header.csv");
    const std::string jcamp = Data("form_affn.jdx");
    const std::string link = Data("link_blocks.jdx");
    const std::string out = dir / "spectrum.txt";
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing before",
         {"import", dir / "missing.csv", jcamp},
         dir / "missing.csv: file not found (ファイルが見つかりません)\n"},
        {"missing after",
         {"import", jcamp, dir / "missing.csv"},
         dir / "missing.csv: file not found (ファイルが見つかりません)\n"},
        {"a bad point in the after file",
         {"import", csv, dir / "zero_t.csv"},
         dir / "zero_t.csv: no transmittance is above 0 (2 values at or below 0): there is no absorbance to "
               "compute\n"},
        {"no shared range",
         {"import", csv, dir / "far.csv"},
         csv + ": no wavelength range is shared with " + dir / "far.csv" +
             ": the before spectrum covers 400 to 402 nm, the after spectrum 500 to 501 nm\n"},
        {"one file, one column",
         {"import", csv, "--columns", "1,2"},
         csv + ": the before and the after spectrum would be the same column; name the column at saturation "
               "with --columns X,Y,Y2, or give a second file\n"},
        {"one JCAMP-DX block",
         {"import", jcamp},
         jcamp + ": the file holds one spectrum; give a second file or choose with --spectrum after:N\n"},
        {"one delimited spectrum",
         {"import", csv},
         csv + ": the file holds one spectrum; give a second file or choose with --spectrum after:N\n"},
        {"the last block chosen before irradiation",
         {"import", link, "--spectrum", "before:3"},
         link +
             ": no spectrum follows spectrum 3 \"after\", the last of 2; give a second file or choose with "
             "--spectrum after:N\n"},
        // The same spectrum chosen in two ways: by default and by number, by number and by title, by
        // number and by the header's name.
        {"the default block and its number",
         {"import", link, "--block", "after:2"},
         link + ": the before and the after spectrum would be the same block; choose them with --spectrum "
                "before:N --spectrum after:M, or give a second file\n"},
        {"a block's number and its title",
         {"import", link, "--block", "before:2", "--block", "after:before"},
         link + ": the before and the after spectrum would be the same block; choose them with --spectrum "
                "before:N --spectrum after:M, or give a second file\n"},
        {"a column's number and its name",
         {"import", csv, "--columns", "after:1,Abs"},
         csv + ": the before and the after spectrum would be the same column; name the column at saturation "
               "with --columns X,Y,Y2, or give a second file\n"},
        {"one file named twice",
         {"import", csv, csv},
         csv + ": the before and the after spectrum would be the same column; name the column at saturation "
               "with --columns after:X,Y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", out});
        const Outcome toFile = RunBatch(args);
        EXPECT_EQ(toFile.status, 1);
        EXPECT_EQ(toFile.out, "");
        EXPECT_TRUE(toFile.err.ends_with(c.err)) << toFile.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        const Outcome toStdout = RunBatch(c.args);
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, "");
        EXPECT_EQ(toStdout.err, toFile.err);
    }
    const Outcome full = RunBatch({"import", csv, jcamp, "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(full.err.ends_with(csv + ": /dev/full: I/O error 112 (I/O エラー (112))\n")) << full.err;
}

TEST(BatchImport, UsageErrors) {
    const std::string csv = Data("comma_crlf_header.csv");
    const std::string jcamp = Data("form_affn.jdx");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import"}, "no instrument file given"},
        {{"import", csv, jcamp, csv}, "import takes one or two instrument files: BEFORE [AFTER]"},
        {{"import", "-", "-"}, "standard input (-) can be read only once"},
        {{"import", csv, jcamp, "--decimal-mark", ","}, "unknown option '--decimal-mark'"},
        {{"import", csv, jcamp, "--x-unit"}, "option '--x-unit' needs a value"},
        {{"import", csv, jcamp, "--x-unit", "after:Hz"}, "--x-unit takes nm, um or 1/cm, not 'Hz'"},
        {{"import", csv, jcamp, "--y-unit", "abs"},
         "--y-unit takes absorbance, transmittance, percent-transmittance, epsilon or log-epsilon, not "
         "'abs'"},
        {{"import", csv, jcamp, "--columns", "1,2,3"}, "--columns takes X,Y for each spectrum, not '1,2,3'"},
        {{"import", csv, "--columns", "before:1,2,3"},
         "--columns takes X,Y for each spectrum, not 'before:1,2,3'"},
        {{"import", csv, "--columns", "2"}, "--columns takes X,Y or X,Y,Y2, not '2'"},
        {{"import", csv, "--columns", "1,,3"}, "--columns: an empty column or block name"},
        {{"import", csv, jcamp, "--block", "0"}, "--block: spectra count from 1, not '0'"},
        {{"import", csv, jcamp, "--spectrum", "after:00"}, "--spectrum: spectra count from 1, not '00'"},
        {{"import", csv, jcamp, "--spectrum", "99999999999999999999"},
         "--spectrum: spectra count from 1, not '99999999999999999999'"},
        {{"import", csv, jcamp, "--spectrum", ""},
         "--spectrum needs a spectrum's number or title, not an empty value"},
        {{"import", csv, "--spectrum", "before:"},
         "--spectrum needs a spectrum's number or title, not an empty value"},
        {{"import", csv, "--block", "after:label:"}, "--block: label: needs the title or label after it"},
        {{"import", csv, jcamp, "--spectrum"}, "option '--spectrum' needs a value"},
        {{"import", "--list"}, "no instrument file given"},
        {{"import", "--list", csv, "-", "-"}, "standard input (-) can be read only once"},
        {{"import", "--list", csv, "--spectrum", "2"},
         "--list shows every spectrum of each file: --spectrum "
         "has no use there"},
        {{"import", "--list", csv, "--grid", "400:500:1"},
         "--list shows every spectrum of each file: --grid has no use there"},
        {{"import", "--list", csv, "--x-unit", "after:1/cm"},
         "--list reads every spectrum alike: --x-unit 'after:1/cm' cannot name the before or the after "
         "spectrum"},
        {{"import", "--list", csv, "--columns", "1,2,3"},
         "--columns takes X,Y for each spectrum, not '1,2,3'"},
        {{"table", csv, "--list"}, "unknown option '--list'"},
        {{"import", csv, jcamp, "--scale", "0"}, "--scale takes a number above 0, not '0'"},
        {{"import", csv, jcamp, "--conc-path", "after:1,5"}, "--conc-path takes a number above 0, not '1,5'"},
        {{"import", csv, jcamp, "--grid", "700:400:1"},
         "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '700:400:1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome run = RunBatch(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "absinhib-batch: " + c.message + "\n" + UsageHint);
    }
}

TEST(BatchImport, HelpShowsTheImportWithAnExampleForEachFormat) {
    const Outcome help = RunBatch({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"absinhib-batch import BEFORE [AFTER]", "absinhib-batch import --list FILE...",
                             "--columns X,Y[,Y2]", "--spectrum WHICH", "label:", "--x-unit U",
                             "absinhib-batch import before.csv after.csv",
                             "absinhib-batch import before.jdx after.jdx", "absinhib-batch import --list"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
}

// --spectrum (or --block) chooses a spectrum in every layout, for both spectra or, after before: or after:,
// for one: by number, by title, by a title of digits after label:. A single input without a choice takes
// the first spectrum with points and the next one; the note that counts the file's spectra goes when they
// are just those two and names both when there are more.
TEST(BatchImport, SpectrumChoice) {
    TempDir dir("absinhib-batch-import");
    const std::string link = Data("link_blocks.jdx"); // 1 "notes only" (no table), 2 "before", 3 "after"
    const std::string three =
        Data("titles_repeated.jdx"); // 1 "sample", 2 "référence", 3 no table, 4 "sample"
    const std::string pairs = Data("pairs_side_by_side.csv"); // pairs "Before", "After"
    const std::string kinetics = dir / "kinetics.jdx";        // blocks titled "0", "60", "2"
    WriteFile(kinetics, "##TITLE=kinetics\n##JCAMP-DX=5.01\n##DATA TYPE=LINK\n##BLOCKS=3\n"
                        "##TITLE=0\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##XYPOINTS=(XY..XY)\n"
                        "400,0.5 401,0.25\n##END=\n"
                        "##TITLE=60\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##XYPOINTS=(XY..XY)\n"
                        "400,0.125 401,0.0625\n##END=\n"
                        "##TITLE=2\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##XYPOINTS=(XY..XY)\n"
                        "400,0.75 401,0.375\n##END=\n##END=\n");
    const std::string columns = dir / "columns.csv"; // y columns under one x: "0", "30", "60"
    WriteFile(columns, "nm,0,30,60\n400,0.5,0.4,0.3\n401,0.25,0.2,0.1\n");
    const std::string rows = dir / "rows.csv"; // spectra in rows labelled "0", "60", "120"
    WriteFile(rows, "Time (s),400,401,402\n0,0.5,0.4,0.3\n60,0.25,0.2,0.1\n120,0.2,0.1,0.05\n");
    const auto number = [](std::size_t n) {
        ImportOptions options;
        options.spectrum = {n, {}};
        return options;
    };
    const auto title = [](const std::string& name) {
        ImportOptions options;
        options.spectrum = {0, name};
        return options;
    };
    const struct {
        const char* label;
        std::vector<std::string> args;
        // The inputs and options the import library reads the same spectra with.
        std::string before;
        ImportOptions beforeOptions;
        std::string after;
        ImportOptions afterOptions;
        std::string err = "";
    } cases[] = {
        {"blocks by default", {link}, link, {}, link, number(3)},
        {"blocks by title",
         {link, "--spectrum", "before:before", "--spectrum", "after:after"},
         link,
         title("before"),
         link,
         title("after")},
        {"--block by number, swapped",
         {link, "--block", "before:3", "--block", "after:2"},
         link,
         number(3),
         link,
         number(2)},
        {"the after block by its title only", {link, "--spectrum", "after:after"}, link, {}, link, number(3)},
        {"three spectra by default",
         {three},
         three,
         {},
         three,
         number(2),
         three +
             ": note: the file holds 3 spectra; spectrum 1 \"sample\" was read as the before spectrum and "
             "spectrum 2 \"référence\" as the after spectrum\n"},
        {"three spectra, the after chosen",
         {three, "--spectrum", "after:4"},
         three,
         {},
         three,
         number(4),
         three +
             ": note: the file holds 3 spectra; spectrum 1 \"sample\" was read as the before spectrum and "
             "spectrum 4 \"sample\" as the after spectrum\n"},
        {"the next one after a chosen before",
         {three, "--spectrum", "before:2"},
         three,
         number(2),
         three,
         number(4)},
        {"digits are a number",
         {kinetics, "--spectrum", "after:2"},
         kinetics,
         {},
         kinetics,
         number(2),
         kinetics + ": note: the file holds 3 spectra; spectrum 1 \"0\" was read as the before spectrum and "
                    "spectrum 2 \"60\" as the after spectrum\n"},
        {"label: makes them a title",
         {kinetics, "--spectrum", "after:label:2"},
         kinetics,
         {},
         kinetics,
         number(3),
         kinetics + ": note: the file holds 3 spectra; spectrum 1 \"0\" was read as the before spectrum and "
                    "spectrum 3 \"2\" as the after spectrum\n"},
        {"labels for both",
         {kinetics, "--spectrum", "before:label:60", "--spectrum", "after:label:0"},
         kinetics,
         number(2),
         kinetics,
         number(1)},
        {"pairs by default",
         {pairs},
         pairs,
         {},
         pairs,
         number(2),
         pairs +
             ": note: the spectra share 400 to 401 nm; outside it, 1 point of the before spectrum is left "
             "out\n"},
        {"pairs by title",
         {pairs, "--spectrum", "before:After", "--spectrum", "after:Before"},
         pairs,
         number(2),
         pairs,
         number(1),
         pairs + ": note: the spectra share 400 to 401 nm; outside it, 1 point of the after spectrum is left "
                 "out\n"},
        {"y columns, a title of digits",
         {columns, "--spectrum", "after:label:60"},
         columns,
         {},
         columns,
         number(3),
         columns +
             ": note: the file holds 3 spectra; spectrum 1 \"0\" was read as the before spectrum and "
             "spectrum 3 \"60\" as the after spectrum\n" +
             columns + ": note: no y unit stated: read as absorbance\n"},
        {"y columns by number",
         {columns, "--spectrum", "before:3", "--spectrum", "after:1"},
         columns,
         number(3),
         columns,
         number(1),
         columns + ": note: no y unit stated: read as absorbance\n"},
        {"rows by labels of digits",
         {rows, "--spectrum", "before:label:120", "--spectrum", "after:label:60"},
         rows,
         number(3),
         rows,
         number(2),
         rows + ": note: no unit stated: read as nm and absorbance\n"},
        {"two files, one spectrum each",
         {kinetics, pairs, "--spectrum", "before:label:60", "--spectrum", "after:2"},
         kinetics,
         number(2),
         pairs,
         number(2)},
        {"two files, one choice for both",
         {kinetics, three, "--spectrum", "2"},
         kinetics,
         number(2),
         three,
         number(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Expected(c.before, c.beforeOptions, c.after, c.afterOptions));
        EXPECT_EQ(run.err, c.err);
    }
}

// import --list: a line for each spectrum of each file, the same bytes to standard output or -o; a spectrum
// that cannot be read as it stands has empty figures and its problem on standard error; a file that cannot
// be read has its error line and the others are listed still.
TEST(BatchImport, ListOfSpectra) {
    TempDir dir("absinhib-batch-import");
    const std::string link = Data("link_blocks.jdx");
    const std::string dark = dir / "dark.jdx";
    WriteFile(dark, "##TITLE=dark\tlamp\n##JCAMP-DX=5.01\n##XUNITS=NANOMETERS\n##YUNITS=TRANSMITTANCE\n"
                    "##XYPOINTS=(XY..XY)\n400,0 401,-0.5\n##END=\n");
    const std::string words = dir / "words.txt";
    WriteFile(words, "no numbers here\n");
    const std::string kinetics = "##TITLE=0\n##XYPOINTS=(XY..XY)\n400.5,0.5 401,0.25 402,0.125\n##END=\n";
    const auto problem = [](const std::string& path) {
        return ListInstrumentSpectra(ReadFile(path), path, {}).at(0).problem;
    };
    std::string refused;
    try {
        ListInstrumentSpectra(ReadFile(words), words, {});
    } catch (const ImportError& error) {
        refused = error.Message();
    }
    ASSERT_NE(refused, "");
    ASSERT_NE(problem(dark), "");
    const std::string header = "file\tspectrum\ttitle\tx_unit\ty_unit\tpoints\tfrom_nm\tto_nm\r\n";
    const std::string linkLines = link + "\t2\tbefore\tnm\tabsorbance\t3\t500\t502\r\n" + link +
                                  "\t3\tafter\tnm\tabsorbance\t3\t500\t502\r\n";

    const Outcome three = RunBatch({"import", "--list", link, dark, "-"}, kinetics);
    EXPECT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, header + linkLines + dark + "\t1\tdark lamp\tnm\ttransmittance\t\t\t\r\n" +
                             "-\t1\t0\tnm (assumed)\tabsorbance (assumed)\t3\t400.5\t402\r\n");
    EXPECT_EQ(three.err, dark + ": spectrum 1: " + problem(dark) + "\n");

    const Outcome toFile = RunBatch({"import", "--list", link, dark, "-", "-o", dir / "list.tsv"}, kinetics);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, three.err);
    EXPECT_EQ(ReadFile(dir / "list.tsv"), three.out);

    // The options reach every file's reading.
    const Outcome micrometres = RunBatch({"import", "--list", "--x-unit", "um", link});
    EXPECT_EQ(micrometres.status, 0) << micrometres.err;
    EXPECT_EQ(micrometres.out, header + link + "\t2\tbefore\tum\tabsorbance\t3\t500000\t502000\r\n" + link +
                                   "\t3\tafter\tum\tabsorbance\t3\t500000\t502000\r\n");

    const Outcome someFail = RunBatch({"import", "--list", dir / "missing.csv", words, link});
    EXPECT_EQ(someFail.status, 1);
    EXPECT_EQ(someFail.out, header + linkLines);
    EXPECT_EQ(someFail.err,
              dir / "missing.csv: file not found (ファイルが見つかりません)\n" + refused + "\n");

    // A file refused for what it holds, alone: nothing written.
    const Outcome allFail = RunBatch({"import", "--list", words, "-o", dir / "none.tsv"});
    EXPECT_EQ(allFail.status, 1);
    EXPECT_EQ(allFail.out, "");
    EXPECT_EQ(allFail.err, refused + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tsv"));
}

// A field typed in the import dialog and the same value given to the batch command give the same options or
// the same message.
TEST(BatchImport, FieldsReadAsTheDialogReadsThem) {
    const struct {
        ImportField field;
        std::string text;
        std::string message; // "": read
    } cases[] = {
        {ImportField::Scale, "2.5", ""},
        {ImportField::Scale, "0", "--scale takes a number above 0, not '0'"},
        {ImportField::Scale, "-1", "--scale takes a number above 0, not '-1'"},
        // Finite in the extended type, beyond it not.
        {ImportField::Scale, "1e999", ""},
        {ImportField::Scale, "1e99999", "--scale takes a number above 0, not '1e99999'"},
        {ImportField::Scale, "inf", "--scale takes a number above 0, not 'inf'"},
        {ImportField::Scale, "1,5", "--scale takes a number above 0, not '1,5'"},
        {ImportField::ConcPath, "0.001", ""},
        {ImportField::ConcPath, "0", "--conc-path takes a number above 0, not '0'"},
        {ImportField::XColumn, "Wavelength", ""},
        {ImportField::XColumn, "0", "--columns: columns and blocks count from 1, not '0'"},
        {ImportField::YColumn, "3", ""},
        {ImportField::YColumn, "0", "--columns: columns and blocks count from 1, not '0'"},
        {ImportField::Spectrum, "2", ""},
        {ImportField::XUnit, "1/cm", ""},
        {ImportField::YUnit, "log-epsilon", ""},
        {ImportField::Grid, "400:700:0.5", ""},
        {ImportField::Grid, "700:400:1",
         "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '700:400:1'"},
        {ImportField::Grid, "400:700:0",
         "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '400:700:0'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldOption(c.field)) + " " + c.text);
        // The dialog's fields: one typed, the others left blank.
        ImportFieldTexts fields;
        std::string* typed[] = {&fields.xColumn, &fields.yColumn,  &fields.spectrum, &fields.xUnit,
                                &fields.yUnit,   &fields.concPath, &fields.scale};
        std::string dialogMessage;
        ImportOptions dialog;
        std::optional<RegularGrid> dialogGrid;
        try {
            if (c.field == ImportField::Grid) {
                dialogGrid = GridFromField(c.text);
            } else {
                *typed[static_cast<int>(c.field)] = c.text;
                dialog = ImportOptionsFromFields(fields);
            }
        } catch (const FieldError& error) {
            EXPECT_EQ(error.Field(), c.field);
            dialogMessage = error.what();
        }
        // The batch's option; a column goes with the other one of --columns.
        BatchArguments args;
        args.command = BatchArguments::Command::Import;
        args.inputs = {"before.csv", "after.csv"};
        std::string value = c.text;
        if (c.field == ImportField::XColumn) {
            value += ",2";
            dialog.yColumn = {2, {}};
        } else if (c.field == ImportField::YColumn) {
            value = "1," + value;
            dialog.xColumn = {1, {}};
        }
        args.importOptions = {{std::string(FieldOption(c.field)), value}};
        std::string batchMessage;
        ImportPlan plan;
        try {
            plan = ReadImportPlan(args);
        } catch (const UsageError& error) {
            batchMessage = error.what();
        }
        EXPECT_EQ(dialogMessage, c.message);
        EXPECT_EQ(batchMessage, c.message);
        if (!c.message.empty()) {
            continue;
        }
        for (const ImportOptions* batch : {&plan.before, &plan.after}) {
            EXPECT_EQ(batch->xColumn.number, dialog.xColumn.number);
            EXPECT_EQ(batch->xColumn.name, dialog.xColumn.name);
            EXPECT_EQ(batch->yColumn.number, dialog.yColumn.number);
            EXPECT_EQ(batch->spectrum.number, dialog.spectrum.number);
            EXPECT_EQ(batch->xUnit, dialog.xUnit);
            EXPECT_EQ(batch->yUnit, dialog.yUnit);
            EXPECT_EQ(batch->concPath, dialog.concPath);
            EXPECT_EQ(batch->scale, dialog.scale);
        }
        EXPECT_EQ(plan.grid.has_value(), dialogGrid.has_value());
        if (plan.grid && dialogGrid) {
            EXPECT_EQ(plan.grid->from, dialogGrid->from);
            EXPECT_EQ(plan.grid->to, dialogGrid->to);
            EXPECT_EQ(plan.grid->step, dialogGrid->step);
        }
    }
}

// One file named twice is read as one file however the second name spells it: "./s.csv" or a symbolic link
// to it behave as "s.csv" a second time.
TEST(BatchImport, OneFileNamedTwiceIsKnownByIdentity) {
    TempDir dir("absinhib-batch-import");
    const std::string both = dir / "both.csv";
    WriteFile(both, "nm,Before,After\n400,0.5,1\n401,0.25,1.5\n402,0.125,2\n");
    std::filesystem::create_symlink(both, dir / "link.csv");
    const std::vector<std::string> options[] = {{}, {"--columns", "after:1,3"}};
    for (const std::vector<std::string>& extra : options) {
        std::vector<std::string> args = {"import", both, both};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome twice = RunBatch(args);
        for (const std::string& second : {dir / "./both.csv", dir / "link.csv"}) {
            SCOPED_TRACE(second + " " + testing::PrintToString(extra));
            args[2] = second;
            const Outcome run = RunBatch(args);
            EXPECT_EQ(run.status, twice.status);
            EXPECT_EQ(run.out, twice.out);
            if (extra.empty()) {
                // Refused as the same column, in the before file's name.
                EXPECT_EQ(twice.status, 1);
                EXPECT_EQ(run.err, twice.err);
            }
        }
    }
}
