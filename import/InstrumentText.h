// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/AsciiText.h"
#include "analysis/Real.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text of an instrument file as every reader sees it: lines, blanks and numbers written by other
// programs.

// The text without its UTF-8 byte-order mark, if it has one.   "\xEF\xBB\xBF##TITLE=" -> "##TITLE="
std::string_view WithoutByteOrderMark(std::string_view text);

// True for a blank or a tab.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without blanks and tabs at either end.   " \t12 " -> "12"
std::string_view TrimBlanks(std::string_view text);

// The words of a title, in lower case: runs of ASCII letters and digits and of bytes beyond ASCII (so that
// "λ" and "µm" stay words).
//   "Time (s)" -> {"time", "s"}   "Wavelength/nm" -> {"wavelength", "nm"}
std::vector<std::string> LowerWords(std::string_view text);

// The lines of a text, numbered from 1. A line ends at CR LF, at an LF or at a CR alone; the end of the
// text ends the last line unless it is empty ("a\n" is one line, "a\nb" two, "" none).
class LineCursor {
  public:
    // Starts at byte `offset` of `text`, which begins line `firstNumber`.
    explicit LineCursor(std::string_view text, std::size_t offset = 0, std::uint32_t firstNumber = 1);

    // The next line, without its line end; false after the last.
    bool Next(std::string_view& line);
    // The number of the line Next() gave last.
    std::uint32_t Number() const { return number; }
    // Where the line Next() gave last begins, and where the next line begins.
    std::size_t LineOffset() const { return lineOffset; }
    std::size_t NextOffset() const { return pos; }

  private:
    std::string_view text;
    std::size_t pos;
    std::size_t lineOffset = 0;
    std::uint32_t number;
    // The next CR and LF at or after pos (text.size() for none), kept so that a file of CR-ended lines is
    // not searched for an LF to its end at every line.
    std::size_t nextCr;
    std::size_t nextLf;
};

// The lines a reader passes over at the end of a file: `line`, the one `cursor` gave last, and every line
// after it, blank lines not counted; for the note that says so. `first` is the number of the first of them.
//   cursor at "end" of "1,2\nend\n\nfoot\n" -> {2 lines, first 2}
struct LinesLeft {
    std::size_t count = 0;
    std::uint32_t first = 0;
};
LinesLeft CountLinesLeft(LineCursor& cursor, std::string_view line);

enum class FieldNumber {
    Number,     // value holds it
    Empty,      // nothing but blanks
    NotANumber, // text that is no number
    OutOfRange, // a number beyond the extended range
};

// Reads one field of a table as a number with the given decimal mark: blanks and tabs around it, a sign,
// digits with at most one mark, an exponent "E" or "e" with an optional sign. At least one digit.
//   ("12", '.') -> 12   (" -0,5 ", ',') -> -0.5   ("1.5E3", '.') -> 1500   (".", '.') -> NotANumber
//   ("1,5", '.') -> NotANumber   ("", '.') -> Empty   ("1e99999", '.') -> OutOfRange
FieldNumber ReadFieldNumber(std::string_view field, char decimalMark, Real& value);

// Whether a field of a table stands for a value the instrument did not give: "OVRFLW", "NaN", "Inf",
// "-", "---", "*****", "#N/A", "1.#INF" and their kin, in any case, with blanks around them. Such a field
// is a missing point, not text, so a line that holds one is still a line of data.
//   "OVRFLW" -> true   " nan " -> true   "-" -> true   "1.#QNAN" -> true   "" -> false   "Abs" -> false
//   "-1" -> false
bool IsMissingValue(std::string_view field);

// A number for a message: 15 significant digits, "." as mark.   1240 -> "1240"   -0.00001 -> "-1E-5"
std::string ValueText(Real value);

// A text of a file as a message shows it, so that no message ever holds a byte that is not text:
// printable ASCII and well-formed UTF-8 of printable characters stand as they are; every other byte shows
// as "\x" and two upper-case hex digits. Such bytes are the control characters (TAB, CR, LF, NUL, ESC and
// the rest), DEL, the C1 controls U+0080 to U+009F, the characters that would break the message's line or
// reorder its text (U+2028, U+2029, the bidirectional marks and overrides, U+FEFF, the noncharacters), and
// each byte of malformed UTF-8: a continuation byte alone, a sequence cut short, an overlong form, a
// surrogate, a code point beyond U+10FFFF. Quotes and backslashes stand as they are.
//   "400 nm" -> 400 nm   "a\tb" -> a\x09b   "\xC2\xB5m" -> µm   "\xB5m" (Latin-1 µm) -> \xB5m
//   "\xC0\xAF" (overlong /) -> \xC0\xAF   "\xE2\x80\xAE" (U+202E) -> \xE2\x80\xAE   "1\x00" -> 1\x00
std::string PrintableText(std::string_view text);

// A line of a file as a message shows it: PrintableText of the line without the blanks and tabs at its
// ends, cut after 60 characters with "..." after the cut. Characters are counted as they are shown: a
// printable character (ASCII or UTF-8, whatever its width on screen) as one, a byte shown as \xNN as the
// four it takes. A cut never splits a character or an escape.
//   " 400\t0.5 " -> 400\x090.5   70 times "a" -> 60 times "a", then "..."
//   59 times "a", then "\x01" -> 59 times "a", then "..." (the escape would make 63)
std::string PrintableLine(std::string_view line);

// A text for a message, between double quotes: PrintableText of it; for a cell or a title of a file, or
// a name the user gave.   abs -> "abs"   say "hi" -> "say "hi""   "a\tb" -> "a\x09b"
std::string Quoted(std::string_view text);

// A whole line of a file for a message, between double quotes: PrintableLine of it.
//   "\t400\t0.5 " -> "400\x090.5"   a line of 100 digits -> its first 60 between quotes, "..." last inside
std::string QuotedLine(std::string_view line);

// The text without any blank or tab, wherever they stand.   "X ++ (Y..Y)" -> "X++(Y..Y)"
std::string WithoutBlanks(std::string_view text);

// A count for a message with the word that goes with it: `one` for 1, `many` for every other count, 0
// included.   (1, "point", "points") -> "1 point"   (0, "line", "lines") -> "0 lines"
std::string CountText(std::size_t n, std::string_view one, std::string_view many);

// Items for a message, the last two joined by "and".   {"1"} -> "1"   {"1", "3"} -> "1 and 3"
//   {"1", "3", "4"} -> "1, 3 and 4"
std::string AndList(const std::vector<std::string>& items);
