// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RawSpectrum.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/Photometry.h"
#include "analysis/PointOrder.h"
#include "import/ImportError.h"
#include "import/ImportFields.h"
#include "import/InstrumentText.h"
#include "import/ValueBounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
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
        throw ImportError(fileName, stated.line,
                          "the " + std::string(axis) + " unit " + Quoted(stated.text) + where +
                              " is not one the program reads: say which it is (" + std::string(choices) +
                              ")");
    }
    assumed = true;
    return fallback;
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

// A wavelength in nm of an x in `unit`, by the arithmetic PutInWavelengthOrder uses.
Real Wavelength(Real x, XUnit unit) {
    switch (unit) {
    case XUnit::Nanometre:
        break;
    case XUnit::Micrometre:
        return CheckedMul(x, 1000);
    case XUnit::Wavenumber:
        return CheckedDiv(10000000, x);
    }
    return x;
}

// Keeps the points whose `keep` is set, in their order. A gap before a point that is dropped passes to the
// next point kept; with `dropsAreGaps` a dropped point leaves a gap itself. A gap with no point kept on
// either side of it is gone.
void KeepPoints(RawSpectrum& raw, const std::vector<bool>& keep, bool dropsAreGaps) {
    const std::size_t n = raw.x.size();
    std::vector<bool> gapBefore(n + 1, false);
    for (const std::size_t g : raw.gapBefore) {
        if (g <= n) {
            gapBefore[g] = true;
        }
    }
    std::vector<std::size_t> gaps;
    std::size_t kept = 0;
    bool pending = false;
    for (std::size_t i = 0; i < n; ++i) {
        pending = pending || gapBefore[i];
        if (!keep[i]) {
            pending = pending || dropsAreGaps;
            continue;
        }
        if (pending && kept != 0) {
            gaps.push_back(kept);
        }
        pending = false;
        raw.x[kept] = raw.x[i];
        raw.y[kept] = raw.y[i];
        raw.line[kept] = raw.line[i];
        ++kept;
    }
    raw.x.resize(kept);
    raw.y.resize(kept);
    raw.line.resize(kept);
    raw.gapBefore = std::move(gaps);
}

// The points a rule drops: how many, and the wavelengths they lie at, for the rule's note.
struct DroppedPoints {
    std::vector<bool> keep;
    std::size_t count = 0;
    Real lowest = 0;
    Real highest = 0;

    explicit DroppedPoints(std::size_t n) : keep(n, true) {}

    void Drop(const RawSpectrum& raw, std::size_t i, XUnit xUnit) {
        keep[i] = false;
        Real nm = raw.x[i];
        try {
            nm = Wavelength(raw.x[i], xUnit);
        } catch (const AppError&) {
            // Reported with its line when the kept points are converted; the note only needs a range.
        }
        lowest = count == 0 ? nm : std::min(lowest, nm);
        highest = count == 0 ? nm : std::max(highest, nm);
        ++count;
    }

    // "at 450 nm", "400 to 401 nm"
    std::string Where() const {
        return (lowest == highest ? "at " + ValueText(lowest)
                                  : ValueText(lowest) + " to " + ValueText(highest)) +
               " nm";
    }
};

// Transmittances at or below 0 (noise where the sample is opaque, or an instrument's stand-in for zero)
// have no absorbance: their points are dropped, leaving gaps, and a note gives their count and wavelengths.
// An error when no point is left.
void DropOpaquePoints(RawSpectrum& raw, XUnit xUnit, std::string_view fileName,
                      std::vector<std::string>& notes) {
    const std::size_t n = raw.x.size();
    DroppedPoints dropped(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(raw.y[i] > 0)) {
            dropped.Drop(raw, i, xUnit);
        }
    }
    if (dropped.count == 0) {
        return;
    }
    if (dropped.count == n) {
        throw ImportError(fileName, 0,
                          "no transmittance is above 0 (" + CountText(n, "value", "values") +
                              " at or below 0): there is no absorbance to compute");
    }
    KeepPoints(raw, dropped.keep, true);
    notes.push_back(CountText(dropped.count, "transmittance", "transmittances") + " at or below 0 dropped (" +
                    dropped.Where() + "): they have no absorbance");
}

