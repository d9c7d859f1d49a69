// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InstrumentText.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// No message holds a byte that is not text: every byte of a control character, of a character that breaks
// or turns the line, and of malformed UTF-8 shows as \xNN; printable text stands as it is.
TEST(InstrumentText, QuotedShowsPrintableTextOnly) {
    const struct {
        const char* name;
        std::string text;
        const char* quoted;
    } cases[] = {
        {"ASCII", "Abs (400 nm)", "\"Abs (400 nm)\""},
        {"empty", "", R"("")"},
        {"quotes and backslashes stand", R"(say "hi" C:\data\x41)", R"("say "hi" C:\data\x41")"},
        {"tab, CR and LF", "a\tb\rc\nd", R"("a\x09b\x0Dc\x0Ad")"},
        {"NUL, ESC, DEL", "1\0"s + "2\x1B"s + "3\x7F", R"("1\x002\x1B3\x7F")"},
        {"UTF-8 of two, three and four bytes", "\xC2\xB5m \xE6\xB3\xA2\xE9\x95\xB7 \xF0\x9F\x98\x80",
         "\"\xC2\xB5m \xE6\xB3\xA2\xE9\x95\xB7 \xF0\x9F\x98\x80\""},
        {"the edges of the printable ranges", "\xC2\xA0\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBD",
         "\"\xC2\xA0\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBD\""},
        {"C1 controls", "\xC2\x80\xC2\x9F", R"("\xC2\x80\xC2\x9F")"},
        {"a Latin-1 byte", "\xB5m", R"("\xB5m")"},
        {"continuation bytes alone", "\x80\xBF", R"("\x80\xBF")"},
        {"a sequence cut short by the end", "a\xE6\xB3", R"("a\xE6\xB3")"},
        {"a sequence cut short by ASCII", "\xE6\xB3(nm)", R"q("\xE6\xB3(nm)")q"},
        {"a lead byte, then a whole character", "\xC3\xC3\xA4", "\"\\xC3\xC3\xA4\""},
        {"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x82\x82\xAC",
         R"("\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x82\x82\xAC")"},
        {"a surrogate", "\xED\xA0\x80", R"("\xED\xA0\x80")"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80", R"("\xF4\x90\x80\x80\xF5\x80\x80\x80")"},
        {"bytes UTF-8 never holds", "\xFE\xFF", R"("\xFE\xFF")"},
        {"a right-to-left override", "abc\u202Edef", R"("abc\xE2\x80\xAEdef")"},
        {"bidirectional marks and isolates", "\xE2\x80\x8F\xE2\x81\xA6\xD8\x9C",
         R"("\xE2\x80\x8F\xE2\x81\xA6\xD8\x9C")"},
        {"line and paragraph separators", "a\u2028b\u2029", R"("a\xE2\x80\xA8b\xE2\x80\xA9")"},
        {"a byte-order mark within the text",
         "\xEF\xBB\xBF"
         "400",
         R"("\xEF\xBB\xBF400")"},
        {"noncharacters", "\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF",
         R"("\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quoted(c.text), c.quoted);
        EXPECT_EQ("\"" + PrintableText(c.text) + "\"", c.quoted);
    }
}

// A line is trimmed, then cut after 60 characters as they show: a character (of one byte or of four) counts
// one, an escape four; a cut never splits either.
TEST(InstrumentText, QuotedLineCutsAfter60ShownCharacters) {
    const std::string a59(59, 'a');
    const std::string a60(60, 'a');
    std::string mu60;
    for (int i = 0; i < 60; ++i) {
        mu60 += "\xC2\xB5";
    }
    const struct {
        const char* name;
        std::string line;
        std::string quoted;
    } cases[] = {
        {"blanks and tabs at the ends", " \t400\t0.5 \t", R"("400\x090.5")"},
        {"only blanks", " \t ", R"("")"},
        {"60 characters", a60, "\"" + a60 + "\""},
        {"61 characters", a60 + "b", "\"" + a60 + "...\""},
        {"60 characters and blanks after them", a60 + "  \t", "\"" + a60 + "\""},
        {"60 characters of two bytes", mu60, "\"" + mu60 + "\""},
        {"61 characters of two bytes", mu60 + "\xC2\xB5", "\"" + mu60 + "...\""},
        {"an escape that fills the 60", std::string(56, 'a') + "\x01",
         "\"" + std::string(56, 'a') + "\\x01\""},
        {"an escape that would pass the 60", a59 + "\x01", "\"" + a59 + "...\""},
        {"a character after 59 and then more", a59 + "\u6CE2b", "\"" + a59 + "\u6CE2...\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedLine(c.line), c.quoted);
        EXPECT_EQ("\"" + PrintableLine(c.line) + "\"", c.quoted);
    }
    // A text that is no line is shown whole, and keeps its blanks.
    EXPECT_EQ(PrintableText(" " + a60 + "b\t"), " " + a60 + "b\\x09");
    EXPECT_EQ(Quoted(" " + a60 + "b"), "\" " + a60 + "b\"");
}
