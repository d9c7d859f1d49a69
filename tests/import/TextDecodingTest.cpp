// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"

#include "import/TextDecoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace importtest;
using namespace std::string_literals;

namespace {

// The bytes of `text` in UTF-16 of the given order, with or without its byte-order mark. The compiler's own
// u"" literals are the reference the decoder is held to.
std::string Utf16(std::u16string_view text, bool bigEndian, bool mark = true) {
    std::string bytes;
    for (const char16_t unit : mark ? u"\uFEFF"s + std::u16string(text) : std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// What DecodeInstrumentText makes of `bytes` when `decoded` still holds the text of an earlier file.
std::string Decode(std::string_view bytes) {
    std::string decoded = "the text of an earlier file, longer than any here";
    return std::string(DecodeInstrumentText(bytes, decoded, "a.txt"));
}

// An unpaired surrogate cannot be written in a u"" literal.
constexpr char16_t HighSurrogate = 0xD83D;
constexpr char16_t LowSurrogate = 0xDE00;

constexpr const char* Replacement = "\xEF\xBF\xBD";

} // namespace

// Both byte orders of UTF-16 with a mark give exactly the UTF-8 of the text, line ends and all.
TEST(DecodeInstrumentText, Utf16WithMark) {
    const struct {
        const char* name;
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {"header in German, CR LF", u"Wellenlänge (nm);µm\r\n400;0,5\r\n",
         "Wellenl\xC3\xA4nge (nm);\xC2\xB5m\r\n400;0,5\r\n"},
        {"line ends of every kind", u"a\rb\nc\r\nd\n\re", "a\rb\nc\r\nd\n\re"},
        {"Japanese header", u"波長 (nm),吸光度\n",
         "\xE6\xB3\xA2\xE9\x95\xB7 (nm),\xE5\x90\xB8\xE5\x85\x89\xE5\xBA\xA6\n"},
        {"the edges of each length", u"\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        {"surrogate pairs", u"x\U0001F600y\U00010000\U0010FFFF",
         "x\xF0\x9F\x98\x80y\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"unpaired high surrogate before text", {u'a', HighSurrogate, u'b'}, "a"s + Replacement + "b"},
        {"unpaired high surrogate at the end", {u'a', HighSurrogate}, "a"s + Replacement},
        {"unpaired low surrogate", {LowSurrogate, u'1'}, Replacement + "1"s},
        {"two high surrogates, then a low one",
         {HighSurrogate, HighSurrogate, LowSurrogate},
         Replacement + "\xF0\x9F\x98\x80"s},
        {"low before high", {LowSurrogate, HighSurrogate}, Replacement + ""s + Replacement},
        {"a NUL character stays", {u'a', 0, u'b'}, "a\0b"s},
        {"nothing after the mark", u"", ""},
    };
    for (const auto& c : cases) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big endian" : ", little endian"));
            const std::string bytes = Utf16(c.text, bigEndian);
            EXPECT_EQ(Decode(bytes), c.utf8);
            EXPECT_EQ(TextEncodingName(bytes), bigEndian ? "UTF-16BE" : "UTF-16LE");
        }
    }
}

// The ASCII fast path takes four code units at a time: a character outside ASCII at any place of a block,
// or a surrogate pair across two blocks, ends it at the right unit, and the last units of the text are read
// one by one.
TEST(DecodeInstrumentText, OutsideAsciiAtEveryPlace) {
    const struct {
        std::u16string unit;
        std::string utf8;
    } characters[] = {{u"é", "\xC3\xA9"},
                      {u"\u0100", "\xC4\x80"},
                      {u"µ", "\xC2\xB5"},
                      {u"長", "\xE9\x95\xB7"},
                      {u"\U0001F600", "\xF0\x9F\x98\x80"}};
    const std::u16string ascii16 = u"0123456789,.;\r\n\t";
    const std::string ascii = "0123456789,.;\r\n\t";
    for (const auto& character : characters) {
        for (std::size_t length = 0; length <= ascii.size(); ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                for (const bool bigEndian : {false, true}) {
                    SCOPED_TRACE(character.utf8 + " at " + std::to_string(at) + " of " +
                                 std::to_string(length) + (bigEndian ? ", big endian" : ", little endian"));
                    const std::u16string text =
                        ascii16.substr(0, at) + character.unit + ascii16.substr(at, length - at);
                    EXPECT_EQ(Decode(Utf16(text, bigEndian)),
                              ascii.substr(0, at) + character.utf8 + ascii.substr(at, length - at));
                }
            }
        }
    }
}

// A last byte without its partner (a file cut short) becomes U+FFFD after what came before it.
TEST(DecodeInstrumentText, OddLastByte) {
    EXPECT_EQ(Decode(Utf16(u"400,1\n", false) + "4"), "400,1\n"s + Replacement);
    EXPECT_EQ(Decode(Utf16(u"400,1\n", true) + "\0"s), "400,1\n"s + Replacement);
    EXPECT_EQ(Decode(Utf16(u"", false) + "4"), Replacement);
    EXPECT_EQ(Decode(Utf16(u"abcd\n", false, false) + "4"), "abcd\n"s + Replacement);
}

