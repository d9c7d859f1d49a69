// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"
#include "import/ImportedSpectrum.h"
#include "import/RawSpectrum.h"

#include <string_view>

// Reads one spectrum from a JCAMP-DX file (4.24, 5.x):
//   - labelled records "##LABEL=value", labels in any case and with blanks, "-", "/" and "_" ignored;
//     "$$" starts a comment; lines end in CR LF, LF or CR;
//   - blocks from ##TITLE to ##END, nested in LINK files; the block read is the one the options choose
//     (by number among the blocks that hold no other block, or by ##TITLE), else the first with a table;
//   - ##XYDATA=(X++(Y..Y)) in AFFN and the compressed forms (see DecodeXyData): the abscissas are evenly
//     spaced from ##FIRSTX to ##LASTX (or by ##DELTAX), each line's X value (times ##XFACTOR) must lie
//     within half a step of its point, ##NPOINTS must equal the count and ##DELTAX agree with the spacing;
//   - ##XYPOINTS=(XY..XY): pairs, times ##XFACTOR and ##YFACTOR; ##FIRSTX and ##LASTX, when given, must
//     lie within half the mean step of the first and last x;
//   - the ordinates times ##YFACTOR; the units from ##XUNITS and ##YUNITS.
// Throws ImportError naming `fileName` and the line: a missing or unreadable record the table needs, a
// check that fails (naming what the file states and what the data give), no block with a table, a block
// that does not exist; see FinishSpectrum for the rest.
//   "##TITLE=a\n##JCAMP-DX=4.24\n##XUNITS=NANOMETERS\n##YUNITS=ABSORBANCE\n##FIRSTX=400\n##LASTX=403\n"
//   "##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n400 A J J %\n##END=\n" with ##YFACTOR=0.5
//     -> nm {400, 401, 402, 403}, absorbance {0.5, 1, 1.5, 1.5}
ImportedSpectrum ReadJcampSpectrum(std::string_view bytes, std::string_view fileName,
                                   const ImportOptions& options);

// The first step of ReadJcampSpectrum: the points in the file's units and order, before FinishSpectrum.
RawSpectrum ReadJcampPoints(std::string_view bytes, std::string_view fileName, const ImportOptions& options);
