// SPDX-License-Identifier: GPL-3.0-or-later
#include "kinetics/SeriesFigures.h"

#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/ResultRow.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace {

// The before spectrum's points inside [from, to], with its gaps.
ImportedSpectrum Trimmed(const ImportedSpectrum& spectrum, Real from, Real to) {
    ImportedSpectrum trimmed;
    const auto first = std::lower_bound(spectrum.nm.begin(), spectrum.nm.end(), from);
    const auto last = std::upper_bound(first, spectrum.nm.end(), to);
    const auto begin = static_cast<std::size_t>(first - spectrum.nm.begin());
    const auto end = static_cast<std::size_t>(last - spectrum.nm.begin());
    trimmed.nm.assign(spectrum.nm.begin() + static_cast<std::ptrdiff_t>(begin),
                      spectrum.nm.begin() + static_cast<std::ptrdiff_t>(end));
    trimmed.absorbance.assign(spectrum.absorbance.begin() + static_cast<std::ptrdiff_t>(begin),
                              spectrum.absorbance.begin() + static_cast<std::ptrdiff_t>(end));
    trimmed.gaps = spectrum.gaps;
    return trimmed;
}

// The points of a spectrum from the last at or below `from` to the first at or above `to`, with its gaps:
// all that interpolation inside [from, to] reads.
ImportedSpectrum Around(const ImportedSpectrum& spectrum, Real from, Real to) {
    auto first = std::upper_bound(spectrum.nm.begin(), spectrum.nm.end(), from);
    if (first != spectrum.nm.begin()) {
        --first;
    }
    auto last = std::lower_bound(first, spectrum.nm.end(), to);
    if (last != spectrum.nm.end()) {
        ++last;
    }
    return Trimmed(spectrum, *first, *(last - 1));
}

// A table's three columns.
struct Columns {
    std::vector<Real> nm;
    std::vector<Real> a0;
    std::vector<Real> at;

    explicit Columns(const std::vector<CombinedRow>& rows)
        : nm(rows.size()), a0(rows.size()), at(rows.size()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            nm[i] = rows[i].nm;
            a0[i] = rows[i].absBefore;
            at[i] = rows[i].absAfter;
        }
    }
};

// A0 and At at `nm`, linear between the rows around it, for a wavelength inside the rows' range.
std::pair<Real, Real> AbsorbancesAt(const std::vector<CombinedRow>& rows, Real nm) {
    const auto above = std::lower_bound(rows.begin(), rows.end(), nm,
                                        [](const CombinedRow& row, Real x) { return row.nm < x; });
    Real a0 = above->absBefore;
    Real at = above->absAfter;
    if (above->nm != nm) {
        const CombinedRow& low = *(above - 1);
        const Real fraction = (nm - low.nm) / (above->nm - low.nm);
        a0 = low.absBefore + (above->absBefore - low.absBefore) * fraction;
        at = low.absAfter + (above->absAfter - low.absAfter) * fraction;
    }
    return {a0, at};
}

// The doubts of one time's table where its figures look: inside the source's range, or at the one
// wavelength (its absorbances as the figures take them there).
TableDoubts DoubtsOfTable(const std::vector<CombinedRow>& rows, const SeriesLight& light,
                          const WeightedFigures& figures) {
    if (light.source) {
        const Columns table(rows);
        return DoubtsOf(table.nm, table.a0, table.at, figures.fromNm, figures.toNm);
    }
    // The figures at the wavelength were made, so it lies inside the rows' range.
    const Real nm = light.atNm;
    const auto [a0, at] = AbsorbancesAt(rows, nm);
    const Real one[] = {nm};
    return DoubtsOf(one, std::span<const Real>(&a0, 1), std::span<const Real>(&at, 1), nm, nm);
}

// The figures of one time's table: at the wavelength, or under the source, by the weighing shared by the
// tables of the run when this one has its rows and A0 (as every table does unless a gap of its spectrum
// left rows out).
WeightedFigures Weigh(const std::vector<CombinedRow>& rows, const SeriesLight& light,
                      const std::optional<SharedWeighting>& shared) {
    if (!light.source) {
        return FiguresAtWavelength(rows, light.atNm);
    }
    const Columns table(rows);
    if (shared && shared->Fits(table.nm, table.a0)) {
        return shared->Weigh(table.at);
    }
    return WeighBySource(table.nm, table.a0, table.at, *light.source);
}