// How the unit of an axis came to be: the user's word, the file's, or the import's assumption.
enum class UnitOrigin { Users, Stated, Assumed };

template <class Unit> UnitOrigin OriginOf(const StatedUnit<Unit>& stated, const std::optional<Unit>& asked) {
    if (asked) {
        return UnitOrigin::Users;
    }
    return stated.unit ? UnitOrigin::Stated : UnitOrigin::Assumed;
}

// "column 3 says %T", "##YUNITS says TRANSMITTANCE": where the file states a unit, for a message.
template <class Unit> std::string StatedSays(const StatedUnit<Unit>& stated) {
    std::string_view where = stated.where;
    constexpr std::string_view header = "the header of ";
    if (where.starts_with(header)) {
        where.remove_prefix(header.size());
    }
    return (where.empty() ? std::string("the file") : std::string(where)) + " says " +
           PrintableText(stated.text);
}

std::string Say(ImportField field, std::string_view value) {
    return "say " + std::string(FieldOption(field)) + " " + std::string(value);
}

// What values that cannot be read in `unit`, from `low` to `high`, may be instead.
std::string GuessY(Real low, Real high, YUnit unit, UnitOrigin origin) {
    const auto fits = [&](YUnit other) { return YBounds(other).Holds(low) && YBounds(other).Holds(high); };
    const bool absorbance = unit == YUnit::Absorbance;
    if (absorbance && fits(YUnit::PercentTransmittance)) {
        return "percent transmittance? " + Say(ImportField::YUnit, "percent-transmittance");
    }
    if (origin == UnitOrigin::Stated) {
        return YBounds(YUnit::PercentTransmittance).Holds(high)
                   ? "say the unit with " + std::string(FieldOption(ImportField::YUnit)) +
                         " if the file is wrong"
                   : "counts?";
    }
    if (absorbance && fits(YUnit::Epsilon)) {
        return "counts, or a molar absorptivity (" + Say(ImportField::YUnit, "epsilon") + " with " +
               std::string(FieldOption(ImportField::ConcPath)) + ")?";
    }
    return "counts? say the unit with " + std::string(FieldOption(ImportField::YUnit));
}

// The option that says `field`: a light source's own where the source is read ("--source-x-unit").
std::string OptionFor(ImportField field, ReadFor readFor) {
    const std::string option(FieldOption(field));
    return readFor == ReadFor::LightSource ? "--source-" + option.substr(2) : option;
}

std::string GuessX(Real low, Real high, XUnit unit, UnitOrigin origin, ReadFor readFor) {
    const auto fits = [&](XUnit other) { return XBounds(other).Holds(low) && XBounds(other).Holds(high); };
    // A Raman spectrum's shifts run from near 0 to a few thousand 1/cm.
    if (origin == UnitOrigin::Stated && unit == XUnit::Wavenumber && low < XBounds(unit).low) {
        return "Raman shifts, not wavenumbers of light?";
    }
    for (const XUnit other : {XUnit::Micrometre, XUnit::Nanometre, XUnit::Wavenumber}) {
        if (other != unit && fits(other)) {
            return std::string(UnitName(other)) + "? say " + OptionFor(ImportField::XUnit, readFor) + " " +
                   std::string(UnitName(other));
        }
    }
    return "no wavelength axis? choose the x column with " + OptionFor(ImportField::XColumn, readFor);
}

