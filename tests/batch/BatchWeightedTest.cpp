// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch weighted run as a process, against the weighting library called on the same files.
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "analysis/SourceWeighting.h"
#include "import/ImportError.h"
#include "import/LightSource.h"
#include "tests/batch/BatchProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    return std::string(ABSINHIB_TEST_DATA) + "/weighted/" + name;
}

const std::string Examples = ABSINHIB_EXAMPLES;
const std::string UsageHint = "Try 'absinhib-batch --help' for more information.\n";

// The figures of the spectrum file `table`, opened as the open command opens it under the decimal mark
// `mark`, under `source`.
WeightedFigures Figures(const std::string& table, const LightSource& source, char mark = '.') {
    SetupArithmetic();
    const char savedMark = DecimalMark();
    SetDecimalMark(mark);
    SpectrumData data;
    data.SpectrumFileName = table;
    StringGrid grid(21, 21);
    LoadSpectrumFile(data, grid);
    SetDecimalMark(savedMark);
    return WeighBySource(data, source.Spectrum());
}

std::string Header() {
    return WeightedFiguresHeader() + "\r\n";
}

std::string Notes(const std::string& name, const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        text += name + ": note: " + note + "\n";
    }
    return text;
}

} // namespace

// A good input gets its line, a failing one its error line and none; the source's notes and the outside
// share's warning go to standard error. The same bytes whatever the decimal mark's table, the number of
// jobs, standard output or -o, and with the table read from standard input.
TEST(BatchWeighted, OneLineForEachInputThatSucceeds) {
    TempDir dir("absinhib-batch-weighted");
    const std::string sourcePath = Data("source.txt");
    const std::string table = Data("table.txt");
    const std::string bad = Data("not_a_number.txt");
    // Read as its y unit says: no --photons or --power.
    const LightSource source = ReadLightSourceFile(sourcePath, {});
    // The source holds a value below 0 and reaches beyond the table on both sides.
    ASSERT_NE(std::find(source.notes.begin(), source.notes.end(), "1 value below 0 counted as 0"),
              source.notes.end());

    for (const char mark : {'.', ','}) {
        const WeightedFigures figures = Figures(table, source, mark);
        const std::string warning = OutsideWarning(figures, mark);
        ASSERT_NE(warning, "");
        const std::string expectedOut = Header() + WeightedFiguresLine(table, figures, mark) + "\r\n" +
                                        WeightedFiguresLine("-", figures, mark) + "\r\n";
        const std::string expectedErr = Notes(sourcePath, source.notes) + table + ": note: " + warning +
                                        "\n" + bad + ": row 2: not a number (入力値が数値ではありません)\n" +
                                        "-: note: " + warning + "\n";
        if (mark == '.') {
            // The overlap is the table's own range, and the figures are written as the table writes them.
            EXPECT_TRUE(expectedOut.find(table + "\t400\t403\t") != std::string::npos) << expectedOut;
        }
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(std::string("mark ") + mark + ", -j " + jobs);
            const std::vector<std::string> args = {"weighted", "--source",       sourcePath, table, bad,
                                                   "-",        "--decimal-mark", {mark},     "-j",  jobs};
            const Outcome toStdout = RunBatch(args, ReadFile(table));
            EXPECT_EQ(toStdout.status, 1);
            EXPECT_EQ(toStdout.out, expectedOut);
            EXPECT_EQ(toStdout.err, expectedErr);

            std::vector<std::string> withOutput = args;
            withOutput.insert(withOutput.end(), {"-o", dir / "weighted.tsv"});
            const Outcome toFile = RunBatch(withOutput, ReadFile(table));
            EXPECT_EQ(toFile.status, 1);
            EXPECT_EQ(toFile.out, "");
            EXPECT_EQ(toFile.err, expectedErr);
            EXPECT_EQ(ReadFile(dir / "weighted.tsv"), expectedOut);
        }
    }
}

