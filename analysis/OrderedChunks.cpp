// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/OrderedChunks.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

std::atomic<unsigned> chosenChunkThreads{0};

std::thread StartStdThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

std::atomic<ThreadStarter> threadStarter{StartStdThread};

} // namespace

unsigned ChunkThreads() {
    const unsigned chosen = chosenChunkThreads.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

unsigned SetChunkThreads(unsigned count) {
    return chosenChunkThreads.exchange(count, std::memory_order_relaxed);
}

ThreadStarter SetThreadStarter(ThreadStarter starter) {
    return threadStarter.exchange(starter != nullptr ? starter : StartStdThread);
}

unsigned WorkerThreads::Start(unsigned count, const std::function<void()>& body) noexcept {
    const ThreadStarter start = threadStarter.load();
    unsigned started = 0;
    try {
        // Room first: a started thread must never be left without a place to be joined from.
        threads.reserve(threads.size() + count);
        for (; started < count; ++started) {
            threads.push_back(start(body));
        }
    } catch (const std::system_error&) {
        // No more threads to be had (the process's or the user's limit): the step makes do with these.
    } catch (const std::bad_alloc&) {
        // No memory for another thread's stack or state: likewise.
    }
    return started;
}

void WorkerThreads::Join() noexcept {
    for (std::thread& thread : threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    threads.clear();
}
