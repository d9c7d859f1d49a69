// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"
#include "analysis/Real.h"
#include "analysis/SpectrumReader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The results table weighted by a light source: what share of the source's photons the solution absorbs
// before irradiation and at saturation, and the effect for that source.

// A fault of the weighting itself (ranges that do not meet, a source that emits nothing there, a
// wavelength the table gives twice): one English sentence, which Message() and Meaning() both give.
class WeightingError : public AppError {
  public:
    explicit WeightingError(std::string problem) : problem(std::move(problem)) {}
    std::string Message() const override { return problem; }
    std::string Meaning() const override { return problem; }

  private:
    std::string problem;
};

// A fault of the arithmetic at one point of the figures (a value beyond the extended range, from
// absorbances far outside what instruments report): the error, with the point's wavelength before its
// meaning.   (598, OverflowError) -> Meaning() "598 nm: " + the overflow's meaning; Message() the
// overflow's message
class PointFigureError : public AppError {
  public:
    PointFigureError(Real nm, const AppError& error);
    std::string Message() const override { return message; }
    std::string Meaning() const override { return meaning; }
    Real Nm() const { return nm; }
    // The meaning without the wavelength.
    const std::string& Problem() const { return problem; }

  private:
    Real nm;
    std::string message;
    std::string meaning;
    std::string problem;
};

// A light source: relative spectral photon flux per nm at strictly increasing wavelengths (nm), every
// value 0 or above; both spans the same length.
struct SourceSpectrum {
    std::span<const Real> nm;
    std::span<const Real> flux;
};

// The figures of one table under one source. Percentages are 0 to 100 for a table of the usual kind.
struct WeightedFigures {
    Real fromNm = 0; // the overlap of the table's and the source's ranges
    Real toNm = 0;
    Real absorbedBefore = 0;       // the photons the pigment absorbs before irradiation, percent
    Real pigmentAtSaturation = 0;  // the photons the pigment absorbs at saturation, percent
    Real solutionAtSaturation = 0; // the photons the whole solution absorbs at saturation, percent
    Real effect = 0;               // pigmentAtSaturation / absorbedBefore; 0 when absorbedBefore is 0
    Real outsidePercent = 0;       // the share of the source's photons outside the table's range
};

// Weighs the table's rows (wavelength, A0, At; any order, each row one whose arithmetic ResultRow::Check
// passes) by the source:
//   - from = the larger of the two first wavelengths, to = the smaller of the two last; the points are the
//     wavelengths of both inside [from, to];
//   - q at a point is the source's value there, or linear between its two neighbouring points; the table at
//     a point is a row's own values (ResultRow::Values) at a row's wavelength, else those of A0 and At
//     linear between the two neighbouring rows;
//   - each figure is the trapezoid rule's integral of q times column 7 (absorbedBefore), 8
//     (pigmentAtSaturation) or 6 (solutionAtSaturation) over the integral of q; the table's values are not
//     computed where q is 0;
//   - outsidePercent = 100 x (the source's integral over all its points - its integral over [from, to]) /
//     the former, both on the source's own points.
// Throws WeightingError when the ranges do not overlap over more than one wavelength, when q is 0
// everywhere in [from, to] (both say both ranges), or when the table gives one wavelength twice with other
// absorbances; the table's arithmetic errors at an interpolated point (ZeroDivideError, ...).
//   rows 400, 500 nm with A0 = At = 1, flux 1 at 300 and 600 nm -> from 400, to 500, absorbedBefore =
//   pigmentAtSaturation = solutionAtSaturation = column 7 of (400, 1, 1), effect 1, outsidePercent 66.67
WeightedFigures WeighBySource(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at,
                              const SourceSpectrum& source);

// The weighing of many tables that share their wavelengths and A0 under one source, as the times of an
// irradiation series do: what depends on those alone (the points of the union, q and A0 at each, the
// share absorbed before) is worked out once, and each table adds only its At. Weigh(at) gives what
// WeighBySource(nm, a0, at, source) gives, to the bit. The object views the rows' wavelengths and A0 as it
// views the source's values, without a copy of them: all must outlive it.
class SharedWeighting {
  public:
    // `nm` strictly increasing (std::invalid_argument otherwise), `a0` as long. Throws what WeighBySource
    // throws for any table of these rows: no overlap, no source value above 0 there, the arithmetic of A0.
    SharedWeighting(std::span<const Real> nm, std::span<const Real> a0, const SourceSpectrum& source);

    // Whether a table has these wavelengths and this A0, bit for bit.
    bool Fits(std::span<const Real> tableNm, std::span<const Real> tableA0) const;

    // The figures of the table with these rows and `at` (as long as nm). Throws the arithmetic's errors at
    // a point, as WeighBySource does.
    WeightedFigures Weigh(std::span<const Real> at) const;

  private:
    struct Point {
        Real x;
        Real q;
        Real a0;       // A0 at x
        Real fraction; // where x lies between the rows row - 1 and row, when not at a row
        Real qBefore;  // q times the share absorbed before
        std::uint32_t row;
        bool atRow;
    };
    std::span<const Real> nm;
    std::span<const Real> a0;
    SourceSpectrum source;
    Real from = 0;
    Real to = 0;
    Real outsidePercent = 0;
    // The points of each chunk of rows, as WeighBySource sums them.
    std::vector<std::vector<Point>> chunks;
};

// The same for the rows 1 to LineCount of a spectrum read by the open command.
WeightedFigures WeighBySource(const SpectrumData& table, const SourceSpectrum& source);

// The eight names of a line of figures: "file", "from_nm", "to_nm", "absorbed_before_%",
// "pigment_at_saturation_%", "solution_at_saturation_%", "effect", "outside_%".
std::span<const std::string_view> WeightedFigureNames();

// The names joined by TAB, without a line end.
std::string WeightedFiguresHeader();

// `file`, then the seven figures in that order as the results table writes numbers (NumberToText with
// `mark`), joined by TAB, without a line end.
//   ("a.txt", {400, 500, 50, 25, 60, 0.5, 0}, '.') -> "a.txt\t400\t500\t50\t25\t60\t0.5\t0"
std::string WeightedFiguresLine(std::string_view file, const WeightedFigures& figures, char mark);

// An outside share above this many percent deserves a warning.
inline constexpr Real OutsideWarningPercent = 1;

// The warning for an outside share above OutsideWarningPercent, else "".
//   outsidePercent 12.5, from 300, to 700 -> "12.5 % of the source's photons fall outside the table's
//   range: the figures count only those from 300 to 700 nm"
std::string OutsideWarning(const WeightedFigures& figures, char mark);
