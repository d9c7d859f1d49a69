// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"

#include <string>
#include <string_view>

// Reading one instrument spectrum, whatever its format: the entry point of the import.

// JCAMP-DX when the first text of the file (after a byte-order mark and blank lines) is "##", else
// delimited text.   "##TITLE=x\n..." -> Jcamp   "nm;Abs\n400;0,5\n" -> DelimitedText
SpectrumFormat DetectSpectrumFormat(std::string_view bytes);

// Whether two readings of one file with these options give the same spectrum: the same block of a JCAMP-DX
// file, the same columns of delimited text. One file read twice as both the before and the after spectrum
// must not, or every pigment share would be 0.
//   Jcamp, block 1 and block 2 -> false   DelimitedText, y column 2 and y column 2 -> true
bool ReadsTheSameSpectrum(SpectrumFormat format, const ImportOptions& a, const ImportOptions& b);

// Reads the spectrum that `bytes` hold with the reader of their format (ReadDelimitedSpectrum,
// ReadJcampSpectrum), naming `fileName` in errors. Throws ImportError for a fault of the file or of the
// options, OutOfMemoryError when memory runs out.
ImportedSpectrum ReadInstrumentSpectrum(std::string_view bytes, std::string_view fileName,
                                        const ImportOptions& options);

// The same for the file at `path`, named in errors as the path is given. Throws IoError when the file
// cannot be read.
ImportedSpectrum ReadInstrumentSpectrumFile(const std::string& path, const ImportOptions& options);

// The bytes of the file at `path`. Throws IoError (errno mapping) when it cannot be read, OutOfMemoryError
// when it does not fit in memory.
std::string ReadFileBytes(const std::string& path);
