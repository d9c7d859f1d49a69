// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The times of a series of spectra, as the spectra's labels or the user give them. Times are kept as
// written and never converted: the unit only names them.

enum class TimeUnit { Second, Minute, Hour };

// The unit's name as --time-unit takes it and the notes give it: "s", "min", "h".
std::string_view TimeUnitName(TimeUnit unit);

// The times' unit as a note names it: its name, and "(assumed)" after it when neither the files nor the
// user stated it, as a note names an assumed wavelength unit.
//   (Minute, false) -> "min"   (Second, true) -> "s (assumed)"
std::string TimeUnitNote(TimeUnit unit, bool assumed);

// --time-unit's names, in any case: "s", "min", "h"; nothing for another.
//   "MIN" -> Minute   "d" -> nothing
std::optional<TimeUnit> TimeUnitFromName(std::string_view name);

// Whether a label field's title names a time: one of its words (letters and digits, in any case) is
// "time", "t" or "zeit".
//   "Time (s)" -> true   "Time-WL" -> true   "t/min" -> true   "Sample ID" -> false
bool TitleNamesATime(std::string_view title);

// The unit a title states, by a word of it: s, sec, second(s); min, minute(s); h, hr, hour(s). Nothing when
// it states none, or more than one.
//   "Time (s)" -> Second   "t/min" -> Minute   "Time [hours]" -> Hour   "Time-WL" -> nothing
std::optional<TimeUnit> TimeUnitFromTitle(std::string_view title);

// A time as a label or the command line writes it: a number with "." as its mark, blanks around it
// allowed; nothing for any other text.
//   "60" -> 60   " 1.5e1 " -> 15   "1,5" -> nothing   "t = 5" -> nothing
std::optional<Real> TimeFromText(std::string_view text);

// A time as a spectrum's label writes it: a number with '.' as its mark, alone or followed by a unit of time
// (one of TimeUnitFromTitle's spellings), blanks around and between allowed; the text is the number's.
// Nothing for any other text.
//   "30" -> {"30", 30, no unit}   "30 s" -> {"30", 30, Second}   "0.5min" -> {"0.5", 0.5, Minute}
//   "30 nm" -> nothing   "t = 5" -> nothing
struct LabelTime {
    std::string text;
    Real value = 0;
    std::optional<TimeUnit> unit;
};
std::optional<LabelTime> TimeFromLabel(std::string_view label);

// The times of --times: numbers with "." as their mark, separated by commas, each kept with its text;
// nothing when one is not a number or the list is empty.
//   "0,30,60" -> {"0", 0}, {"30", 30}, {"60", 60}   "0,,60" -> nothing
struct GivenTime {
    std::string text;
    Real value = 0;
};
std::optional<std::vector<GivenTime>> TimesFromList(std::string_view list);

// Which file got which time, for a note: each file's name (the last part of its path) and its time with
// the unit, in the files' order, ", " between; as many files as times.
//   {"/d/t0.csv", "t60.csv"}, {"0", "30"}, "s" -> "t0.csv 0 s, t60.csv 30 s"
std::string FileTimesText(const std::vector<std::string>& files, const std::vector<GivenTime>& times,
                          std::string_view unit);
