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

// The ten values of rows 1 .. LineCount of `data` (ResultRow::Values: what the table's cells show, before
// they are made texts), column k of row i into columns[k][i - 1]; each span LineCount long, or empty for a
// column not wanted (the first three are the rows' own numbers). The rows are
// computed in chunks on the idle cores. Throws the error of the first row whose arithmetic fails, as
// FillResultRows does, with `row` (when given) at that row; the values of the rows before it are written.
//   rows (400, 0.5, 1) -> columns 400, 0.5, 1, 31.62..., 10, 68.37..., 90.00..., 68.37..., 45.00..., 0.658...
void FillResultValues(const SpectrumData& data, std::span<const std::span<Real>, ResultRow::Columns> columns,
                      std::int32_t* row = nullptr);

// Steps of the open command after the dialog and the folder steps: counting pass, resizing the arrays,
// PrepareResultsTable, reading pass, FillResultRows; all on data.SpectrumFileName. When the reading pass or
// the table fill fails, `failingRow` (if given) holds the row it was at; else it is 0.
void LoadSpectrumFile(SpectrumData& data, StringGrid& grid, std::int32_t* failingRow = nullptr);
