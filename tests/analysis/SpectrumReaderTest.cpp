// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SpectrumReader.h"
#include "analysis/Errors.h"
#include "analysis/TextReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ABSINHIB_TEST_DATA) + "/" + name;
}

struct Row {
    Real wavelength, absIni, absSat;
};

// The counting pass, the resizing and the reading pass as the open command runs them, over the text read
// once; returns the I/O error code of the reading pass, 0 when it succeeds.
int CountAndReadText(const SpectrumText& text, SpectrumData& data) {
    data.LineCount = CountSpectrumLines(text);
    ResizeSpectrumArrays(data, data.LineCount);
    try {
        ReadSpectrumRows(text, data);
    } catch (const IoError& error) {
        return error.Code();
    }
    return 0;
}

int CountAndRead(const std::string& path, SpectrumData& data) {
    return CountAndReadText(ReadSpectrumText(path), data);
}

Row RowAt(const SpectrumData& data, std::size_t k) {
    return {data.WavelengthData.at(k), data.AbsIniData.at(k), data.AbsSatData.at(k)};
}

int IoCodeOf(void (*action)(const std::string&), const std::string& path) {
    try {
        action(path);
    } catch (const IoError& error) {
        return error.Code();
    }
    return 0;
}

} // namespace

TEST(SpectrumReader, FixturesGiveLineCountRowsAndErrors) {
    const Row a{400, 0.5L, 1}, b{410, 0.25L, 0.75L}, c{420, 0, 0.5L}, zero{0, 0, 0};
    struct Case {
        const char* file;
        std::int32_t lineCount;
        std::vector<Row> rows; // elements 1 .. rows.size() after the reading pass
        int ioCode;
    };
    const Case cases[] = {
        // The three line ends, alone and mixed, give one row per line.
        {"crlf.txt", 3, {a, b, c}, 0},
        {"crlf_no_final_line_end.txt", 3, {a, b, c}, 0},
        {"cr_only.txt", 3, {a, b, c}, 0},
        {"lf_only.txt", 3, {a, b, c}, 0},
        {"mixed_line_ends.txt", 3, {a, b, c, zero}, 0},
        // "LF CR" is two line ends: each CR makes an empty line, skipped while looking for a number.
        {"lf_cr.txt", 4, {a, b, zero, zero}, 0},
        // The extra line end counts a line; its row reads as zeros from the end of text.
        {"extra_empty_line.txt", 3, {a, b, zero}, 0},
        // The blank line counts, but the reading pass skips it while looking for a number.
        {"blank_line_inside.txt", 3, {a, b, zero}, 0},
        {"mixed_blanks_tabs.txt", 2, {a, b}, 0},
        {"four_numbers.txt", 2, {a, b}, 0},
        // The third value comes from the next line, whose rest is skipped.
        {"two_numbers.txt", 3, {{400, 0.5L, 410}, {420, 0.125L, 0.5L}, zero}, 0},
        {"two_numbers_last_line.txt", 2, {a, {410, 0.25L, 0}}, 0},
        {"ctrl_z_inside.txt", 2, {a, b, zero}, 0},
        {"ctrl_z_after_line_end.txt", 2, {a, b, zero}, 0},
        {"empty.txt", 0, {zero}, 0},
        {"title_line.txt", 2, {}, IoCode::InvalidNumber},
        {"comma_decimal.txt", 1, {}, IoCode::InvalidNumber},
        {"byte_order_mark.txt", 1, {}, IoCode::InvalidNumber},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        SpectrumData data;
        const int code = CountAndRead(Fixture(test.file), data);
        EXPECT_EQ(data.LineCount, test.lineCount);
        EXPECT_EQ(data.WavelengthData.size(), static_cast<std::size_t>(test.lineCount) + 100);
        EXPECT_EQ(data.AbsIniData.size(), data.WavelengthData.size());
        EXPECT_EQ(data.AbsSatData.size(), data.WavelengthData.size());
        EXPECT_EQ(code, test.ioCode);
        for (std::size_t k = 0; k < test.rows.size(); ++k) {
            SCOPED_TRACE("row " + std::to_string(k + 1));
            const Row got = RowAt(data, k + 1);
            EXPECT_EQ(got.wavelength, test.rows[k].wavelength);
            EXPECT_EQ(got.absIni, test.rows[k].absIni);
            EXPECT_EQ(got.absSat, test.rows[k].absSat);
        }
    }
}

TEST(SpectrumReader, LongTokenIsCutAfter64Bytes) {
    SpectrumData data;
    ASSERT_EQ(CountAndRead(Fixture("token_70_digits.txt"), data), 0);
    ASSERT_EQ(data.LineCount, 1);
    const std::string first = "1234567890123456789012345678901234567890123456789012345678901234";
    Real firstValue = 0;
    ASSERT_TRUE(ParseRealToken(first.data(), first.size(), firstValue));
    EXPECT_EQ(data.WavelengthData[1], firstValue);
    EXPECT_EQ(data.AbsIniData[1], 567890);
    EXPECT_EQ(data.AbsSatData[1], 0.5L);
}

