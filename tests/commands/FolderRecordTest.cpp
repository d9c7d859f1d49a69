// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the last-used folder, on the real file system.
#include "commands/FolderRecord.h"
#include "analysis/Errors.h"
#include "commands/FileDialog.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class NoDialog : public FileDialog {
  protected:
    bool Choose(const std::string&, std::string&) override { return false; }
};

using testfiles::ReadFile;

// Runs `body` in a forked child, so that its changes of the current directory and of the user stay there,
// and returns what it returns (0 .. 255); -1 when it throws or dies.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int result = 255;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// As root, becomes the unprivileged user 65534, so that permission bits count.
bool DropPrivileges() {
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// Folders A, B and C in a fresh folder open to every user; the current directory is restored afterwards.
class FolderRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/absinhib-folders-XXXXXX";
        root = fs::canonical(::mkdtemp(pattern)).string();
        ::chmod(root.c_str(), 0777);
        for (const char* name : {"A", "B", "C"}) {
            fs::create_directory(root + "/" + name);
            ::chmod((root + "/" + name).c_str(), 0777);
        }
        savedDir = fs::current_path();
        fs::current_path(A());
    }
    void TearDown() override {
        fs::current_path(savedDir);
        ::chmod(A().c_str(), 0777);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string A() const { return root + "/A"; }
    std::string B() const { return root + "/B"; }
    std::string C() const { return root + "/C"; }

    std::string root;
    fs::path savedDir;
};

} // namespace

