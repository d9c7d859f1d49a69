// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchInputs.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "analysis/OrderedChunks.h"
#include "analysis/ResultsFill.h"
#include "batch/ErrorText.h"
#include "files/FilePath.h"
#include "import/SpectrumImport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Standard input copied to a temporary file, for the readers that take a path. At most MaxInputFileBytes
// are taken: a stream that goes on (/dev/zero) is refused, not copied until the disk is full.
class StreamCopy {
  public:
    StreamCopy(int from, const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/absinhib-batch-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            ThrowIoError(errno, path);
        }
        try {
            CopyDescriptor(from, name, fd, path, MaxInputFileBytes);
        } catch (...) {
            ::close(fd);
            ::unlink(path.c_str());
            throw;
        }
        if (::close(fd) != 0) {
            const int err = errno;
            ::unlink(path.c_str());
            ThrowIoError(err, path);
        }
    }
    ~StreamCopy() { ::unlink(path.c_str()); }
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;

    std::string path;
};

// SetChunkThreads for as long as the object lives.
class ChunkThreadsChoice {
  public:
    // SetChunkThreads hands back the setting it replaces, which the destructor restores, also when
    // an exception ends the scope.
    explicit ChunkThreadsChoice(unsigned count) : replaced(SetChunkThreads(count)) {}
    ~ChunkThreadsChoice() { SetChunkThreads(replaced); }
    ChunkThreadsChoice(const ChunkThreadsChoice&) = delete;
    ChunkThreadsChoice& operator=(const ChunkThreadsChoice&) = delete;

  private:
    unsigned replaced;
};

// Gives 0 when stat fails instead of throwing, so a missing file is not reported from here.
std::int64_t FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

} // namespace

void CopyDescriptor(int from, const std::string& fromName, int to, const std::string& toName,
                    std::size_t most) {
    char buffer[1 << 16];
    std::size_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) {
            return;
        }
        if (got > 0) {
            copied += static_cast<std::size_t>(got);
            if (copied > most) {
                throw TooLargeError(most);
            }
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIoError(errno, fromName);
        }
        // A write may take fewer bytes than it was given; only a failure says why in errno.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowIoError(errno, toName);
            }
            if (put == 0) {
                // Nothing taken and no reason given: as the file writer, a disk with no room left.
                ThrowIoError(ENOSPC, toName);
            }
            written += put;
        }
    }
}

int RunInputs(const std::vector<std::string>& inputs, int jobs, std::FILE* errors,
              const InputRunner& runOne) {
    std::optional<StreamCopy> standardInput;
    if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end()) {
        try {
            standardInput.emplace(0, "-");
        } catch (const std::exception& error) {
            std::fprintf(errors, "-: %s\n", DescribeError(error).c_str());
            return 1;
        }
    }
    std::vector<InputReport> reports(inputs.size());
    Progress progress(errors, inputs.size());
    const unsigned allowed = jobs > 0 ? static_cast<unsigned>(jobs) : ChunkThreads();
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(inputs.size(), allowed));
    // Chosen here, before any input starts, and put back when the last has ended.
    const ChunkThreadsChoice chunkThreads(inputs.size() == 1 ? allowed : 1);
    RunInAnyOrder(inputs.size(), threads, SetupArithmetic, [&](std::size_t i) {
        // A named pipe or a device is read as a file is: the reader opens it once.
        reports[i] = runOne(i, inputs[i] == "-" ? standardInput->path : inputs[i], progress);
        progress.InputDone();
    });

    progress.Finish();
    int status = 0;
    for (const InputReport& report : reports) {
        for (const std::string& line : report.lines) {
            std::fprintf(errors, "%s\n", line.c_str());
        }
        status = report.failed ? 1 : status;
    }
    return status;
}

std::int64_t OpenInput(const std::string& input, const std::string& path, SpectrumData& data,
                       StringGrid& grid, std::int32_t& row, Progress& progress) {
    // A folder reads as "access denied" (EISDIR): said as what it is instead.
    RefuseFolder(path);
    data.SpectrumFileName = path;
    const std::int64_t bytes = FileBytes(path);
    progress.Step(input, bytes, "reading and computing");
    LoadSpectrumFile(data, grid, &row);
    row = 0;
    return bytes;
}

std::int64_t OpenInputNumbers(const std::string& input, const std::string& path, SpectrumData& data,
                              std::int32_t& row, Progress& progress) {
    data.SpectrumFileName = path;
    const std::int64_t bytes = FileBytes(path);
    progress.Step(input, bytes, "reading");
    ReadSpectrumFile(data, &row);
    row = 0;
    return bytes;
}

// Row 7 of a.txt gives "a.txt: row 7: ..."; a row of 0 or less means no row is known and is left
// out.
std::string InputErrorLine(const std::string& input, std::int32_t row, const std::exception& error) {
    std::string line = input + ": ";
    if (row > 0) {
        line += "row " + std::to_string(row) + ": ";
    }
    return line + DescribeError(error);
}

void OpenBatchOutput(std::optional<SafeFileWriter>& file, const std::string& output, int standardOutput) {
    if (output.empty()) {
        file.emplace(standardOutput, "-");
    } else {
        file.emplace(output);
    }
}

std::string InputBytes(const std::string& input) {
    if (input == "-") {
        return ReadDescriptorBytes(0, input);
    }
    RefuseFolder(input);
    return ReadFileBytes(input);
}
