// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/SpectrumCombine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What an import writes: the program's own spectrum file, three numbers per line that the spectrum reader
// (ParseRealToken) reads back to the values the import computed.

// The bytes of a spectrum file holding `rows` in their order: per row the wavelength, the absorbance
// before and the absorbance at saturation, TAB between them, CR LF after each line. No rows give no
// bytes. Throws InvalidOperationError for a NaN, OutOfMemoryError when the text does not fit in memory.
//   {{400, 0.5, 1.25}, {401, 0.25, 1}} -> "400\t0.5\t1.25\r\n401\t0.25\t1\r\n"
std::string SpectrumFileText(const std::vector<CombinedRow>& rows);

// The same bytes handed to `write` piece by piece, in order, as the threads finish their chunks of rows
// (a few thousand rows a piece), so that a writer can send each to its file while the next is made,
// without the whole text in memory. The pieces do not depend on the thread count. An exception from
// write, or the InvalidOperationError of a NaN, stops the rest: the pieces before it were handed over.
//   {{400, 0.5, 1.25}, {401, 0.25, 1}} -> write("400\t0.5\t1.25\r\n401\t0.25\t1\r\n")
void WriteSpectrumFileText(const std::vector<CombinedRow>& rows,
                           const std::function<void(std::string_view)>& write);
