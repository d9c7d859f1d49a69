// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Memory for big tables, backed by large pages where the system offers them. The first write to a fresh
// page is a large part of the cost of filling a million-row table; with 2 MiB pages there are 512 times
// fewer such faults.

// `size` bytes (a multiple of 2 MiB) aligned to 2 MiB, not initialised, or null when there is no memory.
char* MapLargeBlock(std::size_t size);
void UnmapLargeBlock(char* block, std::size_t size);

// Asks for large pages under the 2 MiB-aligned part of [data, data + bytes). Advice only: nothing fails.
void AdviseLargePages(void* data, std::size_t bytes);
