// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FloatEnv.h"

#include "analysis/Errors.h"
#include "analysis/Exponential.h"

#include <cfenv>
#include <cmath>
#include <fpu_control.h>
#include <limits>
#include <xmmintrin.h>

void SetupArithmetic() {
    // Sticky flags of an earlier fault are of no use to anyone: the checked helpers look at results.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Round to nearest and every exception masked, in the x87 unit and in SSE alike.
    std::fesetround(FE_TONEAREST);
    fedisableexcept(FE_ALL_EXCEPT);
    // Then the x87 control word itself, set in full: 64-bit significand, round to nearest, all masked,
    // whatever an earlier caller or library left there.
    fpu_control_t cw;
    _FPU_GETCW(cw);
    constexpr fpu_control_t masks =
        _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    cw = static_cast<fpu_control_t>((cw & ~(_FPU_EXTENDED | _FPU_RC_ZERO | masks)) | _FPU_EXTENDED |
                                    _FPU_RC_NEAREST | masks);
    _FPU_SETCW(cw);
    // Denormals are kept: no flush-to-zero and no denormals-are-zero in SSE either.
    _mm_setcsr(_mm_getcsr() & ~(_MM_FLUSH_ZERO_ON | 0x0040u));
}

namespace {
template <class Error> [[noreturn]] void Fault(Error error) {
    SetupArithmetic();
    throw error;
}
} // namespace

Real CheckedDivRare(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0) || (std::isinf(a) && std::isinf(b))) {
        Fault(InvalidOperationError());
    }
    if (b == 0) {
        Fault(ZeroDivideError());
    }
    const Real q = a / b;
    if (std::isinf(q) && std::isfinite(a)) {
        Fault(OverflowError());
    }
    return q;
}

Real CheckedMulRare(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b) || (std::isinf(a) && b == 0) || (std::isinf(b) && a == 0)) {
        Fault(InvalidOperationError());
    }
    const Real p = a * b;
    if (std::isinf(p) && std::isfinite(a) && std::isfinite(b)) {
        Fault(OverflowError());
    }
    return p;
}

Real CheckedExpRare(Real x) {
    if (!IsFiniteReal(x)) {
        Fault(InvalidOperationError());
    }
    const Real e = ExpExtended(x);
    if (!IsFiniteReal(e)) {
        Fault(OverflowError());
    }
    return e;
}