// Questions the values of one axis against `bounds` (see QuestionXValues). `stated` says where the file
// states the unit, for a refusal of a stated unit; `guess` what the values may be instead.
void QuestionValues(RawSpectrum& raw, bool yAxis, const ValueBounds& bounds, UnitOrigin origin,
                    const std::string& stated, const std::function<std::string(Real, Real)>& guess,
                    XUnit xUnit, std::string_view fileName, std::vector<std::string>& notes) {
    const std::vector<Real>& values = yAxis ? raw.y : raw.x;
    const std::size_t n = values.size();
    if (n == 0) {
        return;
    }
    // Nearly every spectrum lies inside its bounds: one quick pass says whether the rest is needed.
    if (std::all_of(values.begin(), values.end(), [&](Real v) { return bounds.Holds(v); })) {
        return;
    }
    DroppedPoints outside(n);
    Real low = values[0];
    Real high = values[0];
    for (std::size_t i = 0; i < n; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
        if (!bounds.Holds(values[i])) {
            outside.Drop(raw, i, xUnit);
        }
    }
    const std::string boundsText = "what " + std::string(bounds.quantity) + " can be (" +
                                   ValueText(bounds.low) + " to " + ValueText(bounds.high) + ")";
    const std::string range = ValueText(low) + " to " + ValueText(high);
    const std::string points = CountText(outside.count, "point", "points") + (yAxis ? " with y" : " with x");
    if (origin == UnitOrigin::Users) {
        notes.push_back(points + " outside " + boundsText + " kept, as the unit is the one asked for (the " +
                        (yAxis ? "y" : "x") + " values run " + range + ")");
        return;
    }
    if (static_cast<Real>(outside.count) > MostOutsideShare * static_cast<Real>(n)) {
        const std::string found =
            origin == UnitOrigin::Stated
                ? stated + " but holds " + range
                : std::string(yAxis ? "values " : "x values ") + range + " cannot be " + bounds.quantity;
        // Nearly all values fit: the unit may be right, with more wild points than a detector's edge gives.
        if (static_cast<Real>(outside.count) < MostWildShare * static_cast<Real>(n)) {
            throw ImportError(fileName, 0,
                              found + ": " + std::to_string(outside.count) + " of " +
                                  CountText(n, "point", "points") + " lie outside " + boundsText +
                                  ", too many to drop as wild points; say " +
                                  std::string(FieldOption(yAxis ? ImportField::YUnit : ImportField::XUnit)) +
                                  " to keep them");
        }
        throw ImportError(fileName, 0, found + ": " + guess(low, high));
    }
    KeepPoints(raw, outside.keep, true);
    notes.push_back(points + " outside " + boundsText + " dropped (" + outside.Where() + ")");
}

