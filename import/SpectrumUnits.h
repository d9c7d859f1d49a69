// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The units of an instrument spectrum: the names the user gives them, and what a file's labels or column
// headers state; and what a light source's y unit says its values are.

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

// A label that states a unit and nothing else: a JCAMP-DX ##XUNITS or ##YUNITS value, the value of a
// key-value header line of delimited text (the key XUNITS or YUNITS and its delimiter may be given with it
// and are passed over), or the unit line of a fixed-layout header. Case, blanks, brackets and dots do not
// matter, and a unit written inside a longer label is read ("Wavelength (nm)"). A label that names no unit
// the program reads is another unit; `where` is "##XUNITS" or "##YUNITS" (a caller that reads another
// kind of header sets its own). Never throws but for lack of memory.
//   "NANOMETERS" -> Nanometre   "1/CM" -> Wavenumber   "cm-1" -> Wavenumber   "MICROMETERS" -> Micrometre
//   "Wavelength (nm)" -> Nanometre   "XUNITS,1/CM" -> Wavenumber, text "1/CM"   "HZ" -> another unit
//   "Wavelength" -> another unit   "A" -> Absorbance   "OD" -> Absorbance   "%T" -> PercentTransmittance
//   "TRANSMITTANCE" -> Transmittance   "% TRANSMITTANCE" -> PercentTransmittance
//   "LOG(EPSILON)" -> LogEpsilon   "Logarithm epsilon" -> LogEpsilon   "ARBITRARY UNITS" -> another unit
//   "mAU" -> another unit   "" -> nothing stated
StatedUnit<XUnit> XUnitFromLabel(std::string_view text);
StatedUnit<YUnit> YUnitFromLabel(std::string_view text);

// The words of a column title. A title that names no unit says nothing; a unit the program cannot read
// (a frequency, an energy, arbitrary units, counts, milli-absorbance...) is named as another unit, even
// beside a unit it reads; a difference or a derivative of a quantity, or the logarithm of anything but a
// molar absorptivity, is another unit that the whole title names. `where` is left empty. Never throws but
// for lack of memory.
//   "Wavelength (nm)" -> Nanometre   "Wavenumber / cm-1" -> Wavenumber   "Wavenumbers" -> Wavenumber
//   "Wavelength" -> nothing   "Frequency (Hz)" -> another unit, "Hz"
//   "Abs" -> Absorbance   "10mm Absorbance" -> Absorbance   "%T" -> PercentTransmittance
//   "Transmittance [%]" -> PercentTransmittance   "T" -> Transmittance   "lg epsilon" -> LogEpsilon
//   "Sample 1" -> nothing   "Intensity (a.u.)" -> another unit, "a.u."
//   "Absorbance (mAU)" -> another unit, "mAU"   "Delta A" -> another unit, "Delta A"
StatedUnit<XUnit> XUnitFromHeader(std::string_view header);
StatedUnit<YUnit> YUnitFromHeader(std::string_view header);

// Whether a word, in lower case, is a spelling of a unit of wavelength or wavenumber the program reads, as
// the labels and column titles are read. Never throws.
//   "nm" -> true   "\xC2\xB5m" -> true   "nanometres" -> true   "wavenumbers" -> true   "hz" -> false
//   "nm)" -> false   "abs" -> false
bool IsXUnitWord(std::string_view word);

// Whether a text is a unit and nothing else, as a row of units under a header's names writes it: every word
// a unit the labels and column titles are read for (one the program reads or not), or a length, an area, a
// second or an exponent that a unit is built of, and one unit at least. Never throws but for lack of memory.
//   "nm" -> true   "(a.u.)" -> true   "[1/cm]" -> true   "\xC2\xB5A" -> true   "W/m2/nm" -> true
//   "Wavelength" -> false   "Wavelength (nm)" -> false   "A1" -> false   "" -> false
bool IsUnitText(std::string_view text);

// Whether a light source's y values count photons or carry power.
enum class SourceQuantity {
    PhotonFlux, // relative spectral photon flux (photons per nm, or per 1/cm)
    Power,      // relative spectral power: the flux is power x wavelength
};

// What a light source's y unit, as a label value or a column title, says its values are: photons (moles,
// einsteins, photons, quanta) or power (watts, joules); nothing when it names neither or both. Case,
// blanks and brackets do not matter. Never throws but for lack of memory.
//   "umol/m2/s/nm" -> PhotonFlux   "photons/s/cm2/nm" -> PhotonFlux   "W m-2 nm-1" -> Power
//   "Irradiance (mW/cm2/nm)" -> Power   "Irradiance" -> nothing   "counts" -> nothing
std::optional<SourceQuantity> SourceQuantityFromUnit(std::string_view text);
