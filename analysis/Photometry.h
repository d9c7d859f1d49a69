#pragma once

#include "analysis/Real.h"

// The photometric functions of the results table, in extended precision through the checked helpers.
// c is 0.434294481 cut toward zero to 64 bits: 0xDE5BD8A174E2DE8F x 2^-65.

// The divisor c.
Real AbsorbanceDivisor();

// exp(-A / c) x 100.   0.5 -> 31.6227765259639...
Real PercentTransmittance(Real a);

// (1 - exp(-A / c)) x 100.
Real PercentAbsorbed(Real a);

// (1 - exp(-At / c)) x ((A0 x 100) / At). At = 0 with A0 != 0 -> ZeroDivideError; both 0 ->
// InvalidOperationError.
Real PigmentAbsorbedPercent(Real a0, Real at);
