#pragma once

#include "analysis/Real.h"

// e^x in extended precision, within about half a unit in the last place: a table of 2^(j/256) held as
// extended head and tail, and a short polynomial on the reduced argument. About three times faster than
// the C library's expl, which the results table feels with two exponentials per row. Arguments beyond
// +-700 (and infinities, NaN) go to the C library, so overflow, denormal results and the special values
// are exactly the library's.
//   0 -> 1   1 -> 2.71828182845904523536   -1.151292546497022842 -> 0.316227766...
Real ExpExtended(Real x);
