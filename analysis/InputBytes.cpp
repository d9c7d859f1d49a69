// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/InputBytes.h"

#include "analysis/Errors.h"
#include "analysis/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadBounded(int fd, std::string_view name, int stop, std::size_t most) {
    // A regular file's size says at once whether it can be meant. It is only a first guess at the length:
    // the reading goes on to the end whatever the size said, since a growing file or a pipe has none to
    // trust.
    struct stat info {};
    std::size_t size = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
    }
    if (size > most) {
        throw TooLargeError(most);
    }
    // Room reserved in large pages before the first write: a file of tens of megabytes otherwise costs
    // more in first writes to fresh small pages than in reading.
    std::string bytes;
    bytes.reserve(size + 1);
    AdviseLargePages(bytes.data(), bytes.capacity());
    bytes.resize(std::max<std::size_t>(size + 1, 4096));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(bytes.size() * 2, most + 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIoError(errno, name);
        }
        if (got == 0) {
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        const void* at = stop >= 0 ? std::memchr(bytes.data() + filled, stop, count) : nullptr;
        filled = at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data())
                               : filled + count;
        if (filled > most) {
            // A stream that goes on (a device such as /dev/zero, a pipe that never ends).
            throw TooLargeError(most);
        }
        if (at != nullptr) {
            break;
        }
    }
    bytes.resize(filled);
    return bytes;
}

// Closes the descriptor on every way out.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path) {
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            ThrowIoError(errno, path);
        }
    }
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return fd; }

  private:
    int fd = -1;
};

} // namespace

std::string ReadInputBytes(int fd, std::string_view name, int stop, std::size_t most) {
    return WithOutOfMemoryError([&] { return ReadBounded(fd, name, stop, most); });
}

std::string ReadInputFile(const std::string& path, int stop, std::size_t most) {
    const OpenFile file(path);
    return ReadInputBytes(file.Get(), path, stop, most);
}