TEST_F(FolderRecordTest, OpenAndSaveRecordTheirFolders) {
    FolderRecord record;
    record.CaptureStartDir();
    EXPECT_EQ(record.StartDir(), A());
    EXPECT_EQ(record.LastDir(), "");
    EXPECT_FALSE(fs::exists(A() + "/dirinfo"));

    // The open dialog leaves the current directory in the chosen file's folder.
    fs::current_path(B());
    record.RememberOpenFolder();
    EXPECT_EQ(record.LastDir(), B());
    EXPECT_EQ(ReadFile(A() + "/dirinfo"), B() + "\r\n");
    EXPECT_FALSE(fs::exists(A() + "/dirinf"));

    NoDialog saveDialog;
    record.RememberSaveFolder(C() + "/table.txt", saveDialog);
    EXPECT_EQ(record.LastDir(), C());
    EXPECT_EQ(saveDialog.InitialDir, C());
    EXPECT_EQ(fs::current_path().string(), C());
    EXPECT_EQ(ReadFile(A() + "/dirinf"), C() + "\r\n");
    EXPECT_EQ(ReadFile(A() + "/dirinfo"), B() + "\r\n");

    // A file at the root gives "/"; a folder that cannot be made current is kept all the same.
    record.RememberSaveFolder("/table.txt", saveDialog);
    EXPECT_EQ(ReadFile(A() + "/dirinf"), "/\r\n");
    record.RememberSaveFolder(root + "/gone/table.txt", saveDialog);
    EXPECT_EQ(record.LastDir(), root + "/gone");
    EXPECT_EQ(ReadFile(A() + "/dirinf"), root + "/gone\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(A()), fs::directory_iterator()), 2);
}

TEST_F(FolderRecordTest, ReadOnlyStartFolderFailsAfterLastDirChanged) {
    const int result = InChild([&] {
        FolderRecord record;
        record.CaptureStartDir();
        ::chmod(A().c_str(), 0555);
        if (!DropPrivileges() || ::chdir(B().c_str()) != 0) {
            return 200;
        }
        NoDialog saveDialog;
        int codes = 0;
        try {
            record.RememberOpenFolder();
        } catch (const IoError& error) {
            codes += error.Code() == IoCode::AccessDenied && record.LastDir() == B() ? 1 : 0;
        }
        try {
            record.RememberSaveFolder(C() + "/table.txt", saveDialog);
        } catch (const IoError& error) {
            codes += error.Code() == IoCode::AccessDenied && record.LastDir() == C() ? 1 : 0;
        }
        return codes;
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(fs::is_empty(A()));
}

TEST_F(FolderRecordTest, RecordPathBeyondTheSystemLimitIsNeverShortened) {
    const std::string level(250, 'd');
    const int result = InChild([&] {
        // A start folder deeper than the system's path limit, reached step by step.
        int depth = 0;
        while (depth * 251 < PATH_MAX + 100) {
            if (::mkdir(level.c_str(), 0777) != 0 || ::chdir(level.c_str()) != 0) {
                return 201;
            }
            ++depth;
        }
        FolderRecord record;
        record.CaptureStartDir();
        int code = 0;
        if (record.StartDir().size() <= PATH_MAX) {
            code = 202;
        } else {
            try {
                record.RememberOpenFolder();
            } catch (const IoError& error) {
                code = error.Code();
            }
        }
        // Nothing may have been written, at full length or cut short anywhere on the way up.
        for (; depth > 0; --depth) {
            if (::access("dirinfo", F_OK) == 0 || ::chdir("..") != 0 || ::rmdir(level.c_str()) != 0) {
                return 203;
            }
        }
        return ::access("dirinfo", F_OK) == 0 ? 204 : code;
    });
    EXPECT_EQ(result, IoCode::PathNotFound);
}

// Every way the write of a record file can fail, for both records: the I/O error with its code, no
// temporary file left in the start folder, and an existing record kept byte for byte. Each write runs in a
// child, as an unprivileged user where permission bits decide, so that they count for root too.
TEST_F(FolderRecordTest, FailedRecordWritesLeaveTheStartFolderAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> setUp; // given the start folder, which holds the old records
        int code;
        bool fullDisk = false; // files in the child may grow to 4 bytes only (and it stays root)
    };
    const Case cases[] = {
        {"start folder removed", [](const std::string& start) { fs::remove_all(start); },
         IoCode::PathNotFound},
        {"read-only start folder", [](const std::string& start) { ::chmod(start.c_str(), 0555); },
         IoCode::AccessDenied},
        {"read-only record files",
         [](const std::string& start) {
             ::chmod((start + "/dirinfo").c_str(), 0444);
             ::chmod((start + "/dirinf").c_str(), 0444);
         },
         IoCode::AccessDenied},
        {"record names taken by folders",
         [](const std::string& start) {
             fs::remove(start + "/dirinfo");
             fs::remove(start + "/dirinf");
             fs::create_directory(start + "/dirinfo");
             fs::create_directory(start + "/dirinf");
         },
         IoCode::AccessDenied},
        {"disk full part-way", [](const std::string&) {}, IoCode::DiskFullSystem, true},
    };
    // The names in a folder; none when it is gone.
    const auto entries = [](const std::string& folder) {
        std::set<std::string> names;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            names.insert(it->path().filename().string());
        }
        return names;
    };
    for (const auto& c : cases) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", dirinf" : ", dirinfo"));
            const std::string start = root + "/start";
            fs::create_directory(start);
            ::chmod(start.c_str(), 0777);
            std::ofstream(start + "/dirinfo", std::ios::binary) << "old open folder\r\n";
            std::ofstream(start + "/dirinf", std::ios::binary) << "old save folder\r\n";
            // Writable for the unprivileged child, so that only the case's own cause can stop it.
            ::chmod((start + "/dirinfo").c_str(), 0666);
            ::chmod((start + "/dirinf").c_str(), 0666);
            fs::current_path(start);
            FolderRecord record;
            record.CaptureStartDir();
            fs::current_path(B());
            c.setUp(start);
            const std::set<std::string> before = entries(start);

            const int code = InChild([&] {
                if (c.fullDisk) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{4, 4};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                // The size limit alone must stop the write; it binds root as well.
                if (!c.fullDisk && !DropPrivileges()) {
                    return 200;
                }
                NoDialog saveDialog;
                try {
                    if (save) {
                        record.RememberSaveFolder(C() + "/table.txt", saveDialog);
                    } else {
                        record.RememberOpenFolder();
                    }
                } catch (const IoError& error) {
                    return error.IsUnmappedErrno() ? 201 : error.Code();
                }
                return 0;
            });
            EXPECT_EQ(code, c.code);

            EXPECT_EQ(entries(start), before);
            if (fs::is_regular_file(start + "/dirinfo")) {
                EXPECT_EQ(ReadFile(start + "/dirinfo"), "old open folder\r\n");
                EXPECT_EQ(ReadFile(start + "/dirinf"), "old save folder\r\n");
            }
            fs::current_path(A());
            ::chmod(start.c_str(), 0777);
            std::error_code ec;
            fs::remove_all(start, ec);
        }
    }
}
