// SPDX-License-Identifier: GPL-3.0-or-later
// The checked text-file writer and the full table export, on the real file system.
#include "analysis/Errors.h"
#include "analysis/StringGrid.h"
#include "export/FullTableExport.h"
#include "files/SafeFileWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::Entries;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

// Checks that a grid is saved as text with TABs between cells and CR LF after each row, and that a
// save which fails or is abandoned leaves the target folder as it was. Successful saves mostly run
// in the test process and are compared byte for byte. Failures that hang on permissions or a size
// limit run through RunInChild, which forks, gives up root where asked, and sends the error code
// and message back through a pipe. The parent then compares the folder with its state before.
struct ChildResult {
    int code = -1; // 0 when the body finished, the IoError's code, or -1 for anything else
    // The IoError's message, or the text of another exception; empty after success.
    std::string message;
};

// Runs `body` in a forked child and reports how it ended. With `unprivileged`, a child running as root first
// becomes the user 65534, so that permission bits stop it as they stop any user; `prepare` runs before that.
ChildResult RunInChild(
    const std::function<void()>& body, bool unprivileged = true,
    const std::function<void()>& prepare = [] {}) {
    // The child works on its own copy of the memory, so nothing it stores reaches the parent. The
    // pipe carries the report instead: fds[0] is the reading end, fds[1] the writing end.
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // A report is the code on the first line and the message after it, which may be empty.
        std::string report = "-1\n";
        // Runs in the child alone, so signal handling and resource limits set here end with it and
        // do not touch later tests.
        prepare();
        // The order matters: changing the groups needs root, so the user ID goes last. When the
        // tests do not run as root, geteuid() is not 0, the calls are skipped and the body runs as
        // the current user.
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            // Counts as a failure of its own, because running the body as root would let it pass
            // the permission bits the test relies on.
            report = "-1\ncannot drop privileges";
        } else {
            try {
                body();
                report = "0\n";
            } catch (const IoError& error) {
                report = std::to_string(error.Code()) + "\n" + error.Message();
            } catch (const std::exception& error) {
                report = std::string("-1\n") + error.what();
            }
        }
        // The result is taken but not used, since the child has no other way to report. It then
        // leaves by _exit, which runs no exit handlers and no destructors for the objects copied
        // from the test process.
        [[maybe_unused]] auto written = ::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char chunk[256];
    // Reads until the child's end of the pipe is closed. This works only because the parent has
    // closed its own copy of fds[1]; with that still open, read would wait forever.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // The child is waited for after the pipe is drained, so it cannot hang on a full pipe while
    // the parent waits. The call also keeps it from staying behind as a zombie; the status itself
    // is not used.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // If the child died before it wrote a report, the stream is empty, the extraction fails and
    // the code stays at -1.
    ChildResult result;
    std::istringstream in(report);
    in >> result.code;
    // Skips the line end after the code. From "-1\ncannot drop privileges" the code is -1 and the
    // message "cannot drop privileges".
    in.ignore(1);
    // With the zero character as delimiter, the message is read to the end even if it spans
    // several lines.
    std::getline(in, result.message, '\0');
    return result;
}

std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line;
    }
    return text;
}

// Takes a vector so that callers can pass a braced list. The list may be shorter than the row: on
// a fresh grid the remaining cells stay empty.
void SetRow(StringGrid& grid, std::int32_t row, std::vector<std::string_view> texts) {
    grid.SetRowTexts(row, texts);
}

} // namespace

TEST(FullTableExport, FreshGridIs21LinesOf20Tabs) {
    TempDir dir("absinhib-export");
    StringGrid grid(21, 21);
    WriteFullTable(grid, dir / "fresh.txt");
    const std::string bytes = ReadFile(dir / "fresh.txt");
    // 21 rows of 20 TABs and 2 bytes of line end: 21 * 22 = 462.
    EXPECT_EQ(bytes.size(), 462u);
    EXPECT_EQ(bytes, Repeat(std::string(20, '\t') + "\r\n", 21));
}

