// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SafeFileWriter.h"

#include "analysis/Errors.h"
#include "files/FilePath.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Follows symbolic links in the last component, so that saving through a link replaces the file it
// points to. Folders on the way are left to the system. Returns the final path, which need not exist.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;
            }
            ThrowIoError(errno, path);
        }
        if (!S_ISLNK(info.st_mode)) {
            return current;
        }
        if (hops >= 40) {
            ThrowIoError(ELOOP, path);
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t length = 0;
        for (;;) {
            length = ::readlink(current.c_str(), link.data(), link.size());
            if (length < 0) {
                ThrowIoError(errno, path);
            }
            if (static_cast<std::size_t>(length) < link.size()) {
                break;
            }
            link.resize(link.size() * 2);
        }
        link.resize(static_cast<std::size_t>(length));
        if (!link.empty() && link.front() != '/') {
            std::string joined = FolderToOpen(current);
            joined += '/';
            joined += link;
            link = std::move(joined);
        }
        current = link;
    }
}

// A name for the temporary file that no other writer in this or another process picks at the same time;
// O_EXCL settles any remaining clash.
std::string TemporaryName(const std::string& targetName) {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mix =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
        (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuv";
    std::string suffix(8, '0');
    for (auto& c : suffix) {
        c = Digits[mix & 31];
        mix >>= 5;
    }
    // Short enough to stay within the system's name limit whatever the target's name.
    std::string name = ".";
    name.append(targetName, 0, 200);
    name += '~';
    name += suffix;
    return name;
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& requestedPath) : path(ResolveLinks(requestedPath)) {
    // Checks on the target come first, so that a file that may not be changed is never touched.
    const std::string folder = FolderToOpen(path);
    targetName = std::string(SplitPath(path).name);
    if (targetName.empty()) {
        ThrowIoError(EISDIR, path);
    }

    struct stat info {};
    bool direct = false;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ThrowIoError(EISDIR, path);
        }
        // Opening for writing without truncating answers "may this file be changed" exactly as the
        // system would, for root, ACLs and read-only mounts alike.
        const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            ThrowIoError(errno, path);
        }
        ::close(probe);
        if (S_ISREG(info.st_mode)) {
            replacing = true;
            oldMode = info.st_mode & 07777;
            oldUid = info.st_uid;
            oldGid = info.st_gid;
        } else {
            direct = true;
        }
    } else if (errno != ENOENT) {
        ThrowIoError(errno, path);
    }

    buffer = std::make_unique_for_overwrite<char[]>(capacity);

    if (direct) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            ThrowIoError(errno, path);
        }
        return;
    }

    dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 && errno == EACCES) {
        dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (dirFd < 0) {
        ThrowIoError(errno, path);
    }

    for (int attempt = 0; fd < 0; ++attempt) {
        tempName = TemporaryName(targetName);
        fd = ::openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            break;
        }
        const int err = errno;
        if (err == EEXIST && attempt < 100) {
            continue;
        }
        // A folder that takes no new file fails here, even when the file itself could be written: the
        // file is only ever replaced whole, so a failure part-way can never leave it half-written.
        tempName.clear();
        Fail(err);
    }

    if (replacing) {
        struct stat created {};
        if (::fstat(fd, &created) == 0 && (created.st_uid != oldUid || created.st_gid != oldGid)) {
            // Keeping the owner only works where the system allows it (as root, or a group of ours).
            [[maybe_unused]] const int ignored = ::fchown(fd, oldUid, oldGid);
        }
        if (::fchmod(fd, oldMode) != 0) {
            Fail(errno);
        }
    }
}

SafeFileWriter::SafeFileWriter(int descriptor, std::string name)
    : path(std::move(name)), fd(descriptor), ownsFd(false),
      buffer(std::make_unique_for_overwrite<char[]>(BufferSize)) {}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

void SafeFileWriter::Discard() noexcept {
    if (fd >= 0) {
        if (ownsFd) {
            ::close(fd);
        }
        fd = -1;
    }
    if (!tempName.empty()) {
        ::unlinkat(dirFd, tempName.c_str(), 0);
        tempName.clear();
    }
    if (dirFd >= 0) {
        ::close(dirFd);
        dirFd = -1;
    }
}

void SafeFileWriter::Fail(int err) {
    Discard();
    ThrowIoError(err, path);
}

void SafeFileWriter::WriteSlow(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used == capacity) {
            Flush();
        }
        const std::size_t part = std::min(bytes.size(), capacity - used);
        std::memcpy(buffer.get() + used, bytes.data(), part);
        used += part;
        bytes.remove_prefix(part);
    }
}

void SafeFileWriter::Flush() {
    if (fd < 0) {
        // Already failed or closed: nothing more reaches the file.
        ThrowIoError(EBADF, path);
    }
    const char* data = buffer.get();
    std::size_t left = used;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (written == 0) {
            Fail(ENOSPC);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (!tempName.empty()) {
        // The disk starts on these bytes now, while the rest is made, rather than all at once when the
        // file is closed; a failure shows in the fsync there.
        ::sync_file_range(fd, bytesOut, static_cast<off_t>(used), SYNC_FILE_RANGE_WRITE);
    }
    bytesOut += static_cast<off_t>(used);
    used = 0;
}

void SafeFileWriter::Close() {
    Flush();
    if (!ownsFd) {
        fd = -1;
        return;
    }
    if (tempName.empty()) {
        // Written in place (a device or a pipe).
        const int result = ::close(fd);
        fd = -1;
        if (result != 0 && errno != EINTR) {
            Fail(errno);
        }
        Discard();
        return;
    }
    // The bytes must be on the disk before the name points at them, or a crash could leave an empty file
    // where the old one was.
    if (::fsync(fd) != 0) {
        Fail(errno);
    }
    const int result = ::close(fd);
    fd = -1;
    if (result != 0 && errno != EINTR) {
        Fail(errno);
    }
    if (::renameat(dirFd, tempName.c_str(), dirFd, targetName.c_str()) != 0) {
        Fail(errno);
    }
    tempName.clear();
    // Make the new name itself durable; a folder opened without read access cannot be synced.
    [[maybe_unused]] const int ignored = ::fsync(dirFd);
    Discard();
}
