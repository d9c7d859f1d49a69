// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumImport.h"

#include "analysis/Errors.h"
#include "import/DelimitedReader.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/JcampReader.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

SpectrumFormat DetectSpectrumFormat(std::string_view bytes) {
    const std::string_view text = WithoutByteOrderMark(bytes);
    std::size_t p = 0;
    while (p < text.size() && (IsBlank(text[p]) || text[p] == '\r' || text[p] == '\n')) {
        ++p;
    }
    return text.substr(p, 2) == "##" ? SpectrumFormat::Jcamp : SpectrumFormat::DelimitedText;
}

RawSpectrum ReadInstrumentPoints(std::string_view bytes, std::string_view fileName,
                                 const ImportOptions& options) {
    return WithOutOfMemoryError([&] {
        return DetectSpectrumFormat(bytes) == SpectrumFormat::Jcamp
                   ? ReadJcampPoints(bytes, fileName, options)
                   : ReadDelimitedPoints(bytes, fileName, options);
    });
}

ImportedSpectrum ReadInstrumentSpectrum(std::string_view bytes, std::string_view fileName,
                                        const ImportOptions& options) {
    return WithOutOfMemoryError(
        [&] { return FinishSpectrum(ReadInstrumentPoints(bytes, fileName, options), fileName, options); });
}

ImportedSpectrum ReadInstrumentSpectrumFile(const std::string& path, const ImportOptions& options) {
    return ReadInstrumentSpectrum(ReadFileBytes(path), path, options);
}

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

  private:
    int fd;
};

} // namespace

std::string ReadFileBytes(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        ThrowIoError(errno, path);
    }
    return ReadDescriptorBytes(file.Get(), path);
}

std::string ReadDescriptorBytes(int fd, const std::string& name) {
    return WithOutOfMemoryError([&] {
        // Read to the end whatever the size said: a pipe or a growing file has no size to trust.
        struct stat info {};
        std::size_t size = 0;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            size = static_cast<std::size_t>(info.st_size);
        }
        std::string bytes(size + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) {
                bytes.resize(bytes.size() * 2);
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
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    });
}

void CheckNotTheSameSpectrum(const ImportedSpectrum& before, const ImportedSpectrum& after,
                             std::string_view fileName, std::string_view blockHint,
                             std::string_view columnHint) {
    if (before.format != after.format || before.spectrum != after.spectrum ||
        before.xColumnRead != after.xColumnRead || before.yColumnRead != after.yColumnRead) {
        return;
    }
    const bool jcamp = before.format == SpectrumFormat::Jcamp;
    throw ImportError(fileName, 0,
                      std::string("the before and the after spectrum would be the same ") +
                          (jcamp ? "block; " : "column; ") + std::string(jcamp ? blockHint : columnHint));
}
