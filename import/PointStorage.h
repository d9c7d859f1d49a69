// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/LargePages.h"

#include <cstddef>
#include <vector>

// Room for `count` values, reserved before any is written so that a million points land in large pages
// where the system offers them (see AdviseLargePages): their first writes are then a small part of the
// import rather than the larger part.
template <class T> void ReservePoints(std::vector<T>& values, std::size_t count) {
    values.reserve(count);
    AdviseLargePages(values.data(), values.capacity() * sizeof(T));
}
