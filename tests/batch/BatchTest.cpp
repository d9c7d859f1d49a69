// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch run as a process, against what the window's file commands write for the same file.
#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "commands/FileCommands.h"
#include "commands/FolderRecord.h"
#include "tests/batch/BatchProcess.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

using batchtest::Outcome;
using batchtest::RunBatch;

enum class Save { Table, Results };

// The fields of the window that "save_results" reads.
struct Fields {
    std::string initialNm = "360";
    std::string finalNm = "600";
    std::int32_t interval = 5;
};

// What the window's commands left: the saved file's bytes, or the message of the error box that ended them.
struct WindowOutcome {
    std::string bytes;
    std::string error;
};

// The window started in a fresh folder under the decimal mark `mark`: File > Open confirms `spectrum`,
// then File > Save (Save::Table) or "save_results" (Save::Results, with `fields`) confirms a file, each
// command run as the window's command runner runs it. A failing open ends the run with its message.
WindowOutcome RunWindow(const std::string& spectrum, Save save, char mark, const Fields& fields = {}) {
    // The folder records are written into the start folder, and the dialogs change the current directory.
    TempDir start("absinhib-batch-window");
    struct CurrentDirGuard {
        std::filesystem::path saved = std::filesystem::current_path();
        ~CurrentDirGuard() { std::filesystem::current_path(saved); }
    } currentDir;
    std::filesystem::current_path(start.path);
    const char savedMark = DecimalMark();
    SetDecimalMark(mark);
    SetupArithmetic();

    FolderRecord folders;
    folders.CaptureStartDir();
    StringGrid grid(21, 21);
    SpectrumData spectrumData;
    ScriptedFileDialog openDialog;
    ScriptedFileDialog saveDialog;
    FileCommands commands(grid, spectrumData, folders, openDialog, saveDialog);
    commands.InitialNmText = [&] { return fields.initialNm; };
    commands.FinalNmText = [&] { return fields.finalNm; };
    commands.IntervalValue = [&] { return fields.interval; };

    WindowOutcome outcome;
    const auto run = [&](void (FileCommands::*command)()) {
        try {
            (commands.*command)();
            return true;
        } catch (const AppError& error) {
            outcome.error = error.Message();
            SetupArithmetic();
            return false;
        }
    };
    openDialog.ConfirmNext(spectrum);
    saveDialog.ConfirmNext(start / "saved.tsv");
    if (run(&FileCommands::OpenSpectrum) &&
        run(save == Save::Table ? &FileCommands::SaveTable : &FileCommands::SaveResults)) {
        outcome.bytes = ReadFile(start / "saved.tsv");
    }
    SetDecimalMark(savedMark);
    return outcome;
}

// The bytes of a window run that must succeed.
std::string WindowExport(const std::string& spectrum, Save save, char mark = '.', const Fields& fields = {}) {
    WindowOutcome outcome = RunWindow(spectrum, save, mark, fields);
    EXPECT_EQ(outcome.error, "") << spectrum;
    return outcome.bytes;
}

std::string Data(const std::string& name) {
    return std::string(ABSINHIB_TEST_DATA) + "/" + name;
}

const std::string Sample = std::string(ABSINHIB_EXAMPLES) + "/spectrum.txt";

} // namespace

