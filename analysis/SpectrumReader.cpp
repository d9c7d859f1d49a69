// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SpectrumReader.h"

#include "analysis/Errors.h"
#include "analysis/InputBytes.h"
#include "analysis/LargePages.h"
#include "analysis/TextReader.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

SpectrumText ReadSpectrumText(const std::string& path) {
    // The byte 26 ends the text: it and all that follows are never read.
    return SpectrumText(ReadInputFile(path, 26));
}

std::int32_t CountSpectrumLines(const SpectrumText& text) {
    TextReader reader(text.Bytes());
    const std::int64_t count = reader.CountLines();
    if (count > std::numeric_limits<std::int32_t>::max()) {
        throw OutOfMemoryError();
    }
    return static_cast<std::int32_t>(count);
}

namespace {

// The memory the machine has, in bytes; 0 when the system does not say.
std::size_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
                                     : 0;
}

} // namespace

void ResizeSpectrumArrays(SpectrumData& data, std::int32_t lineCount) {
    const std::size_t length = static_cast<std::size_t>(std::max(lineCount, 0)) + 100;
    // Every line costs its 48 bytes of arrays, a line of nothing but its line end too: a file of bare line
    // ends asks for 48 times its size. The system may promise more than it has and end the process when the
    // arrays are first written; arrays of more than half the machine's memory are refused here instead.
    const std::size_t memory = PhysicalMemoryBytes();
    if (memory != 0 && length > memory / 2 / (3 * sizeof(Real))) {
        throw OutOfMemoryError();
    }
    std::vector<Real>* arrays[3] = {&data.WavelengthData, &data.AbsIniData, &data.AbsSatData};
    // All three get their memory before any of them changes, so a failure leaves the lengths and values as
    // they were. An array that must grow gets fresh memory: its old values are not copied over.
    std::vector<Real> grown[3];
    WithOutOfMemoryError([&] {
        for (int i = 0; i < 3; ++i) {
            if (arrays[i]->capacity() < length) {
                grown[i].reserve(length);
            }
        }
    });
    // Every element starts at 0: a row that the reading pass does not reach (after a blank line, say) must
    // never show numbers of an earlier file.
    for (int i = 0; i < 3; ++i) {
        if (grown[i].capacity() != 0) {
            arrays[i]->swap(grown[i]);
            AdviseLargePages(arrays[i]->data(), arrays[i]->capacity() * sizeof(Real));
        }
        arrays[i]->assign(length, Real{0});
    }
}

void ReadSpectrumRows(const SpectrumText& text, SpectrumData& data, std::int32_t* row) {
    TextReader reader(text.Bytes());
    // Row k goes to element k. Arrays sized for another text could hold fewer rows than this one gives:
    // reading stops at the last element, and the rows after it are dropped unread.
    const std::size_t capacity =
        std::min({data.WavelengthData.size(), data.AbsIniData.size(), data.AbsSatData.size()});
    Real* wavelengths = data.WavelengthData.data();
    Real* absIni = data.AbsIniData.data();
    Real* absSat = data.AbsSatData.data();
    std::size_t k = 0;
    for (;;) {
        if (reader.AtEnd() || k + 1 >= capacity) {
            break;
        }
        ++k;
        if (row != nullptr) {
            *row = static_cast<std::int32_t>(k);
        }
        // No check between the three numbers: an invalid token is raised after the row's line skip.
        wavelengths[k] = reader.ReadReal();
        absIni[k] = reader.ReadReal();
        absSat[k] = reader.ReadReal();
        reader.SkipLine();
        reader.Check();
    }
}

void ReadSpectrumFile(SpectrumData& data, std::int32_t* row) {
    if (row != nullptr) {
        *row = 0;
    }
    const SpectrumText text = ReadSpectrumText(data.SpectrumFileName);
    data.LineCount = CountSpectrumLines(text);
    ResizeSpectrumArrays(data, data.LineCount);
    ReadSpectrumRows(text, data, row);
}
