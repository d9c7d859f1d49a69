// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk runner: order, errors and threads that cannot be started.
#include "analysis/OrderedChunks.h"
#include "tests/support/ThreadStarters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using threadstarters::NoMemoryLeft;
using threadstarters::NoThreadLeft;
using threadstarters::OneThreadOnly;
using threadstarters::ScopedThreadStarter;
using threadstarters::startsLeft;

// Something that happened on another thread, waited for with a limit so that a fault fails the test
// instead of hanging it.
class Event {
  public:
    void Set() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            set = true;
        }
        changed.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return set; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};

// The thread ids seen, from any thread.
class ThreadsSeen {
  public:
    void Add() {
        const std::lock_guard<std::mutex> lock(mutex);
        ids.insert(std::this_thread::get_id());
    }
    std::set<std::thread::id> Ids() {
        const std::lock_guard<std::mutex> lock(mutex);
        return ids;
    }

  private:
    std::mutex mutex;
    std::set<std::thread::id> ids;
};

std::vector<std::size_t> Iota(std::size_t count) {
    std::vector<std::size_t> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(i);
    }
    return values;
}

} // namespace

// Chunk 0 is made last, yet the consumer receives every chunk in order, on the calling thread.
TEST(RunInOrder, HandsResultsOverInChunkOrderWhateverTheThreads) {
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        Event secondMade;
        std::mutex mutex;
        std::vector<std::size_t> madeOrder;
        std::vector<std::size_t> consumed;
        ThreadsSeen consumers;
        RunInOrder<std::size_t>(
            50, threads, [] {},
            [&](std::size_t i) {
                if (i == 0 && threads > 1) {
                    EXPECT_TRUE(secondMade.Wait());
                }
                const std::lock_guard<std::mutex> lock(mutex);
                madeOrder.push_back(i);
                if (i == 1) {
                    secondMade.Set();
                }
                return i;
            },
            [&](std::size_t i) {
                consumers.Add();
                consumed.push_back(i);
            });
        EXPECT_EQ(consumed, Iota(50));
        EXPECT_EQ(consumers.Ids(), std::set<std::thread::id>{std::this_thread::get_id()});
        if (threads > 1) {
            EXPECT_LT(std::find(madeOrder.begin(), madeOrder.end(), 1),
                      std::find(madeOrder.begin(), madeOrder.end(), 0));
        }
    }
}

// Chunk 3 fails before chunk 1 does: chunk 1's error is the one that comes out, after chunk 0 was consumed
// and before anything later was.
TEST(RunInOrder, TheEarliestChunksErrorWins) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        Event thirdFailed;
        std::vector<std::size_t> consumed;
        try {
            RunInOrder<std::size_t>(
                20, threads, [] {},
                [&](std::size_t i) -> std::size_t {
                    if (i == 1) {
                        if (threads > 1) {
                            EXPECT_TRUE(thirdFailed.Wait());
                        }
                        throw std::runtime_error("chunk 1");
                    }
                    if (i == 3) {
                        thirdFailed.Set();
                        throw std::runtime_error("chunk 3");
                    }
                    return i;
                },
                [&](std::size_t i) { consumed.push_back(i); });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "chunk 1");
        }
        EXPECT_EQ(consumed, std::vector<std::size_t>{0});
    }
}

// A consumer that fails stops the workers: the error comes out, no chunk is still being made, and the
// workers went no further than the window ahead of the failing chunk.
TEST(RunInOrder, AFailingConsumerStopsTheWorkers) {
    constexpr unsigned threads = 4;
    std::atomic<std::size_t> begun{0};
    std::atomic<std::size_t> ended{0};
    EXPECT_THROW(RunInOrder<std::size_t>(
                     100000, threads, [] {},
                     [&](std::size_t i) {
                         ++begun;
                         ++ended;
                         return i;
                     },
                     [&](std::size_t i) {
                         if (i == 2) {
                             throw std::runtime_error("disk full");
                         }
                     }),
                 std::runtime_error);
    EXPECT_EQ(begun.load(), ended.load());
    EXPECT_LE(begun.load(), 3 + 2 * threads);
}