TEST(FullTableExport, WritesCellsAsTheyStand) {
    struct Case {
        const char* name;
        std::function<void(StringGrid&)> fill;
        std::string expected;
    };
    const Case cases[] = {
        {"results table after an open",
         [](StringGrid& g) {
             g.SetColCount(10);
             g.SetRowCount(3);
             SetRow(g, 0,
                    {"nm", "Abs_ini", "Abs_sat", "T_ini", "T_sat", "(100-T)ini", "(100-T)sat", "absd_ini",
                     "absd-sat", "a_sat/a_ini"});
             SetRow(g, 1,
                    {"300", "0.5", "0.25", "31.6227765259639", "56.2341325190349", "68.3772234740361",
                     "43.7658674809651", "68.3772234740361", "30.6", "0.447523"});
             // Cells go out as text, neither parsed nor quoted: "1E-5" and "-0" keep their form,
             // and quotes, blanks and commas stay as they are.
             SetRow(g, 2, {"300.5", "1E-5", "-0", "a b", "\"q\"", "x,y", "7", "8", "9", "10"});
         },
         "nm\tAbs_ini\tAbs_sat\tT_ini\tT_sat\t(100-T)ini\t(100-T)sat\tabsd_ini\tabsd-sat\ta_sat/a_ini\r\n"
         "300\t0.5\t0.25\t31.6227765259639\t56.2341325190349\t68.3772234740361\t43.7658674809651\t"
         "68.3772234740361\t30.6\t0.447523\r\n"
         "300.5\t1E-5\t-0\ta b\t\"q\"\tx,y\t7\t8\t9\t10\r\n"},
        {"empty cells inside and at the end",
         [](StringGrid& g) {
             g.SetColCount(3);
             g.SetRowCount(2);
             SetRow(g, 0, {"a", "", "c"});
             // Two texts for three columns: the last cell is empty, but the TAB before it is still
             // written, giving "d\te\t\r\n".
             SetRow(g, 1, {"d", "e"});
         },
         "a\t\tc\r\nd\te\t\r\n"},
        {"one column has no TAB",
         [](StringGrid& g) {
             g.SetColCount(1);
             g.SetRowCount(3);
             SetRow(g, 0, {"x"});
             // Row 1 is left unset and must still come out as a bare line end, so that later rows
             // keep their place.
             SetRow(g, 2, {"z"});
         },
         "x\r\n\r\nz\r\n"},
        {"cells outside a shrunk grid are not written",
         [](StringGrid& g) {
             g.SetColCount(3);
             g.SetRowCount(3);
             for (std::int32_t r = 0; r < 3; ++r) {
                 // Fills all nine cells first, so the third column and the third row hold text
                 // when the grid shrinks. The export has to go by the current counts, not by what
                 // was once stored.
                 SetRow(g, r, {"a", "b", "c"});
             }
             g.SetColCount(2);
             g.SetRowCount(2);
         },
         "a\tb\r\na\tb\r\n"},
    };
    TempDir dir("absinhib-export");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringGrid grid(21, 21);
        c.fill(grid);
        // All cases save to the same name, so from the second case on each also replaces the file
        // of the one before.
        WriteFullTable(grid, dir / "table.txt");
        EXPECT_EQ(ReadFile(dir / "table.txt"), c.expected);
    }
}

TEST(FullTableExport, ReplacesAnExistingFileCompletely) {
    TempDir dir("absinhib-export");
    const std::string target = dir / "out.txt";
    // Far longer than the 8 bytes that replace it, so a tail left over from the old text would
    // show.
    WriteFile(target, std::string(10000, 'o'));
    StringGrid grid(2, 2);
    SetRow(grid, 0, {"a", "b"});
    WriteFullTable(grid, target);
    const std::string first = ReadFile(target);
    EXPECT_EQ(first, "a\tb\r\n\t\r\n");
    WriteFullTable(grid, target);
    EXPECT_EQ(ReadFile(target), first);
    // The listing also proves that no temporary file stays behind after two saves.
    EXPECT_EQ(Entries(dir.path), std::set<std::string>{"out.txt"});
}