TEST(SpectrumReader, ArraysStartAtZeroEachOpen) {
    SpectrumData data;
    ASSERT_EQ(CountAndRead(Fixture("crlf.txt"), data), 0);
    // Three lines, of which the reading pass fills two: element 3 is 0, not the first file's row 3.
    ASSERT_EQ(CountAndRead(Fixture("blank_line_inside.txt"), data), 0);
    EXPECT_EQ(data.WavelengthData[2], 410);
    EXPECT_EQ(data.WavelengthData[3], 0);
    EXPECT_EQ(data.AbsIniData[3], 0);
    EXPECT_EQ(data.AbsSatData[3], 0);
    // A shorter count shortens the arrays; nothing of the earlier file is left in them.
    ASSERT_EQ(CountAndRead(Fixture("empty.txt"), data), 0);
    EXPECT_EQ(data.WavelengthData.size(), 100u);
    for (const auto* array : {&data.WavelengthData, &data.AbsIniData, &data.AbsSatData}) {
        EXPECT_EQ(std::count(array->begin(), array->end(), Real{0}), 100);
    }
    // A longer one after a shorter one as well.
    ASSERT_EQ(CountAndRead(Fixture("crlf.txt"), data), 0);
    ASSERT_EQ(CountAndRead(Fixture("title_line.txt"), data), IoCode::InvalidNumber);
    EXPECT_EQ(data.WavelengthData.size(), 102u);
    EXPECT_EQ(data.WavelengthData[2], 0);
}

TEST(SpectrumReader, SystemFailuresGiveMappedIoCodes) {
    const auto read = [](const std::string& p) { ReadSpectrumText(p); };
    EXPECT_EQ(IoCodeOf(read, Fixture("no_such_file.txt")), IoCode::FileNotFound);
    EXPECT_EQ(IoCodeOf(read, Fixture("no_such_dir/x.txt")), IoCode::PathNotFound);
    // A folder opens but cannot be read.
    EXPECT_EQ(IoCodeOf(read, ABSINHIB_TEST_DATA), IoCode::AccessDenied);
}

TEST(SpectrumReader, NumberBeyondRangeOverflowsMidRow) {
    const std::string path = testing::TempDir() + "/absinhib_overflow.txt";
    std::ofstream(path, std::ios::binary) << "400\t1e4933\t1\r\n";
    SpectrumData data;
    const SpectrumText text = ReadSpectrumText(path);
    data.LineCount = CountSpectrumLines(text);
    ResizeSpectrumArrays(data, data.LineCount);
    EXPECT_THROW(ReadSpectrumRows(text, data), OverflowError);
    EXPECT_EQ(data.WavelengthData[1], 400); // stored before the failing number
    EXPECT_EQ(data.AbsIniData[1], 0);
    std::remove(path.c_str());
}

TEST(SpectrumReader, RowsBeyondTheArraysAreDropped) {
    // Arrays sized for fewer lines than the text has.
    SpectrumData data;
    data.WavelengthData.resize(2); // two elements: only row 1 fits
    data.AbsIniData.resize(2);
    data.AbsSatData.resize(2);
    ReadSpectrumRows(ReadSpectrumText(Fixture("crlf.txt")), data);
    ASSERT_EQ(data.WavelengthData.size(), 2u);
    EXPECT_EQ(data.WavelengthData[1], 400);
    EXPECT_EQ(data.AbsSatData[1], 1);
}

// A first line of a few hundred KiB, ending anywhere, does not move the rows after it.
TEST(SpectrumReader, LongLineEndingAnywhere) {
    const std::string path = testing::TempDir() + "/absinhib_boundary.txt";
    const std::size_t buffer = std::size_t{256} << 10;
    for (const std::string_view end : {"\r\n", "\r", "\n"}) {
        for (std::size_t shift = 0; shift < 48; ++shift) {
            SCOPED_TRACE("shift " + std::to_string(shift) + ", line end of " + std::to_string(end.size()));
            std::string padding = "1 2 3";
            padding.append(buffer - 24 + shift - padding.size(), ' ');
            {
                std::ofstream out(path, std::ios::binary);
                out << padding << end << "400\t0.5\t1" << end << "410\t0.25\t0.75" << end;
            }
            SpectrumData data;
            ASSERT_EQ(CountAndRead(path, data), 0);
            EXPECT_EQ(data.LineCount, 3);
            EXPECT_EQ(data.AbsSatData[1], 3);
            EXPECT_EQ(data.WavelengthData[2], 400);
            EXPECT_EQ(data.AbsIniData[2], 0.5L);
            EXPECT_EQ(data.AbsSatData[2], 1);
            EXPECT_EQ(data.WavelengthData[3], 410);
            EXPECT_EQ(data.AbsSatData[3], 0.75L);
        }
    }
    std::remove(path.c_str());
}

