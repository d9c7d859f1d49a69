#include "analysis/Photometry.h"

#include "analysis/FloatEnv.h"

#include <cmath>
#include <cstdint>

// c is built from its bits: the decimal literal 0.434294481L rounds to nearest and lands one unit higher.
Real AbsorbanceDivisor() {
    static const Real divisor = std::ldexp(static_cast<Real>(std::uint64_t{0xDE5BD8A174E2DE8F}), -65);
    return divisor;
}

// Each step rounds on its own, in this order; the negation is exact.
Real PercentTransmittance(Real a) {
    const Real e = CheckedExp(CheckedDiv(-a, AbsorbanceDivisor()));
    return CheckedMul(e, 100);
}

Real PercentAbsorbed(Real a) {
    const Real e = CheckedExp(CheckedDiv(-a, AbsorbanceDivisor()));
    return CheckedMul(1 - e, 100);
}

Real PigmentAbsorbedPercent(Real a0, Real at) {
    const Real e = CheckedExp(CheckedDiv(-at, AbsorbanceDivisor()));
    const Real absorbed = 1 - e;
    const Real share = CheckedDiv(CheckedMul(a0, 100), at);
    return CheckedMul(absorbed, share);
}
