// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResultsFill.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/OrderedChunks.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view HeaderTexts[ResultRow::Columns] = {
    "nm",         "Abs_ini",    "Abs_sat",  "T_ini",    "T_sat",
    "(100-T)ini", "(100-T)sat", "absd_ini", "absd-sat", "a_sat/a_ini"};

// Row i's arithmetic fails: the cells made before the fault are new, the failing one and the rest keep their
// texts, and the error propagates.
[[noreturn]] void FailRow(StringGrid& grid, std::int32_t i, const Real* wavelengths, const Real* absIni,
                          const Real* absSat) {
    const auto k = static_cast<std::size_t>(i);
    ResultRow texts;
    try {
        texts.Make(wavelengths[k], absIni[k], absSat[k]);
    } catch (const AppError&) {
        if (!texts.Texts().empty()) {
            grid.SetRowTexts(i, texts.Texts());
        }
        throw;
    }
    throw InvalidOperationError(); // not reached: Make fails where Check did
}

// The last row of the arrays to compute: LineCount, or fewer when the arrays are shorter. The arrays hold
// LineCount + 100 elements after an open; never read past them.
std::int32_t LastRow(const SpectrumData& data) {
    const std::size_t elements =
        std::min({data.WavelengthData.size(), data.AbsIniData.size(), data.AbsSatData.size()});
    return static_cast<std::int32_t>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(data.LineCount, 0)), elements == 0 ? 0 : elements - 1));
}

} // namespace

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
    const std::int32_t last = LastRow(data);
    // Read once, here: each row keeps it, and makes its texts in it on whichever thread reads them.
    const char mark = DecimalMark();
    // The arithmetic of each chunk of rows is checked on the idle cores; the rows then go into the grid in
    // order on this thread, up to the first failing one, which fails here as it would in a plain loop.
    RunRowChunksInOrder<std::int32_t>(
        1, last + 1,
        [&](std::int32_t first, std::int32_t stop) -> std::int32_t {
            for (std::int32_t i = first; i < stop; ++i) {
                const auto k = static_cast<std::size_t>(i);
                try {
                    ResultRow::Check(wavelengths[k], absIni[k], absSat[k]);
                } catch (const AppError&) {
                    return i;
                }
            }
            return 0;
        },
        [&](std::int32_t failing, std::int32_t first, std::int32_t stop) {
            for (std::int32_t i = first; i < (failing > 0 ? failing : stop); ++i) {
                if (row != nullptr) {
                    *row = i;
                }
                const auto k = static_cast<std::size_t>(i);
                grid.SetResultRow(i, wavelengths[k], absIni[k], absSat[k], mark);
            }
            if (failing > 0) {
                if (row != nullptr) {
                    *row = failing;
                }
                FailRow(grid, failing, wavelengths, absIni, absSat);
            }
        });
}

void FillResultValues(const SpectrumData& data, std::span<const std::span<Real>, ResultRow::Columns> columns,
                      std::int32_t* row) {
    const Real* wavelengths = data.WavelengthData.data();
    const Real* absIni = data.AbsIniData.data();
    const Real* absSat = data.AbsSatData.data();
    const std::int32_t last = LastRow(data);
    // Each chunk writes its own rows of the columns; the first failing row of each chunk is told in order,
    // so that the error is the one a plain loop would meet first.
    RunRowChunksInOrder<std::int32_t>(
        1, last + 1,
        [&](std::int32_t first, std::int32_t stop) -> std::int32_t {
            Real values[ResultRow::Columns];
            for (std::int32_t i = first; i < stop; ++i) {
                const auto k = static_cast<std::size_t>(i);
                try {
                    ResultRow::Values(wavelengths[k], absIni[k], absSat[k], values);
                } catch (const AppError&) {
                    return i;
                }
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (!columns[c].empty()) {
                        columns[c][k - 1] = values[c];
                    }
                }
            }
            return 0;
        },
        [&](std::int32_t failing, std::int32_t, std::int32_t) {
            if (failing > 0) {
                if (row != nullptr) {
                    *row = failing;
                }
                const auto k = static_cast<std::size_t>(failing);
                Real values[ResultRow::Columns];
                ResultRow::Values(wavelengths[k], absIni[k], absSat[k], values);
            }
        });
}

void LoadSpectrumFile(SpectrumData& data, StringGrid& grid, std::int32_t* failingRow) {
    std::int32_t row = 0;
    if (failingRow != nullptr) {
        *failingRow = 0;
    }
    // One read of the file; both passes go over its bytes, which are let go before the table is filled.
    std::optional<SpectrumText> text(ReadSpectrumText(data.SpectrumFileName));
    data.LineCount = CountSpectrumLines(*text);
    ResizeSpectrumArrays(data, data.LineCount);
    PrepareResultsTable(grid, data.LineCount);
    try {
        ReadSpectrumRows(*text, data, &row);
        text.reset();
        row = 0;
        FillResultRows(grid, data, &row);
    } catch (...) {
        if (failingRow != nullptr) {
            *failingRow = row;
        }
        throw;
    }
}
