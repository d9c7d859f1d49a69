// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every cell text of a grid, for comparing whole tables in tests.

#include "analysis/StringGrid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testgrid {

// Every cell text of the grid, row by row.
inline std::vector<std::string> GridTexts(const StringGrid& grid) {
    std::vector<std::string> texts;
    std::vector<std::string_view> row(static_cast<std::size_t>(grid.ColCount()));
    for (std::int32_t r = 0; r < grid.RowCount(); ++r) {
        grid.RowTexts(r, row);
        texts.insert(texts.end(), row.begin(), row.end());
    }
    return texts;
}

} // namespace testgrid
