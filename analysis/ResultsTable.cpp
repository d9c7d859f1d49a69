#include "analysis/ResultsTable.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "analysis/Photometry.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

constexpr std::string_view HeaderTexts[ResultRow::Columns] = {
    "nm",         "Abs_ini",    "Abs_sat",  "T_ini",    "T_sat",
    "(100-T)ini", "(100-T)sat", "absd_ini", "absd-sat", "a_sat/a_ini"};

// A row's values without their texts.
struct NoTexts {
    void Add(Real) {}
    void Add(std::string_view) {}
    void Add(Real, int, Real) {}
};

} // namespace

// Columns 0 to 9 of one row, into `out` (this row's texts, or nothing at all for Check). Each value
// is computed just before its cell, so a fault stops at the column it belongs to. The exponential of each
// absorbance is evaluated once and every function finished from it: the same operations on the same operands
// give the same results, and a reused value was computed without fault in an earlier column.
template <class Out> void ResultRow::Fill(Out& out, Real wavelength, Real a0, Real at) {
    out.Add(wavelength);
    out.Add(a0);
    out.Add(at);
    const Real eIni = TransmittedFraction(a0);
    const Real transIni = PercentTransmittanceFrom(eIni);
    out.Add(transIni);
    const Real eSat = TransmittedFraction(at);
    const Real transSat = PercentTransmittanceFrom(eSat);
    out.Add(transSat);
    out.Add(100 - transIni);
    out.Add(100 - transSat);
    const Real absorbedIni = PercentAbsorbedFrom(eIni);
    // Usually the same number as column 5, reached another way.
    out.Add(absorbedIni, 5, 100 - transIni);
    const Real pigment = PigmentAbsorbedPercentFrom(a0, at, eSat);
    out.Add(pigment);
    if (absorbedIni == 0) {
        out.Add(std::string_view("0"));
    } else {
        out.Add(CheckedDiv(pigment, absorbedIni));
    }
}

void ResultRow::Add(Real value) {
    char* at = scratch + used;
    const int length = NumberToText(value, at);
    texts[count++] = std::string_view(at, static_cast<std::size_t>(length));
    used += static_cast<std::size_t>(length);
}

void ResultRow::Add(Real value, int earlierCell, Real earlierValue) {
    // Equal numbers have equal texts.
    if (value == earlierValue) {
        texts[count] = texts[earlierCell];
        ++count;
    } else {
        Add(value);
    }
}

void ResultRow::Make(Real wavelength, Real a0, Real at) {
    used = 0;
    count = 0;
    Fill(*this, wavelength, a0, at);
}

void ResultRow::Check(Real wavelength, Real a0, Real at) {
    NoTexts none;
    Fill(none, wavelength, a0, at);
}

std::span<const std::string_view> ResultHeaderTexts() {
    return HeaderTexts;
}

void PrepareResultsTable(StringGrid& grid, std::int32_t lineCount) {
    if (lineCount >= std::numeric_limits<std::int32_t>::max()) {
        throw OutOfMemoryError();
    }
    grid.SetRowCount(std::max(lineCount, 0) + 1);
    // The header texts go in while the grid may still have more columns; the extra ones then disappear.
    grid.SetRowTexts(0, HeaderTexts);
    grid.SetColCount(ResultRow::Columns);
}

void FillResultRows(StringGrid& grid, const SpectrumData& data, std::int32_t* row) {
    const Real* wavelengths = data.WavelengthData.data();
    const Real* absIni = data.AbsIniData.data();
    const Real* absSat = data.AbsSatData.data();
    // The arrays hold LineCount + 100 elements after an open; never read past them.
    const std::size_t elements =
        std::min({data.WavelengthData.size(), data.AbsIniData.size(), data.AbsSatData.size()});
    const std::int32_t last = static_cast<std::int32_t>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(data.LineCount, 0)), elements == 0 ? 0 : elements - 1));
    ResultRow texts;
    for (std::int32_t i = 1; i <= last; ++i) {
        if (row != nullptr) {
            *row = i;
        }
        const auto k = static_cast<std::size_t>(i);
        try {
            texts.Make(wavelengths[k], absIni[k], absSat[k]);
        } catch (const AppError&) {
            // The cells made before the fault are new; the failing one and the rest keep their texts.
            if (!texts.Texts().empty()) {
                grid.SetRowTexts(i, texts.Texts());
            }
            throw;
        }
        grid.SetRowTexts(i, texts.Texts());
    }
}

void LoadSpectrumFile(SpectrumData& data, StringGrid& grid, std::int32_t* failingRow) {
    std::int32_t row = 0;
    if (failingRow != nullptr) {
        *failingRow = 0;
    }
    data.LineCount = CountSpectrumLines(data.SpectrumFileName);
    ResizeSpectrumArrays(data, data.LineCount);
    PrepareResultsTable(grid, data.LineCount);
    try {
        ReadSpectrumRows(data.SpectrumFileName, data, &row);
        row = 0;
        FillResultRows(grid, data, &row);
    } catch (...) {
        if (failingRow != nullptr) {
            *failingRow = row;
        }
        throw;
    }
}
