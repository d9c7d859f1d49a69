// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Exponential.h"
#include "analysis/Real.h"

#include <cmath>
#include <limits>

// The arithmetic environment: every operation rounds to the 64-bit significand, to nearest, ties to even.
// Floating-point faults never trap; the checked helpers below look at each result and raise the error
// kinds of analysis/Errors.h, after setting the environment up again.

// Sets round to nearest (x87 and SSE) and the x87 precision control to the 64-bit significand, with all
// exceptions masked. Called at start-up and after every floating-point fault.
void SetupArithmetic();

// a / b. 0/0, inf/inf or a NaN operand -> InvalidOperationError; nonzero / 0 -> ZeroDivideError;
// a finite quotient beyond the range -> OverflowError. A tiny quotient becomes a denormal or 0.
Real CheckedDiv(Real a, Real b);

// a * b. inf * 0 or a NaN operand -> InvalidOperationError; finite operands giving an infinity ->
// OverflowError.
Real CheckedMul(Real a, Real b);

// e^x in extended precision. An infinite or NaN argument -> InvalidOperationError; a result beyond the
// range (x above about 11356.52) -> OverflowError; a result below the range becomes a denormal or 0.
Real CheckedExp(Real x);

// The checked helpers above, out of line: the careful checks of a result that is not finite. Each takes
// the operands and raises the error, or returns the result when there is none to raise.
Real CheckedDivRare(Real a, Real b);
Real CheckedMulRare(Real a, Real b);
Real CheckedExpRare(Real x);

// Whether x is a finite number (false for NaN and the infinities).
inline bool IsFiniteReal(Real x) {
    return std::fabs(x) <= std::numeric_limits<Real>::max();
}

// The common case inline: a finite result means the operation had nothing to report (no NaN operand, no
// zero divisor, no infinity in or out), so only the rare other results take the call.
inline Real CheckedDiv(Real a, Real b) {
    if (const Real q = a / b; IsFiniteReal(q)) [[likely]] {
        return q;
    }
    return CheckedDivRare(a, b);
}

inline Real CheckedMul(Real a, Real b) {
    if (const Real p = a * b; IsFiniteReal(p)) [[likely]] {
        return p;
    }
    return CheckedMulRare(a, b);
}

inline Real CheckedExp(Real x) {
    if (IsFiniteReal(x)) [[likely]] {
        if (const Real e = ExpExtended(x); IsFiniteReal(e)) [[likely]] {
            return e;
        }
    }
    return CheckedExpRare(x);
}
