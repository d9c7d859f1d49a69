// SPDX-License-Identifier: GPL-3.0-or-later
// The combining of a spectrum before irradiation and one at saturation into the rows of a spectrum file
// (CombineSpectra), then the file itself (SpectrumFileText), written and read back by the open's reader.
// Input layout:
//   byte 0     bit 0: absorbances from 10 raw bytes (else a signed 16-bit count of thousandths),
//              bit 1: wavelengths from 10 raw bytes (else from hundredths of nm, a step of 1 to 256 a point),
//              bit 2: the after spectrum measured at the before spectrum's wavelengths, from one of them on,
//              bit 3: a regular grid, bit 4: its FROM, TO and STEP from 10 raw bytes each (else the text
//              FROM:TO:STEP that ends the input)
//   bytes 1-2  the number of points of the before and the after spectrum, 1 to 64 each
//   bytes 3-4  the number of gaps of each, 0 to 3, then one byte each: the point after the gap
//   then       the points (and the raw grid)
// Each spectrum keeps the readers' promises (wavelengths finite and strictly increasing, gaps between two
// neighbouring points), so that whatever CombineSpectra gives is held to its own promises:
//   - rows in strictly increasing wavelength, every value finite, inside the shared range, which runs from
//     the later start to the earlier end; the counts of points outside it as the spectra have them;
//   - without a grid, a row at each of the before spectrum's wavelengths in that range unless a gap of
//     either spectrum lies across it, its absorbance before unchanged; with a grid of decimals (its text
//     of at most 9 decimals), a row at each of its points in the range, each the extended number nearest
//     to the decimal FROM + k x STEP, but those across a gap;
//   - at a wavelength a spectrum measured, its value bit for bit; between two of its points, a value
//     between theirs; never across a gap.
// ImportError and the other AppErrors are acceptable outcomes. The rows are then written: see
// SpectrumTextPromises.h; and the file read by the open's reader (TextReader) gives the token parser's
// values.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/SpectrumPromises.h"
#include "tests/fuzz/SpectrumTextPromises.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/SpectrumReader.h"
#include "analysis/TextReader.h"
#include "import/SpectrumCombine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Target = "fuzz_combine";

// Grids of more points take longer to check than they show.
constexpr Real MostGridPoints = 512;

struct Flags {
    bool rawAbsorbance;
    bool rawWavelength;
    bool sharedWavelengths;
    bool grid;
    bool rawGrid;
};

Real Absorbance(FuzzInput& in, const Flags& flags) {
    if (flags.rawAbsorbance) {
        const Real value = in.RawReal();
        return std::isfinite(value) ? value : 0;
    }
    return static_cast<Real>(static_cast<std::int16_t>(in.Word())) / 1000;
}

// The wavelengths of a spectrum of `count` points: strictly increasing and finite.
std::vector<Real> Wavelengths(FuzzInput& in, const Flags& flags, std::size_t count) {
    std::vector<Real> nm;
    if (flags.rawWavelength) {
        for (std::size_t i = 0; i < count; ++i) {
            const Real value = in.RawReal();
            if (std::isfinite(value)) {
                nm.push_back(value == 0 ? 0 : value); // -0 and 0 are one wavelength
            }
        }
        std::sort(nm.begin(), nm.end());
        nm.erase(std::unique(nm.begin(), nm.end()), nm.end());
        return nm;
    }
    std::int64_t hundredths = 10000 + in.Word() * 4;
    for (std::size_t i = 0; i < count; ++i) {
        nm.push_back(static_cast<Real>(hundredths) / 100);
        hundredths += 1 + in.Byte();
    }
    return nm;
}

// Gaps between neighbouring points, as the readers leave them where a point had no value.
void AddGaps(ImportedSpectrum& spectrum, FuzzInput& in, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t after = in.Byte();
        if (spectrum.nm.size() >= 2) {
            const std::size_t at = 1 + after % (spectrum.nm.size() - 1);
            spectrum.gaps.emplace_back(spectrum.nm[at - 1], spectrum.nm[at]);
        }
    }
}

