// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a whole descriptor as the import reads an instrument file or standard input
// (ReadDescriptorBytes), the open's reading of a spectrum file up to its byte 26 (ReadInputBytes), and the
// batch command's copy of a stream to a temporary file (CopyDescriptor), on
// every kind of descriptor they meet. Input layout:
//   byte 0     bits 0-1: the source: a pipe, a regular file, a regular file read from an offset, a folder;
//              bits 2-3: the copy's destination: a regular file, a pipe, /dev/full;
//              bit 4: a signal interrupts the reading thread before each piece written into a pipe
//   byte 1     the payload is repeated 1 to 256 times (up to a few megabytes from a few kilobytes)
//   bytes 2-3  the copy's bound: the source's length plus this signed 16-bit number (at least 0)
//   byte 4     the pieces written into a pipe: 1 + 257 x this many bytes each (at most 512 pieces)
//   bytes 5-6  the offset into a regular file (modulo its length + 1)
//   the rest   the payload
// What must come out: ReadDescriptorBytes gives every byte from where the descriptor stands to its end, and
// leaves it open; a folder gives IoError 5 (EISDIR). CopyDescriptor copies them whole when they are no more
// than the bound, else throws TooLargeError having written no more than the bound, a start of them;
// a folder gives IoError 5, /dev/full IoError 112 once anything is to be written. Any other outcome, a
// crash, undefined behaviour, a leak, a hang or a descriptor left open is a finding.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/SpectrumPromises.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/InputBytes.h"
#include "batch/BatchInputs.h"
#include "import/SpectrumImport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Target = "fuzz_descriptor";
constexpr std::size_t MostPieces = 512;

enum class Source { Pipe, File, FileFromOffset, Folder };
enum class Destination { File, Pipe, Full };

struct Plan {
    Source source;
    Destination destination;
    bool interrupt;
    std::string bytes;       // the whole file or everything written into the pipe
    std::size_t offset;      // where a regular file is read from
    std::size_t piece;       // the bytes of each write into a pipe
    std::ptrdiff_t boundGap; // the copy's bound less the length of what it reads
};

// Fails the run for a fault of the harness or the system, which is no finding of the code under test.
[[noreturn]] void SystemFailure(const char* what) {
    std::perror(what);
    std::abort();
}

// The number of descriptors the process has open.
std::size_t OpenDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(dir);
    return count;
}

void Interrupted(int) {}

// Writes `bytes` into the pipe `fd` in pieces, each after a signal to `reader` when asked, then closes it.
// Stops when the reading end is closed (the reader gave up: EPIPE).
void Feed(int fd, std::string_view bytes, std::size_t piece, bool interrupt, pthread_t reader) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (interrupt) {
            ::pthread_kill(reader, SIGRTMIN);
        }
        const ssize_t put = ::write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

// Everything the pipe `fd` holds until its writing end is closed; then closes it.
void Drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        into.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
}

// The source of one run: an open descriptor, the thread that feeds a pipe, and what reading it to its end
// gives.
class OpenSource {
  public:
    OpenSource(const Plan& plan, const std::string& file, const std::string& folder) {
        switch (plan.source) {
        case Source::Pipe: {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                SystemFailure("pipe2");
            }
            fd = ends[0];
            expected = plan.bytes;
            feeder = std::thread(Feed, ends[1], std::string_view(plan.bytes), plan.piece, plan.interrupt,
                                 ::pthread_self());
            break;
        }
        case Source::File:
        case Source::FileFromOffset:
            FuzzScratch::WriteBytes(file, reinterpret_cast<const std::uint8_t*>(plan.bytes.data()),
                                    plan.bytes.size());
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                SystemFailure("open");
            }
            expected = plan.bytes;
            if (plan.source == Source::FileFromOffset) {
                const std::size_t offset = plan.offset % (plan.bytes.size() + 1);
                if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
                    SystemFailure("lseek");
                }
                expected.erase(0, offset);
            }
            break;
        case Source::Folder:
            fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
            if (fd < 0) {
                SystemFailure("open folder");
            }
            break;
        }
    }
    ~OpenSource() {
        // The reading end closed first, so that a feeder blocked on a full pipe gets EPIPE and ends.
        ::close(fd);
        if (feeder.joinable()) {
            feeder.join();
        }
    }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;

    int fd = -1;
    std::string expected; // what lies between the descriptor's place and its end; none for a folder
    std::thread feeder;
};