// Each file through File > Open and File > Save or "save_results" in the window, and through the batch
// command: the same bytes in both decimal marks, and for a file the window cannot open, the error box's
// message in the batch command's error line and nothing written.
TEST(Batch, SameBytesAsTheWindow) {
    TempDir dir("absinhib-batch");
    WriteFile(dir / "zero_divide.txt", "400\t0.5\t1\r\n410\t0.5\t0\r\n");
    const std::vector<std::string> inputs = {Sample,
                                             Data("crlf.txt"),
                                             Data("cr_only.txt"),
                                             Data("lf_only.txt"),
                                             Data("mixed_line_ends.txt"),
                                             Data("empty.txt"),
                                             Data("four_numbers.txt"),
                                             Data("title_line.txt"),
                                             Data("blank_line_inside.txt"),
                                             dir / "zero_divide.txt",
                                             dir / "missing.txt"};
    const std::string written = dir / "r.tsv";
    for (const std::string& input : inputs) {
        for (const char mark : {'.', ','}) {
            SCOPED_TRACE(input + " with decimal mark " + std::string(1, mark));
            const std::string markArg(1, mark);
            const Fields fields{"360", mark == '.' ? "600.0" : "600,0", 5};
            const WindowOutcome windowTable = RunWindow(input, Save::Table, mark);
            const WindowOutcome windowResults = RunWindow(input, Save::Results, mark, fields);
            std::filesystem::remove(written);
            const Outcome table = RunBatch({"table", input, "--decimal-mark", markArg});
            const Outcome results = RunBatch(
                {"results", input, "--decimal-mark", markArg, "--to", fields.finalNm, "-o", written});
            EXPECT_EQ(results.out, "");
            if (windowTable.error.empty()) {
                EXPECT_EQ(windowResults.error, "");
                EXPECT_EQ(table.status, 0) << table.err;
                EXPECT_EQ(table.out, windowTable.bytes);
                EXPECT_EQ(results.status, 0) << results.err;
                EXPECT_EQ(ReadFile(written), windowResults.bytes);
                continue;
            }
            EXPECT_EQ(windowResults.error, windowTable.error);
            for (const Outcome* run : {&table, &results}) {
                EXPECT_EQ(run->status, 1);
                EXPECT_TRUE(run->err.starts_with(input + ": ")) << run->err;
                EXPECT_TRUE(run->err.ends_with(" (" + windowTable.error + ")\n")) << run->err;
            }
            EXPECT_EQ(table.out, "");
            EXPECT_FALSE(std::filesystem::exists(written));
        }
    }
    // A name ending in "/" is a folder, made when missing.
    const Outcome intoFolder = RunBatch({"table", Sample, "-o", dir / "made/"});
    EXPECT_EQ(intoFolder.status, 0) << intoFolder.err;
    EXPECT_EQ(ReadFile(dir / "made/spectrum.tsv"), WindowExport(Sample, Save::Table));
    // Other fields, and standard input.
    const Outcome results =
        RunBatch({"results", "-", "--from", "400", "--to", "420", "--step", "10"}, ReadFile(Sample));
    EXPECT_EQ(results.status, 0);
    EXPECT_EQ(results.out, WindowExport(Sample, Save::Results, '.', {"400", "420", 10}));
    // The interval field's syntax and limits: the batch command reads --step as the window's field holds it.
    for (const auto& [text, step] : {std::pair{"$A", 10}, {" 0x14", 20}, {"-3", 1}, {"20000", 10000}}) {
        SCOPED_TRACE(std::string("--step ") + text);
        const Outcome run = RunBatch({"results", Sample, "--from", "300", "--to", "700", "--step", text});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, WindowExport(Sample, Save::Results, '.', {"300", "700", step}));
    }
}

