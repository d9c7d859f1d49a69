// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The units of an instrument spectrum: the names the user gives them, and what a file's labels or column
// headers state.

// The user's names: "nm", "um", "1/cm"; "absorbance", "transmittance", "percent-transmittance", "epsilon",
// "log-epsilon". Anything else gives nothing.
//   "1/cm" -> Wavenumber   "log-epsilon" -> LogEpsilon   "NM" -> nothing
std::optional<XUnit> XUnitFromName(std::string_view name);
std::optional<YUnit> YUnitFromName(std::string_view name);

// The user's name of a unit, as the functions above take it.   Micrometre -> "um"
std::string_view UnitName(XUnit unit);
std::string_view UnitName(YUnit unit);

// What a file states about the unit of one axis: nothing (text empty), a unit the program reads (unit
// set), or another unit, which `text` names (unit empty). `where` says where it is stated, for messages:
// "##XUNITS", "the header of column 2".
template <class Unit> struct StatedUnit {
    std::string text;
    std::optional<Unit> unit;
    std::string where;
    // The line that states it, from 1; 0 when no one line does.
    std::uint32_t line = 0;
};

// A JCAMP-DX ##XUNITS or ##YUNITS value. Case, blanks and brackets do not matter.
//   "NANOMETERS" -> Nanometre   "1/CM" -> Wavenumber   "MICROMETERS" -> Micrometre   "HZ" -> another unit
//   "TRANSMITTANCE" -> Transmittance   "% TRANSMITTANCE" -> PercentTransmittance
//   "LOG(EPSILON)" -> LogEpsilon   "ARBITRARY UNITS" -> another unit   "" -> nothing stated
StatedUnit<XUnit> XUnitFromLabel(std::string_view text);
StatedUnit<YUnit> YUnitFromLabel(std::string_view text);

// The words of a delimited file's column header. Words the program does not know as units say nothing,
// except a few units it cannot read, which are named.
//   "Wavelength (nm)" -> Nanometre   "Wavenumber / cm-1" -> Wavenumber   "Wavelength" -> nothing
//   "Frequency (Hz)" -> another unit, "Hz"
//   "Abs" -> Absorbance   "%T" -> PercentTransmittance   "T" -> Transmittance   "Sample 1" -> nothing
//   "Intensity (a.u.)" -> another unit, "a.u."
StatedUnit<XUnit> XUnitFromHeader(std::string_view header);
StatedUnit<YUnit> YUnitFromHeader(std::string_view header);
