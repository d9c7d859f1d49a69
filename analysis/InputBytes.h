// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes any input file may hold: a spectrum file, an instrument file, a light source. The largest
// files instruments write (a diode-array run of a few thousand spectra, a million-point scan) stay below a
// hundred megabytes; 512 MiB leaves room for them and refuses a device or a stream that never ends
// (/dev/zero, a pipe) long before memory runs out.
inline constexpr std::size_t MaxInputFileBytes = std::size_t{512} << 20;

// The bytes from the open descriptor `fd` to its end (a file, a pipe, standard input as 0), or up to the
// first byte `stop` when one is given (0 .. 255; that byte and all after it are never read). `name` is the
// file's name in errors; the descriptor stays open. More than `most` bytes throw TooLargeError: a regular
// file by its size, before anything is read, a stream as it is read. Throws IoError (errno mapping) for a
// failed read, OutOfMemoryError when the bytes do not fit in memory.
//   a pipe holding "1 2 3\r\n\x1a..." with stop 26 -> "1 2 3\r\n", whatever follows the byte 26
std::string ReadInputBytes(int fd, std::string_view name, int stop = -1,
                           std::size_t most = MaxInputFileBytes);

// Opens `path` read-only, then ReadInputBytes. Throws IoError (errno mapping) when it cannot be opened.
std::string ReadInputFile(const std::string& path, int stop = -1, std::size_t most = MaxInputFileBytes);
