// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "batch/BatchProgress.h"
#include "files/SafeFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The spectrum files of the commands that read many (table, results, weighted): each opened as the window's
// open command opens it, up to -j of them at once, what they say on standard error kept in input order.

// What one input leaves on standard error: its error line when it failed, else its notes if any.
struct InputReport {
    bool failed = false;
    std::vector<std::string> lines; // each without its line end
};

// Runs one input: `index` into the inputs, `path` the file to read (a copy of standard input for "-").
using InputRunner =
    std::function<InputReport(std::size_t index, const std::string& path, Progress& progress)>;

// Runs runOne for every input, up to `jobs` at a time (0: ChunkThreads()); a single input gets every allowed
// thread for its rows, several share them out one input a thread. Standard input, when an input is "-", is
// first copied to a temporary file, for the reader that takes a path; a named pipe or a device is opened
// and read once by the reader itself. When all have ended, writes each report's
// lines to `errors` in input order. Returns the exit status: 0 when no input failed, 1 when any did (or
// standard input could not be copied, which is said in a line "-: ..." and runs no input).
int RunInputs(const std::vector<std::string>& inputs, int jobs, std::FILE* errors, const InputRunner& runOne);

// The open command's steps on the spectrum file at `path` (LoadSpectrumFile), `input` as the user named
// it for the progress line. Returns the file's size in bytes, for the progress line's later steps. Throws
// what the open throws, with `row` at the row it failed on (0 when the fault belongs to no row), and
// FolderNotFileError for a folder.
std::int64_t OpenInput(const std::string& input, const std::string& path, SpectrumData& data,
                       StringGrid& grid, std::int32_t& row, Progress& progress);

// The same without the results table: the open's reading of the numbers only (ReadSpectrumFile), for the
// figures built on the table, which compute only the points they need.
std::int64_t OpenInputNumbers(const std::string& input, const std::string& path, SpectrumData& data,
                              std::int32_t& row, Progress& progress);

// The error line of an input that failed at `row` (0: at no row):
//   ("spectrum.txt", 3, IoError 106) -> "spectrum.txt: row 3: not a number (入力値が数値ではありません)"
std::string InputErrorLine(const std::string& input, std::int32_t row, const std::exception& error);

// Copies everything that can be read from the descriptor `from` to the descriptor `to`, as standard input
// is copied for the readers that take a path; at most `most` bytes. Throws TooLargeError beyond `most`,
// IoError for the errno of the read or write that failed, with that side's name: a write to a full disk
// (/dev/full) -> IoError 112 for `toName`; a read that fails -> the read's error for `fromName`.
void CopyDescriptor(int from, const std::string& fromName, int to, const std::string& toName,
                    std::size_t most = SIZE_MAX);

// Opens where a batch command writes into `file`: standard output (`standardOutput`, named "-") when
// `output` is empty, else the file `output` by the safe replacement. Throws as SafeFileWriter does.
void OpenBatchOutput(std::optional<SafeFileWriter>& file, const std::string& output, int standardOutput);

// The bytes of an instrument file a command names: the file, or standard input for "-". Throws
// FolderNotFileError for a folder, and what ReadFileBytes and ReadDescriptorBytes throw.
std::string InputBytes(const std::string& input);
