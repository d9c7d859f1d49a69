// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"

#include <string>

// What an instrument can report in each unit: the values a spectrum's points may take before the import
// questions them. A value outside is no reading of that quantity: a file whose unit is not what it seems,
// or a wild point at a detector's edge.

struct ValueBounds {
    Real low;
    Real high;
    // The phrase a message names the quantity by: "absorbance", "percent transmittance".
    const char* quantity;

    bool Holds(Real value) const { return value >= low && value <= high; }
};

// The bounds of a y value in `unit`, as the file writes it (a transmittance as a fraction, a percentage
// as a percentage):
//   - absorbance -2 to 50: a spectrophotometer's photometric range ends near 10, microvolume readers scale
//     their short paths to 10 mm and report up to about 30; below -2 the sample would pass a hundred times
//     the light of its blank;
//   - transmittance -0.05 to 2 as a fraction, -5 to 200 as a percentage: noise around 0 where the sample
//     is opaque, and a sample that scatters into the detector or absorbs less than its reference, but never
//     twice the reference's light;
//   - molar absorptivity -1000 to 10^6 L mol^-1 cm^-1: the strongest dyes reach a few 10^5, and spectra
//     derived from measured absorbance carry small negative noise; its logarithm -1 to 6.
// With `scaledToTenMillimetres`, for spectra in rows as microvolume readers write them, absorbance reaches
// 1000: such a reader measures through a fraction of a millimetre and reports what 10 mm would give, up
// to several hundred for a concentrated nucleic acid.
//   Absorbance -> {-2, 50}   PercentTransmittance -> {-5, 200}   LogEpsilon -> {-1, 6}
//   Absorbance, scaled to 10 mm -> {-2, 1000}
ValueBounds YBounds(YUnit unit, bool scaledToTenMillimetres = false);

// The bounds of a wavelength axis in `unit`, 100 nm (the vacuum ultraviolet) to 50 um (the far infrared,
// 200 1/cm), written in that unit.   Nanometre -> {100, 50000}   Micrometre -> {0.1, 50}
//   Wavenumber -> {200, 100000}
ValueBounds XBounds(XUnit unit);

// A spectrum may lose at most this share of its points to values outside their bounds (wild points where
// the lamp gives nothing); beyond it the values are no reading of the unit at all.
inline constexpr Real MostOutsideShare = 0.01L;
// Below this share outside, the unit is taken to be right with too many wild points; at it or above, the
// values are read as those of another unit, and a message says which.
inline constexpr Real MostWildShare = 0.1L;
