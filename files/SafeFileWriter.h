// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

// Writes every file the program makes: the two exports, the two folder records, the spectrum files of the
// import, the plot images and the source-weighted figures, or writes to standard output for the batch
// command. Texts go out byte for byte; WriteField ends a field with one TAB, EndLine ends the line's last
// field with CR LF.
//
// A save never destroys the user's existing file half-way. The bytes go to a fresh temporary file in the
// target's folder (created exclusively, mode 0666 less the umask), which Close() flushes to disk and
// renames over the target once every byte is written. If anything fails, or the writer is destroyed
// without Close(), the temporary file is removed and the target keeps its old bytes (or stays absent).
//   - A replaced file keeps its permission bits (and, where the system allows, its owner and group).
//   - A target that is a symbolic link: the file it points to is replaced, the link stays.
//   - An existing target that is not a regular file (a device such as /dev/full, a pipe) is written
//     directly.
//   - A folder where no new file can be made fails with access denied, even for a writable existing file:
//     files are only ever replaced whole.
//
// Every failure throws IoError for the system's errno with the target path (see IoErrorFromErrno):
//   missing folder -> 3, read-only file or folder -> 5, a folder as the target -> 5, full disk -> 112,
//   a path beyond the system's limit -> 3.
// Writes are buffered (1 MiB): a failed write shows at the call that flushes the buffer, at the latest in
// Close().
class SafeFileWriter {
  public:
    // Creates the file for `path`. Throws IoError.
    explicit SafeFileWriter(const std::string& path);

    // Writes straight to an open descriptor that the caller keeps (standard output, say): no temporary
    // file, and Close() flushes without closing it. `name` goes into errors.
    SafeFileWriter(int descriptor, std::string name);
    // Without a successful Close(): closes and removes the temporary file, leaving the target as it was.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Appends bytes as they stand. Throws IoError when a buffer flush fails.
    void Write(std::string_view bytes) {
        if (bytes.size() <= capacity - used) {
            // An empty cell's view may have no data pointer at all, which memcpy must not be given.
            if (bytes.empty()) {
                return;
            }
            std::memcpy(buffer.get() + used, bytes.data(), bytes.size());
            used += bytes.size();
        } else {
            WriteSlow(bytes);
        }
    }

    // The text, then TAB.
    void WriteField(std::string_view text) {
        Write(text);
        Put('\t');
    }

    // The text, then CR LF.
    void EndLine(std::string_view text) {
        Write(text);
        Put('\r');
        Put('\n');
    }

    // Writes out the buffer, flushes the file to disk, closes it and moves it into place. Throws IoError;
    // after a failure the target is as it was before the writer was made.
    void Close();

    static constexpr std::size_t BufferSize = std::size_t{1} << 20;

  private:
    void Put(char c) {
        if (used == capacity) {
            Flush();
        }
        buffer[used++] = c;
    }
    void WriteSlow(std::string_view bytes);
    void Flush();
    [[noreturn]] void Fail(int err);
    void Discard() noexcept;

    // The target with the symbolic links of its last component followed (the file actually replaced, which
    // need not exist yet), or the name given with a descriptor; errors name it, but for a failure to follow
    // the links, which names the path as the caller gave it.
    std::string path;
    std::string
        tempName; // name of the temporary file inside the folder, empty when writing a device directly
    std::string targetName; // last component of the (link-resolved) target
    int dirFd = -1;         // the target's folder
    int fd = -1;            // the file being written
    bool ownsFd = true;     // false for a descriptor that the caller keeps
    bool replacing = false; // an existing regular file is being replaced
    mode_t oldMode = 0;
    uid_t oldUid = 0;
    gid_t oldGid = 0;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = BufferSize;
    std::size_t used = 0;
    off_t bytesOut = 0; // bytes handed to the file so far
};
