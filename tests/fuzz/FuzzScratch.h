// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// A scratch folder for one fuzzing process, in memory where the system offers it (/dev/shm), removed with
// what is left in it when the process ends normally.
class FuzzScratch {
  public:
    FuzzScratch() {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/absinhib-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("absinhib fuzz: mkdtemp");
            std::abort();
        }
        folder = pattern;
    }
    ~FuzzScratch() {
        // Only files the target itself names live here; a failed write leaves nothing else behind.
        for (const auto& name : created) {
            ::unlink(name.c_str());
        }
        ::rmdir(folder.c_str());
    }
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    // The path of `name` inside the folder; remembered so that it is removed at the end.
    std::string File(const std::string& name) {
        std::string path = folder + "/" + name;
        created.push_back(path);
        return path;
    }

    // Writes `size` bytes to `path`, replacing what was there. Aborts when the system refuses: that is no
    // finding of the code under test.
    static void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
            std::fclose(file) != 0) {
            std::perror("absinhib fuzz: writing the input file");
            std::abort();
        }
    }

    const std::string& Folder() const { return folder; }

  private:
    std::string folder;
    std::vector<std::string> created;
};
