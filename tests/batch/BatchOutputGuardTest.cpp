// SPDX-License-Identifier: GPL-3.0-or-later
// No output of absinhib-batch replaces one of its inputs, however the two are named, and a command that
// writes no result line leaves its output as it was.
#include "analysis/Errors.h"
#include "batch/BatchInputs.h"
#include "tests/batch/BatchProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using batchtest::Outcome;
using batchtest::RunBatch;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

const std::string Examples = ABSINHIB_EXAMPLES;
const std::string UsageHint = "Try 'absinhib-batch --help' for more information.\n";

// The test's process, and so the batch command it starts, works in `folder` while the object lives: the
// command lines name their files as a script in that folder would ("./s.txt", "-o .").
class WorkIn {
  public:
    explicit WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }
    ~WorkIn() { std::filesystem::current_path(saved); }
    WorkIn(const WorkIn&) = delete;
    WorkIn& operator=(const WorkIn&) = delete;

  private:
    std::filesystem::path saved = std::filesystem::current_path();
};

} // namespace

// Every command with an output that is one of its inputs, by its name, by "./", by a hard link and by a
// symbolic link: a usage error naming both, the input's bytes as they were, nothing else in the folder.
TEST(BatchOutputGuard, NoOutputReplacesAnInput) {
    TempDir dir("absinhib-batch-guard");
    const WorkIn workIn(dir.path);
    const std::string spectrum = ReadFile(Examples + "/spectrum.txt");
    const std::string led = ReadFile(Examples + "/led-365nm.txt");
    ASSERT_FALSE(spectrum.empty());
    WriteFile("s.txt", spectrum);
    WriteFile("t.txt", spectrum);
    WriteFile("x.tsv", spectrum);
    WriteFile("led.txt", led);
    for (const std::string name : {"s.txt", "led.txt"}) {
        std::filesystem::create_hard_link(name, "hard-" + name);
        std::filesystem::create_symlink(name, "sym-" + name);
    }
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory_symlink(".", "here");
    const std::set<std::string> entries = testfiles::Entries(dir.path);

    const struct {
        const char* label;
        std::vector<std::string> args; // OUT stands for the output's spelling
        std::string input;             // the file OUT spells, as the message names it
        const char* what = "the input";
    } commands[] = {
        {"table", {"table", "s.txt", "-o", "OUT"}, "s.txt"},
        {"results", {"results", "s.txt", "--from", "400", "-o", "OUT"}, "s.txt"},
        {"import", {"import", "s.txt", "-o", "OUT"}, "s.txt"},
        {"import, the second input", {"import", "t.txt", "s.txt", "-o", "OUT"}, "s.txt"},
        {"import --list", {"import", "--list", "t.txt", "s.txt", "-o", "OUT"}, "s.txt"},
        {"weighted, an input", {"weighted", "--source", "led.txt", "t.txt", "s.txt", "-o", "OUT"}, "s.txt"},
        {"weighted, the source",
         {"weighted", "--source", "led.txt", "s.txt", "-o", "OUT"},
         "led.txt",
         "the light source"},
    };
    const struct {
        const char* label;
        std::string prefix;
    } spellings[] = {
        {"by name", ""}, {"by ./", "./"}, {"by a hard link", "hard-"}, {"by a symbolic link", "sym-"}};
    for (const auto& command : commands) {
        for (const auto& spelling : spellings) {
            SCOPED_TRACE(std::string(command.label) + ", " + spelling.label);
            const std::string output = spelling.prefix + command.input;
            std::vector<std::string> args = command.args;
            std::replace(args.begin(), args.end(), std::string("OUT"), output);
            const Outcome run = RunBatch(args);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "absinhib-batch: output '" + output + "' is the same file as " + command.what +
                                   " '" + command.input + "'\n" + UsageHint);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile("s.txt"), spectrum);
            EXPECT_EQ(ReadFile("led.txt"), led);
            EXPECT_TRUE(std::filesystem::is_symlink("sym-s.txt"));
            EXPECT_EQ(testfiles::Entries(dir.path), entries);
        }
    }

    // A folder as -o: the output is the NAME.tsv each input would get in it.
    const struct {
        std::vector<std::string> args;
        std::string output;
        std::string input;
    } folders[] = {
        {{"results", "x.tsv", "-o", "."}, "./x.tsv", "x.tsv"},
        {{"table", "x.tsv", "-o", "./"}, "./x.tsv", "x.tsv"},
        {{"table", "s.txt", "x.tsv", "-o", "here"}, "here/x.tsv", "x.tsv"},
        {{"results", "sub/../x.tsv", "s.txt", "-o", dir.path}, dir / "x.tsv", "sub/../x.tsv"},
    };
    for (const auto& c : folders) {
        SCOPED_TRACE(c.args[0] + " -o " + c.args.back());
        const Outcome run = RunBatch(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "absinhib-batch: output '" + c.output + "' is the same file as the input '" +
                               c.input + "'\n" + UsageHint);
        EXPECT_EQ(ReadFile("x.tsv"), spectrum);
        EXPECT_EQ(testfiles::Entries(dir.path), entries);
    }

    // Standard input is never an output's file, nor a new file an input's.
    const Outcome piped = RunBatch({"table", "-", "-o", "new.tsv"}, spectrum);
    EXPECT_EQ(piped.status, 0) << piped.err;
    const Outcome fresh = RunBatch({"results", "s.txt", "-o", "sub"});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(testfiles::Entries("sub"), std::set<std::string>{"s.tsv"});
}

