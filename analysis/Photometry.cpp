#include "analysis/Photometry.h"

#include "analysis/FloatEnv.h"
#include "analysis/RealBits.h"

#include <cstdint>

// c is built from its bits: the decimal literal 0.434294481L rounds to nearest and lands one unit higher.
Real AbsorbanceDivisor() {
    static const Real divisor = RealFromBits(0xDE5BD8A174E2DE8F, 16383 - 2);
    return divisor;
}

// Each step rounds on its own, in this order; the negation is exact.
Real TransmittedFraction(Real a) {
    return CheckedExp(CheckedDiv(-a, AbsorbanceDivisor()));
}

Real PercentTransmittanceFrom(Real e) {
    return CheckedMul(e, 100);
}

Real PercentAbsorbedFrom(Real e) {
    return CheckedMul(1 - e, 100);
}

Real PigmentAbsorbedPercentFrom(Real a0, Real at, Real eAt) {
    const Real absorbed = 1 - eAt;
    const Real share = CheckedDiv(CheckedMul(a0, 100), at);
    return CheckedMul(absorbed, share);
}