// The source's columns, spectrum, x unit and photons or power reach its reading; without --photons or
// --power the file's y unit decides.
TEST(BatchWeighted, SourceOptions) {
    TempDir dir("absinhib-batch-weighted");
    const std::string table = Examples + "/spectrum.txt";
    const std::string csv = Data("source_power.csv");
    const std::string jcamp = std::string(ABSINHIB_TEST_DATA) + "/import/link_blocks.jdx";
    const std::string irradiance = dir / "irradiance.txt";
    WriteFile(irradiance, "nm\tIrradiance (W/m2/nm)\n400\t2\n450\t3\n500\t1\n");
    ImportOptions wavenumbersThird;
    wavenumbersThird.xUnit = XUnit::Wavenumber;
    wavenumbersThird.yColumn = {3, {}};
    ImportOptions wavenumbersByName = wavenumbersThird;
    wavenumbersByName.xColumn = {0, "wavenumber"};
    wavenumbersByName.yColumn = {0, "power"};
    ImportOptions afterBlock;
    afterBlock.spectrum = {0, "after"};
    const struct {
        const char* label;
        std::vector<std::string> options;
        std::string source;
        ImportOptions read;
        std::optional<SourceQuantity> quantity;
    } cases[] = {
        {"power over wavenumbers",
         {"--source-x-unit", "1/cm", "--source-columns", "1,3", "--power"},
         csv,
         wavenumbersThird,
         SourceQuantity::Power},
        {"columns by name, photons",
         {"--source-columns", "wavenumber,power", "--source-x-unit", "1/cm", "--photons"},
         csv,
         wavenumbersByName,
         SourceQuantity::PhotonFlux},
        {"no unit and no word: photons",
         {"--source-columns", "1,3", "--source-x-unit", "1/cm"},
         csv,
         wavenumbersThird,
         std::nullopt},
        {"JCAMP-DX block by title", {"--source-block", "after"}, jcamp, afterBlock, std::nullopt},
        {"JCAMP-DX block by --source-spectrum", {"--source-spectrum", "3"}, jcamp, afterBlock, std::nullopt},
        {"a power unit in the file", {}, irradiance, {}, std::nullopt},
        {"a power unit read as photons", {"--photons"}, irradiance, {}, SourceQuantity::PhotonFlux},
        {"--power said twice", {"--power", "--power"}, irradiance, {}, SourceQuantity::Power},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LightSource source = ReadLightSourceFile(c.source, c.read, c.quantity);
        std::vector<std::string> args = {"weighted", "--source", c.source};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(table);
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Header() + WeightedFiguresLine(table, Figures(table, source), '.') + "\r\n");
        EXPECT_EQ(run.err, Notes(c.source, source.notes));
    }
}