TEST(Batch, ErrorLinesAndExitStatus) {
    TempDir dir("absinhib-batch");
    WriteFile(dir / "zero_divide.txt", "400\t0.5\t1\r\n410\t0.5\t0\r\n");
    WriteFile(dir / "existing.tsv", "old bytes");
    WriteFile(dir / "plain_file", "");
    const std::string title = Data("title_line.txt");
    const std::string usageHint = "Try 'absinhib-batch --help' for more information.\n";
    const struct {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"missing file",
         {"table", dir / "missing.txt"},
         1,
         dir / "missing.txt: file not found (ファイルが見つかりません)\n"},
        {"a folder", {"table", dir.path}, 1, dir.path + ": is a folder, not a file\n"},
        {"title line", {"table", title}, 1, title + ": row 1: not a number (入力値が数値ではありません)\n"},
        {"zero-divide row",
         {"results", dir / "zero_divide.txt"},
         1,
         dir / "zero_divide.txt: row 2: division by zero (0 による浮動小数点数除算)\n"},
        {"failing input keeps the existing output",
         {"table", title, "-o", dir / "existing.tsv"},
         1,
         title + ": row 1: not a number (入力値が数値ではありません)\n"},
        {"output folder that cannot be made",
         {"table", Sample, "-o", dir / "plain_file/out.tsv"},
         1,
         Sample + ": " + dir / "plain_file/out.tsv: invalid file name or folder (不正なファイル名です)\n"},
        {"no command",
         {},
         2,
         "absinhib-batch: missing command: table, results, import, weighted or series\n" + usageHint},
        {"unknown option",
         {"table", "--bogus", Sample},
         2,
         "absinhib-batch: unknown option '--bogus'\n" + usageHint},
        {"several inputs without -o",
         {"table", Sample, Sample},
         2,
         "absinhib-batch: several inputs need -o FOLDER\n" + usageHint},
        {"same output name twice",
         {"table", Sample, dir / "spectrum.txt", "-o", dir / "out"},
         2,
         "absinhib-batch: '" + Sample + "' and '" + dir / "spectrum.txt" +
             "' would both be written to spectrum.tsv\n" + usageHint},
        {"step that is not a whole number",
         {"results", Sample, "--step", "5.0"},
         2,
         "absinhib-batch: --step: '5.0' is not a whole number\n" + usageHint},
        {"field that is not a number",
         {"results", Sample, "--from", "4OO"},
         2,
         "absinhib-batch: --from: '4OO' is not a number ('4OO' は浮動小数点数ではありません)\n" + usageHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome run = RunBatch(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadFile(dir / "existing.tsv"), "old bytes");
    EXPECT_EQ(testfiles::Entries(dir.path),
              (std::set<std::string>{"existing.tsv", "plain_file", "zero_divide.txt"}));
}

// Several inputs into a folder, one failing: the others are written, the error comes in input order, and the
// number of inputs processed at once changes nothing.
TEST(Batch, SeveralInputsIntoAFolderWhateverTheJobs) {
    TempDir dir("absinhib-batch");
    const std::vector<std::string> inputs = {Data("crlf.txt"), Data("title_line.txt"), Data("lf_only.txt"),
                                             Sample, Data("blank_line_inside.txt")};
    std::string firstErr;
    std::vector<std::string> firstOutputs;
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const std::string out = dir / ("out" + std::string(jobs));
        std::vector<std::string> args = {"table", "-j", jobs, "-o", out};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Data("title_line.txt") + ": row 1: not a number (入力値が数値ではありません)\n" +
                               Data("blank_line_inside.txt") +
                               ": row 3: invalid floating-point operation (不正な浮動小数点数演算命令)\n");
        EXPECT_EQ(testfiles::Entries(out),
                  (std::set<std::string>{"crlf.tsv", "lf_only.tsv", "spectrum.tsv"}));
        EXPECT_EQ(ReadFile(out + "/spectrum.tsv"), WindowExport(Sample, Save::Table));
        std::vector<std::string> outputs;
        for (const char* name : {"crlf.tsv", "lf_only.tsv", "spectrum.tsv"}) {
            outputs.push_back(ReadFile(out + "/" + name));
        }
        if (firstOutputs.empty()) {
            firstOutputs = outputs;
            firstErr = run.err;
        } else {
            EXPECT_EQ(outputs, firstOutputs);
            EXPECT_EQ(run.err, firstErr);
        }
    }
}

TEST(Batch, HelpAndVersion) {
    const Outcome help = RunBatch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: absinhib-batch table SPECTRUM..."), std::string::npos);
    EXPECT_NE(help.out.find("absinhib-batch results --from 400"), std::string::npos);
    const Outcome version = RunBatch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("absinhib-batch ", 0), 0u);
}

// A spectrum long enough to be computed in several chunks of rows, on one thread or several: the same bytes
// as the window, and a row that fails far down is named, with nothing written.
TEST(Batch, LongSpectrumWhateverTheThreads) {
    TempDir dir("absinhib-batch");
    std::string text;
    std::string failing;
    for (int k = 0; k < 40000; ++k) {
        // Wavelengths 300.00, 300.01, ...: a whole number every 100 rows, for the resampled table.
        char line[64];
        std::snprintf(line, sizeof line, "%d.%02d\t0.%d\t%d.25\r\n", 300 + k / 100, k % 100, k % 997, k % 13);
        text += line;
        failing += k == 34999 ? "650\t0.5\t0\r\n" : line;
    }
    WriteFile(dir / "long.txt", text);
    WriteFile(dir / "failing.txt", failing);

    const std::string table = WindowExport(dir / "long.txt", Save::Table);
    const std::string results = WindowExport(dir / "long.txt", Save::Results, '.', {"300", "700", 1});
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const Outcome tableRun = RunBatch({"table", "-j", jobs, dir / "long.txt"});
        EXPECT_EQ(tableRun.status, 0) << tableRun.err;
        EXPECT_TRUE(tableRun.out == table) << "the table differs from the window's";
        const Outcome resultsRun = RunBatch(
            {"results", "-j", jobs, "--from", "300", "--to", "700", "--step", "1", dir / "long.txt"});
        EXPECT_EQ(resultsRun.status, 0) << resultsRun.err;
        EXPECT_EQ(resultsRun.out, results);
        for (const char* command : {"table", "results"}) {
            const Outcome failed = RunBatch({command, "-j", jobs, dir / "failing.txt"});
            EXPECT_EQ(failed.status, 1);
            EXPECT_EQ(failed.err,
                      dir / "failing.txt: row 35000: division by zero (0 による浮動小数点数除算)\n");
            EXPECT_EQ(failed.out, "");
        }
        // A write that fails while later rows are still being computed.
        const Outcome full = RunBatch({"table", "-j", jobs, dir / "long.txt", "-o", "/dev/full"});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, dir / "long.txt: /dev/full: I/O error 112 (I/O エラー (112))\n");
    }
}

