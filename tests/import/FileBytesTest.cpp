// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an instrument file's bytes is bounded: a file larger than any spectrum file is refused by its size
// before it is read, and a stream that never ends as it is read.

#include "ImportTestHelpers.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumImport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using importtest::ImportErrorText;

TEST(FileBytes, BeyondTheLargestSpectrumFileIsRefused) {
    testfiles::TempDir dir("absinhib-file-bytes");
    // A sparse file: its size without its bytes on the disk.
    const std::string huge = dir / "huge.csv";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxInputFileBytes) + 1), 0);
    ::close(fd);
    EXPECT_EQ(ImportErrorText([&] { ReadFileBytes(huge); }),
              huge + ": more than 512 MB: not a spectrum file");

    const std::string justSo = dir / "just.csv";
    const int small = ::open(justSo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(small, 0);
    ASSERT_EQ(::write(small, "400,0.5\n", 8), 8);
    ::close(small);
    EXPECT_EQ(ReadFileBytes(justSo), "400,0.5\n");

    // A device that never ends.
    EXPECT_EQ(ImportErrorText([&] { ReadFileBytes("/dev/zero"); }),
              "/dev/zero: more than 512 MB: not a spectrum file");
}

// A file is read whole only for as many spectra as an instrument can write: one line of a hundred thousand
// and one numbers after its wavelength is refused as a list or a series, before a spectrum is made of
// each, while the import of one pair still reads it.
TEST(FileBytes, BeyondTheMostSpectraAFileHoldsIsRefusedWhenAllAreRead) {
    std::string line = "400";
    for (std::size_t i = 0; i <= MaxSpectraPerFile; ++i) {
        line += i % 2 == 0 ? "\t0.5" : "\t0.25";
    }
    EXPECT_EQ(ImportErrorText([&] { ReadAllInstrumentPoints(line, "wide.txt", {}); }),
              "wide.txt: line 1: more than 100000 spectra: no instrument writes so many");
    EXPECT_EQ(ReadInstrumentSpectrum(line, "wide.txt", {}).nm.size(), 1u);
}