// The largest value but the few at the top that MostOutsideShare allows for wild points.
Real LargestBarWildPoints(std::vector<Real> values) {
    const std::size_t wild = static_cast<std::size_t>(MostOutsideShare * static_cast<Real>(values.size()));
    const auto at = values.end() - 1 - static_cast<std::ptrdiff_t>(wild);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

void CheckSpectrumCount(std::size_t count, std::string_view fileName, std::uint32_t line) {
    if (count > MaxSpectraPerFile) {
        throw ImportError(fileName, line,
                          "more than " + std::to_string(MaxSpectraPerFile) +
                              " spectra: no instrument writes so many");
    }
}

void TakeMeasuredQuantity(RawSpectrum& raw, std::string_view fileName) {
    if (raw.measured.kind == MeasuredKind::None) {
        raw.measured = QuantityFromFileName(fileName);
    }
    if (!raw.yUnit.text.empty()) {
        return;
    }
    const MeasuredKind kind = raw.measured.kind;
    if (kind == MeasuredKind::Absorbance || kind == MeasuredKind::Transmittance) {
        raw.yUnit.text = raw.measured.evidence;
        raw.yUnit.unit = kind == MeasuredKind::Absorbance ? YUnit::Absorbance : YUnit::Transmittance;
        raw.yUnit.line = raw.measured.line;
        raw.yUnit.where = raw.measured.line == 0 ? std::string("the file name")
                                                 : "line " + std::to_string(raw.measured.line);
    }
}

void CheckMeasuredQuantity(const RawSpectrum& raw, ImportTarget target, const ImportOptions& options,
                           std::string_view fileName) {
    if (!Refuses(target, raw.measured.kind) || options.yUnit ||
        (target == ImportTarget::AbsorbanceSpectrum && raw.yUnit.unit)) {
        return;
    }
    throw ImportError(fileName, raw.measured.line, RefusalPhrase(raw.measured, target));
}

XUnit ResolveXUnit(const RawSpectrum& raw, const ImportOptions& options, std::string_view fileName,
                   std::vector<std::string>& notes, bool& assumed) {
    return ResolveUnit(raw.xUnit, options.xUnit, XUnit::Nanometre, "x", "nm, um or 1/cm", fileName, notes,
                       assumed);
}

void CheckWavelengthAxis(const RawSpectrum& raw, const ImportOptions& options, std::string_view fileName,
                         std::vector<std::string>& notes) {
    std::string why = raw.notWavelengthAxis;
    const std::vector<Real>& x = raw.x;
    if (why.empty() && x.size() >= 3 && (x[0] == 0 || x[0] == 1)) {
        bool index = true;
        for (std::size_t i = 1; i < x.size() && index; ++i) {
            index = x[i] == x[0] + static_cast<Real>(i);
        }
        if (index) {
            why = "the x values are " + ValueText(x[0]) + ", " + ValueText(x[1]) + ", " + ValueText(x[2]) +
                  ", ... " + ValueText(x.back()) + ": a row index";
        }
    }
    if (why.empty()) {
        return;
    }
    if (options.xUnit) {
        notes.push_back(why + ", read as wavelengths as asked");
        return;
    }
    throw ImportError(fileName, 0, why + ", not a wavelength axis");
}

void QuestionXValues(RawSpectrum& raw, XUnit xUnit, const ImportOptions& options, bool assumed,
                     std::string_view fileName, std::vector<std::string>& notes) {
    const ReadFor readFor = options.readFor;
    const UnitOrigin origin = options.xUnit ? UnitOrigin::Users
                              : assumed     ? UnitOrigin::Assumed
                                            : UnitOrigin::Stated;
    QuestionValues(
        raw, false, XBounds(xUnit), origin, StatedSays(raw.xUnit),
        [&](Real low, Real high) { return GuessX(low, high, xUnit, origin, readFor); }, xUnit, fileName,
        notes);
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
    const std::span<const Real> x(raw.x);
    PointOrder order = PointOrder::ByX(x, xUnit == XUnit::Wavenumber);
    // Of a point given twice the first in order is kept; the same x with another y is an error at the
    // later of the two lines.
    const std::size_t dropped = order.DropRepeatedX(x, [&](std::size_t kept, std::size_t repeat) {
        if (raw.y[repeat] == raw.y[kept]) {
            return;
        }
        const bool laterIsRepeat = raw.line[repeat] >= raw.line[kept];
        const std::size_t later = laterIsRepeat ? repeat : kept;
        const std::size_t earlier = laterIsRepeat ? kept : repeat;
        throw ImportError(fileName, raw.line[later],
                          "x " + ValueText(raw.x[repeat]) + " appears twice with different y values: " +
                              ValueText(raw.y[later]) + " here and " + ValueText(raw.y[earlier]) +
                              " on line " + std::to_string(raw.line[earlier]));
    });
    order.Apply(raw.x);
    order.Apply(raw.y);
    order.Apply(raw.line);
    if (dropped != 0) {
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

void DropDetectorOverlap(RawSpectrum& raw, XUnit xUnit, std::vector<std::string>& notes) {
    const std::vector<Real>& x = raw.x;
    const std::size_t n = x.size();
    std::size_t ups = 0;
    std::size_t downs = 0;
    for (std::size_t i = 1; i < n; ++i) {
        ups += x[i] > x[i - 1] ? 1 : 0;
        downs += x[i] < x[i - 1] ? 1 : 0;
    }
    const bool up = ups >= downs;
    // Where x runs back against the scan's direction: the start of each later detector's run.
    const auto runsBack = [&](std::size_t i) { return up ? x[i] < x[i - 1] : x[i] > x[i - 1]; };
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < n; ++i) {
        if (runsBack(i)) {
            starts.push_back(i);
        }
    }
    // A few long runs, each starting beyond the start of the one before and reaching beyond its end, are
    // detectors that overlap; anything else (points in no order, a scan given twice) is left to the sort.
    constexpr std::size_t mostRuns = 4;
    constexpr std::size_t leastRunPoints = 3;
    if (starts.size() < 2 || starts.size() > mostRuns) {
        return;
    }
    starts.push_back(n);
    const auto beyond = [&](Real a, Real b) { return up ? a > b : a < b; };
    for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
        if (starts[r + 1] - starts[r] < leastRunPoints) {
            return;
        }
        if (r > 0 &&
            !(beyond(x[starts[r]], x[starts[r - 1]]) && beyond(x[starts[r + 1] - 1], x[starts[r] - 1]))) {
            return;
        }
    }
    std::vector<bool> keep(n, true);
    for (std::size_t r = 1; r + 1 < starts.size(); ++r) {
        const Real join = x[starts[r]];
        std::size_t dropped = 0;
        for (std::size_t i = 0; i < starts[r]; ++i) {
            if (keep[i] && !beyond(join, x[i])) {
                keep[i] = false;
                ++dropped;
            }
        }
        std::string where = ValueText(join);
        try {
            where = ValueText(Wavelength(join, xUnit)) + " nm";
        } catch (const AppError&) {
        }
        notes.push_back("a detector change on line " + std::to_string(raw.line[starts[r]]) +
                        ": x runs back to " + where + "; " + CountText(dropped, "point", "points") +
                        " of the earlier detector at and beyond it dropped");
    }
    KeepPoints(raw, keep, false);
}

std::vector<std::pair<Real, Real>> GapWavelengths(const RawSpectrum& raw, XUnit xUnit) {
    std::vector<std::pair<Real, Real>> gaps;
    for (const std::size_t g : raw.gapBefore) {
        if (g == 0 || g >= raw.x.size()) {
            continue;
        }
        try {
            const Real a = Wavelength(raw.x[g - 1], xUnit);
            const Real b = Wavelength(raw.x[g], xUnit);
            gaps.emplace_back(std::min(a, b), std::max(a, b));
        } catch (const AppError&) {
            // A point beyond the range is reported when the points are converted.
        }
    }
    return gaps;
}

ImportedSpectrum FinishSpectrum(RawSpectrum raw, std::string_view fileName, const ImportOptions& options) {
    std::vector<std::string> notes;
    bool xAssumed = false;
    bool yAssumed = false;
    CheckMeasuredQuantity(raw, ImportTarget::AbsorbanceSpectrum, options, fileName);
    CheckWavelengthAxis(raw, options, fileName, notes);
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

    CheckWavenumbers(raw, xUnit, fileName);
    QuestionXValues(raw, xUnit, options, xAssumed, fileName, notes);
    const UnitOrigin yOrigin = OriginOf(raw.yUnit, options.yUnit);
    const auto questionY = [&] {
        QuestionValues(
            raw, true, YBounds(yUnit, raw.scaledToTenMillimetres), yOrigin, StatedSays(raw.yUnit),
            [&](Real low, Real high) { return GuessY(low, high, yUnit, yOrigin); }, xUnit, fileName, notes);
    };
    if (yUnit == YUnit::Transmittance || yUnit == YUnit::PercentTransmittance) {
        DropOpaquePoints(raw, xUnit, fileName, notes);
        const Real largest = LargestBarWildPoints(raw.y);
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
    questionY();

    DropDetectorOverlap(raw, xUnit, notes);
    std::vector<std::pair<Real, Real>> gaps = GapWavelengths(raw, xUnit);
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
    spectrum.gaps = std::move(gaps);
    spectrum.notes = std::move(raw.notes);
    spectrum.notes.insert(spectrum.notes.end(), notes.begin(), notes.end());
    return spectrum;
}
