// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/GridArena.h"

#include "analysis/Errors.h"
#include "analysis/LargePages.h"

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

namespace grid_store {

GridArena::~GridArena() {
    Free();
}

GridArena& GridArena::operator=(GridArena&& other) noexcept {
    if (this != &other) {
        Free();
        blocks = std::move(other.blocks);
        other.blocks.clear();
    }
    return *this;
}

void GridArena::Free() {
    for (auto& block : blocks) {
        if (block.mapped) {
            UnmapLargeBlock(block.data, block.size);
        } else {
            std::free(block.data);
        }
    }
    blocks.clear();
}

char* GridArena::Allocate(std::size_t size) {
    if (!blocks.empty() && size < LargeRecord) {
        Block& last = blocks.back();
        if (last.size - last.used >= size) {
            char* at = last.data + last.used;
            last.used += size;
            return at;
        }
    }
    const bool large = size >= LargeRecord;
    const std::size_t blockSize = large ? size : BlockSize;
    WithOutOfMemoryError([&] { blocks.reserve(blocks.size() + 1); });
    char* data = large ? static_cast<char*>(std::malloc(blockSize)) : MapLargeBlock(blockSize);
    if (data == nullptr) {
        throw OutOfMemoryError();
    }
    // A record with a block of its own goes before the block that small records are filling.
    if (large && !blocks.empty()) {
        blocks.insert(blocks.end() - 1, Block{data, blockSize, size, false});
    } else {
        blocks.push_back(Block{data, blockSize, size, !large});
    }
    return data;
}

std::size_t GridArena::MostBlocksFor(std::size_t bytes) const {
    std::size_t ownBlocks = 0;
    for (const auto& block : blocks) {
        ownBlocks += block.mapped ? 0 : 1;
    }
    return bytes / (BlockSize - LargeRecord) + 1 + ownBlocks;
}

bool GridArena::ReserveBlocks(std::size_t count) {
    try {
        blocks.reserve(blocks.size() + count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void GridArena::TakeBlocks(GridArena& other) {
    blocks.insert(blocks.end(), other.blocks.begin(), other.blocks.end());
    other.blocks.clear();
}

std::size_t GridArena::MemoryBytes() const {
    std::size_t bytes = blocks.capacity() * sizeof(Block);
    for (const auto& block : blocks) {
        bytes += block.used;
    }
    return bytes;
}

} // namespace grid_store
