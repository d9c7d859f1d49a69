// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/BinaryFormats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using namespace importtest;
using namespace std::string_literals;

namespace {

// The bytes of an ASCII text in UTF-16, without a byte-order mark.
std::string Utf16(std::string_view text, bool bigEndian) {
    std::string bytes;
    for (const char c : text) {
        bytes += bigEndian ? "\0"s + c : c + "\0"s;
    }
    return bytes;
}

// Lines of spectrum data, to make a text as long as a binary header.
std::string DataLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += std::to_string(400 + i) + ",0.5\r\n";
    }
    return lines;
}

// A spectrum file of the SPC format with the version byte `version`: its fixed header with the count of
// 1000 points and the first x 400 in the byte order of the form, then the first few values.
std::string SpcFile(char version) {
    std::string bytes(version == '\x4D' ? 256 : 512, '\0');
    bytes[1] = version;
    switch (version) {
    case '\x4B': // a 32-bit count and a double first x, least significant byte first
        bytes.replace(4, 2, "\xE8\x03");
        bytes.replace(14, 2, "\x79\x40");
        bytes[24] = '\x01';
        break;
    case '\x4C': // the same, most significant byte first
        bytes.replace(6, 2, "\x03\xE8");
        bytes.replace(8, 2, "\x40\x79");
        bytes[27] = '\x01';
        break;
    default: // the old form: a float count and first x
        bytes.replace(6, 2, "\x7A\x44");
        bytes.replace(10, 2, "\xC8\x43");
        break;
    }
    return bytes + "\x00\x00\x00\x3F\x00\x00\x80\x3E"s;
}

// A spectrum file of the SPA format: its first line, its title padded with NULs, the start of the list of
// its parts.
std::string SpaFile() {
    std::string bytes =
        "Spectral Data File\r\n"s + std::string(10, '\0') + "Sample 12" + std::string(265, '\0');
    return bytes + "\x02\x00\x30\x01\x00\x00\x8C\x00\x00\x00"s + std::string(100, '\0');
}

} // namespace

