// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/ResultRow.h"
#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The ten header texts of row 0: "nm" ... "a_sat/a_ini".
std::span<const std::string_view> ResultHeaderTexts();

// Sizes the grid to lineCount + 1 rows, writes the ten header texts into row 0, then sets 10 columns.
void PrepareResultsTable(StringGrid& grid, std::int32_t lineCount);

// Writes rows 1 .. LineCount, columns 0 to 9, from the arrays: each row's arithmetic is checked in full
// and the row kept as a results row (StringGrid::SetResultRow), whose texts are made when read. On a
// floating-point fault the row's cells left of the failing column are new texts and the failing cell, the
// rest of its row and later rows keep their old texts; the error propagates.
// When `row` is given it holds the number of the row in progress, so that a caller can say where an error
// arose.
void FillResultRows(StringGrid& grid, const SpectrumData& data, std::int32_t* row = nullptr);

// Steps of the open command after the dialog and the folder steps: counting pass, resizing the arrays,
// PrepareResultsTable, reading pass, FillResultRows; all on data.SpectrumFileName. When the reading pass or
// the table fill fails, `failingRow` (if given) holds the row it was at; else it is 0.
void LoadSpectrumFile(SpectrumData& data, StringGrid& grid, std::int32_t* failingRow = nullptr);
