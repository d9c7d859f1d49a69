// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"
#include "analysis/SourceWeighting.h"
#include "import/ImportFields.h"
#include "import/LightSource.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// What File > Import series... has read and computed, apart from its widgets: the fields as typed, read
// into a series request, the series that request reads, the light that weighs each time and the figures.

// Where the light that weighs each time comes from.
enum class SeriesLightKind { WindowSource, SourceFile, Wavelength };

// What the dialog's fields say, as typed.
struct SeriesFieldTexts {
    std::string beforePath;
    // One file that holds the series, several of one spectrum each, or none: the before file's later
    // spectra. Blank entries are passed over.
    std::vector<std::string> seriesPaths;
    std::string times;    // "0,30,60", '.' the mark; empty: from the spectra's labels
    std::string timeUnit; // "s", "min" or "h", for labels that state none and for typed times; empty: s
    ImportFieldTexts beforeFields;
    ImportFieldTexts seriesFields;
    std::string grid; // FROM:TO:STEP in nm; empty: the before spectrum's wavelengths
    SeriesLightKind light = SeriesLightKind::Wavelength;
    std::string sourcePath; // with SourceFile
    std::string atNm;       // with Wavelength
};

// The fields that can be wrong by themselves, before any file is read.
enum class SeriesField { Times, TimeUnit, BeforeFields, SeriesFields, Grid, SourcePath, AtNm };

// A field of the series dialog that cannot be read: which one (and which of a panel's import fields, for
// the before or series fields), and the line that says why.
class SeriesFieldError : public std::runtime_error {
  public:
    SeriesFieldError(SeriesField field, const std::string& message,
                     std::optional<ImportField> importField = std::nullopt)
        : std::runtime_error(message), field(field), importField(importField) {}
    SeriesField Field() const { return field; }
    std::optional<ImportField> PanelField() const { return importField; }

  private:
    SeriesField field;
    std::optional<ImportField> importField;
};

// The series request that `fields` describe (the grid and the light aside), its times hint naming the
// dialog's times field. Throws SeriesFieldError for the first field that cannot be read: the times, the
// unit, the before file's import fields, the series' import fields (whose message is the FieldError's).
//   {beforePath "b.csv", seriesPaths {"", "r.csv"}, times "0, 30"} -> seriesPaths {"r.csv"}, times
//     {"0", 0}, {"30", 30}
//   {times "0,,30"} -> SeriesFieldError(Times) "Times takes numbers with '.' as their mark, separated by
//     commas (0,30,60), not '0,,30'"
SeriesRequest SeriesRequestFromFields(const SeriesFieldTexts& fields);

// What each time's figures cannot rest on, as the Series window shows it: "time 30: " and the time's
// SeriesLineWarning, its figures and wavelengths to 6 significant digits (ShownValue); none for a run of the
// usual kind.
std::vector<std::string> SeriesWarnings(const SeriesResult& result, char mark);

// The wavelength of the "at wavelength" field: a finite number above 0 with '.' as its mark, blanks
// around it allowed. Throws SeriesFieldError(AtNm) otherwise.
//   "436" -> 436   " 365.5 " -> 365.5   "" "0" "4,5" -> SeriesFieldError "The wavelength takes a number of
//   nm above 0, not '4,5'"
Real WavelengthFromField(const std::string& text);

// Why the series table cannot be written to `chosen`, or "" when it can: it must not lead to the before
// file or a series file, however it is spelled (SameFile).
//   before "/d/b.csv", chosen "/d/./b.csv" -> "/d/./b.csv: this is the file before irradiation, which the
//   series reads; choose another name"
std::string SeriesTableRefusal(const SeriesRequest& request, const std::string& chosen);

class SeriesSession {
  public:
    SeriesSession() = default;
    // `light` views the session's own source.
    SeriesSession(const SeriesSession&) = delete;
    SeriesSession& operator=(const SeriesSession&) = delete;

