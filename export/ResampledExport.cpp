// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ResampledExport.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "export/TabSeparatedRow.h"
#include "files/SafeFileWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr std::string_view HeaderTitles[] = {
    "wavelength (nm)",
    "Abs. before irradiation",
    "Abs. after saturation",
    "Absorption at MLCT before irradiation",
    "Absorption at MLcT at saturation",
    "Abs_sat/Abs_ini",
};

// Grid columns of the six output columns.
constexpr std::int32_t WrittenColumns[] = {0, 1, 2, 7, 8, 9};

// Which rows the resampled table keeps, from the text of a row's wavelength cell, by the rule of
// WriteResampledTable. Ask it about the rows in grid order: its errors are the export's, at the row where
// the export meets them.
//   with 360, 600, 5: "365" -> true   "366" -> false   "365.000000000001" -> false   "" -> ConversionError
class ResampledRowFilter {
  public:
    explicit ResampledRowFilter(const ResampleSettings& settings) : settings(settings) {}
    bool Keeps(std::string_view wavelengthText);

  private:
    bool OnGrid(Real w);
    std::int64_t RoundedSpan();
    Real Offset(std::int64_t k) const;

    ResampleSettings settings;
    bool haveR = false;
    std::int64_t rValue = 0;
};

} // namespace

// The chosen wavelength grid: initial + step x k for k = 0 .. R + 1, R = RoundToInteger((final - initial)
// / step). A wavelength is on it when one of those sums equals it exactly in extended precision.
bool ResampledRowFilter::Keeps(std::string_view wavelengthText) {
    const Real w = TextToNumber(wavelengthText);
    return !(w < settings.Initial || w > settings.Final) && OnGrid(w);
}

// w must already lie within [initial, final]. Only the k nearest to (w - initial) / step can give a sum equal
// to w; its neighbours are tried too, so that the rounding of that quotient never decides. k stays in 64
// bits and step x k is formed exactly, so even spans far beyond the 32-bit range neither overflow nor miss
// an exact match.
bool ResampledRowFilter::OnGrid(Real w) {
    const std::int64_t r = RoundedSpan();
    const Real quotient = (w - settings.Initial) / static_cast<Real>(settings.Step);
    // Clamped into 0 .. max(R, 0) so that the conversion stays defined; R + 1 is reached as a neighbour.
    const Real highest = static_cast<Real>(std::max<std::int64_t>(r, 0));
    const std::int64_t center = std::llrint(std::clamp(quotient, Real(0), highest));
    for (std::int64_t k = center - 1; k <= center + 1; ++k) {
        // k - 1 <= r is k <= R + 1 without overflowing R + 1.
        if (k < 0 || k - 1 > r) {
            continue;
        }
        if (settings.Initial + Offset(k) == w) {
            return true;
        }
    }
    return false;
}

// Computed on first use, that is at the first row within the bounds, where its faults would show.
std::int64_t ResampledRowFilter::RoundedSpan() {
    if (!haveR) {
        const Real span = settings.Final - settings.Initial;
        if (std::isinf(span)) {
            throw OverflowError();
        }
        rValue = RoundToInteger(CheckedDiv(span, static_cast<Real>(settings.Step)));
        haveR = true;
    }
    return rValue;
}

// step x k, exact: in 64 bits while it surely fits (any table a spectrum gives), else in 128 bits.
Real ResampledRowFilter::Offset(std::int64_t k) const {
    constexpr std::int64_t MaxStep = ResampleSettings::StepMaximum;
    if (settings.Step > 0 && settings.Step <= MaxStep &&
        k <= std::numeric_limits<std::int64_t>::max() / MaxStep) {
        return static_cast<Real>(settings.Step * k);
    }
    return static_cast<Real>(static_cast<__int128>(settings.Step) * k);
}

void WriteResampledTable(const StringGrid& grid, const std::string& path, const ResampleSettings& settings) {
    SafeFileWriter file(path);
    WriteResampledTable(grid, file, settings);
    file.Close();
}

std::vector<std::int32_t> ResampledRows(const StringGrid& grid, const ResampleSettings& settings) {
    std::vector<std::int32_t> rows;
    ResampledRowFilter filter(settings);
    const std::int32_t rowCount = grid.RowCount();
    WithOutOfMemoryError([&] {
        for (std::int32_t row = 1; row < rowCount; ++row) {
            if (filter.Keeps(grid.CellText(0, row))) {
                rows.push_back(row);
            }
        }
    });
    return rows;
}

namespace {

// The lines into `sink`, which takes bytes through Write(std::string_view).
template <class Sink>
void WriteResampledTableTo(const StringGrid& grid, Sink& sink, const ResampleSettings& settings) {
    const std::vector<std::int32_t> rows = ResampledRows(grid, settings);
    WriteTabSeparatedRow(sink, HeaderTitles, FileLineEnd);
    std::string_view cells[std::size(WrittenColumns)];
    for (const std::int32_t row : rows) {
        for (std::size_t i = 0; i < std::size(WrittenColumns); ++i) {
            cells[i] = grid.CellText(WrittenColumns[i], row);
        }
        WriteTabSeparatedRow(sink, cells, FileLineEnd);
    }
}

} // namespace

void WriteResampledTable(const StringGrid& grid, SafeFileWriter& file, const ResampleSettings& settings) {
    WriteResampledTableTo(grid, file, settings);
}

std::string ResampledTableText(const StringGrid& grid, const ResampleSettings& settings) {
    struct Text {
        std::string bytes;
        void Write(std::string_view part) { bytes.append(part); }
    } text;
    WithOutOfMemoryError([&] { WriteResampledTableTo(grid, text, settings); });
    return std::move(text.bytes);
}