// A field of a grid's text that is a plain decimal: an optional "-", digits, and a mark with digits after
// it, blanks and tabs around. Its digits without the mark, and the number of decimals (zeros at the end
// dropped).
struct PlainDecimal {
    std::int64_t scaled = 0;
    int decimals = 0;
};

std::optional<PlainDecimal> PlainDecimalOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    const bool negative = text.starts_with('-');
    text.remove_prefix(negative ? 1 : 0);
    const std::size_t mark = text.find('.');
    std::string digits(text.substr(0, mark));
    std::string fraction(mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1));
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (digits.empty() || (mark != std::string_view::npos && text.size() == mark + 1) || digits.size() > 9 ||
        fraction.size() > 9) {
        return std::nullopt;
    }
    for (const char c : digits + fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (mark != std::string_view::npos &&
        text.substr(mark + 1).find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::int64_t value = std::stoll(digits + fraction);
    return PlainDecimal{negative ? -value : value, static_cast<int>(fraction.size())};
}

// The points of a grid typed in plain decimals, as the extended numbers nearest to FROM + k x STEP, up to
// TO; nothing for another grid.
std::optional<std::vector<Real>> DecimalGridPoints(std::string_view text, const RegularGrid& grid) {
    const std::vector<std::string_view> fields = SplitOn(text, ':', 3);
    if (fields.size() != 3) {
        return std::nullopt;
    }
    std::optional<PlainDecimal> from = PlainDecimalOf(fields[0]);
    std::optional<PlainDecimal> step = PlainDecimalOf(fields[2]);
    if (!from || !step) {
        return std::nullopt;
    }
    const int decimals = std::max(from->decimals, step->decimals);
    // Scaled to one number of decimals, each below 10^15: the points k x STEP of a grid that passed the
    // bound on its points stay far inside 64 bits.
    constexpr std::int64_t Bound = 1000000000000000;
    for (PlainDecimal* d : {&*from, &*step}) {
        for (; d->decimals < decimals; ++d->decimals) {
            d->scaled *= 10;
        }
        if (d->scaled >= Bound || d->scaled <= -Bound) {
            return std::nullopt;
        }
    }
    std::vector<Real> points;
    for (std::int64_t k = 0; k <= 4 * static_cast<std::int64_t>(MostGridPoints); ++k) {
        const std::int64_t scaled = from->scaled + k * step->scaled;
        const bool negative = scaled < 0;
        std::string digits = std::to_string(negative ? -scaled : scaled);
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        std::string pointText = (negative ? "-" : "") + digits.substr(0, digits.size() - decimals);
        if (decimals > 0) {
            pointText += "." + digits.substr(digits.size() - decimals);
        }
        Real point = 0;
        ExpectPromise(Target, spectrumtext::ReadToken(pointText, point),
                      "a grid point text that is no number");
        if (point > grid.to) {
            return points;
        }
        points.push_back(point);
    }
    return std::nullopt;
}

std::size_t CountOutside(const std::vector<Real>& nm, Real from, Real to) {
    return static_cast<std::size_t>(
        std::count_if(nm.begin(), nm.end(), [&](Real x) { return !(x >= from && x <= to); }));
}

// What a spectrum gives at `nm` (inside its range): its own value at a point, else nothing across a gap,
// else the two values around.
struct Around {
    bool measured = false;
    bool acrossGap = false;
    Real low = 0;
    Real high = 0;
};

Around Look(const ImportedSpectrum& spectrum, Real nm) {
    const auto above = std::lower_bound(spectrum.nm.begin(), spectrum.nm.end(), nm);
    const auto i = static_cast<std::size_t>(above - spectrum.nm.begin());
    Around around;
    if (above != spectrum.nm.end() && *above == nm) {
        around.measured = true;
        around.low = around.high = spectrum.absorbance[i];
        return around;
    }
    ExpectPromise(Target, i > 0 && i < spectrum.nm.size(), "a row outside a spectrum's range");
    const Real x0 = spectrum.nm[i - 1];
    const Real x1 = spectrum.nm[i];
    for (const auto& [low, high] : spectrum.gaps) {
        around.acrossGap = around.acrossGap || (x0 < high && x1 > low);
    }
    around.low = std::min(spectrum.absorbance[i - 1], spectrum.absorbance[i]);
    around.high = std::max(spectrum.absorbance[i - 1], spectrum.absorbance[i]);
    return around;
}

void ExpectValue(const Around& around, Real value, const char* what) {
    if (around.measured) {
        ExpectPromise(Target, SameBits(value, around.low), what);
        return;
    }
    // Three roundings of the interpolation may pass an end by a few units in the last place.
    const Real slack =
        (std::fabs(around.low) + std::fabs(around.high)) * 0x1p-60L + std::numeric_limits<Real>::denorm_min();
    ExpectPromise(Target, value >= around.low - slack && value <= around.high + slack,
                  "an interpolated value outside its neighbours' values");
}

void CheckCombined(const ImportedSpectrum& before, const ImportedSpectrum& after,
                   const std::optional<RegularGrid>& grid, const std::optional<std::vector<Real>>& gridPoints,
                   const CombinedSpectrum& combined) {
    const Real from = std::max(before.nm.front(), after.nm.front());
    const Real to = std::min(before.nm.back(), after.nm.back());
    ExpectPromise(Target, SameBits(combined.sharedFrom, from) && SameBits(combined.sharedTo, to),
                  "a shared range other than the spectra's");
    ExpectPromise(Target, combined.beforeOutside == CountOutside(before.nm, from, to),
                  "a count of the before spectrum's points outside that is not theirs");
    ExpectPromise(Target, combined.afterOutside == CountOutside(after.nm, from, to),
                  "a count of the after spectrum's points outside that is not theirs");
    std::size_t acrossGap = 0;
    for (std::size_t i = 0; i < combined.rows.size(); ++i) {
        const CombinedRow& row = combined.rows[i];
        ExpectPromise(Target,
                      std::isfinite(row.nm) && std::isfinite(row.absBefore) && std::isfinite(row.absAfter),
                      "a row value not finite");
        ExpectPromise(Target, i == 0 || row.nm > combined.rows[i - 1].nm,
                      "rows not in increasing wavelength");
        ExpectPromise(Target, row.nm >= from && row.nm <= to, "a row outside the shared range");
        const Around b = Look(before, row.nm);
        const Around a = Look(after, row.nm);
        ExpectPromise(Target, !b.acrossGap && !a.acrossGap, "a row interpolated across a gap");
        ExpectValue(b, row.absBefore, "the before spectrum's value at its own wavelength changed");
        ExpectValue(a, row.absAfter, "the after spectrum's value at its own wavelength changed");
    }
    // The wavelengths that should have given rows: each a row, or left out for a gap.
    std::vector<Real> expected;
    if (!grid) {
        ExpectPromise(Target, combined.gridOutside == 0, "grid points outside without a grid");
        for (const Real nm : before.nm) {
            if (nm >= from && nm <= to) {
                expected.push_back(nm);
            }
        }
    } else if (gridPoints) {
        for (const Real nm : *gridPoints) {
            if (nm >= from && nm <= to) {
                expected.push_back(nm);
            }
        }
        ExpectPromise(Target, combined.gridOutside == gridPoints->size() - expected.size(),
                      "a count of grid points outside that is not the grid's");
    } else {
        for (const CombinedRow& row : combined.rows) {
            ExpectPromise(Target, row.nm >= grid->from && row.nm <= grid->to, "a row outside the grid");
        }
        return;
    }
    std::size_t next = 0;
    for (const Real nm : expected) {
        if (next < combined.rows.size() && SameBits(combined.rows[next].nm, nm)) {
            ++next;
            continue;
        }
        const bool left = Look(before, nm).acrossGap || Look(after, nm).acrossGap;
        ExpectPromise(Target, left,
                      grid ? "a grid point in the range without a row"
                           : "a wavelength of the before spectrum in the range without a row");
        ++acrossGap;
    }
    ExpectPromise(Target, next == combined.rows.size(), "a row at a wavelength that gives none");
    ExpectPromise(Target, acrossGap == combined.beforeAcrossGap + combined.afterAcrossGap,
                  "counts of wavelengths across gaps that are not theirs");
}

// The spectrum file of the rows: its texts, then the file read by the open's reader.
void CheckFile(const std::vector<CombinedRow>& rows) {
    static FuzzScratch scratch;
    static const std::string path = scratch.File("spectrum.txt");
    const std::string text = spectrumtext::CheckSpectrumFile(Target, rows);
    FuzzScratch::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::vector<Real> tokens;
    std::size_t from = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '\t' || text[at] == '\r' || text[at] == '\n') {
            if (at > from) {
                Real value = 0;
                ExpectPromise(Target, spectrumtext::ReadToken(text.substr(from, at - from), value),
                              "a written token that is no number");
                tokens.push_back(value);
            }
            from = at + 1;
        }
    }
    ExpectPromise(Target, tokens.size() == rows.size() * 3, "a file without three numbers a row");
    try {
        const SpectrumText text = ReadSpectrumText(path);
        TextReader reader(text.Bytes());
        ExpectPromise(Target, reader.CountLines() == static_cast<std::int64_t>(rows.size()),
                      "a file without a line a row");
    } catch (const AppError&) {
        ExpectPromise(Target, false, "the open's reader fails on the written file");
    }
    try {
        const SpectrumText text = ReadSpectrumText(path);
        TextReader reader(text.Bytes());
        for (const Real expected : tokens) {
            const Real value = reader.ReadReal();
            ExpectPromise(Target, SameBits(value, expected), "the open's reader reads another value");
        }
        reader.Check();
        ExpectPromise(Target, (reader.ReadReal(), reader.AtEnd()), "the file goes on after its rows");
    } catch (const AppError&) {
        ExpectPromise(Target, false, "the open's reader fails on the written file");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t bits = in.Byte();
    const Flags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
    const std::size_t beforeCount = 1 + in.Byte() % 64;
    const std::size_t afterCount = 1 + in.Byte() % 64;
    const unsigned beforeGaps = in.Byte() % 4;
    const unsigned afterGaps = in.Byte() % 4;

    ImportedSpectrum before;
    before.nm = Wavelengths(in, flags, beforeCount);
    ImportedSpectrum after;
    if (flags.sharedWavelengths) {
        const std::size_t first = before.nm.empty() ? 0 : in.Byte() % before.nm.size();
        after.nm.assign(before.nm.begin() + static_cast<std::ptrdiff_t>(first),
                        before.nm.begin() +
                            static_cast<std::ptrdiff_t>(std::min(before.nm.size(), first + afterCount)));
    } else {
        after.nm = Wavelengths(in, flags, afterCount);
    }
    if (before.nm.empty() || after.nm.empty()) {
        return 0;
    }
    for (ImportedSpectrum* spectrum : {&before, &after}) {
        for (std::size_t i = 0; i < spectrum->nm.size(); ++i) {
            spectrum->absorbance.push_back(Absorbance(in, flags));
        }
    }
    AddGaps(before, in, beforeGaps);
    AddGaps(after, in, afterGaps);

    std::optional<RegularGrid> grid;
    std::optional<std::vector<Real>> gridPoints;
    if (flags.grid) {
        std::string_view text;
        if (flags.rawGrid) {
            grid = RegularGrid{in.RawReal(), in.RawReal(), in.RawReal()};
        } else {
            text = in.Rest();
            grid = RegularGridFromText(text);
            if (!grid) {
                return 0;
            }
            ExpectPromise(Target, RegularGridProblem(*grid).empty(),
                          "a grid read from its text with a problem");
        }
        // A grid of many points takes long to combine and check, and shows nothing a smaller one does not.
        const bool sound = RegularGridProblem(*grid).empty();
        if (sound && (grid->to - grid->from) / grid->step > MostGridPoints) {
            return 0;
        }
        if (!flags.rawGrid) {
            gridPoints = DecimalGridPoints(text, *grid);
        }
    }
    CombinedSpectrum combined;
    try {
        combined = CombineSpectra(before, after, grid, "before.csv", "after.csv");
    } catch (const AppError& error) {
        ExpectPromise(Target, !error.Message().empty(), "an error without a message");
        SetupArithmetic();
        return 0;
    }
    CheckCombined(before, after, grid, gridPoints, combined);
    for (const std::string& note : combined.notes) {
        ExpectPromise(Target, !note.empty(), "an empty note");
    }
    CheckFile(combined.rows);
    SetupArithmetic();
    return 0;
}
