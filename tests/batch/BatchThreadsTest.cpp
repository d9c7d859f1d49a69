// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's inputs and rows on threads that cannot all be started, run in this process.
#include "analysis/OrderedChunks.h"
#include "batch/BatchArguments.h"
#include "batch/BatchRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ThreadStarters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;
using threadstarters::NoThreadLeft;
using threadstarters::OneThreadOnly;
using threadstarters::ScopedThreadStarter;
using threadstarters::startsLeft;

// Runs the batch command inside the test process, where its way of starting threads can be
// replaced, and compares the result when threads can be started with the results when only one or
// none can. RunWith puts a starter in force, runs the command and gathers exit status, error text
// and output files into this struct. The test takes the null starter first, because that outcome
// is the expected value for the two runs after it. Each run writes into a folder of its own, so a
// file left by one run cannot pass for another's.
struct BatchOutcome {
    int status = 0;
    std::string errors;
    std::vector<std::string> outputs;
};

// RunBatch with `args` and `starter` starting its threads; the outputs are the files `names` in `folder`.
BatchOutcome RunWith(ThreadStarter starter, const BatchArguments& args, const std::string& folder,
                     const std::vector<std::string>& names) {
    // The error lines go to a nameless temporary file that can be read back through the same
    // stream and is gone once closed.
    std::FILE* errors = std::tmpfile();
    const int nowhere = ::open("/dev/null", O_WRONLY);
    BatchOutcome run;
    {
        // The inner block limits the starter to the RunBatch call; the results are read after
        // `chosen` has been destroyed.
        const ScopedThreadStarter chosen(starter);
        // This count lives outside the function, so it is set again for each run and not left as
        // the previous run had it.
        startsLeft = 1;
        run.status = RunBatch(args, nowhere, errors);
    }
    ::close(nowhere);
    // After writing, the stream stands at its end, and C asks for a repositioning between writing
    // and reading.
    std::rewind(errors);
    // `c` is an int so that EOF stays distinct from the byte 0xFF; the error lines hold UTF-8
    // text.
    for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) {
        run.errors += static_cast<char>(c);
    }
    std::fclose(errors);
    for (const std::string& name : names) {
        run.outputs.push_back(ReadFile(folder + "/" + name));
    }
    return run;
}

} // namespace

// Several inputs (one failing) and one long input, with every thread, with one thread fewer than asked for,
// and with none at all: the same files, the same error lines, and the thread count as it was before.
TEST(BatchThreads, SameOutputWhenThreadsCannotBeStarted) {
    TempDir dir("absinhib-batch-threads");
    std::string longSpectrum;
    for (int k = 0; k < 40000; ++k) {
        char line[64];
        // Row k = 12345 is "423.45", "0.381", "8.25". The fixed ".25" keeps the last column, the
        // divisor, above 0 even where k % 13 is 0.
        std::snprintf(line, sizeof line, "%d.%02d\t0.%d\t%d.25\r\n", 300 + k / 100, k % 100, k % 997, k % 13);
        longSpectrum += line;
    }
    WriteFile(dir / "long.txt", longSpectrum);
    WriteFile(dir / "zero_divide.txt", "400\t0.5\t1\r\n410\t0.5\t0\r\n");
    const std::string sample = std::string(ABSINHIB_EXAMPLES) + "/spectrum.txt";
    const std::string data = ABSINHIB_TEST_DATA;

    const struct {
        const char* label;
        std::vector<std::string> inputs;
        // Only the inputs that succeed have a name here; zero_divide.txt fails and is covered by
        // the error text.
        std::vector<std::string> outputs;
    } batches[] = {
        {"several inputs",
         {data + "/crlf.txt", dir / "zero_divide.txt", sample, data + "/lf_only.txt"},
         {"crlf.tsv", "spectrum.tsv", "lf_only.tsv"}},
        {"one long input", {dir / "long.txt"}, {"long.tsv"}},
    };
    const unsigned threadsBefore = ChunkThreads();
    for (const auto& batch : batches) {
        // Declared outside the starter loop, so the first run's outcome is still there for the
        // later two.
        BatchOutcome expected;
        for (const auto& [label, starter] : {std::pair{"every thread", ThreadStarter{nullptr}},
                                             {"one thread", OneThreadOnly},
                                             {"no thread", NoThreadLeft}}) {
            SCOPED_TRACE(std::string(batch.label) + ", " + label);
            const std::string out = dir / (std::string(batch.label) + " " + label);
            BatchArguments args;
            args.command = BatchArguments::Command::Table;
            args.inputs = batch.inputs;
            args.output = out + "/";
            args.jobs = 3;
            const BatchOutcome run = RunWith(starter, args, out, batch.outputs);
            EXPECT_EQ(ChunkThreads(), threadsBefore);
            if (starter == nullptr) {
                expected = run;
                // The batch of four holds the failing zero_divide.txt and so ends with 1; the
                // single long input ends with 0.
                EXPECT_EQ(run.status, batch.inputs.size() > 1 ? 1 : 0);
                for (const std::string& output : run.outputs) {
                    // Two empty outputs would compare equal, so the reference run has to prove
                    // that it wrote something.
                    EXPECT_FALSE(output.empty());
                }
                continue;
            }
            EXPECT_EQ(run.status, expected.status);
            EXPECT_EQ(run.errors, expected.errors);
            // Compared inside EXPECT_TRUE so that a difference does not print tables of 40000
            // rows.
            EXPECT_TRUE(run.outputs == expected.outputs) << "the outputs differ";
        }
    }
}