// On a terminal, several inputs show a progress line on standard error that is wiped at the end (the other
// tests check that standard error holds nothing of it when it is not a terminal).
TEST(Batch, ProgressLineOnATerminal) {
    TempDir dir("absinhib-batch");
    std::string command = std::string(ABSINHIB_BATCH_EXE) + " table -o " + dir / "out";
    for (int i = 1; i <= 5; ++i) {
        std::string input = dir / "s";
        input += std::to_string(i) + ".txt";
        WriteFile(input, ReadFile(Sample));
        command += " " + input;
    }
    // script(1) gives the command a terminal and copies what it shows to standard output.
    const Outcome run = testfiles::RunProcess("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\rabsinhib-batch: 5/5 inputs"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\r\033[K")) << run.out;
    EXPECT_EQ(ReadFile(dir / "out/s5.tsv"), WindowExport(Sample, Save::Table));
}

// A named pipe, a process substitution and standard input are read once, as a file that is not one; a
// stream that goes on is refused, not read until memory or the disk runs out.
// Every command reads each of its files once, as the user names it: a named pipe of a file's name gives
// the file's bytes, a process substitution and standard input read as the file does, and a device that
// never ends is refused as no spectrum file.
TEST(Batch, StreamsAreReadOnceAndBounded) {
    TempDir dir("absinhib-batch-streams");
    const std::string examples = ABSINHIB_EXAMPLES;
    const std::string batch = ABSINHIB_BATCH_EXE;
    const std::string spectrum = examples + "/spectrum.txt";
    const std::string series = examples + "/series-kinetics.csv";
    const std::string led = examples + "/led-450nm.txt";
    // Each command with one file of it as IN; `named` when its output names that file.
    const struct {
        std::string command;
        std::string file;
        bool named;
    } commands[] = {
        {"table IN", spectrum, false},
        {"results --from 400 --to 500 --step 10 IN", spectrum, false},
        {"weighted --source " + led + " IN", spectrum, true},
        {"weighted --source IN " + spectrum, led, false},
        {"import IN", series, false},
        {"import --list IN", series, true},
        {"series --at 450 IN", series, false},
        {"series --source IN " + series, led, false},
    };
    const auto run = [&](const std::string& line) {
        return testfiles::RunProcess("/bin/bash", {"-c", line});
    };
    const auto with = [](std::string command, const std::string& in) {
        return command.replace(command.find("IN"), 2, in);
    };
    const std::string in = dir / "in";
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(in);
        std::filesystem::copy_file(c.file, in);
        const auto file = run(batch + " " + with(c.command, in));
        ASSERT_EQ(file.status, 0) << file.err;
        std::filesystem::remove(in);
        const auto fifo = run("mkfifo " + in + " && (cat " + c.file + " > " + in + " &) && " + batch + " " +
                              with(c.command, in));
        EXPECT_EQ(fifo.status, 0) << fifo.err;
        EXPECT_EQ(fifo.out, file.out);
        for (const std::string& line : {batch + " " + with(c.command, "<(cat " + c.file + ")"),
                                        "cat " + c.file + " | " + batch + " " + with(c.command, "-")}) {
            SCOPED_TRACE(line);
            const auto stream = run(line);
            EXPECT_EQ(stream.status, 0) << stream.err;
            if (!c.named) {
                EXPECT_EQ(stream.out, file.out);
            }
        }
        const auto zero = run(batch + " " + with(c.command, "/dev/zero"));
        EXPECT_EQ(zero.status, 1);
        EXPECT_NE(zero.err.find("/dev/zero: more than 512 MB: not a spectrum file\n"), std::string::npos)
            << zero.err;
        // At most a header line: weighted gives a pipeline its table of no rows.
        EXPECT_LE(std::count(zero.out.begin(), zero.out.end(), '\n'), 1) << zero.out;
    }
}
