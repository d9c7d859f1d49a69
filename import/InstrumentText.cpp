// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InstrumentText.h"

#include "analysis/DecimalScan.h"
#include "analysis/NumberText.h"

#include <cstring>
#include <utility>

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

namespace {

std::size_t Find(std::string_view text, std::size_t from, char c) {
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                            : text.size();
}

} // namespace

LineCursor::LineCursor(std::string_view text, std::size_t offset, std::uint32_t firstNumber)
    : text(text), pos(offset < text.size() ? offset : text.size()), number(firstNumber - 1),
      nextCr(Find(text, pos, '\r')), nextLf(Find(text, pos, '\n')) {}

bool LineCursor::Next(std::string_view& line) {
    if (pos >= text.size()) {
        return false;
    }
    if (nextCr < pos) {
        nextCr = Find(text, pos, '\r');
    }
    if (nextLf < pos) {
        nextLf = Find(text, pos, '\n');
    }
    const std::size_t end = nextCr < nextLf ? nextCr : nextLf;
    line = text.substr(pos, end - pos);
    lineOffset = pos;
    ++number;
    pos = end;
    if (pos < text.size()) {
        pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    }
    return true;
}

LinesLeft CountLinesLeft(LineCursor& cursor, std::string_view line) {
    LinesLeft left;
    do {
        if (!TrimBlanks(line).empty()) {
            left.first = left.count == 0 ? cursor.Number() : left.first;
            ++left.count;
        }
    } while (cursor.Next(line));
    return left;
}

FieldNumber ReadFieldNumber(std::string_view field, char decimalMark, Real& value) {
    field = TrimBlanks(field);
    if (field.empty()) {
        return FieldNumber::Empty;
    }
    // The scanner takes "." or "-." as 0; a field of a table that holds a number has a digit.
    bool hasDigit = false;
    for (const char c : field) {
        if (c >= '0' && c <= '9') {
            hasDigit = true;
            break;
        }
    }
    if (!hasDigit) {
        return FieldNumber::NotANumber;
    }
    const ScanResult scan = ScanDecimal(field, {decimalMark, NumberSyntax::FieldText});
    switch (scan.status) {
    case ScanStatus::Number:
        value = scan.value;
        return FieldNumber::Number;
    case ScanStatus::Overflow:
        return FieldNumber::OutOfRange;
    case ScanStatus::NotANumber:
        break;
    }
    return FieldNumber::NotANumber;
}

bool IsMissingValue(std::string_view field) {
    field = TrimBlanks(field);
    if (field.empty()) {
        return false;
    }
    // Runs of one sign character: "-", "--", "***", "#####" (a value too wide for its cell).
    if (field.find_first_not_of(field.front()) == std::string_view::npos &&
        (field.front() == '-' || field.front() == '*' || field.front() == '#' || field.front() == '?')) {
        return true;
    }
    // Every word is lower case; the longest has 9 characters, so a longer field is no such word.
    if (field.size() > 9) {
        return false;
    }
    char lower[9];
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        lower[i] = AsciiLower(c);
    }
    const std::string_view word(lower, field.size());
    // The C libraries' texts of a NaN or an infinity ("1.#INF" and "-nan(ind)" from older and newer
    // Windows programs), the instruments' own words for a value beyond the detector, and a spreadsheet's
    // error values.
    for (const std::string_view missing :
         {"nan",      "-nan",      "+nan",      "inf",          "-inf",          "+inf",
          "infinity", "-infinity", "+infinity", "\xE2\x88\x9E", "-\xE2\x88\x9E", "+\xE2\x88\x9E",
          "1.#inf",   "-1.#inf",   "1.#qnan",   "-1.#qnan",     "1.#ind",        "-1.#ind",
          "nan(ind)", "-nan(ind)", "ovrflw",    "overflow",     "underflow",     "n/a",
          "#n/a",     "na",        "#value!",   "#div/0!",      "#num!",         "invalid",
          "sat",      "saturated"}) {
        if (word == missing) {
            return true;
        }
    }
    return false;
}

std::string ValueText(Real value) {
    return NumberToText(value, '.');
}

namespace {

// Whether a code point of well-formed UTF-8 may stand in a message as it is: not a C1 control, nor a
// character that ends the message's line or reorders the text around it (a title that turns the rest of
// the message around would hide what it says), nor a noncharacter.
bool IsPrintableCodePoint(char32_t c) {
    if (c < 0xA0) {
        return false; // the C1 controls; ASCII is taken before
    }
    switch (c) {
    case 0x061C: // the Arabic letter mark
    case 0x200E: // the left-to-right and right-to-left marks
    case 0x200F:
    case 0x2028: // the line and paragraph separators
    case 0x2029:
    case 0xFEFF: // a byte-order mark within the text
        return false;
    default:
        break;
    }
    return !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069) && !(c >= 0xFDD0 && c <= 0xFDEF) &&
           (c & 0xFFFE) != 0xFFFE;
}

// The size of the printable character that `text` starts with: 1 for printable ASCII, 2 to 4 for the
// well-formed UTF-8 of a printable character, 0 for anything else (the first byte is then shown escaped,
// and each byte after it is looked at afresh).
std::size_t PrintableCharacterSize(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
        return first >= 0x20 && first < 0x7F ? 1 : 0;
    }
    std::size_t size = 0;
    char32_t c = 0;
    char32_t least = 0; // below this the form is overlong
    if ((first & 0xE0) == 0xC0) {
        size = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        size = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        size = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        return 0; // a continuation byte alone, or a byte that UTF-8 never holds
    }
    if (text.size() < size) {
        return 0;
    }
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = c << 6 | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || !IsPrintableCodePoint(c)) {
        return 0;
    }
    return size;
}

// An escape "\xNN" is four characters on the screen, and counts as four.
constexpr std::size_t EscapeCharacters = 4;

// A line of a message stays readable with a quote of this many characters in it; a longer line of a file
// says no more about what went wrong.
constexpr std::size_t ShownLineCharacters = 60;

// Appends the shown form of `text` to `shown`, at most `most` characters of it; true when it was cut.
bool AppendPrintable(std::string& shown, std::string_view text, std::size_t most) {
    static const char hex[] = "0123456789ABCDEF";
    std::size_t characters = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t size = PrintableCharacterSize(text.substr(pos));
        const std::size_t width = size != 0 ? 1 : EscapeCharacters;
        if (characters + width > most) {
            return true;
        }
        characters += width;
        if (size != 0) {
            shown.append(text.substr(pos, size));
            pos += size;
        } else {
            const auto byte = static_cast<unsigned char>(text[pos]);
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
            ++pos;
        }
    }
    return false;
}

} // namespace

std::string PrintableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    AppendPrintable(shown, text, std::string_view::npos);
    return shown;
}

std::string PrintableLine(std::string_view line) {
    std::string shown;
    if (AppendPrintable(shown, TrimBlanks(line), ShownLineCharacters)) {
        shown += "...";
    }
    return shown;
}

std::string Quoted(std::string_view text) {
    return "\"" + PrintableText(text) + "\"";
}

std::string QuotedLine(std::string_view line) {
    return "\"" + PrintableLine(line) + "\"";
}

std::string WithoutBlanks(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (!IsBlank(c)) {
            compact += c;
        }
    }
    return compact;
}

std::string CountText(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string AndList(const std::vector<std::string>& items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        list += i == 0 ? "" : i + 1 == items.size() ? " and " : ", ";
        list += items[i];
    }
    return list;
}

std::vector<std::string> LowerWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        const bool inWord = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            static_cast<unsigned char>(c) >= 0x80;
        if (inWord) {
            word += AsciiLower(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}