SeriesLine LineOf(Real time, std::string timeText, const WeightedFigures& figures) {
    SeriesLine line;
    line.time = time;
    line.timeText = std::move(timeText);
    line.absorbedBefore = figures.absorbedBefore;
    line.pigment = figures.pigmentAtSaturation;
    line.solution = figures.solutionAtSaturation;
    line.effect = figures.effect;
    line.outsidePercent = figures.outsidePercent;
    return line;
}

// The note on a range narrower than the before spectrum's: which spectrum narrowed each end (at least one
// did).
//   "the spectra of the run share 420 to 500 nm of the before spectrum's 410 to 510 nm: t60.csv starts at
//   420 nm, run.csv: spectrum 3 ends at 500 nm; the before spectrum's points outside are left out"
std::string NarrowedRangeNote(const ImportedSpectrum& before, Real from, Real to,
                              const TimedSpectrum* narrowsFrom, const TimedSpectrum* narrowsTo) {
    std::string note = "the spectra of the run share " + ValueText(from) + " to " + ValueText(to) +
                       " nm of the before spectrum's " + ValueText(before.nm.front()) + " to " +
                       ValueText(before.nm.back()) + " nm: ";
    if (narrowsFrom != nullptr) {
        note += narrowsFrom->name + " starts at " + ValueText(from) + " nm";
    }
    if (narrowsTo == narrowsFrom) {
        note += " and ends at " + ValueText(to) + " nm";
    } else if (narrowsTo != nullptr) {
        note += (narrowsFrom != nullptr ? ", " : "") + narrowsTo->name + " ends at " + ValueText(to) + " nm";
    }
    return note + "; the before spectrum's points outside are left out";
}

} // namespace

WeightedFigures FiguresAtWavelength(const std::vector<CombinedRow>& rows, Real nm) {
    if (rows.empty() || !(nm >= rows.front().nm && nm <= rows.back().nm)) {
        throw WeightingError(
            "the wavelength " + ValueText(nm) + " nm lies outside the table's range" +
            (rows.empty() ? std::string()
                          : ", " + ValueText(rows.front().nm) + " to " + ValueText(rows.back().nm) + " nm"));
    }
    const std::pair<Real, Real> absorbances = AbsorbancesAt(rows, nm);
    const Real a0 = absorbances.first;
    const Real at = absorbances.second;
    if (a0 == 0) {
        throw WeightingError("the pigment absorbs nothing at " + ValueText(nm) +
                             " nm before irradiation (A0 is 0): there is no effect to compute there");
    }
    const ResultRow::Shares shares = [&] {
        try {
            return ResultRow::AbsorbedShares(a0, at);
        } catch (const AppError& error) {
            throw PointFigureError(nm, error);
        }
    }();
    WeightedFigures figures;
    figures.fromNm = nm;
    figures.toNm = nm;
    figures.absorbedBefore = shares.absorbedBefore;
    figures.pigmentAtSaturation = shares.pigmentAtSaturation;
    figures.solutionAtSaturation = shares.solutionAtSaturation;
    figures.effect = shares.absorbedBefore != 0 ? shares.pigmentAtSaturation / shares.absorbedBefore : 0;
    return figures;
}

