// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FigureChecks.h"
#include "analysis/Real.h"
#include "analysis/SourceWeighting.h"
#include "import/ImportError.h"
#include "import/ImportedSpectrum.h"
#include "import/SpectrumCombine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The effect over irradiation time: a series of spectra taken while the lamp is on, each compared with the
// spectrum before irradiation as the import compares the spectrum at saturation, weighed by a light source
// or taken at one wavelength, and the pigment's effective irradiation time.

// One spectrum of a series and the time it was taken at, as the file or the user gives it.
// A fault of the figures of one time of a series at one wavelength (PointFigureError): the spectrum's name
// and the time before the point's wavelength and problem.   "t30.csv: time 30: 598 nm: floating-point
// overflow"
class TimedFigureError : public ImportError {
  public:
    TimedFigureError(std::string_view name, std::string timeText, Real time, const PointFigureError& error)
        : ImportError(name, 0, "time " + timeText + ": " + error.Meaning()), timeText(std::move(timeText)),
          time(time), nm(error.Nm()) {}
    const std::string& TimeText() const { return timeText; }
    Real Time() const { return time; }
    Real Nm() const { return nm; }

  private:
    std::string timeText;
    Real time;
    Real nm;
};

struct TimedSpectrum {
    Real time = 0;
    std::string timeText; // the time as written in the file or on the command line, '.' its decimal mark
    std::string name;     // the spectrum as errors name it: "run.csv: spectrum 3"
    ImportedSpectrum spectrum;
};

// How each time's table is weighed: by a light source, or at one wavelength (nm).
struct SeriesLight {
    std::optional<SourceSpectrum> source;
    Real atNm = 0;
};

// The figures of one time, percentages 0 to 100. Time 0 added from the before spectrum has timeText "0".
struct SeriesLine {
    Real time = 0;
    std::string timeText;
    Real absorbedBefore = 0;
    Real pigment = 0;  // the share of the light the pigment absorbs at this time
    Real solution = 0; // the share the whole solution absorbs at this time
    Real effect = 0;   // pigment / absorbedBefore; 0 when absorbedBefore is 0
    // The trapezoid integral of effect over time from 0: how long the pigment alone would have been
    // irradiated to absorb the same light.
    Real effectiveTime = 0;
    Real outsidePercent = 0; // with a source: the share of its light outside the table's range
    // What its table gives that its figures cannot rest on: At below A0, absorbances slightly below 0
    // (inside the source's range, or at the one wavelength).
    TableDoubts doubts;
};

// The warning of a line (FigureWarning of its figures and doubts) and its note on noisy zeros, "" for
// none, numbers as the table writes them in `mark`.
std::string SeriesLineWarning(const SeriesLine& line, char mark);
std::string SeriesLineNote(const SeriesLine& line, char mark);

struct SeriesResult {
    std::vector<SeriesLine> lines; // in increasing time, time 0 first
    Real fromNm = 0;               // the range that every spectrum of the run covers
    Real toNm = 0;
    std::vector<std::string> notes;
};

// The figures of a series. Every time shares one grid: the before spectrum's wavelengths inside the range
// that the before spectrum and every spectrum of the series cover, or `grid` inside it; each time's table
// is the before spectrum combined with that time's spectrum on it (CombineSpectra), weighed by the source
// (WeighBySource) or taken at `light.atNm` (FiguresAtWavelength). Time 0 is the before spectrum itself
// (effect 1, or 0 when nothing is absorbed before) unless the series holds a spectrum at time 0. The
// series may come in any order. Throws ImportError naming the spectrum for a time below 0 or two spectra
// at one time, for a series without spectra, or when the spectra share no range; what CombineSpectra and
// the weighting throw.
//   before A0 = 1, series at 10 and 20 s both equal to it, at 400 nm -> times 0, 10, 20, effect 1 at each,
//   effective times 0, 10, 20
SeriesResult SeriesFigures(const ImportedSpectrum& before, std::string_view beforeName,
                           std::vector<TimedSpectrum> series, const std::optional<RegularGrid>& grid,
                           const SeriesLight& light);

// The figures of the table (wavelengths strictly increasing, A0, At) at one wavelength inside its range: a
// row's own values at a row's wavelength, else A0 and At linear between the two rows around it, and the
// shares computed from them (ResultRow::AbsorbedShares) as the weighting computes them. fromNm = toNm = nm.
// Throws WeightingError for a wavelength outside the table's range; the arithmetic's errors.
//   rows (400, 1, 0.5), (500, 1, 1) at 450 -> the shares of A0 = 1, At = 0.75
WeightedFigures FiguresAtWavelength(const std::vector<CombinedRow>& rows, Real nm);

// The header line of the series table, without a line end: "time", "absorbed_before_%", "pigment_%",
// "solution_%", "effect", "effective_time", and "outside_%" last when weighed by a source; TAB between.
std::string SeriesHeader(bool withSource);

// A line of the series table, without a line end: the time as given (its decimal mark made `mark`), then
// the figures as the results table writes numbers (NumberToText with `mark`), TAB between.
//   {time "10", 50, 25, 60, 0.5, 7.5}, no source, '.' -> "10\t50\t25\t60\t0.5\t7.5"
std::string SeriesLineText(const SeriesLine& line, bool withSource, char mark);

// The whole series table: SeriesHeader, then SeriesLineText of each line, `lineEnd` after each ("\r\n" in
// a file, "\n" on the clipboard).
std::string SeriesTableText(const SeriesResult& result, bool withSource, char mark, std::string_view lineEnd);