// No thread to be had, or only one: the chunks are still all made, in order, by the threads there are.
TEST(RunInOrder, FinishesWithTheThreadsItCouldStart) {
    const struct {
        const char* label;
        ThreadStarter starter;
        std::size_t producers; // threads that made chunks
        bool onCallingThread;
    } cases[] = {
        {"no thread (system error)", NoThreadLeft, 1, true},
        {"no thread (no memory)", NoMemoryLeft, 1, true},
        {"one thread", OneThreadOnly, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedThreadStarter starter(c.starter);
        startsLeft = 1;
        ThreadsSeen producers;
        std::vector<std::size_t> consumed;
        RunInOrder<std::size_t>(
            40, 4, [] {},
            [&](std::size_t i) {
                producers.Add();
                return i;
            },
            [&](std::size_t i) { consumed.push_back(i); });
        EXPECT_EQ(consumed, Iota(40));
        const std::set<std::thread::id> ids = producers.Ids();
        EXPECT_EQ(ids.size(), c.producers);
        EXPECT_EQ(ids.count(std::this_thread::get_id()), c.onCallingThread ? 1u : 0u);
    }
}

// Rows in chunks: every row once, in row order, chunk edges at multiples of ChunkRows from the first row.
TEST(RunRowChunksInOrder, CoversTheRowsInOrder) {
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        std::vector<std::pair<std::int32_t, std::int32_t>> chunks;
        RunRowChunksInOrder<int>(
            5, 5 + 2 * ChunkRows + 1, [](std::int32_t, std::int32_t) { return 0; },
            [&](int, std::int32_t first, std::int32_t stop) { chunks.emplace_back(first, stop); }, threads);
        EXPECT_EQ(chunks, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                              {5, 5 + ChunkRows},
                              {5 + ChunkRows, 5 + 2 * ChunkRows},
                              {5 + 2 * ChunkRows, 6 + 2 * ChunkRows}}));
    }
}

// Every index once, whatever the threads, and a long one holds up no other: index 0 waits until every other
// index is done.
TEST(RunInAnyOrder, RunsEachIndexOnceAndALongOneHoldsUpNoOther) {
    const struct {
        const char* label;
        ThreadStarter starter;
        unsigned threads;
        std::size_t fewestWorkers; // the calling thread included
        std::size_t mostWorkers;
    } cases[] = {
        {"one thread", nullptr, 1, 1, 1},
        {"two threads", nullptr, 2, 2, 2},
        {"eight threads", nullptr, 8, 2, 8},
        {"no thread to be had", NoThreadLeft, 4, 1, 1},
        {"one more thread to be had", OneThreadOnly, 4, 2, 2},
    };
    constexpr std::size_t count = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedThreadStarter starter(c.starter);
        startsLeft = 1;
        const bool parallel = c.mostWorkers > 1;
        std::vector<std::atomic<int>> runs(count);
        std::atomic<std::size_t> othersDone{0};
        Event allOthersDone;
        ThreadsSeen workers;
        RunInAnyOrder(
            count, c.threads, [] {},
            [&](std::size_t i) {
                workers.Add();
                if (i == 0 && parallel) {
                    EXPECT_TRUE(allOthersDone.Wait());
                }
                ++runs[i];
                if (i > 0 && ++othersDone == count - 1) {
                    allOthersDone.Set();
                }
            });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "index " << i;
        }
        const std::size_t workerCount = workers.Ids().size();
        EXPECT_GE(workerCount, c.fewestWorkers);
        EXPECT_LE(workerCount, c.mostWorkers);
    }
}

// Index 5 fails before index 2 does: index 2's error comes out, after every thread has ended.
TEST(RunInAnyOrder, TheLowestFailingIndexsErrorWins) {
    Event fifthFailed;
    std::atomic<int> running{0};
    try {
        RunInAnyOrder(
            40, 3, [] {},
            [&](std::size_t i) {
                ++running;
                if (i == 2) {
                    EXPECT_TRUE(fifthFailed.Wait());
                    --running;
                    throw std::runtime_error("index 2");
                }
                if (i == 5) {
                    fifthFailed.Set();
                    --running;
                    throw std::runtime_error("index 5");
                }
                --running;
            });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "index 2");
    }
    EXPECT_EQ(running.load(), 0);
}

// The thread count: a choice made with SetChunkThreads, and the default of every core, at most four.
TEST(ChunkThreads, ChosenOrEveryCoreUpToFour) {
    const unsigned replaced = SetChunkThreads(7);
    EXPECT_EQ(ChunkThreads(), 7u);
    EXPECT_EQ(SetChunkThreads(0), 7u);
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_EQ(ChunkThreads(), cores == 0 ? 1u : std::min(cores, 4u));
    SetChunkThreads(replaced);
}
