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

// A spectrum or a column, chosen by number (from 1) or by name. Neither set (0 and "") means the reader's
// default.
struct Choice {
    std::size_t number = 0;
    std::string name;

    bool IsSet() const { return number != 0 || !name.empty(); }
};

// The most points one JCAMP-DX table may hold: a few bytes of a repeat count can stand for millions of
// points, so the count is bounded rather than left to the memory.
inline constexpr std::size_t MaxTablePoints = std::size_t{1} << 24;

// What the values are read for: a spectrum's absorbance, or a light source's emission, whose y may be in
// any unit.
enum class ReadFor { Absorbance, LightSource };

struct ImportOptions {
    // Which spectrum of a file that holds several (pairs of columns, y columns under one x, spectra in rows,
    // JCAMP-DX blocks): by number, from 1, in the file's order, or by its title (a pair's title, a y
    // column's header, a row's label, a block's ##TITLE). Unset: the first.
    Choice spectrum;
    // Delimited text in columns: the x and y columns by number or by the header's name. Where set they win
    // over `spectrum`; unset, they are the chosen spectrum's own columns.
    Choice xColumn;
    Choice yColumn;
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
    // Set by the light-source reader, never by the user.
    ReadFor readFor = ReadFor::Absorbance;
};
