// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/MeasuredQuantity.h"
#include "import/SpectrumUnits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A spectrum as a reader finds it in the file: the values in the file's own units, in the file's order,
// each with the line it was read from, and what the file says of its units.
struct RawSpectrum {
    std::vector<Real> x;
    std::vector<Real> y;
    std::vector<std::uint32_t> line;
    StatedUnit<XUnit> xUnit;
    StatedUnit<YUnit> yUnit;
    // The points the file holds without a usable value (a cell such as "OVRFLW", "NaN" or "-"): each as the
    // index, in x, of the point read after it, so that nothing is interpolated across it. A missing point
    // before the first or after the last point read is not listed.   x {400, 402}, a missing 401 -> {1}
    std::vector<std::size_t> gapBefore;
    // Spectra in rows, as microvolume readers write them: absorbances scaled to a 10 mm path (YBounds).
    bool scaledToTenMillimetres = false;
    // What the file says it measured beyond its unit cells (a line above the data, the file name's suffix).
    MeasuredQuantity measured;
    // Why the x values are no wavelength axis, when the reader can tell from the file: "column 1 \"Time
    // (s)\" is a time". Empty when nothing says so.
    std::string notWavelengthAxis;
    // Notes of the reader, and what it detected; both pass into the result.
    std::vector<std::string> notes;
    ImportedSpectrum detected;
};

// The most spectra one file may hold when all of them are read (a list, a series). The longest runs
// instruments write (a diode array's kinetics, a plate of 1536 wells) hold a few thousand; each spectrum
// read costs about a kilobyte beside its points, so a line of millions of numbers read as as many
// one-point spectra would take a hundred times its size.
inline constexpr std::size_t MaxSpectraPerFile = 100000;

// Throws ImportError "NAME: line L: more than 100000 spectra: no instrument writes so many" when `count`
// is beyond MaxSpectraPerFile; `line` is where the spectra were found (0: no line).
void CheckSpectrumCount(std::size_t count, std::string_view fileName, std::uint32_t line);

// Where the cells state no y unit, takes the one raw.measured states (an absorbance or a transmittance),
// and, when raw.measured says nothing, reads the suffix of `fileName` for it. Every reader's spectrum
// passes through it before it is listed or finished. Never throws but for lack of memory.
//   raw.measured Transmittance from ".Transmission", no y unit -> yUnit Transmittance, where "the file name"
void TakeMeasuredQuantity(RawSpectrum& raw, std::string_view fileName);
// Refuses a spectrum whose file says it measured what cannot be read as `target` (Refuses), unless the
// user states the y unit or, for an absorbance spectrum, its cells state one the program reads.
//   Raman from "#Laser=532nm_Edge" -> ImportError "a Raman spectrum (#Laser=532nm_Edge), not an absorbance
//   spectrum"
void CheckMeasuredQuantity(const RawSpectrum& raw, ImportTarget target, const ImportOptions& options,
                           std::string_view fileName);

// The steps of FinishSpectrum that concern x alone, for a spectrum whose y values are not absorbances (a
// light source). Each throws ImportError naming `fileName` and the line of the point at fault.

// The x unit: the user's, else the file's, else nm (`assumed` is then set). A unit the file states that the
// program cannot read is an error; one the user overrides is noted.
XUnit ResolveXUnit(const RawSpectrum& raw, const ImportOptions& options, std::string_view fileName,
                   std::vector<std::string>& notes, bool& assumed);
// Refuses x values that are no wavelength axis: what the reader found (raw.notWavelengthAxis, a time or
// a temperature by its title), or the numbers 0 or 1, 2, 3, ... of a row index (three points or more).
// An x unit the user gives is the user's word: then only a note says so.
//   x {1, 2, 3, 4} -> ImportError "the x values are 1, 2, 3, ... 4: a row index, not a wavelength axis"
void CheckWavelengthAxis(const RawSpectrum& raw, const ImportOptions& options, std::string_view fileName,
                         std::vector<std::string>& notes);
