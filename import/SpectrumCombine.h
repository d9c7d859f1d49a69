// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportedSpectrum.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Combining the spectrum before irradiation and the spectrum at saturation into the rows of one spectrum
// file: one wavelength grid, both absorbances on it.

// A regular wavelength grid in nm: the points FROM + k x STEP, k = 0, 1, 2, ..., up to TO.
struct RegularGrid {
    Real from = 0;
    Real to = 0;
    Real step = 0;
};

// The most points a regular grid may have, shared range or not: far beyond any instrument, short of a
// mistyped step filling the memory.
inline constexpr std::int64_t MaxRegularGridPoints = 10000000;

// What is wrong with a grid, one English phrase, or "" when nothing is: FROM, TO and STEP finite, STEP
// above 0, FROM not above TO, at most MaxRegularGridPoints points.
//   {400, 700, 1} -> ""   {400, 700, 0} -> "the grid step must be above 0"
std::string RegularGridProblem(const RegularGrid& grid);

// Reads "FROM:TO:STEP": three numbers with "." as decimal mark, blanks allowed around each. Nothing when
// the text is not that, or when RegularGridProblem finds fault with the grid.
//   "400:700:0.5" -> {400, 700, 0.5}   " 400 : 700 : 1 " -> {400, 700, 1}   "400:700" -> nothing
//   "700:400:1" -> nothing
std::optional<RegularGrid> RegularGridFromText(std::string_view text);

// One line of the spectrum file.
struct CombinedRow {
    Real nm;
    Real absBefore;
    Real absAfter;
};

struct CombinedSpectrum {
    // In strictly increasing wavelength.
    std::vector<CombinedRow> rows;
    // What the user should know, in English, one phrase each: points left out, wavelengths that
    // save_results cannot pick.
    std::vector<std::string> notes;
    // The wavelength range both spectra cover, in nm.
    Real sharedFrom = 0;
    Real sharedTo = 0;
    // Points left out for lying outside the shared range: of the before and after spectra (each spectrum's
    // own points, whatever the grid), and of the regular grid (0 without one).
    std::size_t beforeOutside = 0;
    std::size_t afterOutside = 0;
    std::size_t gridOutside = 0;
    // Wavelengths left out because the before or the after spectrum has a gap there (a point without a
    // value between two that have one): nothing is interpolated across it.
    std::size_t beforeAcrossGap = 0;
    std::size_t afterAcrossGap = 0;
};

// Puts the spectrum before irradiation and the spectrum at saturation on one grid: the before spectrum's
// own wavelengths inside the range both spectra cover, or, when `grid` is given, its points FROM + k x STEP
// inside that range. Each grid point is computed from FROM, STEP and k alone (no running sum); a grid of
// decimals (FROM and STEP with at most 18 decimals) has the extended numbers nearest to its decimal points,
// others FROM + k x STEP in extended arithmetic. At a grid wavelength a spectrum measured gives its value
// unchanged; between two of its points it gives the value on the straight line through them; nothing is
// extrapolated, nor interpolated across a gap of the spectrum (ImportedSpectrum::gaps): a wavelength inside
// one that the spectrum did not measure is left out, with a note. Spectra measured at the same wavelengths
// thus pass through bit for bit. Both spectra must
// keep ImportedSpectrum's order (strictly increasing wavelength).
//
// Notes: the points left out, and, when no wavelength of the rows shows as a whole number of nm in the
// table, that save_results will find no rows.
//
// Throws ImportError naming `beforeName` when the spectra share no wavelength (the message gives both
// ranges and `afterName`), when the grid is faulty (RegularGridProblem), has no point in the shared range
// or a step too small to tell its points apart; naming the spectrum's file when it holds no point or when
// an interpolated absorbance leaves the extended range. OutOfMemoryError when the rows do not fit in memory.
//   before nm {400, 401, 402} A {1, 2, 3}, after nm {399.5, 401.5, 403.5} A {10, 20, 50}
//     -> rows {400, 1, 12.5}, {401, 2, 17.5}, {402, 3, 27.5}; note "the spectra share 400 to 402 nm;
//        outside it, 2 points of the after spectrum are left out"
//   the same with grid {399, 403, 0.5} -> rows at 400, 400.5, 401, 401.5 and 402 (400.5: 1.5 and 15), and
//     the note "4 points of the grid 399:403:0.5 lie outside the shared range and are left out"
CombinedSpectrum CombineSpectra(const ImportedSpectrum& before, const ImportedSpectrum& after,
                                const std::optional<RegularGrid>& grid, std::string_view beforeName,
                                std::string_view afterName);

// The absorbances that CombineSpectra gives `spectrum` as the after spectrum on the increasing wavelengths
// `nm`, each inside its range, when neither spectrum has gaps: its own value at a wavelength it measured,
// else the value on the line through its two neighbours. What an irradiation series needs of each time's
// table, whose wavelengths and A0 are the before spectrum's: its At alone, a third of the rows. Throws
// ImportError naming `name` as CombineSpectra does when an interpolated absorbance leaves the extended
// range (the first such wavelength), OutOfMemoryError.
//   nm {399.5, 401.5, 403.5} A {10, 20, 50} on {400, 401, 402} -> {12.5, 17.5, 27.5}
std::vector<Real> AbsorbancesOn(const ImportedSpectrum& spectrum, std::span<const Real> nm,
                                std::string_view name);
