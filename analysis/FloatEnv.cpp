#include "analysis/FloatEnv.h"

#include "analysis/Errors.h"

#include <cfenv>
#include <cmath>
#include <fpu_control.h>

void SetupArithmetic() {
    std::fesetround(FE_TONEAREST);
    fpu_control_t cw = _FPU_DEFAULT;
    cw = static_cast<fpu_control_t>((cw & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_EXTENDED | _FPU_RC_NEAREST);
    _FPU_SETCW(cw);
}

namespace {
template <class Error> [[noreturn]] void Fault(Error error) {
    SetupArithmetic();
    throw error;
}
} // namespace

Real CheckedDiv(Real a, Real b) {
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

Real CheckedMul(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b) || (std::isinf(a) && b == 0) || (std::isinf(b) && a == 0)) {
        Fault(InvalidOperationError());
    }
    const Real p = a * b;
    if (std::isinf(p) && std::isfinite(a) && std::isfinite(b)) {
        Fault(OverflowError());
    }
    return p;
}

Real CheckedExp(Real x) {
    if (!std::isfinite(x)) {
        Fault(InvalidOperationError());
    }
    const Real e = std::exp(x);
    if (std::isinf(e)) {
        Fault(OverflowError());
    }
    return e;
}
