// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace grid_store {

// The memory that holds a grid's records (GridRecord.h): large blocks that never move, so a record stays
// where it was put until the arena is freed. Small records fill shared blocks of BlockSize bytes (mapped
// with large pages) one after another; a record of LargeRecord bytes or more gets a block of its own, so a
// big text never wastes a block's tail.
class GridArena {
  public:
    static constexpr std::size_t BlockSize = std::size_t{4} << 20;
    static constexpr std::size_t LargeRecord = BlockSize / 4;

    GridArena() = default;
    ~GridArena();
    GridArena(const GridArena&) = delete;
    GridArena& operator=(const GridArena&) = delete;
    // Frees this arena's blocks and takes `other`'s, leaving `other` empty.
    GridArena& operator=(GridArena&& other) noexcept;

    // Room for `size` bytes, not initialised. Throws OutOfMemoryError.
    char* Allocate(std::size_t size);

    // The most blocks that a fresh arena needs for `bytes` of this arena's records copied into it one by one:
    // a shared block ends with less than LargeRecord unused, and records of their own keep blocks of their
    // own.
    std::size_t MostBlocksFor(std::size_t bytes) const;
    // Room for `count` more blocks' bookkeeping, so that adding that many blocks (Allocate, TakeBlocks)
    // allocates nothing but the blocks. False when there is no memory for it.
    bool ReserveBlocks(std::size_t count);
    // Takes `other`'s blocks after its own, leaving `other` empty. Allocates nothing after ReserveBlocks for
    // as many.
    void TakeBlocks(GridArena& other);

    // The bytes given out and the arena's bookkeeping.
    std::size_t MemoryBytes() const;

  private:
    struct Block {
        char* data;
        std::size_t size;
        std::size_t used;
        bool mapped; // a large-page block of BlockSize bytes, else from malloc
    };

    void Free();

    std::vector<Block> blocks;
};

} // namespace grid_store