TEST(ParseRealToken, ValidTokens) {
    const Real inf = std::numeric_limits<Real>::infinity();
    struct Case {
        const char* token;
        Real value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-0.5", -0.5L},
        {"+3.", 3},
        {".25", 0.25L},
        {"1.5e-1", 0.15L},
        {"2E+2", 200},
        {".", 0},
        {"e5", 0},
        {"-.", 0},
        {"1e5120", inf},
        {"-1e5120", -inf},
        {"1e-5120", 0},
        {"300.001", 300.001L},
        {"0.000001", 0.000001L},
        {"007", 7},
        {"1e0000000000000000003", 1000},
        {"18446744073709551615", 18446744073709551615.0L},
        {"1e4932", 1e4932L},
        {"1e-4950", 1e-4950L}, // a denormal, no error
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.token);
        Real value = -1;
        ASSERT_TRUE(ParseRealToken(test.token, std::strlen(test.token), value));
        EXPECT_EQ(value, test.value);
    }
    Real negativeZero = 1;
    ASSERT_TRUE(ParseRealToken("-0", 2, negativeZero));
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

TEST(ParseRealToken, InvalidTokens) {
    for (const char* token :
         {"-", "+", "-+5", "1e", "1e+", "1,5", "0x1A", "1.2.3", "1d3", "INF", "NAN", "1 2",
          "\xef\xbb\xbf"
          "1",
          ""}) {
        SCOPED_TRACE(token);
        Real value = 0;
        EXPECT_FALSE(ParseRealToken(token, std::strlen(token), value));
    }
}

TEST(ParseRealToken, OverflowBeyondTheRange) {
    for (const char* token : {"1e4933", "-1e4933", "10e5119", "2e4932"}) {
        SCOPED_TRACE(token);
        Real value = 0;
        EXPECT_THROW(ParseRealToken(token, std::strlen(token), value), OverflowError);
    }
}

// The counting pass against the definition, on random texts of line ends, blanks and digits that cross
// the reader's buffer: every LF, every CR not directly followed by an LF, and one more when a byte
// follows the last line end.
TEST(SpectrumReader, CountingPassFollowsTheLineEndRule) {
    std::mt19937 random(915);
    const char alphabet[] = {'\r', '\n', '\r', '\n', ' ', '\t', '7', '.'};
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{4096},
                                   std::size_t{300000}, std::size_t{700001}}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::string text(size, ' ');
        for (char& c : text) {
            c = alphabet[random() % sizeof alphabet];
        }
        std::int64_t expected = 0;
        for (std::size_t i = 0; i < size; ++i) {
            expected +=
                text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')) ? 1 : 0;
        }
        if (size > 0 && text.back() != '\r' && text.back() != '\n') {
            ++expected;
        }
        EXPECT_EQ(CountSpectrumLines(SpectrumText(text)), expected);
    }
}

// Texts read in memory: a last line of NULs is a line like any other (its row reads as zeros), and a
// byte 26 ends the text, nothing after it being read.
TEST(SpectrumReader, EveryByteOfTheLastLineCounts) {
    using namespace std::string_view_literals;
    const Row a{400, 1, 0.5L}, zero{0, 0, 0};
    struct Case {
        std::string_view text;
        std::int32_t lineCount;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"400 1 0.5\r\n\0\0\0"sv, 2, {a, zero}},
        {"\0"sv, 1, {zero}},
        {"400 1 0.5\r\n\t"sv, 2, {a, zero}},
        {"400 1 0.5\r\n"sv, 1, {a}},
        {"400 1 0.5"sv, 1, {a}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        SpectrumData data;
        ASSERT_EQ(CountAndReadText(SpectrumText(std::string(test.text)), data), 0);
        EXPECT_EQ(data.LineCount, test.lineCount);
        for (std::size_t k = 0; k < test.rows.size(); ++k) {
            EXPECT_EQ(RowAt(data, k + 1).wavelength, test.rows[k].wavelength);
            EXPECT_EQ(RowAt(data, k + 1).absSat, test.rows[k].absSat);
        }
    }
}

// Arrays larger than the machine could hold are refused before they are touched, as memory that cannot be
// had: a text of bare line ends asks for 48 bytes a line. The arrays stay as they were.
TEST(SpectrumReader, ArraysBeyondTheMachineAreOutOfMemory) {
    SpectrumData data;
    ResizeSpectrumArrays(data, 3);
    data.WavelengthData[1] = 400;
    EXPECT_THROW(ResizeSpectrumArrays(data, std::numeric_limits<std::int32_t>::max()), OutOfMemoryError);
    EXPECT_EQ(data.WavelengthData.size(), 103u);
    EXPECT_EQ(data.WavelengthData[1], 400);
}
