// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RawSpectrum.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/Photometry.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

// The unit of one axis: the user's, the file's, or `fallback` (then `assumed` is set). A unit the file
// states and the user overrides is noted.
template <class Unit>
Unit ResolveUnit(const StatedUnit<Unit>& stated, const std::optional<Unit>& asked, Unit fallback,
                 std::string_view axis, std::string_view choices, std::string_view fileName,
                 std::vector<std::string>& notes, bool& assumed) {
    const std::string where = stated.where.empty() ? std::string() : " (" + stated.where + ")";
    if (asked) {
        if (!stated.text.empty() && stated.unit != asked) {
            notes.push_back("the " + std::string(axis) + " values are read in " +
                            std::string(UnitName(*asked)) + " as asked; the file states " +
                            Quoted(stated.text) + where);
        }
        return *asked;
    }
    if (stated.unit) {
        return *stated.unit;
    }
    if (!stated.text.empty()) {
        throw ImportError(fileName, 0,
                          "the " + std::string(axis) + " unit " + Quoted(stated.text) + where +
                              " is not one the program reads: say which it is (" + std::string(choices) +
                              ")");
    }
    assumed = true;
    return fallback;
}

// Puts x, y and line in the order of x: increasing, or decreasing when `decreasing`; equal x keep their
// order. A file already in either order costs one pass.
void SortByX(RawSpectrum& raw, bool decreasing) {
    std::vector<Real>& x = raw.x;
    const std::size_t n = x.size();
    bool inOrder = true;
    bool reversed = true;
    for (std::size_t i = 1; i < n && (inOrder || reversed); ++i) {
        const bool up = decreasing ? x[i] < x[i - 1] : x[i] > x[i - 1];
        const bool down = decreasing ? x[i] > x[i - 1] : x[i] < x[i - 1];
        inOrder = inOrder && !down;
        reversed = reversed && !up;
    }
    if (inOrder) {
        return;
    }
    if (reversed) {
        std::reverse(raw.x.begin(), raw.x.end());
        std::reverse(raw.y.begin(), raw.y.end());
        std::reverse(raw.line.begin(), raw.line.end());
        return;
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return decreasing ? x[a] > x[b] : x[a] < x[b]; });
    std::vector<Real> sortedX(n);
    std::vector<Real> sortedY(n);
    std::vector<std::uint32_t> sortedLine(n);
    for (std::size_t i = 0; i < n; ++i) {
        sortedX[i] = raw.x[order[i]];
        sortedY[i] = raw.y[order[i]];
        sortedLine[i] = raw.line[order[i]];
    }
    raw.x.swap(sortedX);
    raw.y.swap(sortedY);
    raw.line.swap(sortedLine);
}

// Keeps the first of equal points that lie next to each other; returns how many were dropped. Equal x
// with different y is an error at the later of the two lines.
std::size_t DropRepeatedPoints(RawSpectrum& raw, std::string_view fileName) {
    const std::size_t n = raw.x.size();
    if (n == 0) {
        return 0;
    }
    std::size_t kept = 1;
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t last = kept - 1;
        if (raw.x[i] == raw.x[last]) {
            if (raw.y[i] == raw.y[last]) {
                continue;
            }
            const bool laterIsThis = raw.line[i] >= raw.line[last];
            const std::size_t later = laterIsThis ? i : last;
            const std::size_t earlier = laterIsThis ? last : i;
            throw ImportError(fileName, raw.line[later],
                              "x " + ValueText(raw.x[i]) + " appears twice with different y values: " +
                                  ValueText(raw.y[later]) + " here and " + ValueText(raw.y[earlier]) +
                                  " on line " + std::to_string(raw.line[earlier]));
        }
        raw.x[kept] = raw.x[i];
        raw.y[kept] = raw.y[i];
        raw.line[kept] = raw.line[i];
        ++kept;
    }
    const std::size_t dropped = n - kept;
    raw.x.resize(kept);
    raw.y.resize(kept);
    raw.line.resize(kept);
    return dropped;
}

Real Finite(Real value) {
    if (!std::isfinite(value)) {
        throw OverflowError();
    }
    return value;
}

// -c ln T, T a fraction above 0; a T of 1 gives 0, not -0.
Real AbsorbanceOfTransmittance(Real t) {
    return Finite(-CheckedMul(AbsorbanceDivisor(), std::log(t))) + 0;
}

} // namespace

XUnit ResolveXUnit(const RawSpectrum& raw, const ImportOptions& options, std::string_view fileName,
                   std::vector<std::string>& notes, bool& assumed) {
    return ResolveUnit(raw.xUnit, options.xUnit, XUnit::Nanometre, "x", "nm, um or 1/cm", fileName, notes,
                       assumed);
}

void CheckWavenumbers(const RawSpectrum& raw, XUnit xUnit, std::string_view fileName) {
    if (xUnit != XUnit::Wavenumber) {
        return;
    }
    for (std::size_t i = 0; i < raw.x.size(); ++i) {
        if (!(raw.x[i] > 0)) {
            throw ImportError(fileName, raw.line[i],
                              "wavenumber " + ValueText(raw.x[i]) + " is not above 0: it has no wavelength");
        }
    }
}