// A command whose every input fails writes no result line, and its output keeps its bytes, or stays absent.
TEST(BatchOutputGuard, NoResultLineNoReplacedFile) {
    TempDir dir("absinhib-batch-guard");
    WriteFile(dir / "bad.txt", ReadFile(std::string(ABSINHIB_TEST_DATA) + "/title_line.txt"));
    std::filesystem::create_directory(dir / "out");
    WriteFile(dir / "out/bad.tsv", "old bytes");
    WriteFile(dir / "old.tsv", "old bytes");
    const std::string bad = dir / "bad.txt";
    const std::string led = Examples + "/led-365nm.txt";
    const std::string badLine = bad + ": row 1: not a number (入力値が数値ではありません)\n";
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {"table into a file", {"table", bad, "-o", dir / "old.tsv"}, dir / "old.tsv"},
        {"results into a file", {"results", bad, "-o", dir / "old.tsv"}, dir / "old.tsv"},
        {"table into a folder", {"table", bad, "-o", dir / "out"}, dir / "out/bad.tsv"},
        {"results of two into a folder", {"results", bad, "-", "-o", dir / "out"}, dir / "out/bad.tsv"},
        {"weighted into a file", {"weighted", "--source", led, bad, "-o", dir / "old.tsv"}, dir / "old.tsv"},
        {"weighted into a new file", {"weighted", "--source", led, bad, "-o", dir / "new.tsv"}, ""},
        {"table into a folder to be made", {"table", bad, "-o", dir / "made/"}, ""},
        {"results of two into a folder to be made", {"results", bad, "-", "-o", dir / "made"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Standard input, where it is read, fails as bad.txt does.
        const Outcome run = RunBatch(c.args, "title\r\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(badLine), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        if (!c.output.empty()) {
            EXPECT_EQ(ReadFile(c.output), "old bytes");
        }
        EXPECT_EQ(testfiles::Entries(dir.path), (std::set<std::string>{"bad.txt", "old.tsv", "out"}));
        EXPECT_EQ(testfiles::Entries(dir / "out"), std::set<std::string>{"bad.tsv"});
    }
    // To standard output the header still comes: a table of no rows.
    const Outcome toStdout = RunBatch({"weighted", "--source", led, bad});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_TRUE(toStdout.out.starts_with("file\tfrom_nm\t")) << toStdout.out;
}

// The copy of standard input keeps the reason of a failed write: a full disk is the disk-full error.
TEST(BatchOutputGuard, FullDiskIsNamedAsOne) {
    TempDir dir("absinhib-batch-guard");
    WriteFile(dir / "in", "400\t0.5\t0.25\r\n");
    const int from = ::open((dir / "in").c_str(), O_RDONLY);
    const int to = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    try {
        CopyDescriptor(from, "-", to, "/dev/full");
        ADD_FAILURE() << "the write to /dev/full did not fail";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), 112);
    }
    ::close(from);
    ::close(to);
    // --help and --version end with the same error when their text cannot be written.
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome full = testfiles::RunProcess(
            "/bin/sh", {"-c", std::string(ABSINHIB_BATCH_EXE) + " " + option + " >/dev/full"});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "standard output: I/O error 112 (I/O エラー (112))\n");
    }
}

// Standard input and standard output take part: an input read through "-" or /dev/stdin, or an output that
// is the file standard output writes to (opened in place or for appending), is compared as a named file
// is. The shell sets up the descriptors as a user's command line does; the input stays as it was.
TEST(BatchOutputGuard, StandardStreamsAreFilesToo) {
    TempDir dir("absinhib-batch-guard-streams");
    const WorkIn workIn(dir.path);
    const std::string spectrum = ReadFile(Examples + "/spectrum.txt");
    WriteFile("in.txt", spectrum);
    WriteFile("led.txt", ReadFile(Examples + "/led-365nm.txt"));
    const std::string batch = ABSINHIB_BATCH_EXE;
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"table - -o in.txt < in.txt", "output 'in.txt' is the same file as the input '-' (standard input)"},
        {"results /dev/stdin -o in.txt < in.txt",
         "output 'in.txt' is the same file as the input '/dev/stdin'"},
        {"table in.txt 1<> in.txt", "standard output is the same file as the input 'in.txt'"},
        {"table in.txt >> in.txt", "standard output is the same file as the input 'in.txt'"},
        {"table - < in.txt >> in.txt", "standard output is the same file as the input '-' (standard input)"},
        {"weighted --source led.txt in.txt >> led.txt",
         "standard output is the same file as the light source 'led.txt'"},
        {"import in.txt >> in.txt", "standard output is the same file as the input 'in.txt'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run = testfiles::RunProcess("/bin/sh", {"-c", batch + " " + c.line});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "absinhib-batch: " + c.error + "\n" + UsageHint);
        EXPECT_EQ(ReadFile("in.txt"), spectrum);
    }
    // Standard output to another file, or read from the input it does not write, is no match.
    const Outcome elsewhere = testfiles::RunProcess("/bin/sh", {"-c", batch + " table - < in.txt > out.tsv"});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
}