void ExpectIoError(const IoError& error, int code, const char* what) {
    ExpectPromise(Target, error.Code() == code && !error.Message().empty(), what);
}

void CheckRead(const Plan& plan, const std::string& file, const std::string& folder) {
    const OpenSource source(plan, file, folder);
    try {
        const std::string bytes = ReadDescriptorBytes(source.fd, "fuzz.csv");
        ExpectPromise(Target, plan.source != Source::Folder, "a folder read as bytes");
        ExpectPromise(Target, bytes == source.expected, "ReadDescriptorBytes gave other bytes");
    } catch (const IoError& error) {
        ExpectPromise(Target, plan.source == Source::Folder,
                      "ReadDescriptorBytes failed on a readable source");
        ExpectIoError(error, IoCode::AccessDenied, "a folder's read failed with another error than EISDIR's");
    }
    ExpectPromise(Target, ::fcntl(source.fd, F_GETFD) >= 0, "ReadDescriptorBytes closed its descriptor");
}

// The open's reading of a spectrum file: up to the first byte 26, never past it, with the copy's bound. A
// regular file longer than the bound is refused by its size, whatever lies before its 26.
void CheckBoundedRead(const Plan& plan, const std::string& file, const std::string& folder) {
    const OpenSource source(plan, file, folder);
    const std::size_t most = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(source.expected.size()) + plan.boundGap));
    const std::string text = source.expected.substr(0, source.expected.find('\x1a'));
    const bool regular = plan.source == Source::File || plan.source == Source::FileFromOffset;
    const bool tooLarge = (regular && plan.bytes.size() > most) || text.size() > most;
    try {
        const std::string bytes = ReadInputBytes(source.fd, "fuzz.txt", 26, most);
        ExpectPromise(Target, plan.source != Source::Folder, "a folder read as bytes");
        ExpectPromise(Target, !tooLarge, "more bytes than the bound were taken");
        ExpectPromise(Target, bytes == text, "ReadInputBytes gave other bytes than those before the 26");
    } catch (const TooLargeError&) {
        ExpectPromise(Target, tooLarge, "bytes within the bound refused as too many");
    } catch (const IoError& error) {
        ExpectPromise(Target, plan.source == Source::Folder, "ReadInputBytes failed on a readable source");
        ExpectIoError(error, IoCode::AccessDenied, "a folder's read failed with another error than EISDIR's");
    }
    ExpectPromise(Target, ::fcntl(source.fd, F_GETFD) >= 0, "ReadInputBytes closed its descriptor");
}

