// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace {
constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
}

char* MapLargeBlock(std::size_t size) {
    // Map one page more than needed, then trim to a 2 MiB boundary at both ends.
    const std::size_t span = size + LargePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    // The boundaries are found on the address as a number, the pointers made by offsets from `raw`.
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + LargePage - 1) & ~(LargePage - 1);
    char* const block = static_cast<char*>(raw) + (aligned - start);
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    const std::uintptr_t end = start + span;
    if (end > aligned + size) {
        ::munmap(block + size, end - (aligned + size));
    }
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void UnmapLargeBlock(char* block, std::size_t size) {
    ::munmap(block, size);
}

void AdviseLargePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(LargePage - 1);
    if (last > first) {
        ::madvise(static_cast<char*>(data) + (first - start), last - first, MADV_HUGEPAGE);
    }
}