// A source that cannot be read: its error line, exit status 1 and nothing written. A source that misses a
// table: that input's error line. An output that cannot be written: its line, exit status 1.
TEST(BatchWeighted, Errors) {
    TempDir dir("absinhib-batch-weighted");
    const std::string table = Data("table.txt");
    const std::string out = dir / "weighted.tsv";
    WriteFile(dir / "dark.csv", "nm,flux\n400,0\n401,-1\n");
    std::string dark;
    try {
        ReadLightSourceFile(dir / "dark.csv", {});
    } catch (const ImportError& error) {
        dark = error.Message();
    }
    ASSERT_NE(dark, "");
    const struct {
        const char* label;
        std::string source;
        std::string err;
    } unreadable[] = {
        {"missing source", dir / "missing.txt",
         dir / "missing.txt: file not found (ファイルが見つかりません)\n"},
        {"source that emits nothing", dir / "dark.csv", dark + "\n"},
        {"a folder as the source", dir.path, dir.path + ": is a folder, not a file\n"},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.label);
        const Outcome toStdout = RunBatch({"weighted", "--source", c.source, table});
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, "");
        EXPECT_EQ(toStdout.err, c.err);
        const Outcome toFile = RunBatch({"weighted", "--source", c.source, table, "-o", out});
        EXPECT_EQ(toFile.status, 1);
        EXPECT_EQ(toFile.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    const std::string far = Data("source_far.txt");
    std::string apart;
    const LightSource farSource = ReadLightSourceFile(far, {});
    try {
        Figures(table, farSource);
    } catch (const WeightingError& error) {
        apart = error.Message();
    }
    EXPECT_TRUE(apart.find("does not overlap") != std::string::npos) << apart;
    const Outcome noOverlap = RunBatch({"weighted", "--source", far, table, Examples + "/spectrum.txt"});
    EXPECT_EQ(noOverlap.status, 1);
    EXPECT_TRUE(noOverlap.out.starts_with(Header() + Examples + "/spectrum.txt\t500\t510\t"))
        << noOverlap.out;
    EXPECT_EQ(noOverlap.err, Notes(far, farSource.notes) + table + ": " + apart + "\n");

    const Outcome full = RunBatch({"weighted", "--source", Data("source.txt"), table, "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(full.err.ends_with("/dev/full: I/O error 112 (I/O エラー (112))\n")) << full.err;
}

// The table command stops at a row it cannot compute; the weighted figures need no such row: a sample clear
// at saturation weighs by its limit, and a row beyond the source's range is never computed.
TEST(BatchWeighted, RowsTheTableCannotComputeStillWeigh) {
    TempDir dir("absinhib-batch-weighted-zeros");
    const std::string clear = dir / "clear.txt";
    WriteFile(clear, "400\t0.5\t0.6\r\n450\t0.2\t0\r\n500\t0.1\t0.1\r\n600\t0\t0\r\n");
    const std::string source = dir / "lamp.txt";
    WriteFile(source, "nm\tflux\n420\t1\n480\t1\n");
    EXPECT_EQ(RunBatch({"table", clear}).status, 1);
    const Outcome weighted = RunBatch({"weighted", "--source", source, clear});
    EXPECT_EQ(weighted.status, 0) << weighted.err;
    EXPECT_TRUE(weighted.out.starts_with(Header() + clear + "\t420\t480\t")) << weighted.out;

    const std::string wild = dir / "wild.txt";
    WriteFile(wild, "400\t0.5\t0.6\r\n450\t0.2\t-6000\r\n500\t0.1\t0.1\r\n");
    const Outcome overflow = RunBatch({"weighted", "--source", source, wild});
    EXPECT_EQ(overflow.status, 1);
    EXPECT_TRUE(overflow.err.find(wild + ": 450 nm: floating-point overflow") != std::string::npos)
        << overflow.err;
}

// Figures no light can have are written with a warning, exit 0; with --strict the input fails instead.
TEST(BatchWeighted, ImpossibleFiguresWarnOrFailWithStrict) {
    TempDir dir("absinhib-batch-weighted-falling");
    const std::string falling = dir / "falling.txt";
    WriteFile(falling, "400\t0.5\t0.6\r\n450\t0.6\t0.3\r\n500\t0.5\t0.2\r\n");
    const std::string kept = dir / "kept.txt";
    WriteFile(kept, "400\t0.5\t0.6\r\n450\t0.6\t0.7\r\n500\t-0.003\t0.2\r\n");
    const std::string source = dir / "lamp.txt";
    WriteFile(source, "nm\tflux\n400\t1\n500\t1\n");
    const std::string warningPart =
        ": At below A0 at 2 points (450 to 500 nm); the pigment's share at saturation";

    const Outcome warned = RunBatch({"weighted", "--source", source, falling, kept});
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(warned.out.find(falling + "\t400\t500\t") != std::string::npos) << warned.out;
    EXPECT_TRUE(warned.err.find(falling + ": warning" + warningPart) != std::string::npos) << warned.err;
    EXPECT_TRUE(
        warned.err.find(kept + ": note: 1 absorbance slightly below 0 (-0.003) computed as it is") !=
        std::string::npos)
        << warned.err;
    EXPECT_EQ(warned.err.find(kept + ": warning"), std::string::npos) << warned.err;

    const Outcome strict = RunBatch({"weighted", "--strict", "--source", source, falling, kept});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out.find(falling + "\t"), std::string::npos) << strict.out;
    EXPECT_TRUE(strict.out.find(kept + "\t400\t500\t") != std::string::npos) << strict.out;
    EXPECT_TRUE(strict.err.find(falling + warningPart) != std::string::npos) << strict.err;
}

TEST(BatchWeighted, UsageErrors) {
    const std::string source = Data("source.txt");
    const std::string table = Data("table.txt");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"weighted", table}, "weighted needs a light source: --source FILE"},
        {{"weighted", "--source", source}, "no spectrum file given"},
        {{"weighted", table, "--source"}, "option '--source' needs a value"},
        {{"weighted", "--source", source, "-", "-"}, "standard input (-) can be read only once"},
        {{"weighted", "--source", source, table, "--x-unit", "nm"}, "unknown option '--x-unit'"},
        {{"weighted", "--source", source, table, "--source-x-unit", "Hz"},
         "--source-x-unit takes nm, um or 1/cm, not 'Hz'"},
        {{"weighted", "--source", source, table, "--source-columns", "1,2,3"},
         "--source-columns takes X,Y, not '1,2,3'"},
        {{"weighted", "--source", source, table, "--source-block", "0"},
         "--source-block: spectra count from 1, not '0'"},
        {{"weighted", "--source", source, table, "--decimal-mark", "1"},
         "--decimal-mark takes one printable character that is not a digit, sign or E"},
        {{"weighted", "--source", source, table, "--source-spectrum", ""},
         "--source-spectrum needs a spectrum's number or title, not an empty value"},
        {{"weighted", "--source", source, table, "--source-spectrum", "label:"},
         "--source-spectrum: label: needs the title or label after it"},
        {{"weighted", "--source", source, "--power", table, "--photons"},
         "--photons and --power cannot both be given"},
        {{"table", table, "--power"}, "unknown option '--power'"},
        {{"import", table, "--photons"}, "unknown option '--photons'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome run = RunBatch(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "absinhib-batch: " + c.message + "\n" + UsageHint);
    }

    const Outcome help = RunBatch({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text :
         {"absinhib-batch weighted --source FILE [--photons|--power] SPECTRUM...", "--source-x-unit U",
          "--source-spectrum WHICH", "absinhib-batch weighted --source led-365nm.txt"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
}

// The sample LEDs are what their script makes, read as sources in nm with no note but the one that says
// their header names photons, 121 points of 1 nm with the peak of 1 in the middle, and both lie inside the
// sample spectrum's range.
TEST(BatchWeighted, SampleLedSources) {
    TempDir dir("absinhib-batch-weighted");
    std::filesystem::copy_file(Examples + "/make-led-sources.sh", dir / "make-led-sources.sh");
    const Outcome made = testfiles::RunProcess("/bin/sh", {dir / "make-led-sources.sh"});
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string table = Examples + "/spectrum.txt";
    for (const int peak : {365, 450}) {
        const std::string name = "led-" + std::to_string(peak) + "nm.txt";
        SCOPED_TRACE(name);
        const std::string path = Examples + "/" + name;
        EXPECT_EQ(ReadFile(path), ReadFile(dir / name));
        const LightSource source = ReadLightSourceFile(path, {});
        const std::string photons = "read as photon flux, as the file states (\"relative photon flux\")";
        EXPECT_EQ(source.notes, std::vector<std::string>{photons});
        EXPECT_TRUE(source.quantityStated);
        ASSERT_EQ(source.nm.size(), 121u);
        EXPECT_EQ(source.nm.front(), peak - 60);
        EXPECT_EQ(source.nm[60], peak);
        EXPECT_EQ(source.flux[60], 1);
        EXPECT_EQ(source.nm.back(), peak + 60);

        const WeightedFigures figures = Figures(table, source);
        EXPECT_EQ(figures.fromNm, peak - 60);
        EXPECT_EQ(figures.toNm, peak + 60);
        EXPECT_EQ(figures.outsidePercent, 0);
        const Outcome run = RunBatch({"weighted", "--source", path, table});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, path + ": note: " + photons + "\n");
        EXPECT_EQ(run.out, Header() + WeightedFiguresLine(table, figures, '.') + "\r\n");
    }
}
