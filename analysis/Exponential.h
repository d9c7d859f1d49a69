// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

// e^x in extended precision, within about half a unit in the last place: a table of 2^(j/256) held as
// extended head and tail, and a short polynomial on the reduced argument. It is the program's own rather
// than the C library's expl for the sake of the table's last digits: the same last bit on every C library
// and version for arguments within +-700, absorbances up to about 300 (expl's last bit is the library's
// choice, and glibc's is off by up to a whole unit). It is
// also a little faster, about 1.25 times here. Arguments beyond +-700 (and infinities, NaN) go to the C
// library, so overflow, denormal results and the special values are exactly the library's.
//   0 -> 1   1 -> 2.71828182845904523536   -1.151292546497022842 -> 0.316227766...
Real ExpExtended(Real x);
