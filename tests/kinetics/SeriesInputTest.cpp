// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a series and its times: from the labels of rows, y columns and JCAMP-DX blocks, from given times
// with one file per time, and from the later spectra of the before file.

#include "kinetics/SeriesInput.h"
#include "tests/import/ImportTestHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace importtest;

namespace {

const std::string Before = "nm,A\n400,1\n500,1\n600,1\n";

// The bytes of in-memory files by name.
std::function<std::string(const std::string&)> Files(std::map<std::string, std::string> files) {
    return [files = std::move(files)](const std::string& name) {
        const auto found = files.find(name);
        if (found == files.end()) {
            throw ImportError(name, 0, "no such test file");
        }
        return found->second;
    };
}

std::vector<std::string> TimeTexts(const SeriesInput& input) {
    std::vector<std::string> texts;
    for (const TimedSpectrum& timed : input.series) {
        texts.push_back(timed.timeText);
    }
    return texts;
}

bool HasNote(const SeriesInput& input, const std::string& part) {
    for (const SeriesNote& note : input.notes) {
        if (note.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string ErrorOf(const SeriesRequest& request, const std::map<std::string, std::string>& files) {
    try {
        ReadSeriesInput(request, Files(files));
    } catch (const ImportError& error) {
        return error.Message();
    }
    return "no error";
}

} // namespace

// One series file: every spectrum is a time, its time the label the layout gives it, with the unit its
// title states, else the user's, else seconds.
TEST(SeriesInput, TimesComeFromTheLabelsOfEachLayout) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<TimeUnit> userUnit;
        std::vector<std::string> times;
        TimeUnit unit;
    };
    const std::string jcamp = "##TITLE=run\n##JCAMP-DX=5.01\n##DATA TYPE=LINK\n##BLOCKS=2\n"
                              "##TITLE=0.5\n##JCAMP-DX=5.01\n##BLOCK_ID=1\n##XUNITS=NANOMETERS\n"
                              "##YUNITS=ABSORBANCE\n##XYPOINTS=(XY..XY)\n400,0.5 600,0.5\n##END=\n"
                              "##TITLE=2\n##JCAMP-DX=5.01\n##BLOCK_ID=2\n##XUNITS=NANOMETERS\n"
                              "##YUNITS=ABSORBANCE\n##XYPOINTS=(XY..XY)\n400,0.25 600,0.25\n##END=\n##END=\n";
    const Case cases[] = {
        // The field titled as a time, not the first label field; the file's decimal comma.
        {"rows, time field second",
         "Sample;Time (min);400;500;600\nA;0,5;1;1;1\nB;2;0,5;0,5;0,5\n",
         TimeUnit::Hour,
         {"0.5", "2"},
         TimeUnit::Minute},
        {"rows, only label field",
         "Scan,400,500,600\n10,1,1,1\n20,0.5,0.5,0.5\n",
         std::nullopt,
         {"10", "20"},
         TimeUnit::Second},
        {"y columns titled by times",
         "Wavelength (nm),30,60\n400,1,0.5\n500,1,0.5\n600,1,0.5\n",
         TimeUnit::Minute,
         {"30", "60"},
         TimeUnit::Minute},
        {"JCAMP-DX blocks", jcamp, TimeUnit::Hour, {"0.5", "2"}, TimeUnit::Hour},
        {"y columns titled by times and their unit",
         "nm;0 min;2,5 min\n400;1;0,5\n500;1;0,5\n600;1;0,5\n",
         TimeUnit::Hour,
         {"0", "2.5"},
         TimeUnit::Minute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesRequest request;
        request.beforePath = "before.csv";
        request.seriesPaths = {"run"};
        request.timeUnit = c.userUnit;
        const SeriesInput input = ReadSeriesInput(request, Files({{"before.csv", Before}, {"run", c.file}}));
        EXPECT_EQ(TimeTexts(input), c.times);
        EXPECT_EQ(input.unit, c.unit);
        ASSERT_EQ(input.series.size(), 2U);
        EXPECT_EQ(input.series[1].name, "run: spectrum 2");
        EXPECT_EQ(input.before.nm.size(), 3U);
        EXPECT_TRUE(HasNote(input, "times from the labels"));
    }
}

// Another axis beside the x is no time of the series.
TEST(SeriesInput, AnAxisBesideTheXIsNoSpectrumOfTheSeries) {
    SeriesRequest request;
    request.beforePath = "before.csv";
    request.seriesPaths = {"run"};
    const SeriesInput input = ReadSeriesInput(
        request, Files({{"before.csv", Before},
                        {"run", "nm,Wavenumbers [1/cm],30,60\n400,25000,1,0.5\n500,20000,1,0.5\n"}}));
    EXPECT_EQ(TimeTexts(input), (std::vector<std::string>{"30", "60"}));
}

// Without series files the before file's first spectrum starts the run, and the later ones are timed from
// it: 12.5 s less 2.5 s is written "10.0", not a binary neighbour.
TEST(SeriesInput, TheBeforeFilesLaterSpectraAreTimedFromItsFirst) {
    const std::string kinetics = "Time (s),400,500,600\n2.5,1,1,1\n12.5,0.9,0.9,0.9\n32.5,0.8,0.8,0.8\n";
    SeriesRequest request;
    request.beforePath = "kinetics.csv";
    const SeriesInput input = ReadSeriesInput(request, Files({{"kinetics.csv", kinetics}}));
    EXPECT_EQ(TimeTexts(input), (std::vector<std::string>{"10.0", "30.0"}));
    EXPECT_EQ(static_cast<double>(input.series[0].time), 10.0);
    EXPECT_EQ(static_cast<double>(input.before.absorbance[0]), 1.0);
    EXPECT_EQ(input.series[1].name, "kinetics.csv: spectrum 3");
    EXPECT_TRUE(HasNote(input, "measured from the before spectrum's, 2.5 s"));

    // Given times are the series' own, the before spectrum at 0; a later before spectrum by its label.
    request.times = std::vector<GivenTime>{{"1", 1}};
    request.beforeOptions.spectrum = Choice{2, {}};
    const SeriesInput chosen = ReadSeriesInput(request, Files({{"kinetics.csv", kinetics}}));
    EXPECT_EQ(TimeTexts(chosen), (std::vector<std::string>{"1"}));
    EXPECT_EQ(static_cast<double>(chosen.before.absorbance[0]), 0.9);
}

// A time less the before spectrum's is the exact decimal difference of the two labels, and holds the
// number its text says, as every time a label or --times gives: 2.55 less 2.5 is "0.05" and 0.05 in
// extended precision (not the double nearest to it), however many digits the labels have.
TEST(SeriesInput, ATimeFromTheBeforeSpectrumsIsTheNumberOfItsText) {
    const std::string kinetics = "Time (s),400,500,600\n2.5,1,1,1\n2.55,0.9,0.9,0.9\n"
                                 "100.000000000000000015,0.8,0.8,0.8\n3e1,0.7,0.7,0.7\n";
    SeriesRequest request;
    request.beforePath = "kinetics.csv";
    const SeriesInput input = ReadSeriesInput(request, Files({{"kinetics.csv", kinetics}}));
    EXPECT_EQ(TimeTexts(input), (std::vector<std::string>{"0.05", "97.500000000000000015", "27.5"}));
    for (const TimedSpectrum& timed : input.series) {
        SCOPED_TRACE(timed.timeText);
        const std::optional<Real> value = TimeFromText(timed.timeText);
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(SameBits(timed.time, *value));
    }

    // Earlier labels than the before spectrum's give times below 0, written with their sign.
    const std::string back = "Time (s),400,500,600\n10,1,1,1\n-2.25,0.9,0.9,0.9\n10.000,0.8,0.8,0.8\n";
    request.beforePath = "back.csv";
    EXPECT_EQ(TimeTexts(ReadSeriesInput(request, Files({{"back.csv", back}}))),
              (std::vector<std::string>{"-12.25", "0.000"}));
}

// Several files are one time each, by the given times in their order.
TEST(SeriesInput, SeveralFilesTakeTheGivenTimes) {
    SeriesRequest request;
    request.beforePath = "before.csv";
    request.seriesPaths = {"t60.csv", "t30.csv"};
    request.times = std::vector<GivenTime>{{"60", 60}, {"30", 30}};
    request.timeUnit = TimeUnit::Minute;
    const SeriesInput input =
        ReadSeriesInput(request, Files({{"before.csv", Before}, {"t60.csv", Before}, {"t30.csv", Before}}));
    EXPECT_EQ(TimeTexts(input), (std::vector<std::string>{"60", "30"}));
    EXPECT_EQ(input.series[0].name, "t60.csv");
    EXPECT_EQ(input.unit, TimeUnit::Minute);
    EXPECT_TRUE(HasNote(input, "times as given, in min"));
}

// The notes say where the times came from and their unit, "(assumed)" when nothing stated it; several
// files list which file got which time, in their order, so that a time given to the wrong file shows.
TEST(SeriesInput, NotesSayWhereTheTimesCameFrom) {
    const std::string minutes = "Time (min),400,500,600\n0.5,1,1,1\n2,0.5,0.5,0.5\n";
    const std::string plain = "Scan,400,500,600\n10,1,1,1\n20,0.5,0.5,0.5\n";
    const std::vector<GivenTime> mixed{{"0", 0}, {"30", 30}, {"60", 60}};
    struct Case {
        const char* name;
        std::vector<std::string> series;
        std::optional<std::vector<GivenTime>> times;
        std::optional<TimeUnit> unit;
        std::string note;
    };
    const Case cases[] = {
        {"several files, no unit",
         {"/run/t0.csv", "/run/t60.csv", "/run/t30.csv"},
         mixed,
         std::nullopt,
         "times as given, in s (assumed): t0.csv 0 s, t60.csv 30 s, t30.csv 60 s"},
        {"several files in minutes",
         {"/run/t0.csv", "/run/t30.csv"},
         std::vector<GivenTime>{{"0.5", 0.5}, {"1", 1}},
         TimeUnit::Minute,
         "times as given, in min: t0.csv 0.5 min, t30.csv 1 min"},
        {"labels titled with their unit",
         {"minutes.csv"},
         std::nullopt,
         TimeUnit::Hour,
         "times from the labels \"Time (min)\", in min"},
        {"labels with no unit",
         {"plain.csv"},
         std::nullopt,
         std::nullopt,
         "times from the labels \"Scan\", in s (assumed)"},
        {"labels with the user's unit",
         {"plain.csv"},
         std::nullopt,
         TimeUnit::Hour,
         "times from the labels \"Scan\", in h"},
        {"one file's given times",
         {"plain.csv"},
         std::vector<GivenTime>{{"1", 1}, {"2", 2}},
         std::nullopt,
         "times as given, in s (assumed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesRequest request;
        request.beforePath = "before.csv";
        request.seriesPaths = c.series;
        request.times = c.times;
        request.timeUnit = c.unit;
        const SeriesInput input = ReadSeriesInput(request, Files({{"before.csv", Before},
                                                                  {"/run/t0.csv", Before},
                                                                  {"/run/t30.csv", Before},
                                                                  {"/run/t60.csv", Before},
                                                                  {"minutes.csv", minutes},
                                                                  {"plain.csv", plain}}));
        ASSERT_FALSE(input.notes.empty());
        EXPECT_EQ(input.notes.back().text, c.note);
        EXPECT_EQ(input.notes.back().file, c.series.front());
    }
}

TEST(SeriesInput, ErrorsNameTheFileAndTheSpectrum) {
    const std::map<std::string, std::string> files{
        {"before.csv", Before},
        {"labels.csv", "Sample,400,500,600\nBlank,1,1,1\nDark,1,1,1\n"},
        {"two.csv", "Sample,Well,400,500,600\nA,1,1,1,1\nB,2,1,1,1\n"},
        {"one.csv", Before},
        {"units.csv", "nm,30 min,1 h\n400,1,1\n600,1,1\n"},
        {"kinetics.csv", "Time (s),400,500,600\n5,1,1,1\n35,0.9,0.9,0.9\n65,0.8,0.8,0.8\n"},
        {"still.csv", "Time (s),400,500,600\n5,1,1,1\n5,0.9,0.9,0.9\n"},
    };
    const std::vector<GivenTime> threeTimes{{"0", 0}, {"30", 30}, {"60", 60}};
    struct Case {
        const char* name;
        std::vector<std::string> series;
        std::optional<std::vector<GivenTime>> times;
        std::string error;
        std::string before = "before.csv";
    };
    const Case cases[] = {
        {"label not a time",
         {"labels.csv"},
         std::nullopt,
         "labels.csv: spectrum 1: its label \"Blank\" is not a time; give them with --times"},
        {"labels in two units",
         {"units.csv"},
         std::nullopt,
         "units.csv: spectrum 2: its label \"1 h\" is in h, an earlier label's in min"},
        {"no field titled as a time",
         {"two.csv"},
         std::nullopt,
         "two.csv: the spectra have 2 label fields and none is titled as a time; give them with --times"},
        {"several files without times",
         {"one.csv", "one.csv"},
         std::nullopt,
         "one.csv: a series of several files needs the time of each; give them with --times"},
        {"a count of times not the series'",
         {"labels.csv"},
         std::vector<GivenTime>{{"1", 1}},
         "labels.csv: 1 time given for a series of 2 spectra"},
        {"a before file without later spectra",
         {},
         std::nullopt,
         "before.csv: the file holds no spectrum after the before spectrum to make a series; give the "
         "series' files"},
        // The given times are the series' only: one too many counted the before spectrum.
        {"one time too many for a series file",
         {"labels.csv"},
         threeTimes,
         "labels.csv: 3 times given for a series of 2 spectra: the first file, before.csv, is the before "
         "spectrum, which takes no time (it is time 0)"},
        {"one time too many for several files",
         {"one.csv", "one.csv"},
         threeTimes,
         "one.csv: 3 times given for a series of 2 spectra: the first file, before.csv, is the before "
         "spectrum, which takes no time (it is time 0)"},
        {"one time too many for the before file's own",
         {},
         std::vector<GivenTime>{{"0", 0}, {"30", 30}, {"60", 60}},
         "kinetics.csv: 3 times given for a series of 2 spectra: its spectrum 1 is the before spectrum, "
         "which takes no time (it is time 0)",
         "kinetics.csv"},
        {"two times too many", {"one.csv"}, threeTimes, "one.csv: 3 times given for a series of 1 spectrum"},
        // Nothing happens between the start and its only time.
        {"only a spectrum at time 0, given",
         {"one.csv"},
         std::vector<GivenTime>{{"0", 0}},
         "one.csv: spectrum 1: the series holds only a spectrum at time 0, when irradiation starts: give the "
         "spectra taken during it"},
        {"only a spectrum at time 0, by the labels",
         {},
         std::nullopt,
         "still.csv: spectrum 2: the series holds only a spectrum at time 0, when irradiation starts: give "
         "the spectra taken during it",
         "still.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesRequest request;
        request.beforePath = c.before;
        request.seriesPaths = c.series;
        request.times = c.times;
        request.timesHint = "give them with --times";
        EXPECT_EQ(ErrorOf(request, files), c.error);
    }
}