TEST(SafeFileWriter, LargeTextCrossesTheBuffer) {
    TempDir dir("absinhib-export");
    std::string expected;
    {
        SafeFileWriter file(dir / "big.txt");
        // Three such fields with their TABs come to at least BufferSize + 22 bytes, so the end of
        // the buffer falls inside the text rather than neatly between two fields.
        const std::string piece(SafeFileWriter::BufferSize / 3 + 7, 'x');
        for (int i = 0; i < 5; ++i) {
            file.WriteField(piece);
            expected += piece + "\t";
        }
        // More than twice the buffer, so this text cannot fit even when the buffer is empty.
        const std::string huge(SafeFileWriter::BufferSize * 2 + 1, 'y');
        file.EndLine(huge);
        expected += huge + "\r\n";
        // Close completes the save; a writer destroyed without it leaves the target alone, as the
        // next test shows.
        file.Close();
    }
    EXPECT_EQ(ReadFile(dir / "big.txt"), expected);
}

TEST(SafeFileWriter, AbandonedWriterLeavesTargetAsItWas) {
    TempDir dir("absinhib-export");
    WriteFile(dir / "kept.txt", "old");
    {
        SafeFileWriter file(dir / "kept.txt");
        // Ten bytes more than the buffer holds, so the writer has to deal with a full buffer
        // before it is abandoned. The second writer covers the other case: little text and no file
        // of that name yet.
        file.EndLine(std::string(SafeFileWriter::BufferSize + 10, 'n'));
        SafeFileWriter fresh(dir / "new.txt");
        fresh.EndLine("never closed");
    }
    EXPECT_EQ(ReadFile(dir / "kept.txt"), "old");
    EXPECT_EQ(Entries(dir.path), std::set<std::string>{"kept.txt"});
}

