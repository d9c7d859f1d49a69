// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FloatEnv.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// How many threads the table fill and the full-table export compute rows on: every core, at most four,
// unless SetChunkThreads chose another number (0 brings the default back).
inline std::atomic<unsigned> chosenChunkThreads{0};
inline unsigned ChunkThreads() {
    const unsigned chosen = chosenChunkThreads.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}
inline void SetChunkThreads(unsigned count) {
    chosenChunkThreads.store(count, std::memory_order_relaxed);
}

// Runs produce(i) for i = 0 .. count - 1 on `threads` threads and hands each result to consume(result) on
// the calling thread, in the order of i, so that what consume does (writing a file, say) never depends on
// the number of threads. At most 2 x threads results are made ahead of the one consume waits for, which
// bounds the memory. startThread() runs once on each producing thread before its first produce.
// An exception from produce(i) reaches the caller when chunk i's turn comes, after every earlier chunk was
// consumed; one from consume reaches it at once. Either way the threads are stopped and joined first.
// With threads <= 1, or when no thread can be started, everything runs on the calling thread, one chunk
// after another.
//   RunInOrder(3, 2, [] {}, [](std::size_t i) { return i * i; }, print) -> print(0), print(1), print(4)
template <class Result, class StartThread, class Produce, class Consume>
void RunInOrder(std::size_t count, unsigned threads, StartThread startThread, Produce produce,
                Consume consume) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            consume(produce(i));
        }
        return;
    }

    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        bool ready = false;
    };
    const std::size_t window = 2 * static_cast<std::size_t>(threads);
    std::vector<Slot> pending(window);
    std::mutex mutex;
    std::condition_variable readyChanged; // a slot became ready
    std::condition_variable slotFreed;    // the consumer moved on
    std::size_t nextToMake = 0;
    std::size_t nextToConsume = 0;
    bool stopping = false;

    const auto worker = [&] {
        startThread();
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                slotFreed.wait(lock, [&] { return stopping || nextToMake < nextToConsume + window; });
                if (stopping || nextToMake >= count) {
                    return;
                }
                i = nextToMake++;
            }
            Slot made;
            try {
                made.result.emplace(produce(i));
            } catch (...) {
                made.error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                made.ready = true;
                pending[i % window] = std::move(made);
            }
            readyChanged.notify_all();
        }
    };

    std::vector<std::thread> pool;
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        slotFreed.notify_all();
        for (std::thread& thread : pool) {
            thread.join();
        }
    };
    try {
        try {
            for (unsigned t = 0; t < threads; ++t) {
                pool.emplace_back(worker);
            }
        } catch (const std::system_error&) {
            // No more threads to be had: those started do the work, or this one alone when none started.
            if (pool.empty()) {
                for (std::size_t i = 0; i < count; ++i) {
                    consume(produce(i));
                }
                return;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            Slot slot;
            {
                std::unique_lock<std::mutex> lock(mutex);
                readyChanged.wait(lock, [&] { return pending[i % window].ready; });
                slot = std::move(pending[i % window]);
                pending[i % window] = Slot();
                ++nextToConsume;
            }
            slotFreed.notify_all();
            if (slot.error) {
                std::rethrow_exception(slot.error);
            }
            consume(std::move(*slot.result));
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
}

// Table rows are handed to RunInOrder in chunks of this many.
inline constexpr std::int32_t ChunkRows = 16384;

// Rows begin .. end - 1 of a table, in chunks of ChunkRows on `threads` threads, each with the program's
// arithmetic set up: produce(first, stop) makes the result of rows first .. stop - 1 on any of them, and
// consume(result, first, stop) takes the results in row order on the calling thread. Errors as RunInOrder
// passes them.
template <class Result, class Produce, class Consume>
void RunRowChunksInOrder(std::int32_t begin, std::int32_t end, Produce produce, Consume consume,
                         unsigned threads = ChunkThreads()) {
    const std::int64_t rows = std::max<std::int64_t>(std::int64_t{end} - begin, 0);
    const auto chunks = static_cast<std::size_t>((rows + ChunkRows - 1) / ChunkRows);
    const auto first = [begin](std::size_t chunk) {
        return static_cast<std::int32_t>(begin + static_cast<std::int64_t>(chunk) * ChunkRows);
    };
    const auto stop = [end, begin](std::size_t chunk) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(end, begin + static_cast<std::int64_t>(chunk + 1) * ChunkRows));
    };
    std::size_t next = 0;
    RunInOrder<Result>(
        chunks, threads, SetupArithmetic,
        [&](std::size_t chunk) { return produce(first(chunk), stop(chunk)); },
        [&](Result&& result) {
            consume(std::move(result), first(next), stop(next));
            ++next;
        });
}
