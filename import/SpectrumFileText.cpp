// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumFileText.h"

#include "analysis/Errors.h"
#include "analysis/OrderedChunks.h"
#include "analysis/SpectrumNumberText.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

void WriteSpectrumFileText(const std::vector<CombinedRow>& rows,
                           const std::function<void(std::string_view)>& write) {
    WithOutOfMemoryError([&] {
        if (rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            throw OutOfMemoryError();
        }
        // Finding a number's text takes from a few tens of nanoseconds to microseconds: chunks of rows are
        // written on the idle cores and handed over in order here.
        RunRowChunksInOrder<std::string>(
            0, static_cast<std::int32_t>(rows.size()),
            [&](std::int32_t first, std::int32_t stop) {
                std::string lines;
                lines.reserve(static_cast<std::size_t>(stop - first) * 48);
                char number[MaxSpectrumNumberLength];
                const auto append = [&](Real value, std::string_view end) {
                    lines.append(number, static_cast<std::size_t>(SpectrumNumberText(value, number)));
                    lines.append(end);
                };
                for (std::int32_t i = first; i < stop; ++i) {
                    const CombinedRow& row = rows[static_cast<std::size_t>(i)];
                    append(row.nm, "\t");
                    append(row.absBefore, "\t");
                    append(row.absAfter, "\r\n");
                }
                return lines;
            },
            [&](std::string&& lines, std::int32_t, std::int32_t) { write(lines); });
    });
}

std::string SpectrumFileText(const std::vector<CombinedRow>& rows) {
    return WithOutOfMemoryError([&] {
        std::string text;
        text.reserve(rows.size() * 48);
        WriteSpectrumFileText(rows, [&](std::string_view lines) { text += lines; });
        return text;
    });
}
