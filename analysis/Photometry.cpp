// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Photometry.h"

#include "analysis/RealBits.h"

// c is built from its bits: the decimal literal 0.434294481L rounds to nearest and lands one unit higher.
Real AbsorbanceDivisor() {
    static const Real divisor = RealFromBits(0xDE5BD8A174E2DE8F, 16383 - 2);
    return divisor;
}
