// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"
#include "analysis/InputBytes.h"
#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/RawSpectrum.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading one instrument spectrum, whatever its format: the entry point of the import.

// The format of an instrument file's text (decoded, see DecodeInstrumentText): the fixed-layout ASCII form
// when IsInstrumentAscii says so; JCAMP-DX when the first line that is not blank is a ##TITLE= record (the
// label in any case, with or without blanks, "-", "/" and "_"); else delimited text, which may carry
// "##KEY=value" lines of its own above its columns.
//   "##TITLE=x\n..." -> Jcamp   "## title = x\n" -> Jcamp   "##BLOCKS= 1\nnm\tA1\n..." -> DelimitedText
//   "nm;Abs\n400;0,5\n" -> DelimitedText   "PE UV ... ASCII ...\n" -> InstrumentAscii
SpectrumFormat DetectSpectrumFormat(std::string_view text);

// Throws ImportError naming `fileName` when `before` and `after`, both read from that one file, are one
// spectrum: the same block of a JCAMP-DX file, the same x and y columns of delimited text, however each was
// chosen (by number, by name, by default). One file read twice as the same spectrum would make every pigment
// share 0. The message ends with `blockHint` or `columnHint`, what the user can do about it:
//   blocks 2 and 2 -> "the before and the after spectrum would be the same block; " + blockHint
//   columns {1, 2} and {1, 2} -> "the before and the after spectrum would be the same column; " + columnHint
//   blocks 2 and 3, or columns {1, 2} and {1, 3} -> no error
void CheckNotTheSameSpectrum(const ImportedSpectrum& before, const ImportedSpectrum& after,
                             std::string_view fileName, std::string_view blockHint,
                             std::string_view columnHint);

// The points that `bytes` hold, decoded (DecodeInstrumentText) and read by the reader of their format
// (ReadInstrumentAsciiPoints, ReadJcampPoints, and for delimited text ReadRowSpectrumPoints for spectra in
// rows, else ReadDelimitedPoints), naming `fileName` in errors. Throws
// ImportError for a fault of the file or of the options, OutOfMemoryError when memory runs out.
RawSpectrum ReadInstrumentPoints(std::string_view bytes, std::string_view fileName,
                                 const ImportOptions& options);

// Reads the spectrum that `bytes` hold: ReadInstrumentPoints, then FinishSpectrum. Throws ImportError for a
// fault of the file or of the options, OutOfMemoryError when memory runs out.
ImportedSpectrum ReadInstrumentSpectrum(std::string_view bytes, std::string_view fileName,
                                        const ImportOptions& options);

// Every spectrum that `bytes` hold with points, in their order, each as ReadInstrumentPoints gives it when
// that spectrum is chosen by its number (detected.spectrum), without the note that counts the others; the
// list of titles (detected.spectrumTitles) may come with the first only. The text is read once.
// Throws as ReadInstrumentPoints.
std::vector<RawSpectrum> ReadAllInstrumentPoints(std::string_view bytes, std::string_view fileName,
                                                 const ImportOptions& options);

// One spectrum of a file, as a list of what the file holds shows it.
struct SpectrumListing {
    std::size_t number = 0; // from 1, as ImportOptions::spectrum takes it
    std::string title;      // "" for none
    // The units it is read in, by their names ("nm", "1/cm", "absorbance", "percent-transmittance"), with
    // " (assumed)" when the file states none; or, when the file states one the program cannot place, that
    // text between double quotes.
    std::string xUnit;
    std::string yUnit;
    // Its usable points and their range in nm, when it can be read as it stands.
    std::size_t points = 0;
    Real fromNm = 0;
    Real toNm = 0;
    // Why it cannot be read as it stands, one phrase ("" when it can); a molar absorptivity is listed as
    // readable, the concentration x path length being the user's to give.
    std::string problem;
};

// Every spectrum that `bytes` hold with points, in order, read with `options` but for the spectrum chosen.
// Throws ImportError when the file holds no spectrum the readers can find (as ReadInstrumentPoints),
// OutOfMemoryError.
//   "nm,A,B\n400,0.1,0.2\n401,0.3,0.4\n" -> {1 "A" "nm (assumed)" "absorbance (assumed)" 2 400 401},
//                                           {2 "B" ...}
std::vector<SpectrumListing> ListInstrumentSpectra(std::string_view bytes, std::string_view fileName,
                                                   const ImportOptions& options);

// The number of the first spectrum after the one `read` gives that holds points, or 0 when there is none:
// the spectrum at saturation of a file that holds both, by default.
//   spectrumTitles {"notes", "before", "after"}, has data {false, true, true}, spectrum 2 -> 3
std::size_t NextSpectrumNumber(const ImportedSpectrum& read);

// The same for the file at `path`, named in errors as the path is given. Throws IoError when the file
// cannot be read.
ImportedSpectrum ReadInstrumentSpectrumFile(const std::string& path, const ImportOptions& options);

// The two spectra of an import as read from their files.
struct SpectrumPair {
    ImportedSpectrum before;
    ImportedSpectrum after;
    // A fault of the at-saturation file, kept rather than thrown so that what the before file says can be
    // told first; null when it was read.
    std::exception_ptr afterError;
};

// Reads the spectrum before irradiation from `beforePath` and the one at saturation from `afterPath`, each
// with its options; `readBytes` gives the bytes of a name (ReadFileBytes, or standard input for "-"). Names
// that lead to one file (the same text, or SameFile) are read once, the before spectrum first, and
// `afterFromBefore`, when given, chooses the at-saturation options from what was read before (the next
// spectrum of the file, say). Two files are read at once, on two threads. Throws what reading the before
// file throws; a fault of the after file is kept in afterError.
//   ("a.csv", {}, "b.csv", {}) -> before of a.csv, after of b.csv
//   ("s.csv", {}, "./s.csv", {.spectrum = {2, {}}}) -> s.csv read once: spectra 1 and 2
SpectrumPair
ReadSpectrumPair(const std::string& beforePath, const ImportOptions& beforeOptions,
                 const std::string& afterPath, const ImportOptions& afterOptions,
                 const std::function<std::string(const std::string&)>& readBytes,
                 const std::function<ImportOptions(const ImportedSpectrum&)>& afterFromBefore = {});

// The bytes of the file at `path`, read once through one descriptor. Throws ImportError "PATH: more than
// 512 MB: not a spectrum file" beyond MaxInputFileBytes, IoError (errno mapping) when it cannot be read,
// OutOfMemoryError when it does not fit in memory.
std::string ReadFileBytes(const std::string& path);

// The bytes from open descriptor `fd` to its end (a file, a pipe, standard input as 0), named `name` in
// errors; the descriptor stays open. Throws ImportError "NAME: more than 512 MB: not a spectrum file" for
// more than MaxInputFileBytes (analysis/InputBytes.h: a regular file by its size, before it is read; a stream
// as it is read), IoError (errno mapping) when it cannot be read, OutOfMemoryError when they do not fit in
// memory.
//   (0, "-") -> what standard input holds
std::string ReadDescriptorBytes(int fd, const std::string& name);
