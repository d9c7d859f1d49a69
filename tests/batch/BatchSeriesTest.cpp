// SPDX-License-Identifier: GPL-3.0-or-later
// absinhib-batch series run as a process, against the series library called on the same files.
#include "analysis/FloatEnv.h"
#include "import/ImportError.h"
#include "import/LightSource.h"
#include "import/SpectrumImport.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"
#include "tests/batch/BatchProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using batchtest::Outcome;
using batchtest::RunBatch;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

const std::string Led = std::string(ABSINHIB_EXAMPLES) + "/led-450nm.txt";
const std::string UsageHint = "Try 'absinhib-batch --help' for more information.\n";

// A kinetics export: the first row taken before the lamp was switched on, 5 s into the recording.
const std::string Kinetics = "Time (s),420,440,460,480,500\n"
                             "5,0.8,1.0,0.9,0.5,0.1\n"
                             "35,0.8,1.0,0.95,0.7,0.4\n"
                             "65,0.8,1.05,1.0,0.9,0.7\n"
                             "95,0.8,1.1,1.05,1.05,0.95\n";
const std::string Before = "nm\tA\n410\t0.8\n430\t1\n450\t0.95\n470\t0.7\n490\t0.3\n510\t0.05\n";

// The table the library gives for `request`, as the command writes it.
std::string Table(const SeriesRequest& request, const SeriesLight& light, char mark,
                  const std::optional<RegularGrid>& grid = std::nullopt) {
    SetupArithmetic();
    SeriesInput input = ReadSeriesInput(request, ReadFileBytes);
    const SeriesResult result =
        SeriesFigures(input.before, input.beforeName, std::move(input.series), grid, light);
    return SeriesTableText(result, light.source.has_value(), mark, "\r\n");
}

} // namespace

