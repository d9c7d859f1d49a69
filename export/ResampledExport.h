// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "analysis/StringGrid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ResampleSettings {
    Real Initial = 360;    // initial_nm
    Real Final = 600;      // final_nm
    std::int32_t Step = 5; // nm_interval, StepMinimum .. StepMaximum

    // The interval field's limits.
    static constexpr std::int32_t StepMinimum = 1;
    static constexpr std::int32_t StepMaximum = 10000;
};

// Writes the six-title header, then grid columns 0, 1, 2, 7, 8 and 9 of every row r >= 1 whose wavelength
// w (parsed from cell (0, r) with TextToNumber) lies within [Initial, Final] and equals Initial + Step x k
// exactly, in extended precision, for some k from 0 to R + 1, with R = RoundToInteger((Final - Initial) /
// Step). Rows in grid order; a row is written at most once.
//   table 300, 301, ..., 700 with 360, 600, 5 -> 360, 365, ..., 600 (49 lines)
//   the same with step 7 -> 360, 367, ..., 598; a cell "365.000000000001" never matches 365
// Spans beyond the 32-bit range are handled in 64 bits (only the nearest k and its neighbours are tried),
// without overflow.
// Every wavelength cell is parsed, in bounds or not: the first one that is not a number (the empty text
// included) throws ConversionError naming it. IoError for file failures. On any error the export file is
// not created or replaced: an existing file keeps its old bytes (see SafeFileWriter).
void WriteResampledTable(const StringGrid& grid, const std::string& path, const ResampleSettings& settings);

class SafeFileWriter;
// The same lines into an open writer, which the caller closes.
void WriteResampledTable(const StringGrid& grid, SafeFileWriter& file, const ResampleSettings& settings);

// The same lines as one text, for a caller that keeps the bytes. Throws as ResampledRows does, and
// OutOfMemoryError.
std::string ResampledTableText(const StringGrid& grid, const ResampleSettings& settings);

// The rows that the table above holds, in order: the whole selection is made (and its errors thrown)
// before the first byte is written.
std::vector<std::int32_t> ResampledRows(const StringGrid& grid, const ResampleSettings& settings);
