// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumCombine.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"
#include "analysis/PowersOfTen.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/PointStorage.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

std::string Range(Real from, Real to) {
    return ValueText(from) + " to " + ValueText(to) + " nm";
}

std::string GridText(const RegularGrid& grid) {
    return ValueText(grid.from) + ":" + ValueText(grid.to) + ":" + ValueText(grid.step);
}

// The absorbances of one spectrum at grid wavelengths that never decrease and lie within its range.
class SpectrumCursor {
  public:
    SpectrumCursor(const ImportedSpectrum& spectrum, std::string_view fileName)
        : nm(spectrum.nm), absorbance(spectrum.absorbance), fileName(fileName),
          acrossGap(GapsBetweenPoints(spectrum)) {}

    // Starts the cursor at `wavelength` (within the spectrum's range) rather than at its first point.
    void Seek(Real wavelength) {
        const auto above = std::upper_bound(nm.begin(), nm.end(), wavelength);
        next = above == nm.begin() ? 0 : static_cast<std::size_t>(above - nm.begin()) - 1;
    }

    // Nothing for a wavelength between two points with a gap between them: no value was measured there.
    std::optional<Real> At(Real wavelength) {
        while (next + 1 < nm.size() && nm[next + 1] <= wavelength) {
            ++next;
        }
        if (nm[next] == wavelength) {
            return absorbance[next];
        }
        if (!acrossGap.empty() && acrossGap[next]) {
            return std::nullopt;
        }
        // nm[next] < wavelength < nm[next + 1]: the point on the line through the two neighbours.
        const Real x0 = nm[next];
        const Real x1 = nm[next + 1];
        const Real y0 = absorbance[next];
        const Real y1 = absorbance[next + 1];
        // The checked helpers give these same numbers when every step is finite; they are called only to
        // tell what went wrong when a step is not.
        const Real quickFraction = (wavelength - x0) / (x1 - x0);
        const Real quickValue = y0 + (y1 - y0) * quickFraction;
        if (std::isfinite(quickFraction) && std::isfinite((y1 - y0) * quickFraction) &&
            std::isfinite(quickValue)) [[likely]] {
            return quickValue;
        }
        try {
            const Real fraction = CheckedDiv(wavelength - x0, x1 - x0);
            const Real value = y0 + CheckedMul(y1 - y0, fraction);
            if (!std::isfinite(value)) {
                throw OverflowError();
            }
            return value;
        } catch (const AppError& error) {
            throw ImportError(fileName, 0,
                              "the absorbance between " + ValueText(x0) + " and " + ValueText(x1) +
                                  " nm at " + ValueText(wavelength) + " nm: " + error.Meaning());
        }
    }

  private:
    // For each point, whether the stretch up to the next point meets one of the spectrum's gaps; empty for a
    // spectrum without gaps.
    static std::vector<bool> GapsBetweenPoints(const ImportedSpectrum& spectrum) {
        std::vector<bool> across;
        if (spectrum.gaps.empty()) {
            return across;
        }
        const std::vector<Real>& nm = spectrum.nm;
        across.assign(nm.size(), false);
        for (const auto& [low, high] : spectrum.gaps) {
            // The stretches (nm[i], nm[i + 1]) that overlap (low, high).
            auto i = static_cast<std::size_t>(std::upper_bound(nm.begin(), nm.end(), low) - nm.begin());
            i = i == 0 ? 0 : i - 1;
            for (; i + 1 < nm.size() && nm[i] < high; ++i) {
                if (nm[i + 1] > low) {
                    across[i] = true;
                }
            }
        }
        return across;
    }

    const std::vector<Real>& nm;
    const std::vector<Real>& absorbance;
    std::string_view fileName;
    std::vector<bool> acrossGap;
    std::size_t next = 0; // the last point at or below the wavelength asked last
};

