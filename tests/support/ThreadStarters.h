// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Thread starters for the chunk runner that fail as std::thread does when no thread can be had, and a guard
// that chooses one for a test.

#include "analysis/OrderedChunks.h"

#include <atomic>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace threadstarters {

// Chooses how the runner starts threads while it lives, then puts back the starter it replaced, also when
// an assertion fails or an exception leaves the test.
class ScopedThreadStarter {
  public:
    explicit ScopedThreadStarter(ThreadStarter starter) : replaced(SetThreadStarter(starter)) {}
    ~ScopedThreadStarter() { SetThreadStarter(replaced); }
    ScopedThreadStarter(const ScopedThreadStarter&) = delete;
    ScopedThreadStarter& operator=(const ScopedThreadStarter&) = delete;

  private:
    ThreadStarter replaced;
};

inline std::thread NoThreadLeft(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

inline std::thread NoMemoryLeft(std::function<void()>) {
    throw std::bad_alloc();
}

// Starts as many threads as startsLeft allows, then none; a test sets startsLeft before each step it runs.
inline std::atomic<int> startsLeft{0};
inline std::thread OneThreadOnly(std::function<void()> body) {
    if (startsLeft.fetch_sub(1) <= 0) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(body));
}

} // namespace threadstarters
