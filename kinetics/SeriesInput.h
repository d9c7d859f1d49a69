// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesTimes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading a series of spectra taken during irradiation and their times: from one file that holds them all,
// from one file per time, or from the later spectra of the before file itself.

// The times of some spectra of one file as their labels give them.
struct LabelTimes {
    std::vector<GivenTime> times; // one for each spectrum asked for, the text with '.' as its mark
    std::optional<TimeUnit> unit; // the unit the label field's title states
    std::string fieldTitle;       // "" when the labels are the spectra's titles
};

// The times of the spectra `numbers` (from 1, as ImportedSpectrum::spectrum numbers them) of a file, from
// their labels: `detected` holds the file's titles and label fields (the first spectrum a reader gives).
// The label field whose title names a time (TitleNamesATime) is read, else the only label field: a file in
// rows has the header's label fields, another layout its spectra's titles alone. Each label is a number,
// with '.' or the file's decimal mark (kept as '.' in the text), alone or with a unit of time ("30 s",
// TimeFromLabel): the unit is the title's or the labels', one for all. Throws ImportError naming `fileName`
// and the spectrum whose label is not a time, or when no field can be chosen; the message ends with `hint`,
// what the user can do about it.
//   rows "Sample,Time (min),400,..." labels {"A", "0,5"}, {"B", "1"} with decimal comma, numbers {1, 2}
//     -> times {"0.5", 0.5}, {"1", 1}, unit Minute, field "Time (min)"
//   y columns titled "30", "60", numbers {1, 2} -> times 30, 60, no unit, field ""
//   y columns titled "0 min", "2.5 min" -> times 0, 2.5, unit Minute
//   a title "Blank" -> ImportError "a.csv: spectrum 1: its label \"Blank\" is not a time; " + hint
LabelTimes TimesFromLabels(const ImportedSpectrum& detected, const std::vector<std::size_t>& numbers,
                           std::string_view fileName, std::string_view hint);

// What a series is read from.
struct SeriesRequest {
    std::string beforePath;
    // One file that holds the series, several of one spectrum each, or none: the before file's spectra
    // after the before spectrum are the series.
    std::vector<std::string> seriesPaths;
    // The reading of the before spectrum (with no series files, its choice of spectrum says which is the
    // before spectrum) and of the series' spectra (their choice of spectrum is passed over but for a file
    // of one time).
    ImportOptions beforeOptions;
    ImportOptions seriesOptions;
    // The series' times in its order; unset, from the labels (one file only).
    std::optional<std::vector<GivenTime>> times;
    // The unit of times whose labels state none, and of given times; unset, seconds.
    std::optional<TimeUnit> timeUnit;
    // What the user can do when the times cannot be read, ending the message: "give them with --times".
    std::string timesHint;
};

// A note for the user about one of the files read.
struct SeriesNote {
    std::string file;
    std::string text;
};

// A series as read, ready for SeriesFigures.
struct SeriesInput {
    ImportedSpectrum before;
    std::string beforeName;
    std::vector<TimedSpectrum> series; // in the files' order
    TimeUnit unit = TimeUnit::Second;
    // The notes of the readers (one of each text for a file's spectra), then where the times came from,
    // their unit and, for the before file's own series, the time subtracted from the labels.
    std::vector<SeriesNote> notes;
};

// Reads the series that `request` names, each file's bytes from `readBytes` (ReadFileBytes, or standard
// input for "-"). Every spectrum of one series file is a time, named "FILE: spectrum N"; each of several
// files is one time, named by its path, and their times must be given. Without series files, the before
// file's spectrum that beforeOptions choose (the first with points) is the before spectrum and the start
// of the run: the later ones are the series, their times from the labels less the before spectrum's
// label time (given times are taken as they are). Throws ImportError: a fault of a file; a count of given
// times other than the series'; several files without times; a before file without later spectra; what
// TimesFromLabels throws. Throws what readBytes throws.
//   before.csv + run.csv (rows "Time (s)" 30, 60) -> before, series {30 "run.csv: spectrum 1"}, {60 ...}
//   kinetics.csv alone (rows "Time (s)" 5, 35, 65) -> before = row 1, series {30, row 2}, {60, row 3}, a note
SeriesInput ReadSeriesInput(const SeriesRequest& request,
                            const std::function<std::string(const std::string&)>& readBytes);
