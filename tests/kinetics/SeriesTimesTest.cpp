// SPDX-License-Identifier: GPL-3.0-or-later
// The times of a series: titles that name a time and its unit, labels and lists of times.

#include "kinetics/SeriesTimes.h"
#include "analysis/FloatEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Naming a time and stating a unit are checked separately, because a title can do the first
// without the second: "Time-WL" is a time whose unit is nullopt.
TEST(SeriesTimes, TitlesNameATimeAndItsUnit) {
    struct Case {
        const char* title;
        bool time;
        std::optional<TimeUnit> unit;
    };
    // A lone "t" before "/min" counts as a time, but "Temperature" and "Timestamp" do not, so a
    // match on leading letters would fail here. "time (s or min)" states two units, and neither is
    // picked.
    const Case cases[] = {
        {"Time (s)", true, TimeUnit::Second},   {"Time-WL", true, std::nullopt},
        {"t/min", true, TimeUnit::Minute},      {"Time [hours]", true, TimeUnit::Hour},
        {"Zeit (Sec)", true, TimeUnit::Second}, {"Sample ID", false, std::nullopt},
        {"Temperature", false, std::nullopt},   {"time (s or min)", true, std::nullopt},
        {"Timestamp", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TitleNamesATime(c.title), c.time);
        EXPECT_EQ(TimeUnitFromTitle(c.title), c.unit);
    }
    // Unlike a title, a unit name must match as a whole: case is ignored, but the trailing blank
    // in "s " makes it no unit.
    EXPECT_EQ(TimeUnitFromName("MIN"), TimeUnit::Minute);
    EXPECT_EQ(TimeUnitFromName("h"), TimeUnit::Hour);
    EXPECT_EQ(TimeUnitFromName("d"), std::nullopt);
    EXPECT_EQ(TimeUnitFromName("s "), std::nullopt);
    EXPECT_EQ(TimeUnitName(TimeUnit::Minute), "min");
}

TEST(SeriesTimes, NotesNameTheUnitAndWhichFileGotWhichTime) {
    EXPECT_EQ(TimeUnitNote(TimeUnit::Minute, false), "min");
    EXPECT_EQ(TimeUnitNote(TimeUnit::Second, true), "s (assumed)");
    struct Case {
        std::vector<std::string> files;
        std::vector<GivenTime> times;
        std::string text;
    };
    // Files and times pair by position, never by name: t60.csv stands second and so gets 30.
    // Directories are dropped, and a time keeps its written form, "1.5e1" rather than 15.
    const Case cases[] = {
        {{"/d/t0.csv", "t60.csv", "../t30.csv"},
         {{"0", 0}, {"30", 30}, {"60", 60}},
         "t0.csv 0 s, t60.csv 30 s, t30.csv 60 s"},
        {{"a.jdx"}, {{"1.5e1", 15}}, "a.jdx 1.5e1 s"},
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FileTimesText(c.files, c.times, "s"), c.text);
    }
}

TEST(SeriesTimes, LabelsAndListsAreNumbersWithAPoint) {
    SetupArithmetic();
    EXPECT_EQ(TimeFromText("60"), Real{60});
    EXPECT_EQ(TimeFromText(" 1.5e1 "), Real{15});
    // A decimal comma is refused, as the comma separates entries in TimesFromList.
    EXPECT_EQ(TimeFromText("1,5"), std::nullopt);
    EXPECT_EQ(TimeFromText("t = 5"), std::nullopt);
    EXPECT_EQ(TimeFromText(""), std::nullopt);

    const auto times = TimesFromList("0, 30,1.5e2");
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 3U);
    EXPECT_EQ((*times)[1].text, "30");
    EXPECT_EQ((*times)[2].text, "1.5e2");
    EXPECT_EQ((*times)[2].value, Real{150});
    // One bad entry rejects the whole list; "0,30," fails on the empty entry after its last comma.
    for (const char* bad : {"", "0,,60", "0,30,", "1;2", "a,b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TimesFromList(bad));
    }
}

// A label may carry its unit after the number.
TEST(SeriesTimes, LabelsWithTheirUnit) {
    SetupArithmetic();
    struct Case {
        const char* label;
        const char* text; // nullptr: not a time
        double value;
        std::optional<TimeUnit> unit;
    };
    // The unit may follow with or without a blank, in either case. An unknown one, as in "30 nm",
    // rejects the label instead of leaving a bare 30.
    const Case cases[] = {
        {" 30 ", "30", 30, std::nullopt},         {"30 s", "30", 30, TimeUnit::Second},
        {"0.5min", "0.5", 0.5, TimeUnit::Minute}, {"2 Hours", "2", 2, TimeUnit::Hour},
        {"1e3", "1e3", 1000, std::nullopt},       {"30 nm", nullptr, 0, std::nullopt},
        {"t = 5", nullptr, 0, std::nullopt},      {"s", nullptr, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<LabelTime> time = TimeFromLabel(c.label);
        // This must be an ASSERT: it ends the test on a mismatch, so c.text is not null when
        // compared below.
        ASSERT_EQ(time.has_value(), c.text != nullptr);
        if (time) {
            EXPECT_EQ(time->text, c.text);
            EXPECT_EQ(static_cast<double>(time->value), c.value);
            EXPECT_EQ(time->unit, c.unit);
        }
    }
}