std::size_t CountOutside(const std::vector<Real>& nm, Real from, Real to) {
    const auto first = std::lower_bound(nm.begin(), nm.end(), from);
    const auto last = std::upper_bound(first, nm.end(), to);
    return nm.size() - static_cast<std::size_t>(last - first);
}

// A wavelength that the table shows as a whole number of nm: save_results compares the table's texts
// (fifteen digits) with initial_nm + k x nm_interval, so 400.0000000000000001 counts as whole.
bool ShowsWholeNanometre(Real nm) {
    char text[MaxNumberTextLength];
    const int length = NumberToText(nm, text, '.');
    for (int i = 0; i < length; ++i) {
        if (text[i] == '.' || (text[i] == 'E' && i + 1 < length && text[i + 1] == '-')) {
            return false;
        }
    }
    return true;
}

// The points FROM + k x STEP of a regular grid, each from FROM, STEP and k alone, so that the rounding of
// one point never passes to the next as it would in a running sum. A grid typed in decimals gets its
// decimal points: when FROM and STEP are the extended numbers nearest to F / 10^d and S / 10^d for
// integers F and S (d = 0 .. 18, the least that fits both), point k is the number nearest to
// (F + k S) / 10^d, with one rounding, so that 200:800:0.1 has its point 200.7 at the number nearest to
// 200.7 (200 + 7 x 0.1 in extended arithmetic is one unit above it) and the spectrum file shows "200.7".
// Other grids get FROM + k x STEP in extended arithmetic.
class GridPoints {
  public:
    explicit GridPoints(const RegularGrid& grid) : grid(grid) {
        // Every scaled integer of the grid, up to TO, below 2^63: exact in 64-bit integers and as reals.
        constexpr Real limit = 0x1p63L;
        for (int d = 0; d <= 18; ++d) {
            const Real scale = PowersOfTen[d];
            if (std::fabs(grid.from * scale) + std::fabs(grid.to * scale) + grid.step * scale >= limit) {
                break;
            }
            const auto from = static_cast<std::int64_t>(std::nearbyint(grid.from * scale));
            const auto step = static_cast<std::int64_t>(std::nearbyint(grid.step * scale));
            if (step > 0 && static_cast<Real>(from) / scale == grid.from &&
                static_cast<Real>(step) / scale == grid.step) {
                decimals = d;
                scaledFrom = from;
                scaledStep = step;
                return;
            }
        }
    }

    // Point k, for k up to the last point at or below TO and one beyond.
    Real At(std::int64_t k) const {
        if (decimals < 0) {
            return grid.from + static_cast<Real>(k) * grid.step;
        }
        return static_cast<Real>(scaledFrom + k * scaledStep) / PowersOfTen[decimals];
    }

  private:
    RegularGrid grid;
    int decimals = -1; // d, or -1 for a grid that is not decimal
    std::int64_t scaledFrom = 0;
    std::int64_t scaledStep = 0;
};

void AddNotes(CombinedSpectrum& combined, const std::optional<RegularGrid>& grid) {
    if (combined.beforeOutside != 0 || combined.afterOutside != 0) {
        std::string parts;
        if (combined.beforeOutside != 0) {
            parts = CountText(combined.beforeOutside, "point", "points") + " of the before spectrum";
        }
        if (combined.afterOutside != 0) {
            parts += (parts.empty() ? "" : " and ") + CountText(combined.afterOutside, "point", "points") +
                     " of the after spectrum";
        }
        const bool one = combined.beforeOutside + combined.afterOutside == 1;
        combined.notes.push_back("the spectra share " + Range(combined.sharedFrom, combined.sharedTo) +
                                 "; outside it, " + parts + (one ? " is" : " are") + " left out");
    }
    if (combined.gridOutside != 0) {
        const bool one = combined.gridOutside == 1;
        combined.notes.push_back(CountText(combined.gridOutside, "point", "points") + " of the grid " +
                                 GridText(*grid) +
                                 (one ? " lies outside the shared range and is left out"
                                      : " lie outside the shared range and are left out"));
    }
    for (const auto& [count, which] :
         {std::pair{combined.beforeAcrossGap, "before"}, std::pair{combined.afterAcrossGap, "after"}}) {
        if (count != 0) {
            combined.notes.push_back(CountText(count, "wavelength", "wavelengths") +
                                     (count == 1 ? " lies" : " lie") + " across a point of the " + which +
                                     " spectrum that has no value, and " + (count == 1 ? "is" : "are") +
                                     " left out: nothing is interpolated across it");
        }
    }
    if (std::none_of(combined.rows.begin(), combined.rows.end(),
                     [](const CombinedRow& row) { return ShowsWholeNanometre(row.nm); })) {
        combined.notes.emplace_back(
            "the wavelengths are not whole nanometres: save_results will find no rows; "
            "a regular grid (--grid FROM:TO:STEP) gives whole-nm rows");
    }
}

} // namespace