    // The plot window's light source when it has one, offered as SeriesLightKind::WindowSource, and the
    // name of its file.
    std::optional<LightSource> windowSource;
    std::string windowSourceName;

    // What Update found. The first field that cannot be read, and which one: a field of the request or the
    // grid leaves everything unread, one of the light leaves only the light and the figures.
    std::string fieldProblem;
    std::optional<SeriesField> wrongField;
    std::optional<ImportField> wrongPanelField; // with BeforeFields and SeriesFields: which of the panel's
    // The request the fields say, the series it reads, or why it cannot be read. Each problem below names
    // the file it concerns first, and for one of several series files its time ("t60.csv: time 60 s: ").
    std::optional<SeriesRequest> request;
    std::optional<SeriesInput> input;
    std::string readProblem;
    // The light of the figures (its source views `usedSource`), the notes of a source file, or why there
    // is none.
    std::optional<SeriesLight> light;
    std::optional<LightSource> usedSource;
    std::vector<std::string> lightNotes;
    std::string lightProblem;
    // The figures, or why there are none (empty when the series or the light failed).
    std::optional<SeriesResult> result;
    std::string figuresProblem;

    // Reads the fields, the files they name (ReadSeriesInput with ReadFileBytes; the source file with the
    // import's default options, as the plot window reads one) and computes the figures (SeriesFigures).
    // Clears what was found before. Faults go into the problems above, never out.
    //   {times "0,x"} -> fieldProblem "Times takes ...", wrongField Times, no request
    //   {light WindowSource} without windowSource -> lightProblem "The plot window has no light source: ..."
    void Update(const SeriesFieldTexts& fields);

    // Whether the figures are weighed by a source (the table then has the outside_% column).
    bool WithSource() const { return light && light->source.has_value(); }

    // What the figures are for, as the Series window names them: "under" the source's file name, or "at"
    // the wavelength; "" without a light.
    //   source file "/d/led-450nm.txt" -> "under led-450nm.txt"   at 450 -> "at 450 nm"
    //   the plot window's source, windowSourceName "lamp.txt" -> "under lamp.txt"
    const std::string& LightText() const { return lightText; }

    // What was read, one line each, for the dialog: the before spectrum, then each time of the series with
    // its spectrum's points and range, numbers as messages write them (ValueText).
    //   "before: b.csv: 3 points, 400 to 600 nm", "30 s: r.csv: spectrum 1: 3 points, 400 to 600 nm"
    std::vector<std::string> DetectedLines() const;

    // The notes of the files, each "FILE: note", then the light's and the figures' notes.
    std::vector<std::string> NoteLines() const;

    // Every problem found, in the order the dialog reads them (the series' fields, the files, the light's
    // fields, the light, the figures), each followed by its English meaning as the error box gives it
    // (ErrorMeaningLine: none for a reader of Japanese, or for a message that is English already).
    //   a missing series file at 90 s, English reader -> {"/d/t90.csv: time 90 s: ファイルが見つかりません",
    //     "/d/t90.csv: time 90 s: File not found."}; a reader of Japanese -> the first line alone
    std::vector<std::string> ProblemLines(bool readsJapanese) const;

  private:
    // A failure: where it happened ("FILE: ", "FILE: time 60 s: ", or "") and what DescribeFailure says of
    // it, after that.
    struct Failure {
        std::string where;
        FailureText text;
    };

    // Reads the light the fields choose into `light`, or says why there is none.
    void ReadLight(const SeriesFieldTexts& fields);
    // Keeps `error`, of `file` ("": of none) at `time` ("time 60 s: " or ""), as a failure, and its message
    // led by both in `problem`; a message that names the file itself has it once.
    static void Keep(const std::exception& error, const std::string& file, const std::string& time,
                     Failure& failure, std::string& problem);

    std::string lightText;
    Failure readFailure;
    Failure lightFailure;
    Failure figuresFailure;
};
