// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/RawSpectrum.h"

#include <string_view>
#include <vector>

// Reads one spectrum from a JCAMP-DX file (4.24, 5.x), given as text (UTF-8; a byte-order mark is skipped):
//   - labelled records "##LABEL=value", labels in any case and with blanks, "-", "/" and "_" ignored
//     ("## Data Type =", "##DATATYPE=" and "##DATA_TYPE=" are one label); "$$" starts a comment; lines
//     end in CR LF, LF or CR;
//   - blocks from ##TITLE to ##END, nested in LINK files; the block read is the one the options choose
//     (by number among the blocks that hold no other block, or by ##TITLE), else the first that holds a
//     spectrum, with a note naming it when the file holds more than one;
//   - ##XYDATA=(X++(Y..Y)) in AFFN and the compressed forms (see DecodeXyData): the abscissas are evenly
//     spaced from ##FIRSTX to ##LASTX (or by ##DELTAX), each line's X value (times ##XFACTOR) must lie
//     within half a step of its point, ##NPOINTS must equal the count and ##DELTAX agree with the spacing;
//   - ##XYPOINTS=(XY..XY), and ##XYDATA=(XY..XY) as some instrument programs write it (with a note): pairs,
//     times ##XFACTOR and ##YFACTOR; ##FIRSTX and ##LASTX, when given, must lie within half the mean step
//     of the first and last x;
//   - the ordinates times ##YFACTOR; the units from ##XUNITS and ##YUNITS, each with its line;
//   - a ##PEAK TABLE or ##PEAK ASSIGNMENTS, or a block whose ##DATA TYPE says it holds either, is a list
//     of peaks and never read as a spectrum; a block that also holds a spectrum table gives its spectrum.
// Throws ImportError naming `fileName` and the line: a missing or unreadable record the table needs, a
// check that fails (naming what the file states and what the data give), a block that holds peaks or no
// table, no block with a spectrum, a block that does not exist, a title that names no block or several;
// see FinishSpectrum for the rest.
//   "##TITLE=a\n##JCAMP-DX=4.24\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##FIRSTX=400\n##LASTX=403\n"
//   "##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n400 A J J %\n##END=\n" with ##YFACTOR=0.5
//     -> nm {400, 401, 402, 403}, absorbance {0.5, 1, 1.5, 1.5}
//   "##TITLE=p\n##PEAK TABLE=(XY..XY)\n400,1\n##END=\n"
//     -> "p.jdx: line 2: ##PEAK TABLE=(XY..XY) holds peaks, not a spectrum"
ImportedSpectrum ReadJcampSpectrum(std::string_view text, std::string_view fileName,
                                   const ImportOptions& options);

// Whether `text` is JCAMP-DX: its first line that is not blank is a "##TITLE=" record, the label compared
// as the format compares labels (in any case, without blanks, "-", "/" and "_").
//   "##TITLE=x\n..." -> true   "## title = x\n" -> true   "##BLOCKS= 1\nnm\tA1\n..." -> false
bool IsJcampText(std::string_view text);

// The first step of ReadJcampSpectrum: the points in the file's units and order, before FinishSpectrum.
RawSpectrum ReadJcampPoints(std::string_view text, std::string_view fileName, const ImportOptions& options);

// Every spectrum of the file, in the file's order: one for each block that holds a spectrum table (not a
// list of peaks), each exactly as ReadJcampPoints gives it when that block is chosen by number
// (detected.spectrum is that number), without the note that the file holds several, but that only the
// first holds the list of blocks (detected.spectrumTitles, spectrumHasData). options.spectrum is not used.
// The block structure is read once, then each table is decoded once. Throws ImportError as ReadJcampPoints
// does for the first block at fault, and as it does without a choice for a file that holds no spectrum.
//   link_blocks: "notes only" (no table), "before", "after" -> {block 2 "before", block 3 "after"}
std::vector<RawSpectrum> ReadAllJcampPoints(std::string_view text, std::string_view fileName,
                                            const ImportOptions& options);