std::vector<Real> AbsorbancesOn(const ImportedSpectrum& spectrum, std::span<const Real> nm,
                                std::string_view name) {
    return WithOutOfMemoryError([&] {
        // The chunks and cursors of CombineSpectra's rows without gaps, for their At alone.
        std::vector<Real> absorbances(nm.size());
        constexpr std::size_t ChunkRows = 1 << 16;
        RunInAnyOrder((nm.size() + ChunkRows - 1) / ChunkRows, ChunkThreads(), SetupArithmetic,
                      [&](std::size_t chunk) {
                          SpectrumCursor cursor(spectrum, name);
                          const std::size_t begin = chunk * ChunkRows;
                          const std::size_t end = std::min(begin + ChunkRows, nm.size());
                          cursor.Seek(nm[begin]);
                          for (std::size_t i = begin; i < end; ++i) {
                              absorbances[i] = *cursor.At(nm[i]);
                          }
                      });
        return absorbances;
    });
}

std::string RegularGridProblem(const RegularGrid& grid) {
    if (!std::isfinite(grid.from) || !std::isfinite(grid.to) || !std::isfinite(grid.step)) {
        return "the grid's FROM, TO and STEP must be finite numbers";
    }
    if (!(grid.step > 0)) {
        return "the grid step must be above 0";
    }
    if (grid.from > grid.to) {
        return "the grid's FROM must not lie above its TO";
    }
    // (TO - FROM) / STEP is the index of the last point, give or take the rounding of the points.
    const Real span = grid.to - grid.from;
    if (!std::isfinite(span) || span / grid.step >= static_cast<Real>(MaxRegularGridPoints)) {
        return "the grid has more than " + std::to_string(MaxRegularGridPoints) + " points";
    }
    return {};
}

std::optional<RegularGrid> RegularGridFromText(std::string_view text) {
    Real values[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':');
        // Two colons, no more: the last field is the rest.
        if ((colon == std::string_view::npos) != (i == 2) ||
            ReadFieldNumber(text.substr(0, colon), '.', values[i]) != FieldNumber::Number) {
            return std::nullopt;
        }
        text.remove_prefix(i < 2 ? colon + 1 : text.size());
    }
    const RegularGrid grid{values[0], values[1], values[2]};
    if (!RegularGridProblem(grid).empty()) {
        return std::nullopt;
    }
    return grid;
}

