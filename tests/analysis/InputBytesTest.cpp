// SPDX-License-Identifier: GPL-3.0-or-later
// Every input is read once, through one descriptor, and bounded: a regular file by its size before it is
// read, a stream as it is read; a stop byte ends the reading there, whatever the stream does after it.
#include "analysis/InputBytes.h"
#include "analysis/Errors.h"
#include "analysis/ResultsFill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A pipe whose write end a thread fills with `bytes`, then closes.
class FilledPipe {
  public:
    explicit FilledPipe(std::string bytes) {
        int ends[2];
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        read = ends[0];
        writer = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
    }
    ~FilledPipe() {
        ::close(read); // a writer still blocked then fails with EPIPE and ends
        writer.join();
    }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    int read = -1;

  private:
    std::thread writer;
};

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "/absinhib_input_bytes_" + name;
}

} // namespace

TEST(InputBytes, StreamsAndFilesAreBoundedByTheirBytes) {
    constexpr std::size_t most = 100000;
    {
        FilledPipe pipe(std::string(most, '7'));
        EXPECT_EQ(ReadInputBytes(pipe.read, "pipe", -1, most).size(), most);
    }
    {
        FilledPipe pipe(std::string(most + 1, '7'));
        EXPECT_THROW(ReadInputBytes(pipe.read, "pipe", -1, most), TooLargeError);
    }
    EXPECT_THROW(ReadInputFile("/dev/zero", -1, most), TooLargeError);
    // A sparse file, refused by its size before a byte of it is read.
    const std::string sparse = TempPath("sparse");
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxInputFileBytes) + 1), 0);
    ::close(fd);
    try {
        ReadInputFile(sparse);
        ADD_FAILURE() << "no error";
    } catch (const TooLargeError& error) {
        EXPECT_EQ(error.Message(), "more than 512 MB: not a spectrum file");
    }
    std::remove(sparse.c_str());
}

TEST(InputBytes, AStopByteEndsTheReadingThere) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The write end stays open: a reader that looked past the byte 26 would wait for ever.
    const std::string bytes = "400 1 0.5\r\n\x1a"
                              "410 2 1\r\n";
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(ReadInputBytes(ends[0], "pipe", 26), "400 1 0.5\r\n");
    ::close(ends[0]);
    ::close(ends[1]);
    FilledPipe whole("1 2 3");
    EXPECT_EQ(ReadInputBytes(whole.read, "pipe", 26), "1 2 3");
}

// The open reads its file once: a named pipe gives the table a file gives, and a last line of NULs is
// a row like any other, of zeros, which fails.
TEST(InputBytes, TheOpenReadsANamedPipeAsAFile) {
    const std::string fifo = TempPath("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const std::string bytes = "400\t0.5\t1\r\n410\t0.25\t0.75\r\n";
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    });
    StringGrid grid(21, 21);
    SpectrumData data;
    data.SpectrumFileName = fifo;
    LoadSpectrumFile(data, grid);
    writer.join();
    std::remove(fifo.c_str());
    EXPECT_EQ(data.LineCount, 2);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.CellText(0, 2), "410");
    EXPECT_EQ(grid.CellText(8, 1), "45.0000000239447");

    const std::string nuls = TempPath("nuls.txt");
    {
        std::FILE* out = std::fopen(nuls.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite("400 1 0.5\r\n\0\0\0", 1, 14, out);
        std::fclose(out);
    }
    data.SpectrumFileName = nuls;
    std::int32_t failing = 0;
    EXPECT_THROW(LoadSpectrumFile(data, grid, &failing), InvalidOperationError);
    EXPECT_EQ(data.LineCount, 2);
    EXPECT_EQ(failing, 2);
    std::remove(nuls.c_str());
}