TEST(DecodeInstrumentText, RefusesUtf32) {
    const struct {
        const char* name;
        std::string bytes;
        const char* encoding;
    } cases[] = {
        {"little endian",
         "\xFF\xFE\0\0"s
         "4\0\0\0"s,
         "UTF-32LE"},
        {"big endian",
         "\0\0\xFE\xFF"s
         "\0\0\0004"s,
         "UTF-32BE"},
        {"mark alone", "\xFF\xFE\0\0"s, "UTF-32LE"},
        {"fixture", Fixture("import-encoding-utf32.txt"), "UTF-32LE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string decoded;
        EXPECT_EQ(ImportErrorText([&] { DecodeInstrumentText(c.bytes, decoded, "spectrum.txt"); }),
                  "spectrum.txt: UTF-32 text is not read: save the file as UTF-8 or UTF-16");
        EXPECT_EQ(TextEncodingName(c.bytes), c.encoding);
    }
}

// UTF-16 without a mark is read as such only when its first 4 KiB can be nothing else.
TEST(DecodeInstrumentText, Utf16WithoutMark) {
    const std::u16string csv = u"Wellenlänge (nm),Abs\r\n400,0.5\r\n401,0.25\r\n";
    const std::string csvUtf8 = "Wellenl\xC3\xA4nge (nm),Abs\r\n400,0.5\r\n401,0.25\r\n";
    const std::u16string longAscii(3000, u'0');
    const struct {
        const char* name;
        std::string bytes;
        std::string utf8;
        const char* encoding;
    } cases[] = {
        {"little endian", Utf16(csv, false, false), csvUtf8, "UTF-16LE, no byte-order mark"},
        {"big endian", Utf16(csv, true, false), csvUtf8, "UTF-16BE, no byte-order mark"},
        {"form feed and Ctrl-Z", Utf16(u"400,1\f\r\n\x1A", false, false), "400,1\f\r\n\x1A",
         "UTF-16LE, no byte-order mark"},
        {"text past the first 4 KiB", Utf16(longAscii + u"µ\n", false, false),
         std::string(3000, '0') + "\xC2\xB5\n", "UTF-16LE, no byte-order mark"},
        {"one character in ten beyond U+00FF", Utf16(u"長 400,0.5\n", false, false), "\xE9\x95\xB7 400,0.5\n",
         "UTF-16LE, no byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.utf8);
        EXPECT_EQ(TextEncodingName(c.bytes), c.encoding);
    }
}

// Text that is not clearly UTF-16 is handed over as the very bytes of the file, copied nowhere: ASCII,
// UTF-8, headers in other encodings, NUL bytes in a header, and UTF-16 without a mark that leaves doubt.
TEST(DecodeInstrumentText, OtherTextAsItStands) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t markSize;
        const char* encoding;
    } cases[] = {
        {"ASCII", "Wavelength (nm),Abs\r\n400,0.5\r\n", 0, ""},
        {"UTF-8", "Wellenl\xC3\xA4nge (nm);\xC2\xB5m\n400;0,5\n", 0, ""},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "400,0.5\n",
         3, "UTF-8"},
        {"empty", "", 0, ""},
        {"Latin-1 header", Fixture("import-encoding-latin1-header.txt"), 0, ""},
        {"Shift-JIS header", Fixture("import-encoding-shift-jis-header.txt"), 0, ""},
        {"NUL bytes padding header fields", Fixture("import-encoding-nul-in-header.txt"), 0, ""},
        {"UTF-16 too short to tell", Utf16(u"4,1", false, false), 0, ""},
        {"UTF-16 of mostly Japanese text", Utf16(u"波長,吸光度\n", false, false), 0, ""},
        {"NUL at every other byte with a NUL character", Utf16(u"400,0.5\0\0\0\0\n"s, false, false), 0, ""},
        {"NUL at every other byte with a control character", Utf16(u"400,0.5\x01\n", false, false), 0, ""},
        {"UTF-32 without a mark",
         "4\0\0\0"
         "0\0\0\0"
         "0\0\0\0"
         "\n\0\0\0"s,
         0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string decoded = "left alone";
        const std::string_view text = DecodeInstrumentText(c.bytes, decoded, "a.txt");
        EXPECT_EQ(text.data(), c.bytes.data() + c.markSize);
        EXPECT_EQ(text.size(), c.bytes.size() - c.markSize);
        EXPECT_EQ(decoded, "left alone");
        EXPECT_EQ(TextEncodingName(c.bytes), c.encoding);
    }
}

// Files as instruments write them: the text is the same whatever the encoding.
TEST(DecodeInstrumentText, Fixtures) {
    const std::string utf8 = "Probe: K\xC3\xBCvette 500 \xC2\xB5m\r\nWellenl\xC3\xA4nge (nm),Absorbanz\r\n"
                             "400,0.5\r\n401,0.25\r\n";
    const struct {
        const char* file;
        const char* encoding;
    } cases[] = {
        {"import-encoding-utf16le.txt", "UTF-16LE"},
        {"import-encoding-utf16be.txt", "UTF-16BE"},
        {"import-encoding-utf16le-no-mark.txt", "UTF-16LE, no byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = Fixture(c.file);
        EXPECT_EQ(Decode(bytes), utf8);
        EXPECT_EQ(TextEncodingName(bytes), c.encoding);
    }
}

// Whatever the encoding of its text and the bytes of its header, a file gives its numbers to the import.
TEST(DecodeInstrumentText, EveryEncodingReadsTheSameNumbers) {
    for (const char* name : {"import-encoding-utf16le.txt", "import-encoding-utf16be.txt",
                             "import-encoding-utf16le-no-mark.txt", "import-encoding-latin1-header.txt",
                             "import-encoding-shift-jis-header.txt", "import-encoding-nul-in-header.txt"}) {
        SCOPED_TRACE(name);
        const ImportedSpectrum spectrum = ReadInstrumentSpectrum(Fixture(name), name, {});
        ExpectPoints(spectrum, {{400, 0.5L}, {401, 0.25L}});
    }
    EXPECT_EQ(
        ImportErrorText([] { ReadInstrumentSpectrum(Fixture("import-encoding-utf32.txt"), "w.txt", {}); }),
        "w.txt: UTF-32 text is not read: save the file as UTF-8 or UTF-16");
}
