// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/StringGrid.h"

#include <string>

// Writes the whole grid: RowCount lines of ColCount TAB-separated fields, each line ended by CR LF, texts
// byte for byte.
//   fresh 21 x 21 grid -> 21 lines of 20 TABs and CR LF, 462 bytes   one column -> no TAB at all
// The file is written to a temporary file in the target's folder and moved into place only
// when complete, so a failure never destroys an existing file. Throws IoError.
void WriteFullTable(const StringGrid& grid, const std::string& path);

class SafeFileWriter;
// The same lines into an open writer, which the caller closes.
void WriteFullTable(const StringGrid& grid, SafeFileWriter& file);

// The same lines as one text, for a caller that keeps the bytes. Throws OutOfMemoryError.
std::string FullTableText(const StringGrid& grid);
