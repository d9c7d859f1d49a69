// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a file says it measured, beyond the units of its cells: the suffix an instrument program gives its
// exports, and the lines above the data (a measurement mode, a laser line, an excitation wavelength). The
// readers weigh it against the units their cells state; here it is only found and named.

enum class MeasuredKind {
    None,
    Absorbance,
    Transmittance, // as a fraction or in percent: the values decide, not this
    Reflectance,
    Raman,
    Fluorescence, // fluorescence or emission counts of a sample, or an excitation wavelength
    Irradiance,   // a light's spectrum: irradiance, radiance, the emission of a lamp
    Counts,       // a detector's raw counts (scope mode), nothing computed from them
};

// What a file says it measured, and where it says so.
struct MeasuredQuantity {
    MeasuredKind kind = MeasuredKind::None;
    // What the file says, for a message: the line as written without the blanks at its ends (and without
    // empty cells after it), or the suffix of the file name with its dot (".Transmission").
    std::string evidence;
    // The line that says it, from the first line number given; 0 for the file name.
    std::uint32_t line = 0;
};

// The kind an instrument program's suffix gives a file: the last extension of the file's base name, in
// any case. Text extensions (".txt", ".csv", ".asc", ".dat", ".sp", ".jdx", ".dx"...) say nothing, nor
// does a folder of the path, a name without a dot or a name that is only a dot and an extension. Never
// throws but for lack of memory.
//   ".Absorbance", ".ABS", ".TAT" -> Absorbance   ".Transmission", ".TRM", ".TTT" -> Transmittance
//   ".Reflection", ".Reflectance" -> Reflectance   ".Scope", ".SSM", ".TRT" -> Counts
//   ".Irradiance", ".AbsoluteIrradiance", ".IRR", ".TIT", ".SSIrrad", ".OVIrrad" -> Irradiance
//   "data/leaf.Master.Reflection" -> Reflectance, ".Reflection", line 0
//   "run.Scope.txt" -> None   "exports.Scope/run1" -> None   ".Scope" -> None   "Scope" -> None
MeasuredQuantity QuantityFromFileName(std::string_view fileName);

// What the lines above the data of a delimited text say was measured: title lines, comment lines (after
// "#", "##", "//" or ";"), and key-value lines ("Key: value", "Key=value", "Key,value", "Key;value",
// "Key<TAB>value"; the first of these signs parts the key from the value; quotes around either are passed
// over). `lines[0]` is line `firstLineNumber`. The evidence, strongest first:
//   1. a key that names the measurement (Measurement, Measurement type, Measurement mode, Mode, Scan mode,
//      Data mode, Technique, Type, Data type, Spectrum type, Acquisition mode, Y axis, Ordinate, Quantity,
//      Processing...) whose value names one kind: absorbance, transmittance or transmission, reflectance
//      or reflection, Raman, fluorescence, emission or excitation, irradiance or radiance;
//   2. a line that only a Raman or a fluorescence measurement writes: a key that names a laser or its
//      line ("Laser", "Laser wavelength", "Excitation laser") with a wavelength, "Raman shift" anywhere, a
//      key that names an excitation or emission wavelength ("Excitation", "Ex wavelength", "EX WL",
//      "Emission", "EM WL") with a wavelength, or a title that is a Raman or fluorescence spectrum's
//      ("Fluorescence", "Raman spectrum", "Rhodamine 6G emission spectrum") and names no other kind;
//   3. a key that names the measurement whose value names raw counts only: scope, counts, raw.
// The first line of the strongest evidence wins. A key that names the measurement outranks a laser or an
// excitation line because those describe the instrument, which keeps them when it measures an absorbance
// (a Raman spectrometer's laser line, a fluorimeter's excitation); and raw counts rank last because a
// Raman or fluorescence file often calls its y axis counts. A wavelength is a number from 100 to 2500
// (nm if a unit follows it): an unset field ("Laser Wavelength,0.0"), a power ("Laser: 100 mW") or an index
// is none. A word of free text decides nothing: a title, a comment or the value of any other key that
// merely mentions a kind. A value that names two kinds ("Abs Reflectance") decides nothing either.
// Never throws but for lack of memory.
//   {"#Laser=532nm_Edge"} -> Raman, "#Laser=532nm_Edge"   {"Measurement: Reflectance"} -> Reflectance
//   {"Mode\tABS\t"} -> Absorbance, "Mode\tABS"   {"Technique,Transmission"} -> Transmittance
//   {"Y axis: Counts", "EX WL: 350.0 nm"} -> Fluorescence, "EX WL: 350.0 nm", line firstLineNumber + 1
//   {"Laser Wavelength,785.0", "Technique,Absorbance"} -> Absorbance, "Technique,Absorbance"
//   {"Laser Wavelength,0.0"} -> None   {"UV filter for transmission tests"} -> None
//   {"Comment: Raman spectrum of quartz"} -> None   {"Trigger mode: 0"} -> None
MeasuredQuantity QuantityFromHeaderLines(const std::vector<std::string_view>& lines,
                                         std::uint32_t firstLineNumber);

// What the import was asked to read the file as.
enum class ImportTarget {
    AbsorbanceSpectrum, // a sample's spectrum, to become absorbance
    LightSource,        // a light source's spectrum, to become photon flux
};

// Whether a file that says it measured `kind` cannot be read as `target`. An absorbance import refuses
// reflectance, Raman, fluorescence, irradiance and raw counts; a light-source import refuses Raman and
// reflectance (a lamp's emission, its irradiance or its raw counts are a light's spectrum). None,
// absorbance and transmittance are refused by neither. Never throws.
//   (AbsorbanceSpectrum, Counts) -> true   (LightSource, Counts) -> false   (LightSource, Raman) -> true
bool Refuses(ImportTarget target, MeasuredKind kind);

// The refusal of a file for a message: what it is, the evidence in brackets (left out when empty), and
// what it is not. Any kind but None has its phrase, refused or not; None gives "". Never throws but for
// lack of memory.
//   Raman, "#Laser=532nm_Edge", AbsorbanceSpectrum
//     -> "a Raman spectrum (#Laser=532nm_Edge), not an absorbance spectrum"
//   Reflectance, "Measurement: Reflectance", LightSource
//     -> "a reflectance spectrum (Measurement: Reflectance), not a light source's spectrum"
//   Counts, ".Scope", AbsorbanceSpectrum -> "a detector's raw counts (.Scope), not an absorbance spectrum"
//   Fluorescence, "EX WL: 350 nm", AbsorbanceSpectrum
//     -> "fluorescence or emission counts (EX WL: 350 nm), not an absorbance spectrum"
std::string RefusalPhrase(const MeasuredQuantity& quantity, ImportTarget target);
