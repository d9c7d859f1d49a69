// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "analysis/SourceWeighting.h"

#include <cstddef>
#include <span>
#include <string>

// What the figures built on the table assume, questioned: the table's figures hold for a pigment that keeps
// its absorbance while its photoproduct forms, At >= A0. Where At falls below A0, the pigment's share comes
// out above what the whole solution absorbs, which no light can do.

// A measured absorbance's noise: At below A0 by no more than this, or by no more than this share of A0
// (whichever is larger), is the same absorbance.
inline constexpr Real FallNoiseAbsorbance = 0.01L;
inline constexpr Real FallNoiseShare = 0.02L;

// A weighted share above what it can be by more than this share (the pigment's above the solution's, an
// effect above 1) is said; less is the rounding of figures that are equal.
inline constexpr Real ShareTolerance = 0.01L;

// Absorbances this far below 0 are a baseline's noise where the sample is clear, computed as they are.
inline constexpr Real NoisyZeroDepth = 0.01L;

// Whether At lies below A0 by more than the noise.   (0.5, 0.4) -> true   (0.5, 0.495) -> false
//   (0.005, 0) -> false (within 0.01)
bool AbsorbanceFalls(Real a0, Real at);

// The rows of a table inside [from, to] where At falls below A0 (AbsorbanceFalls), and the absorbances
// there slightly below 0 (down to -NoisyZeroDepth), with where they lie. The rows in any order.
struct TableDoubts {
    std::size_t falling = 0;
    Real fallingFrom = 0; // nm
    Real fallingTo = 0;
    std::size_t noisyZeros = 0;
    Real deepest = 0; // the lowest of them
};
TableDoubts DoubtsOf(std::span<const Real> nm, std::span<const Real> a0, std::span<const Real> at, Real from,
                     Real to);

// The warning that the figures and the doubts of their table deserve, "" for none: what cannot be, the
// parts joined by "; ", then its likely causes. Numbers as the table writes them in `mark`. The parts:
//   - At below A0 (AbsorbanceFalls): "At below A0 at 12 points (598 to 610 nm)";
//   - the pigment's share above the solution's by more than ShareTolerance: "the pigment's share at
//     saturation, 133.8 %, exceeds the whole solution's, 23.6 %";
//   - the effect above 1 by more than ShareTolerance: "the effect, 1.71, exceeds 1".
// then ": the spectra may be in the wrong order, the pigment may bleach (be used up), or it is noise".
std::string FigureWarning(const WeightedFigures& figures, const TableDoubts& doubts, char mark);

// The note on the absorbances slightly below 0, or "" for none:
//   "3 absorbances slightly below 0 (down to -0.004) computed as they are, as a clear sample's noise"
std::string NoisyZeroNote(const TableDoubts& doubts, char mark);
