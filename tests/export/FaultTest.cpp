// SPDX-License-Identifier: GPL-3.0-or-later
// The resampled export on a failing file system. Every failure leaves the target folder exactly as it was:
// no temporary file, an existing export byte for byte. Each save runs in a forked child, as the
// unprivileged user 65534 where permission bits decide, so that they count even when the tests run as root.
#include "analysis/Errors.h"
#include "analysis/StringGrid.h"
#include "export/ResampledExport.h"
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

using testfiles::Entries;
using testfiles::ReadFile;

// Runs `save` in a child; returns the IoError's code, 0 when it succeeded, -1 for anything else (another
// error, an errno without its own code, privileges that could not be dropped).
int SaveInChild(const std::function<void()>& save, bool unprivileged, bool fullDiskAt64k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 255;
        if (fullDiskAt64k) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!unprivileged || ::geteuid() != 0 ||
            (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)) {
            try {
                save();
                code = 0;
            } catch (const IoError& error) {
                code = error.IsUnmappedErrno() ? 255 : error.Code();
            } catch (...) {
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ResampledExportFaults, FailuresLeaveTheFolderAsItWas) {
    // 30,000 rows on the 1 nm grid: about 750 kB of export, well past the 64 kB size limit of the full disk.
    StringGrid grid(10, 30001);
    for (std::int32_t row = 1; row <= 30000; ++row) {
        const std::string w = std::to_string(row);
        const std::string_view cells[] = {w,      "0.5", "0.25", "", "", "", "", "68.3772234740361",
                                          "30.6", "0.44"};
        grid.SetRowTexts(row, cells);
    }
    const ResampleSettings settings{1, 30000, 1};

    std::string longPath;
    while (longPath.size() <= PATH_MAX) {
        longPath += std::string(250, 'd') + "/";
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> setUp; // given the folder
        std::string target;                            // inside the folder
        int code;
        bool fullDisk = false;
    };
    const Case cases[] = {
        {"missing folder", [](const std::string&) {}, "missing/out.txt", IoCode::PathNotFound},
        {"read-only existing export", [](const std::string& d) { ::chmod((d + "/old.txt").c_str(), 0444); },
         "old.txt", IoCode::AccessDenied},
        {"read-only folder, writable existing export", [](const std::string& d) { ::chmod(d.c_str(), 0555); },
         "old.txt", IoCode::AccessDenied},
        {"read-only folder, new export", [](const std::string& d) { ::chmod(d.c_str(), 0555); }, "new.txt",
         IoCode::AccessDenied},
        {"name of a folder", [](const std::string& d) { fs::create_directory(d + "/folder"); }, "folder",
         IoCode::AccessDenied},
        {"name beyond the system's limit", [](const std::string&) {}, std::string(NAME_MAX + 1, 'n'),
         IoCode::PathNotFound},
        {"path beyond the system's limit", [](const std::string&) {}, longPath + "out.txt",
         IoCode::PathNotFound},
        {"disk full part-way over an existing export", [](const std::string&) {}, "old.txt",
         IoCode::DiskFullSystem, true},
        {"disk full part-way, new export", [](const std::string&) {}, "new.txt", IoCode::DiskFullSystem,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testfiles::TempDir temp("absinhib-faults");
        const std::string& dir = temp.path;
        testfiles::WriteFile(dir + "/old.txt", "old export\r\n");
        ::chmod((dir + "/old.txt").c_str(), 0666);
        c.setUp(dir);
        const auto before = Entries(dir);

        const std::string target = dir + "/" + c.target;
        EXPECT_EQ(SaveInChild([&] { WriteResampledTable(grid, target, settings); }, !c.fullDisk, c.fullDisk),
                  c.code);

        ::chmod(dir.c_str(), 0777);
        EXPECT_EQ(Entries(dir), before);
        EXPECT_EQ(ReadFile(dir + "/old.txt"), "old export\r\n");
    }
}