void PutInWavelengthOrder(RawSpectrum& raw, XUnit xUnit, std::string_view fileName,
                          std::vector<std::string>& notes) {
    // Wavenumbers are put in decreasing order, so that their wavelengths come out increasing.
    SortByX(raw, xUnit == XUnit::Wavenumber);
    if (const std::size_t dropped = DropRepeatedPoints(raw, fileName)) {
        notes.push_back(CountText(dropped, "point", "points") + " given twice kept once");
    }
    std::size_t i = 0;
    try {
        for (; i < raw.x.size(); ++i) {
            if (xUnit == XUnit::Micrometre) {
                raw.x[i] = CheckedMul(raw.x[i], 1000);
            } else if (xUnit == XUnit::Wavenumber) {
                raw.x[i] = CheckedDiv(10000000, raw.x[i]);
            }
        }
    } catch (const AppError& error) {
        throw ImportError(fileName, raw.line[i], "x " + ValueText(raw.x[i]) + ": " + error.Meaning());
    }
}

void CheckWavelengthsIncrease(const RawSpectrum& raw, std::string_view fileName) {
    // Two x values can round to one wavelength (10^7 / x of neighbouring numbers).
    for (std::size_t i = 1; i < raw.x.size(); ++i) {
        if (!(raw.x[i] > raw.x[i - 1])) {
            throw ImportError(fileName, raw.line[i],
                              "this x value and the one on line " + std::to_string(raw.line[i - 1]) +
                                  " give the same wavelength, " + ValueText(raw.x[i]) + " nm");
        }
    }
}

ImportedSpectrum FinishSpectrum(RawSpectrum raw, std::string_view fileName, const ImportOptions& options) {
    std::vector<std::string> notes;
    bool xAssumed = false;
    bool yAssumed = false;
    const XUnit xUnit = ResolveXUnit(raw, options, fileName, notes, xAssumed);
    YUnit yUnit = ResolveUnit(raw.yUnit, options.yUnit, YUnit::Absorbance, "y",
                              "absorbance, transmittance, percent-transmittance, epsilon or log-epsilon",
                              fileName, notes, yAssumed);
    if (xAssumed && yAssumed) {
        notes.insert(notes.begin(), "no unit stated: read as nm and absorbance");
    } else if (xAssumed) {
        notes.insert(notes.begin(), "no x unit stated: read as nm");
    } else if (yAssumed) {
        notes.insert(notes.begin(), "no y unit stated: read as absorbance");
    }

    const bool molar = yUnit == YUnit::Epsilon || yUnit == YUnit::LogEpsilon;
    if (molar && !options.concPath) {
        throw ImportError(
            fileName, 0,
            std::string("the y values are ") +
                (yUnit == YUnit::Epsilon ? "molar absorptivities" : "logarithms of molar absorptivity") +
                ": they become absorbance only with the concentration x path length");
    }
    const Real concPath = options.concPath.value_or(1);
    if (molar && !(concPath > 0 && std::isfinite(concPath))) {
        throw ImportError(fileName, 0, "the concentration x path length must be a number above 0");
    }
    if (!std::isfinite(options.scale)) {
        throw ImportError(fileName, 0, "the scale must be a finite number");
    }
    if (raw.x.empty()) {
        throw ImportError(fileName, 0, "the file holds no points");
    }

    const std::size_t n = raw.x.size();
    CheckWavenumbers(raw, xUnit, fileName);
    if (yUnit == YUnit::Transmittance || yUnit == YUnit::PercentTransmittance) {
        Real largest = raw.y[0];
        for (std::size_t i = 0; i < n; ++i) {
            if (!(raw.y[i] > 0)) {
                throw ImportError(fileName, raw.line[i],
                                  "transmittance " + ValueText(raw.y[i]) +
                                      " is not above 0: it has no absorbance");
            }
            largest = std::max(largest, raw.y[i]);
        }
        if (yUnit == YUnit::PercentTransmittance) {
            notes.emplace_back("transmittance read as percent");
        } else if (largest > 1.5L) {
            yUnit = YUnit::PercentTransmittance;
            notes.push_back("transmittance values go above 1.5 (up to " + ValueText(largest) +
                            "): read as percent");
        } else {
            notes.push_back("transmittance read as a fraction (up to " + ValueText(largest) + ")");
        }
    }

    PutInWavelengthOrder(raw, xUnit, fileName, notes);

    const std::size_t kept = raw.x.size();
    std::size_t i = 0;
    try {
        for (; i < kept; ++i) {
            Real y = raw.y[i];
            switch (yUnit) {
            case YUnit::Absorbance:
                break;
            case YUnit::Transmittance:
                y = AbsorbanceOfTransmittance(y);
                break;
            case YUnit::PercentTransmittance:
                y = AbsorbanceOfTransmittance(CheckedDiv(y, 100));
                break;
            case YUnit::Epsilon:
                y = CheckedMul(y, concPath);
                break;
            case YUnit::LogEpsilon:
                y = CheckedMul(Finite(std::pow(Real{10}, y)), concPath);
                break;
            }
            if (options.scale != 1) {
                y = CheckedMul(y, options.scale);
            }
            raw.y[i] = y;
        }
    } catch (const AppError& error) {
        throw ImportError(fileName, raw.line[i], "y " + ValueText(raw.y[i]) + ": " + error.Meaning());
    }
    CheckWavelengthsIncrease(raw, fileName);

    ImportedSpectrum spectrum = std::move(raw.detected);
    spectrum.nm = std::move(raw.x);
    spectrum.absorbance = std::move(raw.y);
    spectrum.xUnit = xUnit;
    spectrum.yUnit = yUnit;
    spectrum.notes = std::move(raw.notes);
    spectrum.notes.insert(spectrum.notes.end(), notes.begin(), notes.end());
    return spectrum;
}
