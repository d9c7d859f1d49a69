// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FloatEnv.h"
#include "analysis/Real.h"

// The photometric functions of the results table, in extended precision through the checked helpers.
// c is 0.434294481 cut toward zero to 64 bits: 0xDE5BD8A174E2DE8F x 2^-65. Each function is the
// exponential part, TransmittedFraction, followed by its own few operations; the table computes the
// exponential of each absorbance once and finishes every function from it, with the very same operations.
// Each step rounds on its own, in the order written; the negation is exact.

// The divisor c.
Real AbsorbanceDivisor();

// exp(-A / c): negate, divide by c, exponential. An infinite A -> InvalidOperationError; a result beyond
// the range (A below about -4932) -> OverflowError.   0 -> 1   0.5 -> 0.316227765259639...
inline Real TransmittedFraction(Real a) {
    return CheckedExp(CheckedDiv(-a, AbsorbanceDivisor()));
}

// exp(-A / c) x 100, from e = TransmittedFraction(A).   0.5 -> 31.6227765259639...
inline Real PercentTransmittanceFrom(Real e) {
    return CheckedMul(e, 100);
}
inline Real PercentTransmittance(Real a) {
    return PercentTransmittanceFrom(TransmittedFraction(a));
}

// (1 - exp(-A / c)) x 100, from e = TransmittedFraction(A).   0.5 -> 68.3772234740361...
inline Real PercentAbsorbedFrom(Real e) {
    return CheckedMul(1 - e, 100);
}
inline Real PercentAbsorbed(Real a) {
    return PercentAbsorbedFrom(TransmittedFraction(a));
}

// (1 - exp(-At / c)) x ((A0 x 100) / At), from eAt = TransmittedFraction(At). At = 0 with A0 != 0 ->
// ZeroDivideError; both 0 -> InvalidOperationError.   (0.5, 1) -> 45.0000000239447...
inline Real PigmentAbsorbedPercentFrom(Real a0, Real at, Real eAt) {
    const Real absorbed = 1 - eAt;
    const Real share = CheckedDiv(CheckedMul(a0, 100), at);
    return CheckedMul(absorbed, share);
}
// The same for the figures built on the table, where a sample may be clear at saturation: at At = 0 (or
// -0) the limit as At goes to 0, A0 / c x 100, and 0 where A0 is 0 too; elsewhere the very value of
// PigmentAbsorbedPercentFrom.   (0.5, 0) -> 115.12925488915...   (0, 0) -> 0   (0.5, 1)
// -> 45.0000000239447...
inline Real PigmentAbsorbedPercentOrLimit(Real a0, Real at, Real eAt) {
    if (at == 0) {
        return a0 == 0 ? Real(0) : CheckedMul(CheckedDiv(a0, AbsorbanceDivisor()), 100);
    }
    return PigmentAbsorbedPercentFrom(a0, at, eAt);
}
inline Real PigmentAbsorbedPercent(Real a0, Real at) {
    return PigmentAbsorbedPercentFrom(a0, at, TransmittedFraction(at));
}