// The command writes the library's table, byte for byte: the before file's own series, a series file with
// a before file, several files with their times; at one wavelength or under a source; either mark.
TEST(BatchSeries, WritesTheTableOfTheLibrary) {
    TempDir dir("absinhib-batch-series");
    const std::string kinetics = dir / "kinetics.csv";
    const std::string before = dir / "before.txt";
    WriteFile(kinetics, Kinetics);
    WriteFile(before, Before);
    const LightSource led = ReadLightSourceFile(Led, {});

    struct Case {
        const char* name;
        std::vector<std::string> args;
        SeriesRequest request;
        Real atNm; // 0: under the LED
        char mark;
        std::string note; // a note on standard error
    };
    SeriesRequest own;
    own.beforePath = kinetics;
    SeriesRequest withBefore = own;
    withBefore.beforePath = before;
    withBefore.seriesPaths = {kinetics};
    withBefore.timeUnit = TimeUnit::Minute;
    SeriesRequest files = withBefore;
    files.seriesPaths = {kinetics, before};
    files.times = std::vector<GivenTime>{{"10", 10}, {"2.5", 2.5}};
    const Case cases[] = {
        {"own series at 445 nm",
         {"--at", "445", kinetics},
         own,
         445,
         '.',
         kinetics + ": note: times from the labels \"Time (s)\", in s"},
        {"own series under the LED, decimal comma",
         {"--source", Led, "--decimal-mark", ",", kinetics},
         own,
         0,
         ',',
         kinetics + ": note: times from the labels \"Time (s)\", in s"},
        // The series covers less than the before spectrum: the note names the spectrum that narrowed it.
        {"before and a series file",
         {"--at=460", "--time-unit", "min", before, kinetics},
         withBefore,
         460,
         '.',
         before +
             ": note: the spectra of the run share 420 to 500 nm of the before spectrum's 410 to 510 nm: " +
             kinetics +
             ": spectrum 1 starts at 420 nm and ends at 500 nm; the before spectrum's points outside are "
             "left "
             "out"},
        // The times in the files' order, their unit assumed: which file got which time.
        {"several files with --times",
         {"--source", Led, "--times", "10,2.5", before, kinetics, before},
         files,
         0,
         '.',
         kinetics + ": note: times as given, in s (assumed): kinetics.csv 10 s, before.txt 2.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"series"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunBatch(args);
        ASSERT_EQ(run.status, 0) << run.err;
        SeriesLight light;
        if (c.atNm == 0) {
            light.source = led.Spectrum();
        }
        light.atNm = c.atNm;
        EXPECT_EQ(run.out, Table(c.request, light, c.mark));
        EXPECT_NE(run.err.find(c.note + "\n"), std::string::npos) << run.err;
    }

    // The later rows are timed from the first one's label, which a note gives.
    const Outcome run = RunBatch({"series", "--at", "445", kinetics});
    EXPECT_NE(run.out.find("\r\n30\t"), std::string::npos);
    EXPECT_NE(run.out.find("\r\n90\t"), std::string::npos);
    EXPECT_NE(run.err.find(kinetics + ": note: the times are measured from the before spectrum's, 5 s"),
              std::string::npos);

    // A grid of the import's options, beside the source's own options.
    const Outcome gridded =
        RunBatch({"series", "--source", Led, "--source-x-unit", "nm", "--grid", "420:500:10", kinetics});
    ASSERT_EQ(gridded.status, 0) << gridded.err;
    SeriesLight ledLight;
    ledLight.source = led.Spectrum();
    EXPECT_EQ(gridded.out, Table(own, ledLight, '.', RegularGrid{420, 500, 10}));

    // -o writes the same bytes.
    const std::string out = dir / "series.tsv";
    ASSERT_EQ(RunBatch({"series", "--at", "445", kinetics, "-o", out}).status, 0);
    EXPECT_EQ(ReadFile(out), run.out);
}

// A run in which nothing changes: effect 1 and an effective time equal to the time, on every line.
TEST(BatchSeries, AnUnchangedSeriesKeepsItsTime) {
    TempDir dir("absinhib-batch-series");
    const std::string before = dir / "before.txt";
    WriteFile(before, Before);
    const Outcome run =
        RunBatch({"series", "--at", "450", "--times", "0,1.5,40", before, before, before, before});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t header = run.out.find("\r\n");
    ASSERT_NE(header, std::string::npos);
    std::vector<std::string> times;
    std::vector<std::string> effects;
    std::vector<std::string> effectiveTimes;
    for (std::size_t at = header + 2; at < run.out.size();) {
        const std::size_t end = run.out.find("\r\n", at);
        std::vector<std::string> fields;
        for (std::size_t from = at;;) {
            const std::size_t tab = run.out.find('\t', from);
            if (tab == std::string::npos || tab > end) {
                fields.push_back(run.out.substr(from, end - from));
                break;
            }
            fields.push_back(run.out.substr(from, tab - from));
            from = tab + 1;
        }
        ASSERT_EQ(fields.size(), 6U);
        EXPECT_EQ(fields[1], fields[2]); // the pigment keeps what it absorbed before
        times.push_back(fields[0]);
        effects.push_back(fields[4]);
        effectiveTimes.push_back(fields[5]);
        at = end + 2;
    }
    EXPECT_EQ(times, (std::vector<std::string>{"0", "1.5", "40"}));
    EXPECT_EQ(effects, (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(effectiveTimes, times);
}

// What cannot run: a usage error (exit 2) before anything is read, or a file's fault (exit 1) naming it;
// nothing written either way.
TEST(BatchSeries, RefusesWhatCannotRun) {
    TempDir dir("absinhib-batch-series");
    const std::string kinetics = dir / "kinetics.csv";
    const std::string labels = dir / "labels.csv";
    const std::string single = dir / "single.txt";
    WriteFile(kinetics, Kinetics);
    WriteFile(labels, "Sample,420,440,460\nBlank,0.1,0.1,0.1\nDark,0.2,0.2,0.2\n");
    WriteFile(single, Before);
    const std::string out = dir / "out.tsv";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"no light", {kinetics}, 2, "series needs a light source (--source FILE) or a wavelength (--at NM)"},
        {"both",
         {"--at", "450", "--source", Led, kinetics},
         2,
         "series takes a light source (--source) or a wavelength (--at), not both"},
        {"--at not a wavelength",
         {"--at", "0", kinetics},
         2,
         "--at takes a wavelength in nm above 0, with \".\" as decimal mark, not '0'"},
        {"--times not numbers",
         {"--at", "450", "--times", "0,a", kinetics},
         2,
         "--times takes numbers with \".\" as decimal mark, separated by commas, not '0,a'"},
        {"--time-unit",
         {"--at", "450", "--time-unit", "d", kinetics},
         2,
         "--time-unit takes s, min or h, not 'd'"},
        {"several files without times",
         {"--at", "450", kinetics, kinetics, kinetics},
         2,
         "a series of several files needs the time of each: --times T1,T2,..."},
        {"a time for each file",
         {"--at", "450", "--times", "1", kinetics, kinetics, kinetics},
         2,
         "--times gives 1 time for 2 series files"},
        {"a time for the before file too",
         {"--at", "450", "--times", "0,1,2", kinetics, kinetics, kinetics},
         2,
         "--times gives 3 times for 2 series files: the first file is the before spectrum, which takes no "
         "time (it is time 0)"},
        {"a spectrum of one series file",
         {"--at", "450", "--spectrum", "after:2", kinetics, kinetics},
         2,
         "every spectrum of the series is a time: --spectrum 'after:2' has no use without several series "
         "files"},
        {"photons without a source",
         {"--at", "450", "--photons", kinetics},
         2,
         "--photons and --power say what a light source gives: they need --source"},
        {"jobs", {"--at", "450", "-j", "2", kinetics}, 2, "unknown option '-j'"},
        {"output is an input",
         {"--at", "450", kinetics, "-o", kinetics},
         2,
         "output '" + kinetics + "' is the same file as the input '" + kinetics + "'"},
        {"labels that are not times",
         {"--at", "450", kinetics, labels, "-o", out},
         1,
         labels + ": spectrum 1: its label \"Blank\" is not a time; give the times with --times T1,T2,..."},
        {"times not for each spectrum",
         {"--at", "450", "--times", "1,2,3,4", kinetics, labels, "-o", out},
         1,
         labels + ": 4 times given for a series of 2 spectra\n"},
        {"a time for the before spectrum too",
         {"--at", "450", "--times", "0,1,2", kinetics, labels, "-o", out},
         1,
         labels + ": 3 times given for a series of 2 spectra: the first file, " + kinetics +
             ", is the before spectrum, which takes no time (it is time 0)\n"},
        {"only a spectrum at time 0",
         {"--at", "450", "--times", "0", kinetics, single, "-o", out},
         1,
         single +
             ": spectrum 1: the series holds only a spectrum at time 0, when irradiation starts: give the "
             "spectra taken during it\n"},
        {"the same time twice",
         {"--at", "450", "--times", "1,1", kinetics, labels, "-o", out},
         1,
         labels + ": spectrum 2: the time 1 is also the time of " + labels + ": spectrum 1"},
        {"a wavelength outside the range",
         {"--at", "600", kinetics, "-o", out},
         1,
         kinetics + ": the wavelength 600 nm lies outside the table's range, 420 to 500 nm"},
        {"a missing file", {"--at", "450", kinetics, dir / "none.csv", "-o", out}, 1, dir / "none.csv: "},
        {"a folder",
         {"--at", "450", kinetics, dir.path, "-o", out},
         1,
         dir.path + ": is a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"series"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunBatch(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        if (c.status == 2) {
            EXPECT_EQ(run.err, "absinhib-batch: " + c.error + "\n" + UsageHint);
        } else {
            // The error is the last line, after the notes of what was read.
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            EXPECT_EQ(run.err.back(), '\n');
        }
        EXPECT_EQ(ReadFile(out), "");
        EXPECT_EQ(ReadFile(kinetics), Kinetics);
    }
}

// A series whose absorbances fall (its files in the wrong order, a pigment used up) is written with a
// warning for each such time, exit 0; with --strict it fails and writes nothing.
TEST(BatchSeries, FallingAbsorbancesWarnOrFailWithStrict) {
    TempDir dir("absinhib-batch-series-falling");
    const std::string reversed = dir / "reversed.csv";
    WriteFile(reversed, "nm,0,30,60\n400,0.5,0.4,0.3\n450,0.2,0.0,0.1\n500,0.25,0.2,0.15\n");
    const std::string out = dir / "out.tsv";
    const Outcome warned = RunBatch({"series", "--at", "450", reversed, "-o", out});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_TRUE(warned.err.find(reversed +
                                ": time 30: warning: At below A0 at 1 point (at 450 nm); the pigment's "
                                "share at saturation, 46.0517019556599 %, exceeds the whole solution's, "
                                "0 %") != std::string::npos)
        << warned.err;
    EXPECT_TRUE(warned.err.find(reversed + ": time 60: warning: ") != std::string::npos) << warned.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove(out);

    const Outcome strict = RunBatch({"series", "--strict", "--at", "450", reversed, "-o", out});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(strict.err.find(reversed + ": time 30: At below A0") != std::string::npos) << strict.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // One wavelength where the pigment absorbs nothing before irradiation has no effect to compute.
    const std::string clear = dir / "clear.csv";
    WriteFile(clear, "nm,0,30\n400,0.5,0.6\n500,0,0.2\n");
    const Outcome none = RunBatch({"series", "--at", "500", clear});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.ends_with(clear +
                                   ": the pigment absorbs nothing at 500 nm before irradiation (A0 is 0): "
                                   "there is no effect to compute there\n"))
        << none.err;
}