TEST(BinaryFormats, KnownByTheirFirstBytes) {
    const std::string ole2 =
        "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(16, '\0') + "\x3E\x00\x03\x00"s;
    const std::string hdf5 = "\x89HDF\r\n\x1A\n\x00\x00\x00\x00"s;
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string_view> kind;
    } cases[] = {
        {"ZIP, a local file header first", "PK\x03\x04\x14\x00\x06\x00"s, "a ZIP archive"},
        {"ZIP, an empty archive", "PK\x05\x06"s + std::string(18, '\0'), "a ZIP archive"},
        {"ZIP, the first part of a spanned archive", "PK\x07\x08PK\x03\x04\x14\x00"s, "a ZIP archive"},
        {"ZIP, a split archive of one part", "PK00PK\x03\x04\x14\x00"s, "a ZIP archive"},
        {"PNG", "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s, "a PNG image"},
        {"JPEG", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"s, "a JPEG image"},
        {"GIF of 1987", "GIF87a\x40\x01"s, "a GIF image"},
        {"GIF of 1989", "GIF89a\x40\x01"s, "a GIF image"},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "a PDF document"},
        {"OLE2 compound file", ole2, "an OLE2 compound file (.xls)"},
        {"HDF5", hdf5, "an HDF5 file"},
        {"HDF5 after a user block of 512 bytes", std::string(512, '\0') + hdf5, "an HDF5 file"},
        {"HDF5 after a user block of 2048 bytes", std::string(2048, ' ') + hdf5, "an HDF5 file"},
        {"SPC, least significant byte first", SpcFile('\x4B'), "an SPC spectrum file (GRAMS)"},
        {"SPC, most significant byte first", SpcFile('\x4C'), "an SPC spectrum file (GRAMS)"},
        {"SPC, the old form", SpcFile('\x4D'), "an SPC spectrum file (GRAMS)"},
        {"SPA", SpaFile(), "an OMNIC SPA spectrum file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BinaryFormatOf(c.bytes), c.kind);
    }
}

// Text that starts with the letters of a signature, or with a byte that could be SPC's version, is text.
TEST(BinaryFormats, TextThatLooksLikeASignatureIsNone) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a spectrum", "Wavelength (nm),Abs\r\n" + DataLines(40)},
        {"a sample named PK00", "PK001,PK002\r\n" + DataLines(40)},
        {"the spanning marker alone", "PK00\r\n" + DataLines(40)},
        {"PK and a line end", "PK\r\n" + DataLines(40)},
        {"GIF8 without its version", "GIF89\r\n" + DataLines(40)},
        {"PDF without its dash", "%PDF report\n" + DataLines(40)},
        {"PNG cut short", "\x89PN"},
        {"the first two bytes of JPEG", "\xFF\xD8"s + "400,0.5\r\n"},
        {"HDF5 away from a user block's end", std::string(700, ' ') + "\x89HDF\r\n\x1A\n"},
        // The second byte is SPC's version in each.
        {"OK", "OK 400 0.5\r\n" + DataLines(60)},
        {"AM", "AM 9:30,sample 1\r\n" + DataLines(60)},
        {"ALL", "ALL SAMPLES,ABS\r\n" + DataLines(60)},
        {"AM, a header field padded with NULs", "AM: \0\0\0\0\0\0\r\n"s + DataLines(60)},
        {"OK, too short for the header", "OK\0\x01\x02"s},
        {"SPC's header cut short", SpcFile('\x4B').substr(0, 300)},
        {"UTF-16BE text starting with K", Utf16("Kinetics,Abs\r\n" + DataLines(30), true)},
        {"UTF-16BE text starting with L", Utf16("Lambda (nm),Abs\r\n" + DataLines(30), true)},
        {"UTF-16BE text starting with M", Utf16("Messung,Abs\r\n" + DataLines(30), true)},
        {"UTF-16LE text", Utf16("Wavelength,Abs\r\n" + DataLines(30), false)},
        {"a title line as SPA's first", "Spectral Data File\r\nnm,Abs\r\n" + DataLines(40)},
        {"the fixture of NULs padding the header", Fixture("import-encoding-nul-in-header.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BinaryFormatOf(c.bytes), std::nullopt);
    }
}

// NULs that pad a field to the end of its line, or fill a line, are text; NULs with text after them on
// their line are binary data.
TEST(BinaryFormats, NulBytesInTheMidstOfALine) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::uint32_t> line;
    } cases[] = {
        {"no NUL", "400,0.5\n401,0.25\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"a header line of 156 NULs", "Instrument X\r\n"s + std::string(156, '\0') + "\r\n" + DataLines(3),
         std::nullopt},
        {"a field padded at its end", "Comment: \0\0\0\0\r\n400,0.5\r\n"s, std::nullopt},
        {"NULs and blanks after a field", "Name\0\0 \t\0\n400,1\n"s, std::nullopt},
        {"NULs at the end of the text", "400,0.5\n\0\0"s, std::nullopt},
        {"NULs before a line end and a number on the next line", "x\0\r\n1\0"s, std::nullopt},
        {"the fixture of NULs padding the header", Fixture("import-encoding-nul-in-header.txt"),
         std::nullopt},
        {"NULs between digits", "Wavelength,Abs\n4\0\0"s + "00,0.5\n", 2},
        {"a NUL first, then text", "\0abc\n"s, 1},
        {"NULs between a field and the next", "Name\0\0\0\0Value\n"s, 1},
        {"a NUL, a tab, then a digit", "400\0\t1\n"s, 1},
        {"after lines of NULs only", "\0\0\n\0\0\nx\0y"s, 3},
        {"lines ended by CR LF, CR and LF", "a\r\nb\rc\nd\0e\n"s, 4},
        {"blank lines before", "\n\r\n\r\r\n4\0\x01"s, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BinaryNulLine(c.text), c.line);
    }
}

TEST(BinaryFormats, Refusals) {
    EXPECT_EQ(
        NotTextRefusal("a ZIP archive"),
        "a ZIP archive, not text: export the spectrum as text (CSV or TXT) from the instrument's program");
    EXPECT_EQ(NotTextRefusal(std::uint32_t{7}),
              "binary data (NUL bytes on line 7), not text: export the "
              "spectrum as text (CSV or TXT) from the instrument's program");
}

// Every reading of an instrument file refuses a binary one before its text is looked at, in one line.
TEST(BinaryFormats, RefusedByEveryReading) {
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(26, '\0') + "a.csv";
    const std::string nul = std::string("nm,A\n400,0.5\n401\0,0.4\n", 22);
    const std::string zipRefusal = "f.zip: a ZIP archive, not text: export the spectrum as text (CSV or TXT) "
                                   "from the instrument's program";
    const std::string nulRefusal =
        "f.zip: binary data (NUL bytes on line 3), not text: export the spectrum as "
        "text (CSV or TXT) from the instrument's program";
    using importtest::ImportErrorText;
    EXPECT_EQ(ImportErrorText([&] { ReadInstrumentSpectrum(zip, "f.zip", {}); }), zipRefusal);
    EXPECT_EQ(ImportErrorText([&] { ListInstrumentSpectra(zip, "f.zip", {}); }), zipRefusal);
    EXPECT_EQ(ImportErrorText([&] { ReadAllInstrumentPoints(nul, "f.zip", {}); }), nulRefusal);
    EXPECT_EQ(ImportErrorText([&] { ReadInstrumentSpectrum(nul, "f.zip", {}); }), nulRefusal);
}