// Questions the x values against the bounds of a wavelength axis in `xUnit` (XBounds), in the file's own
// unit: where more than MostOutsideShare of the points fall outside, the unit is not what the file says
// or the import assumed, and an ImportError says what was found and what to say; fewer are wild points,
// dropped with a note that gives their count and where they lie. With the user's unit (options.xUnit)
// nothing is dropped or refused: a note says how many lie outside. A refusal names the option that says
// the unit, a light source's own when options.readFor says the source is read.
//   nm assumed, x {0.3, 0.4, 0.5} -> ImportError "x values 0.3 to 0.5 cannot be a wavelength in nm: um?
//   say --x-unit um" (a light source: "say --source-x-unit um")
void QuestionXValues(RawSpectrum& raw, XUnit xUnit, const ImportOptions& options, bool assumed,
                     std::string_view fileName, std::vector<std::string>& notes);
// A wavenumber of 0 or below has no wavelength: an error when `xUnit` is Wavenumber.
void CheckWavenumbers(const RawSpectrum& raw, XUnit xUnit, std::string_view fileName);
// Sorts the points by wavelength, keeps one of a point given twice (with a note; the same x with another y
// is an error) and makes x a wavelength in nm: x, x * 1000 (um) or 10^7 / x (1/cm).
//   1/cm {25000, 20000} -> nm {400, 500}
void PutInWavelengthOrder(RawSpectrum& raw, XUnit xUnit, std::string_view fileName,
                          std::vector<std::string>& notes);
// A scan that runs back inside itself where a later detector takes over (the second detector starts below
// where the first ended): the earlier detectors' points at and beyond the later detector's first x are
// dropped, with a note naming the join. Only a scan of a few long runs (2 to 4, of 3 points or more), each
// starting beyond the start of the one before and ending beyond its end, counts; points in any other order
// are left as they are. Call before PutInWavelengthOrder.
//   x {300, 301, 302, 303, 302.5, 303.5, 304.5} -> {300, 301, 302, 302.5, 303.5, 304.5} and a note
void DropDetectorOverlap(RawSpectrum& raw, XUnit xUnit, std::vector<std::string>& notes);
// The wavelength intervals (nm, lower end first) of raw.gapBefore, for ImportedSpectrum::gaps. Call before
// the points are sorted.   x {400, 402}, gapBefore {1} -> {{400, 402}}
std::vector<std::pair<Real, Real>> GapWavelengths(const RawSpectrum& raw, XUnit xUnit);
// Two x values that became one wavelength (10^7 / x of neighbouring numbers) are an error.
void CheckWavelengthsIncrease(const RawSpectrum& raw, std::string_view fileName);

// Brings a raw spectrum to wavelength in nm and absorbance, in strictly increasing wavelength:
//   - the units: the user's, else the file's, else nm and absorbance with a note; a unit stated by the
//     file that the program cannot read is an error unless the user says the unit;
//   - a transmittance at or below 0 has no absorbance: its point is dropped, leaving a gap, and a note gives
//     the count and their wavelengths (an error only when no point is left);
//   - a transmittance with a value above 1.5 is read as percent; a note says which reading was used;
//   - a scan whose later detector starts below where the earlier one ended: DropDetectorOverlap;
//   - nm = x, x * 1000 (um) or 10^7 / x (1/cm); A = y, -c ln T (c the table's divisor, T a fraction or
//     %T / 100), epsilon * C or 10^y * C (C the concentration x path length); then A * scale;
//   - points in any order; the same point twice is kept once, with a note;
//   - the gaps that raw.gapBefore and the dropped transmittances leave become ImportedSpectrum::gaps.
// Throws ImportError naming `fileName`, and the line where a point is at fault: no transmittance above 0,
// a wavenumber of 0 or below, the same x twice with different y, a value whose conversion leaves
// the extended range; a missing concentration x path length; an unknown unit.
//   x 1/cm {20000, 25000}, y %T {50, 10} -> nm {400, 500}, A {-c ln 0.1, -c ln 0.5} and a note
ImportedSpectrum FinishSpectrum(RawSpectrum raw, std::string_view fileName, const ImportOptions& options);