TEST(SafeFileWriter, KeepsPermissionBitsAndFollowsLinks) {
    TempDir dir("absinhib-export");
    // A fixed mask makes the mode of a new file predictable: 0666 without 027 is 0640. The mask
    // belongs to the whole process, so it is put back before the first ASSERT, which could leave
    // the test early.
    const mode_t oldMask = ::umask(027);
    StringGrid grid(1, 1);
    SetRow(grid, 0, {"new"});

    WriteFullTable(grid, dir / "created.txt");
    WriteFile(dir / "private.txt", "old");
    ::chmod((dir / "private.txt").c_str(), 0604);
    WriteFullTable(grid, dir / "private.txt");

    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub/real.txt", "old");
    fs::create_symlink("real.txt", dir / "sub/link.txt");    // relative to the link's folder
    fs::create_symlink(dir / "sub/link.txt", dir / "chain"); // a link to a link
    // The path leads from chain to sub/link.txt and on to sub/real.txt. The text must land in the
    // last of these, with both links still links afterwards.
    WriteFullTable(grid, dir / "chain");
    ::umask(oldMask);

    struct stat info {};
    ASSERT_EQ(::stat((dir / "created.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((dir / "private.txt").c_str(), &info), 0);
    // 0604 cannot come from the mask, which would clear the read bit for others and give 0600; it
    // must have been carried over from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFile(dir / "private.txt"), "new\r\n");

    EXPECT_TRUE(fs::is_symlink(dir / "sub/link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_EQ(ReadFile(dir / "sub/real.txt"), "new\r\n");
    // No temporary file may remain in the folder of the real file either.
    EXPECT_EQ(Entries(dir / "sub"), (std::set<std::string>{"link.txt", "real.txt"}));
}

// Failures: each runs as an unprivileged user, so that permission bits count even when the tests run as
// root. After every failure the folder holds exactly what it held before, old bytes included.
TEST(SafeFileWriter, FailuresLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> setUp;
        std::string target; // relative to the test folder
        int code;
    };
    const std::string longName(300, 'n');
    std::string longPath;
    for (int i = 0; i < 20; ++i) {
        // Each part has 250 characters, within the usual limit of 255 for one name, but twenty of
        // them with slashes make 5020, past the 4096 Linux allows for a path. The 300 characters
        // of longName break the limit for a name instead.
        longPath += std::string(250, 'd') + "/";
    }
    const Case cases[] = {
        {"missing folder", [](const TempDir&) {}, "missing/out.txt", IoCode::PathNotFound},
        {"read-only target",
         [](const TempDir& d) {
             WriteFile(d / "ro.txt", "old bytes");
             ::chmod((d / "ro.txt").c_str(), 0444);
         },
         "ro.txt", IoCode::AccessDenied},
        {"read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d / "locked");
             ::chmod((d / "locked").c_str(), 0555);
         },
         "locked/out.txt", IoCode::AccessDenied},
        {"target is a folder", [](const TempDir& d) { fs::create_directory(d / "folder"); }, "folder",
         IoCode::AccessDenied},
        {"folder path with a trailing slash", [](const TempDir&) {}, "nothing/", IoCode::AccessDenied},
        {"name beyond the system's limit", [](const TempDir&) {}, longName, IoCode::PathNotFound},
        {"path beyond the system's limit", [](const TempDir&) {}, longPath + "out.txt", IoCode::PathNotFound},
    };
    StringGrid grid(10, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("absinhib-export");
        c.setUp(dir);
        // Taken after setUp, so the files and folders a case prepares count as the state to be
        // kept.
        const auto before = Entries(dir.path);
        const std::string target = dir / c.target;
        const ChildResult result = RunInChild([&] { WriteFullTable(grid, target); });
        EXPECT_EQ(result.code, c.code) << result.message;
        // The message must be the standard one for the code, which also shows that it came through
        // the pipe whole.
        EXPECT_EQ(result.message, IoErrorMessage(c.code));
        EXPECT_EQ(Entries(dir.path), before);
        // A listing shows names, not contents, so the old bytes are checked separately in the case
        // that made this file.
        if (fs::exists(dir / "ro.txt")) {
            EXPECT_EQ(ReadFile(dir / "ro.txt"), "old bytes");
        }
        if (fs::exists(dir / "locked")) {
            EXPECT_TRUE(fs::is_empty(dir / "locked"));
        }
    }
}

// The file itself may be written by anyone, but its folder admits no new entries. The save must
// then be refused, not fall back on overwriting the file in place, where a failure part-way would
// destroy the old text.
TEST(SafeFileWriter, WritableFileInLockedFolderIsNotTouched) {
    TempDir dir("absinhib-export");
    fs::create_directory(dir / "locked");
    WriteFile(dir / "locked/out.txt", "a longer old text");
    ::chmod((dir / "locked/out.txt").c_str(), 0666);
    ::chmod((dir / "locked").c_str(), 0555);
    StringGrid grid(1, 1);
    SetRow(grid, 0, {"new"});
    const ChildResult result = RunInChild([&] { WriteFullTable(grid, dir / "locked/out.txt"); });
    EXPECT_EQ(result.code, IoCode::AccessDenied) << result.message;
    EXPECT_EQ(ReadFile(dir / "locked/out.txt"), "a longer old text");
    EXPECT_EQ(Entries(dir / "locked"), std::set<std::string>{"out.txt"});
}

TEST(SafeFileWriter, FullDiskPartWayKeepsTheOldFile) {
    TempDir dir("absinhib-export");
    const std::string target = dir / "out.txt";
    WriteFile(target, "old bytes");
    StringGrid grid(10, 30000); // about 300 kB of TABs and line ends, well past the limit below
    // Permissions play no part here, so the child keeps its user. The limit applies to files, not
    // to the pipe that carries the report.
    const ChildResult result = RunInChild([&] { WriteFullTable(grid, target); }, false,
                                          [] {
                                              // By default this signal kills a process that writes
                                              // past its file size limit. Ignored, it lets the
                                              // write fail with an error instead, which the export
                                              // must report as a full disk.
                                              std::signal(SIGXFSZ, SIG_IGN);
                                              const rlimit limit{64 * 1024, 64 * 1024};
                                              ::setrlimit(RLIMIT_FSIZE, &limit);
                                          });
    EXPECT_EQ(result.code, IoCode::DiskFullSystem);
    EXPECT_EQ(result.message, "I/O エラー (112)");
    EXPECT_EQ(ReadFile(target), "old bytes");
    EXPECT_EQ(Entries(dir.path), std::set<std::string>{"out.txt"});
}

TEST(SafeFileWriter, DeviceTargetIsWrittenDirectly) {
    // 100,000 rows of 9 TABs and 2 bytes of line end make 1.1 MB. Every write to /dev/full fails
    // for lack of space, so the error must surface as an IoError.
    StringGrid grid(10, 100000);
    try {
        WriteFullTable(grid, "/dev/full");
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), IoCode::DiskFullSystem);
    }
    // /dev/null accepts everything; the test passes if nothing is thrown.
    WriteFullTable(grid, "/dev/null");
}
