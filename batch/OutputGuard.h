// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchArguments.h"

// Refuses a command line whose output would replace one of its inputs. Every file the command would write
// (-o, or for table and results with a folder, each input's NAME.tsv in it) is compared with every file it
// would read (the inputs, and the light source of weighted) by file identity, so "./s.txt", a hard link and
// a symbolic link count as the same file. Standard input ("-") is the file open on descriptor 0, and
// standard output (no -o, or "-") the file open on descriptor 1 when that is a regular file (a terminal, a
// pipe or /dev/null replaces nothing); outputs that do not exist yet match nothing. Reads and writes no
// file; call it before the command runs. Throws UsageError naming both, or what BatchOutputPaths throws.
//   table - -o in.txt < in.txt -> "output 'in.txt' is the same file as the input '-' (standard input)"
//   table in.txt >> in.txt -> "standard output is the same file as the input 'in.txt'"
//   table s.tsv -o ./s.tsv -> "output './s.tsv' is the same file as the input 's.tsv'"
//   weighted --source led.txt a.txt -o led.txt -> "output 'led.txt' is the same file as the light source
//   'led.txt'"
//   results x.tsv -o . -> "output './x.tsv' is the same file as the input 'x.tsv'"
void CheckOutputsAreNotInputs(const BatchArguments& args);
