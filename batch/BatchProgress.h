// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// A line on standard error while the inputs run, rewritten in place and wiped at the end; only when standard
// error is a terminal, so that logs and pipes never see it. Several inputs count inputs:
//   absinhib-batch: 12/40 inputs
// and one large input says which step it is at:
//   absinhib-batch: big.txt: reading and computing
class Progress {
  public:
    Progress(std::FILE* errors, std::size_t total);

    void InputDone();

    // The only input, `input`, of `bytes` bytes, is at `step`.
    void Step(const std::string& input, std::int64_t bytes, const char* step);

    void Finish();

  private:
    static constexpr std::size_t ShownFromInputs = 3;
    // About 300,000 lines: a second or so of work.
    static constexpr std::int64_t ShownFromBytes = std::int64_t{8} << 20;

    template <class... Values> void Show(const char* format, Values... values);

    std::mutex mutex;
    std::FILE* errors;
    std::size_t total;
    std::size_t done = 0;
    bool terminal;
    bool shown = false;
};
