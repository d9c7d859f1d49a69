// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

// Every real number of the program is an x87 80-bit extended real: 64-bit significand with a stored
// integer bit, 15-bit exponent. Numbers, texts and comparisons depend on that format, so a platform
// without it must not build rather than silently give other results.
using Real = long double;

static_assert(
    std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::max_exponent == 16384,
    "absinhib needs long double to be the x87 80-bit extended format (x86-64 Linux with GCC or Clang)");
