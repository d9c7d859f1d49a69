// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/FloatEnv.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The chunk runner: every parallel step of the program runs its work in numbered chunks through RunInOrder or
// RunInAnyOrder (or RunRowChunksInOrder over them), on ChunkThreads() threads started by WorkerThreads. The
// steps: the check of the result rows (FillResultRows, for the open and the batch command), the full-table
// export, the copy of a selection to the clipboard, the plot data, the source-weighted figures, the combining
// of an imported before and after spectrum onto one grid, the writer of the program's spectrum file, the
// batch command's inputs, and its import's reading of the before and after files side by side.

// How many threads a parallel step runs on: every core, at most four, unless SetChunkThreads chose another
// number. The batch command chooses it from -j before any of its inputs starts. A step reads it once, on the
// thread that starts it, before it starts any thread.
//   2 cores -> 2   16 cores -> 4   after SetChunkThreads(8) -> 8
unsigned ChunkThreads();
// Chooses the number ChunkThreads gives (0 brings the default back); returns the choice it replaces, 0 for
// the default, so that a caller can put it back.
unsigned SetChunkThreads(unsigned count);

// Starts a thread running body() and returns it, or throws, as std::thread's constructor does
// (std::system_error, std::bad_alloc), when no thread can be had.
using ThreadStarter = std::thread (*)(std::function<void()> body);
// Chooses how WorkerThreads starts its threads (nullptr: std::thread) and returns the one it replaces. Only
// tests choose another, one that fails, to show a step finishing without the threads it asked for. Read on
// the thread that starts a step, never on its workers.
ThreadStarter SetThreadStarter(ThreadStarter starter);

// The threads of one parallel step. Start never fails: a step takes the threads it can have, and does the
// work on the calling thread when none can be started. The destructor joins whatever is still running, so
// that no thread outlives the step; the step must first have told its threads to finish.
class WorkerThreads {
  public:
    WorkerThreads() = default;
    ~WorkerThreads() { Join(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to `count` threads, each running body(), through the chosen ThreadStarter; stops at the first
    // that cannot be started. Returns how many started, 0 .. count.
    //   Start(3, work) -> 3; with only one more thread to be had -> 1, and one thread runs work
    unsigned Start(unsigned count, const std::function<void()>& body) noexcept;
    // Waits for every started thread to return.
    void Join() noexcept;

  private:
    std::vector<std::thread> threads;
};

// Runs produce(i) for i = 0 .. count - 1 on `threads` threads and hands each result to consume(result) on
// the calling thread, in the order of i, so that what consume does (writing a file, say) never depends on
// the number of threads. At most 2 x threads results are made ahead of the one consume waits for, which
// bounds the memory. setupThread() runs once on each producing thread before its first produce.
// An exception from produce(i) reaches the caller when chunk i's turn comes, after every earlier chunk was
// consumed; one from consume reaches it at once. Either way the threads are stopped and joined first.
// With threads <= 1, or when no thread can be started, everything runs on the calling thread, one chunk
// after another; when only some can be started, those do the work.
//   RunInOrder(3, 2, [] {}, [](std::size_t i) { return i * i; }, print) -> print(0), print(1), print(4)
template <class Result, class SetupThread, class Produce, class Consume>
void RunInOrder(std::size_t count, unsigned threads, SetupThread setupThread, Produce produce,
                Consume consume) {
    const auto alone = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            consume(produce(i));
        }
    };
    if (threads <= 1 || count <= 1) {
        alone();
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
        setupThread();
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

    WorkerThreads workers;
    if (workers.Start(threads, worker) == 0) {
        alone();
        return;
    }
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        slotFreed.notify_all();
        workers.Join();
    };
    try {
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

// Runs work(i) once for each i = 0 .. count - 1 on up to `threads` threads: the calling thread and up to
// threads - 1 started ones, each taking the next i when it is free, so that a long i holds up no other.
// The calls run in no fixed order and may overlap; work collects its own results. setupThread() runs once on
// each started thread before its first work. Returns when every call has returned. When work(i) throws, no
// i beyond it is begun, and the exception of the lowest failing i reaches the caller after every thread
// was joined. When fewer threads can be started, those and the calling thread do the work.
//   RunInAnyOrder(3, 2, [] {}, [&](std::size_t i) { squares[i] = i * i; }) -> squares {0, 1, 4}
template <class SetupThread, class Work>
void RunInAnyOrder(std::size_t count, unsigned threads, SetupThread setupThread, Work work) {
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailing{none};
    std::mutex mutex;
    std::exception_ptr error;
    const auto take = [&] {
        for (std::size_t i = next++; i < count && i < firstFailing.load(); i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (i < firstFailing.load()) {
                    firstFailing.store(i);
                    error = std::current_exception();
                }
            }
        }
    };
    WorkerThreads workers;
    if (threads > 1 && count > 1) {
        const auto helpers = static_cast<unsigned>(std::min<std::size_t>(threads - 1, count - 1));
        workers.Start(helpers, [&] {
            setupThread();
            take();
        });
    }
    take();
    workers.Join();
    if (error) {
        std::rethrow_exception(error);
    }
}

// Table rows are handed to RunInOrder in chunks of this many.
inline constexpr std::int32_t ChunkRows = 16384;

// Rows begin .. end - 1 of a table, in chunks of ChunkRows on `threads` threads, each with the program's
// arithmetic set up: produce(first, stop) makes the result of rows first .. stop - 1 on any of them, and
// consume(result, first, stop) takes the results in row order on the calling thread. Errors as RunInOrder
// passes them. Whatever produce reads must be fixed before the call: a value such as DecimalMark() is read
// by the caller and handed to produce.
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