void CheckCopy(const Plan& plan, const std::string& file, const std::string& folder,
               const std::string& target) {
    const OpenSource source(plan, file, folder);
    const std::size_t length = source.expected.size();
    const std::size_t most = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(length) + plan.boundGap));

    int to = -1;
    std::string copied;
    std::thread drainer;
    switch (plan.destination) {
    case Destination::File:
        to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    case Destination::Pipe: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            SystemFailure("pipe2");
        }
        to = ends[1];
        drainer = std::thread(Drain, ends[0], std::ref(copied));
        break;
    }
    case Destination::Full:
        to = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    }
    if (to < 0) {
        SystemFailure("open the destination");
    }

    enum class Outcome { Copied, TooLarge, ReadFailed, WriteFailed } outcome = Outcome::Copied;
    try {
        CopyDescriptor(source.fd, "-", to, "copy.csv", most);
    } catch (const TooLargeError& error) {
        ExpectPromise(Target, !error.Message().empty(), "an error without a message");
        outcome = Outcome::TooLarge;
    } catch (const IoError& error) {
        outcome = plan.source == Source::Folder ? Outcome::ReadFailed : Outcome::WriteFailed;
        ExpectIoError(error, outcome == Outcome::ReadFailed ? IoCode::AccessDenied : IoCode::DiskFullSystem,
                      "a copy failed with another I/O error than its source's or destination's");
    }
    ::close(to);
    if (drainer.joinable()) {
        drainer.join();
    }
    if (plan.destination == Destination::File) {
        FILE* written = std::fopen(target.c_str(), "rb");
        if (written == nullptr) {
            SystemFailure("fopen the copy");
        }
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, written)) > 0;) {
            copied.append(buffer, got);
        }
        std::fclose(written);
    }

    if (plan.source == Source::Folder) {
        ExpectPromise(Target, outcome == Outcome::ReadFailed, "a folder copied");
        return;
    }
    switch (outcome) {
    case Outcome::Copied:
        ExpectPromise(Target, length <= most, "more bytes copied than the bound");
        ExpectPromise(Target, plan.destination != Destination::Full || length == 0,
                      "bytes copied to /dev/full");
        if (plan.destination != Destination::Full) {
            ExpectPromise(Target, copied == source.expected, "a copy that is not the source's bytes");
        }
        break;
    case Outcome::TooLarge:
        ExpectPromise(Target, length > most, "StreamTooLargeError within the bound");
        ExpectPromise(Target, copied.size() <= most && source.expected.starts_with(copied),
                      "a refused copy wrote beyond the bound or other bytes");
        break;
    case Outcome::WriteFailed:
        ExpectPromise(Target, plan.destination == Destination::Full && length > 0,
                      "a write that failed where it can succeed");
        break;
    case Outcome::ReadFailed:
        ExpectPromise(Target, false, "a read that failed on a readable source");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetupArithmetic();
    // A closed reading end ends a feeder with EPIPE, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The interrupting signal does nothing but interrupt: no SA_RESTART, so that a blocked read or write
    // returns EINTR or a short count.
    struct sigaction action {};
    action.sa_handler = Interrupted;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGRTMIN, &action, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzScratch scratch;
    static const std::string file = scratch.File("source.csv");
    static const std::string target = scratch.File("copy.csv");
    static const std::string folder = scratch.Folder();
    const std::size_t descriptors = OpenDescriptors();

    FuzzInput in(data, size);
    const std::uint8_t bits = in.Byte();
    Plan plan{};
    plan.source = static_cast<Source>(bits & 3);
    plan.destination = (bits >> 2 & 3) == 1   ? Destination::Pipe
                       : (bits >> 2 & 3) == 2 ? Destination::Full
                                              : Destination::File;
    plan.interrupt = (bits & 16) != 0;
    const std::size_t repeats = 1 + std::size_t{in.Byte()};
    plan.boundGap = static_cast<std::int16_t>(in.Word());
    plan.piece = 1 + std::size_t{in.Byte()} * 257;
    plan.offset = in.Word();
    const std::string_view payload = in.Rest();
    plan.bytes.reserve(payload.size() * repeats);
    for (std::size_t i = 0; i < repeats; ++i) {
        plan.bytes += payload;
    }
    // At most MostPieces writes: a megabyte a byte at a time takes long and shows no more.
    plan.piece = std::max(plan.piece, (plan.bytes.size() + MostPieces - 1) / MostPieces);

    CheckRead(plan, file, folder);
    CheckBoundedRead(plan, file, folder);
    CheckCopy(plan, file, folder, target);
    ExpectPromise(Target, OpenDescriptors() == descriptors, "a descriptor left open");
    return 0;
}