CombinedSpectrum CombineSpectra(const ImportedSpectrum& before, const ImportedSpectrum& after,
                                const std::optional<RegularGrid>& grid, std::string_view beforeName,
                                std::string_view afterName) {
    for (const auto& [spectrum, name] : {std::pair{&before, beforeName}, std::pair{&after, afterName}}) {
        if (spectrum->nm.empty()) {
            throw ImportError(name, 0, "the spectrum holds no points");
        }
    }
    CombinedSpectrum combined;
    const Real from = std::max(before.nm.front(), after.nm.front());
    const Real to = std::min(before.nm.back(), after.nm.back());
    if (from > to) {
        throw ImportError(beforeName, 0,
                          "no wavelength range is shared with " + std::string(afterName) +
                              ": the before spectrum covers " + Range(before.nm.front(), before.nm.back()) +
                              ", the after spectrum " + Range(after.nm.front(), after.nm.back()));
    }
    combined.sharedFrom = from;
    combined.sharedTo = to;
    combined.beforeOutside = CountOutside(before.nm, from, to);
    combined.afterOutside = CountOutside(after.nm, from, to);

    WithOutOfMemoryError([&] {
        SpectrumCursor beforeCursor(before, beforeName);
        SpectrumCursor afterCursor(after, afterName);
        const auto addRow = [&](Real nm) {
            const std::optional<Real> absBefore = beforeCursor.At(nm);
            const std::optional<Real> absAfter = afterCursor.At(nm);
            if (absBefore && absAfter) {
                combined.rows.push_back({nm, *absBefore, *absAfter});
                return;
            }
            ++(absBefore ? combined.afterAcrossGap : combined.beforeAcrossGap);
        };
        if (!grid) {
            // In large pages: a million rows fill 48 MB, whose first writes in small pages cost more than
            // the combining.
            ReservePoints(combined.rows, before.nm.size() - combined.beforeOutside);
            if (before.gaps.empty() && after.gaps.empty()) {
                // Every wavelength of the before spectrum in the shared range gives a row: its own absorbance
                // and the after spectrum's there, in chunks on the idle cores, each with its own cursor.
                const auto first = static_cast<std::size_t>(
                    std::lower_bound(before.nm.begin(), before.nm.end(), from) - before.nm.begin());
                combined.rows.resize(before.nm.size() - combined.beforeOutside);
                constexpr std::size_t ChunkRows = 1 << 16;
                RunInAnyOrder((combined.rows.size() + ChunkRows - 1) / ChunkRows, ChunkThreads(),
                              SetupArithmetic, [&](std::size_t chunk) {
                                  SpectrumCursor cursor(after, afterName);
                                  const std::size_t begin = chunk * ChunkRows;
                                  const std::size_t end = std::min(begin + ChunkRows, combined.rows.size());
                                  cursor.Seek(before.nm[first + begin]);
                                  for (std::size_t i = begin; i < end; ++i) {
                                      const Real nm = before.nm[first + i];
                                      combined.rows[i] = {nm, before.absorbance[first + i], *cursor.At(nm)};
                                  }
                              });
            } else {
                for (const Real nm : before.nm) {
                    if (nm >= from && nm <= to) {
                        addRow(nm);
                    }
                }
            }
        } else {
            if (const std::string problem = RegularGridProblem(*grid); !problem.empty()) {
                throw ImportError(beforeName, 0, problem);
            }
            const GridPoints points(*grid);
            Real previous = 0;
            for (std::int64_t k = 0;; ++k) {
                const Real nm = points.At(k);
                if (nm > grid->to) {
                    break;
                }
                if (k > 0 && !(nm > previous)) {
                    throw ImportError(beforeName, 0,
                                      "the grid step " + ValueText(grid->step) +
                                          " is too small to tell its points apart near " + ValueText(nm) +
                                          " nm");
                }
                previous = nm;
                if (nm >= from && nm <= to) {
                    addRow(nm);
                } else {
                    ++combined.gridOutside;
                }
            }
            if (combined.rows.empty() && combined.beforeAcrossGap + combined.afterAcrossGap == 0) {
                throw ImportError(beforeName, 0,
                                  "no point of the grid " + GridText(*grid) +
                                      " lies in the range the spectra share, " + Range(from, to));
            }
        }
        if (combined.rows.empty() && combined.beforeAcrossGap + combined.afterAcrossGap != 0) {
            throw ImportError(beforeName, 0,
                              "every wavelength the spectra share lies across a point without a value");
        }
        AddNotes(combined, grid);
    });
    return combined;
}
