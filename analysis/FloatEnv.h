// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"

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