SeriesResult SeriesFigures(const ImportedSpectrum& before, std::string_view beforeName,
                           std::vector<TimedSpectrum> series, const std::optional<RegularGrid>& grid,
                           const SeriesLight& light) {
    if (series.empty()) {
        throw ImportError(beforeName, 0, "the series holds no spectrum");
    }
    std::stable_sort(series.begin(), series.end(),
                     [](const TimedSpectrum& a, const TimedSpectrum& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (!(series[i].time >= 0) || !std::isfinite(series[i].time)) {
            throw ImportError(series[i].name, 0,
                              "the time " + series[i].timeText + " is not a time from 0 up");
        }
        if (i > 0 && series[i].time == series[i - 1].time) {
            throw ImportError(series[i].name, 0,
                              "the time " + series[i].timeText + " is also the time of " +
                                  series[i - 1].name);
        }
    }
    SeriesResult result;
    Real from = before.nm.empty() ? 0 : before.nm.front();
    Real to = before.nm.empty() ? 0 : before.nm.back();
    // The spectra that set each end of the range, where it is narrower than the before spectrum's (the
    // earliest of several), for the note.
    const TimedSpectrum* narrowsFrom = nullptr;
    const TimedSpectrum* narrowsTo = nullptr;
    for (const TimedSpectrum& timed : series) {
        if (timed.spectrum.nm.empty()) {
            throw ImportError(timed.name, 0, "the spectrum holds no points");
        }
        if (timed.spectrum.nm.front() > from) {
            narrowsFrom = &timed;
        }
        if (timed.spectrum.nm.back() < to) {
            narrowsTo = &timed;
        }
        from = std::max(from, timed.spectrum.nm.front());
        to = std::min(to, timed.spectrum.nm.back());
    }
    if (before.nm.empty() || from > to) {
        throw ImportError(beforeName, 0, "the before spectrum and the series share no wavelength range");
    }
    result.fromNm = from;
    result.toNm = to;
    // The before spectrum's points in the range, without a copy when they are all of them.
    std::optional<ImportedSpectrum> trimmed;
    if (from > before.nm.front() || to < before.nm.back()) {
        trimmed = Trimmed(before, from, to);
    }
    const ImportedSpectrum& shared = trimmed ? *trimmed : before;
    if (shared.nm.empty()) {
        throw ImportError(beforeName, 0,
                          "the before spectrum has no point in the range the series shares, " +
                              ValueText(from) + " to " + ValueText(to) + " nm");
    }
    // On the before spectrum's own wavelengths, where it has no gap, the table of the before spectrum
    // against itself has its points for rows: wavelength, A0 and At its own. Where a time's spectrum has no
    // gap either, that time's table has the same wavelengths and A0, and only its At is made.
    const bool onShared = !grid && shared.gaps.empty();
    std::span<const Real> startNm = shared.nm;
    std::span<const Real> startA0 = shared.absorbance;
    std::optional<Columns> startColumns;
    std::optional<SharedWeighting> sharedWeighting;
    {
        // The before spectrum against itself: the run's grid and A0, which every time shares.
        CombinedSpectrum startTable = CombineSpectra(shared, shared, grid, beforeName, beforeName);
        result.notes = std::move(startTable.notes);
        if (narrowsFrom != nullptr || narrowsTo != nullptr) {
            result.notes.push_back(NarrowedRangeNote(before, from, to, narrowsFrom, narrowsTo));
        }
        if (!onShared) {
            startColumns.emplace(startTable.rows);
            startNm = startColumns->nm;
            startA0 = startColumns->a0;
        }
        const bool startLine = series.front().time != 0;
        std::optional<WeightedFigures> startFigures;
        if (!light.source && startLine) {
            startFigures = FiguresAtWavelength(startTable.rows, light.atNm);
        }
        // The rows are all read: their memory goes before the weighing takes its own.
        std::vector<CombinedRow>().swap(startTable.rows);
        if (light.source) {
            sharedWeighting.emplace(startNm, startA0, *light.source);
            if (startLine) {
                // On the before spectrum's wavelengths the start table's At is its A0, the spectrum's own.
                startFigures = sharedWeighting->Weigh(startColumns ? std::span<const Real>(startColumns->at)
                                                                   : shared.absorbance);
            }
        }
        if (startFigures) {
            SeriesLine line = LineOf(0, "0", *startFigures);
            // Nothing has changed yet: the pigment absorbs what it absorbed before.
            line.pigment = line.absorbedBefore;
            line.effect = line.absorbedBefore != 0 ? 1 : 0;
            result.lines.push_back(std::move(line));
        }
    }
    // The times are independent of each other: each is combined and weighed on any thread, and the lines
    // follow in time order. An error is that of the earliest time that fails.
    std::vector<WeightedFigures> figures(series.size());
    std::vector<TableDoubts> doubts(series.size());
    // At one wavelength a time's figures read only the two rows around it: on the before spectrum's own
    // wavelengths, and where no gap could remove a row, each time combines just those, so that the cost
    // does not grow with the spectra's length. The rows, and so the figures, are those of the whole table.
    const bool nearOnly = !light.source && !grid && shared.gaps.empty() && light.atNm >= shared.nm.front() &&
                          light.atNm <= shared.nm.back();
    const ImportedSpectrum sharedNear =
        nearOnly ? Around(shared, light.atNm, light.atNm) : ImportedSpectrum();
    RunInAnyOrder(series.size(), ChunkThreads(), SetupArithmetic, [&](std::size_t i) {
        const TimedSpectrum& timed = series[i];
        try {
            if (light.source && onShared && timed.spectrum.gaps.empty()) {
                // The table's wavelengths and A0 are the start table's: the shared weighing fits it.
                const std::vector<Real> at = AbsorbancesOn(timed.spectrum, shared.nm, timed.name);
                figures[i] = sharedWeighting->Weigh(at);
                doubts[i] = DoubtsOf(shared.nm, shared.absorbance, at, figures[i].fromNm, figures[i].toNm);
                return;
            }
            const bool near = nearOnly && timed.spectrum.gaps.empty();
            const std::vector<CombinedRow> rows =
                near ? CombineSpectra(sharedNear,
                                      Around(timed.spectrum, sharedNear.nm.front(), sharedNear.nm.back()),
                                      grid, beforeName, timed.name)
                           .rows
                     : CombineSpectra(shared, timed.spectrum, grid, beforeName, timed.name).rows;
            figures[i] = Weigh(rows, light, sharedWeighting);
            doubts[i] = DoubtsOfTable(rows, light, figures[i]);
        } catch (const PointFigureError& error) {
            // The time and the wavelength where the figures failed.
            throw TimedFigureError(timed.name, timed.timeText, timed.time, error);
        }
    });
    for (std::size_t i = 0; i < series.size(); ++i) {
        result.lines.push_back(LineOf(series[i].time, std::move(series[i].timeText), figures[i]));
        result.lines.back().doubts = doubts[i];
    }
    for (std::size_t i = 1; i < result.lines.size(); ++i) {
        const SeriesLine& previous = result.lines[i - 1];
        SeriesLine& line = result.lines[i];
        // Halved before it is multiplied, so that a step near the number type's largest time does not
        // overflow; halving is exact, so the value is the same wherever neither order overflows.
        line.effectiveTime =
            previous.effectiveTime + (line.time - previous.time) / 2 * (previous.effect + line.effect);
    }
    return result;
}

namespace {

WeightedFigures FiguresOfLine(const SeriesLine& line) {
    WeightedFigures figures;
    figures.absorbedBefore = line.absorbedBefore;
    figures.pigmentAtSaturation = line.pigment;
    figures.solutionAtSaturation = line.solution;
    figures.effect = line.effect;
    return figures;
}

} // namespace

std::string SeriesLineWarning(const SeriesLine& line, char mark) {
    return FigureWarning(FiguresOfLine(line), line.doubts, mark);
}

std::string SeriesLineNote(const SeriesLine& line, char mark) {
    return NoisyZeroNote(line.doubts, mark);
}

std::string SeriesHeader(bool withSource) {
    std::string header = "time\tabsorbed_before_%\tpigment_%\tsolution_%\teffect\teffective_time";
    if (withSource) {
        header += "\toutside_%";
    }
    return header;
}

std::string SeriesLineText(const SeriesLine& line, bool withSource, char mark) {
    std::string text = line.timeText;
    std::replace(text.begin(), text.end(), '.', mark);
    for (const Real value :
         {line.absorbedBefore, line.pigment, line.solution, line.effect, line.effectiveTime}) {
        text += '\t';
        text += NumberToText(value, mark);
    }
    if (withSource) {
        text += '\t';
        text += NumberToText(line.outsidePercent, mark);
    }
    return text;
}

std::string SeriesTableText(const SeriesResult& result, bool withSource, char mark,
                            std::string_view lineEnd) {
    std::string text = SeriesHeader(withSource);
    text += lineEnd;
    for (const SeriesLine& line : result.lines) {
        text += SeriesLineText(line, withSource, mark);
        text += lineEnd;
    }
    return text;
}
