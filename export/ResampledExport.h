#pragma once

#include "analysis/Real.h"
#include "analysis/StringGrid.h"

#include <cstdint>
#include <string>

struct ResampleSettings {
    Real Initial = 360;    // initial_nm
    Real Final = 600;      // final_nm
    std::int32_t Step = 5; // nm_interval, 1 .. 10000
};

// Writes the six-title header, then grid columns 0, 1, 2, 7, 8 and 9 of every row whose wavelength (parsed
// from cell (0, r) with TextToNumber) equals Initial + Step x k exactly for some k from 0 to R + 1, with
// R = RoundToInteger((Final - Initial) / Step), and lies within [Initial, Final]. Rows in grid order.
// Throws ConversionError at the first wavelength cell that is not a number (header and earlier lines are
// then kept in the file), IoError for file failures.
void WriteResampledTable(const StringGrid& grid, const std::string& path, const ResampleSettings& settings);
