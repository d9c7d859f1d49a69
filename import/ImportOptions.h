// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

#include <cstddef>
#include <optional>
#include <string>

// What the user can say about an instrument file before it is read. Every field has a default that reads
// the usual file without being set.

// The abscissa as the file writes it: wavelength in nm or um, or wavenumber in 1/cm.
enum class XUnit { Nanometre, Micrometre, Wavenumber };

// The ordinate as the file writes it. Molar absorptivity (epsilon, L mol^-1 cm^-1) and its decimal
// logarithm become absorbance only with the concentration x path length.
enum class YUnit { Absorbance, Transmittance, PercentTransmittance, Epsilon, LogEpsilon };

// A column, a pair of columns or a JCAMP-DX block, chosen by number (from 1) or by name. Neither set (0 and
// "") means the reader's default.
struct Choice {
    std::size_t number = 0;
    std::string name;

    bool IsSet() const { return number != 0 || !name.empty(); }
};

// The most points one JCAMP-DX table may hold: a few bytes of a repeat count can stand for millions of
// points, so the count is bounded rather than left to the memory.
inline constexpr std::size_t MaxTablePoints = std::size_t{1} << 24;

struct ImportOptions {
    // Delimited text: the x and y columns by number or by the header's name. When `pair` is set it wins:
    // pair k is columns 2k - 1 and 2k; a name is a title written above the pair's first column.
    Choice xColumn{1, {}};
    Choice yColumn{2, {}};
    Choice pair;
    // JCAMP-DX: the block by number (from 1, counting the blocks that hold no other block) or by its
    // ##TITLE; unset: the first block with ##XYDATA or ##XYPOINTS.
    Choice block;
    // Units the user states; they override what the file says.
    std::optional<XUnit> xUnit;
    std::optional<YUnit> yUnit;
    // Concentration in mol/L times path length in cm, for epsilon and log-epsilon.
    std::optional<Real> concPath;
    // Multiplies every absorbance (another path length, a dilution).
    Real scale = 1;
    // The most points a JCAMP-DX table may decode to (a table that holds more is an error); lowered only
    // where time matters more than size, such as a fuzzer's run.
    std::size_t maxTablePoints = MaxTablePoints;
};
