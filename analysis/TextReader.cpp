#include "analysis/TextReader.h"

#include "analysis/Errors.h"
#include "analysis/SpectrumReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {
constexpr std::size_t MaxTokenLength = 64;
constexpr char EndOfText = 26;
} // namespace

TextReader::TextReader(const std::string& path) : path(path) {
    try {
        buffer.reset(new char[BufferSize]);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowIoError(errno, path);
    }
}

TextReader::~TextReader() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool TextReader::Fill() {
    pos = 0;
    end = 0;
    if (finished) {
        return false;
    }
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer.get(), BufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        pendingCode = errno;
        pendingIsErrno = true;
        return false;
    }
    if (got == 0) {
        finished = true;
        return false;
    }
    end = static_cast<std::size_t>(got);
    if (const void* stop = std::memchr(buffer.get(), EndOfText, end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.get());
        finished = true;
    }
    return end > 0;
}

void TextReader::SkipLine() {
    for (;;) {
        if (pos >= end && !Fill()) {
            return;
        }
        const char* from = buffer.get() + pos;
        const void* cr = std::memchr(from, '\r', end - pos);
        if (cr == nullptr) {
            pos = end;
            continue;
        }
        pos = static_cast<std::size_t>(static_cast<const char*>(cr) - buffer.get()) + 1;
        if ((pos < end || Fill()) && buffer[pos] == '\n') {
            ++pos;
        }
        return;
    }
}

Real TextReader::ReadReal() {
    for (;;) {
        while (pos < end && static_cast<unsigned char>(buffer[pos]) <= 32) {
            ++pos;
        }
        if (pos < end) {
            break;
        }
        if (!Fill()) {
            return 0;
        }
    }
    const char* token = buffer.get() + pos;
    std::size_t length = 0;
    const std::size_t limit = std::min(end - pos, MaxTokenLength);
    while (length<limit&& static_cast<unsigned char>(token[length])> 32) {
        ++length;
    }
    char joined[MaxTokenLength];
    if (length == end - pos && length < MaxTokenLength) {
        // The token may go on in the next buffer.
        std::memcpy(joined, token, length);
        token = joined;
        pos = end;
        while (length < MaxTokenLength && (pos < end || Fill()) &&
               static_cast<unsigned char>(buffer[pos]) > 32) {
            joined[length++] = buffer[pos++];
        }
    } else {
        pos += length;
    }
    Real value = 0;
    if (!ParseRealToken(token, length, value)) {
        pendingCode = IoCode::InvalidNumber;
        pendingIsErrno = false;
    }
    return value;
}

std::int64_t TextReader::CountLines() {
    std::int64_t count = 0;
    bool bytesAfterLastEnd = false;
    bool afterCr = false;
    while (pos < end || Fill()) {
        const char* p = buffer.get() + pos;
        const char* stop = buffer.get() + end;
        pos = end;
        if (afterCr) {
            afterCr = false;
            if (*p == '\n') {
                ++p;
            }
        }
        while (p < stop) {
            const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(stop - p));
            if (cr == nullptr) {
                bytesAfterLastEnd = true;
                break;
            }
            ++count;
            bytesAfterLastEnd = false;
            p = static_cast<const char*>(cr) + 1;
            if (p == stop) {
                afterCr = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
    return count + (bytesAfterLastEnd ? 1 : 0);
}

void TextReader::Check() {
    if (pendingCode == 0) {
        return;
    }
    const int code = pendingCode;
    const bool isErrno = pendingIsErrno;
    pendingCode = 0;
    pendingIsErrno = false;
    if (isErrno) {
        ThrowIoError(code, path);
    }
    throw IoError(code);
}

void TextReader::Close() {
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0 && errno != EINTR) {
        pendingCode = errno;
        pendingIsErrno = true;
    }
    Check();
}
