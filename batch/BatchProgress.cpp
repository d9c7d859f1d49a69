// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchProgress.h"

#include <unistd.h>

// Draws one status line in place: each Show returns to the line's start, prints, then erases what
// a longer earlier text left behind. Show takes no lock itself, so InputDone and Step hold the
// mutex around it, while the constructor runs before other threads can have the object. The shown
// flag tells Finish whether there is a line to wipe.
template <class... Values> void Progress::Show(const char* format, Values... values) {
    std::fputs("\rabsinhib-batch: ", errors);
    std::fprintf(errors, format, values...);
    std::fputs("\033[K", errors);
    std::fflush(errors);
    shown = true;
}

Progress::Progress(std::FILE* errors, std::size_t total)
    : errors(errors), total(total), terminal(::isatty(::fileno(errors)) == 1) {
    // The comparison is strict: 3 inputs show no count, 4 begin at "0/4 inputs".
    if (total > ShownFromInputs && terminal) {
        Show("%zu/%zu inputs", done, total);
    }
}

void Progress::InputDone() {
    const std::lock_guard<std::mutex> lock(mutex);
    ++done;
    if (total > ShownFromInputs && terminal) {
        Show("%zu/%zu inputs", done, total);
    }
}

void Progress::Step(const std::string& input, std::int64_t bytes, const char* step) {
    if (total == 1 && terminal && bytes >= ShownFromBytes) {
        const std::lock_guard<std::mutex> lock(mutex);
        Show("%s: %s", input.c_str(), step);
    }
}

void Progress::Finish() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (shown) {
        std::fputs("\r\033[K", errors);
        std::fflush(errors);
        shown = false;
    }
}
