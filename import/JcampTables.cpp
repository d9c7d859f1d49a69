// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/JcampTables.h"

#include "analysis/DecimalScan.h"
#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/PointStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using decimal_scan::IsDigit;

// The line without its "$$" comment.
std::string_view WithoutComment(std::string_view line) {
    const std::size_t comment = line.find("$$");
    return comment == std::string_view::npos ? line : line.substr(0, comment);
}

// True when the line starts the next labelled record, which ends a table.
bool StartsRecord(std::string_view line) {
    return TrimBlanks(line).substr(0, 2) == "##";
}

std::string CharacterText(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 32 && u < 127) {
        return std::string("\"") + c + "\"";
    }
    static const char hex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + hex[u >> 4] + hex[u & 15];
}

enum class TokenKind { Affn, Sqz, Dif, Dup };

struct Token {
    TokenKind kind;
    Real value;          // the number, difference or repeat count
    bool joined = false; // an AFFN number whose sign follows the previous value directly (PAC)
};

// Reads the values of one line in turn, throwing ImportError for what is not one.
class LineTokens {
  public:
    LineTokens(std::string_view line, std::uint32_t lineNumber, std::string_view fileName, bool bareExponent,
               bool semicolons)
        : line(line), lineNumber(lineNumber), fileName(fileName), bareExponent(bareExponent),
          semicolons(semicolons) {}

    // The next value; false at the end of the line.
    bool Next(Token& token) {
        const std::size_t previousEnd = pos;
        while (pos < line.size() && IsSeparator(line[pos])) {
            ++pos;
        }
        if (pos == line.size()) {
            return false;
        }
        const char c = line[pos];
        if (c == '+' || c == '-' || c == '.' || IsDigit(c)) {
            const bool joined = any && pos == previousEnd && (c == '+' || c == '-');
            token = {TokenKind::Affn, Affn(), joined};
            any = true;
            return true;
        }
        if (c == '?') {
            Fail("a missing value (\"?\") in the table");
        }
        int digit = 0;
        if (c >= '@' && c <= 'I') {
            token.kind = TokenKind::Sqz;
            digit = c - '@';
        } else if (c >= 'a' && c <= 'i') {
            token.kind = TokenKind::Sqz;
            digit = -(c - 'a' + 1);
        } else if (c == '%') {
            token.kind = TokenKind::Dif;
        } else if (c >= 'J' && c <= 'R') {
            token.kind = TokenKind::Dif;
            digit = c - 'J' + 1;
        } else if (c >= 'j' && c <= 'r') {
            token.kind = TokenKind::Dif;
            digit = -(c - 'j' + 1);
        } else if (c >= 'S' && c <= 'Z') {
            token.kind = TokenKind::Dup;
            digit = c - 'S' + 1;
        } else if (c == 's') {
            token.kind = TokenKind::Dup;
            digit = 9;
        } else {
            Fail(CharacterText(c) + " is no part of a number");
        }
        ++pos;
        // The leading digit and its sign in one character, then plain digits.
        std::uint64_t magnitude = static_cast<std::uint64_t>(digit < 0 ? -digit : digit);
        while (pos < line.size() && IsDigit(line[pos])) {
            if (magnitude >= 100000000000000000ULL) {
                Fail("a number of more than 18 digits in compressed form");
            }
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(line[pos] - '0');
            ++pos;
        }
        if (pos < line.size() && line[pos] == '.') {
            Fail("a decimal mark in a compressed number");
        }
        token.value = digit < 0 ? -static_cast<Real>(magnitude) : static_cast<Real>(magnitude);
        token.joined = false;
        any = true;
        return true;
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw ImportError(fileName, lineNumber, problem);
    }

  private:
    bool IsSeparator(char c) const { return c == ' ' || c == '\t' || c == ',' || (semicolons && c == ';'); }

    // A number written out: sign, digits with one ".", then an exponent: "E" or "e", a sign and digits (the
    // sign may be left out where no compressed form can follow).
    Real Affn() {
        const std::size_t first = pos;
        if (line[pos] == '+' || line[pos] == '-') {
            ++pos;
        }
        bool digits = false;
        while (pos < line.size() && IsDigit(line[pos])) {
            ++pos;
            digits = true;
        }
        if (pos < line.size() && line[pos] == '.') {
            ++pos;
            while (pos < line.size() && IsDigit(line[pos])) {
                ++pos;
                digits = true;
            }
        }
        if (!digits) {
            Fail(Quoted(line.substr(first, pos + 1 - first)) + " is not a number");
        }
        if (pos < line.size() && (line[pos] == 'E' || line[pos] == 'e')) {
            std::size_t p = pos + 1;
            const bool sign = p < line.size() && (line[p] == '+' || line[p] == '-');
            p += sign ? 1 : 0;
            if ((sign || bareExponent) && p < line.size() && IsDigit(line[p])) {
                while (p < line.size() && IsDigit(line[p])) {
                    ++p;
                }
                pos = p;
            }
        }
        const std::string_view text = line.substr(first, pos - first);
        const ScanResult scan = ScanDecimal(text, {'.', NumberSyntax::FileToken});
        if (scan.status != ScanStatus::Number || !std::isfinite(scan.value)) {
            Fail(Quoted(text) + " lies beyond the range of numbers");
        }
        return scan.value;
    }

    std::string_view line;
    std::uint32_t lineNumber;
    std::string_view fileName;
    bool bareExponent;
    bool semicolons;
    std::size_t pos = 0;
    bool any = false; // a value was read before
};

// The most points a table may hold, and room for the points it states, but no more than its text could
// hold: the count is a claim of the file, checked as the table is read.
std::size_t Limit(const StatedPoints& stated) {
    return stated.count != 0 && stated.count < stated.most ? stated.count : stated.most;
}

std::size_t Room(const StatedPoints& stated, std::string_view text, std::size_t offset) {
    return std::min(stated.count != 0 ? Limit(stated) : 0, text.size() - std::min(offset, text.size()) + 1);
}

std::string TooMany(const StatedPoints& stated) {
    return stated.count != 0 && stated.count < stated.most
               ? "the table holds more points than " + stated.record + " states"
               : "more than " + std::to_string(stated.most) + " points in the table";
}

} // namespace

XyDataTable DecodeXyData(std::string_view text, std::size_t offset, std::uint32_t firstLine,
                         std::string_view fileName, const StatedPoints& stated) {
    XyDataTable table;
    const std::size_t limit = Limit(stated);
    ReservePoints(table.y, Room(stated, text, offset));
    ReservePoints(table.line, Room(stated, text, offset));
    std::vector<Real>& y = table.y;
    LineCursor cursor(text, offset, firstLine);
    std::string_view line;
    // Set when the previous line's last ordinate was in DIF form: this line's first one repeats it.
    bool checkPending = false;
    while (cursor.Next(line) && !StartsRecord(line)) {
        const std::uint32_t number = cursor.Number();
        LineTokens tokens(WithoutComment(line), number, fileName, false, false);
        Token token{};
        if (!tokens.Next(token)) {
            continue;
        }
        if (token.kind != TokenKind::Affn && token.kind != TokenKind::Sqz) {
            tokens.Fail("the line does not start with an X value");
        }
        XyDataLineStart start{token.value, y.size(), number};
        // The kind of the last ordinate on this line, and for a repeat count the kind it repeats.
        bool any = false;
        TokenKind last = TokenKind::Affn;
        TokenKind repeated = TokenKind::Affn;
        Real difference = 0;
        const auto push = [&](Real value) {
            if (y.size() >= limit) {
                tokens.Fail(TooMany(stated));
            }
            y.push_back(value);
            table.line.push_back(number);
        };
        while (tokens.Next(token)) {
            switch (token.kind) {
            case TokenKind::Affn:
            case TokenKind::Sqz:
                (token.kind == TokenKind::Sqz ? table.sqz : token.joined ? table.pac : table.affn) = true;
                if (!any && checkPending && !y.empty()) {
                    if (token.value != y.back()) {
                        tokens.Fail("Y check value " + ValueText(token.value) +
                                    " differs from the previous point " + ValueText(y.back()));
                    }
                    start.point = y.size() - 1;
                } else {
                    push(token.value);
                }
                last = token.kind;
                break;
            case TokenKind::Dif:
                table.dif = true;
                if (y.empty()) {
                    tokens.Fail("a difference with no value before it");
                }
                difference = token.value;
                push(y.back() + difference);
                last = TokenKind::Dif;
                break;
            case TokenKind::Dup: {
                table.dup = true;
                if (!any) {
                    tokens.Fail("a repeat count with no value before it");
                }
                if (last == TokenKind::Dup) {
                    tokens.Fail("two repeat counts in a row");
                }
                if (token.value < 1) {
                    tokens.Fail("a repeat count of 0");
                }
                if (token.value - 1 > static_cast<Real>(limit - y.size())) {
                    tokens.Fail(TooMany(stated));
                }
                const auto times = static_cast<std::size_t>(token.value) - 1;
                for (std::size_t k = 0; k < times; ++k) {
                    push(last == TokenKind::Dif ? y.back() + difference : y.back());
                }
                repeated = last;
                last = TokenKind::Dup;
                break;
            }
            }
            any = true;
        }
        if (any) {
            checkPending = last == TokenKind::Dif || (last == TokenKind::Dup && repeated == TokenKind::Dif);
        }
        if (start.point < y.size()) {
            table.starts.push_back(start);
        }
    }
    return table;
}

XyPointsTable DecodeXyPoints(std::string_view text, std::size_t offset, std::uint32_t firstLine,
                             std::string_view fileName, const StatedPoints& stated) {
    XyPointsTable table;
    const std::size_t limit = Limit(stated);
    ReservePoints(table.x, Room(stated, text, offset));
    ReservePoints(table.y, Room(stated, text, offset));
    ReservePoints(table.line, Room(stated, text, offset));
    LineCursor cursor(text, offset, firstLine);
    std::string_view line;
    bool haveX = false;
    Real x = 0;
    std::uint32_t xLine = 0;
    while (cursor.Next(line) && !StartsRecord(line)) {
        LineTokens tokens(WithoutComment(line), cursor.Number(), fileName, true, true);
        Token token{};
        while (tokens.Next(token)) {
            if (token.kind != TokenKind::Affn) {
                tokens.Fail("a compressed number in an (XY..XY) table");
            }
            if (!haveX) {
                if (table.x.size() >= limit) {
                    tokens.Fail(TooMany(stated));
                }
                x = token.value;
                xLine = cursor.Number();
                haveX = true;
            } else {
                table.x.push_back(x);
                table.y.push_back(token.value);
                table.line.push_back(xLine);
                haveX = false;
            }
        }
    }
    if (haveX) {
        throw ImportError(fileName, xLine, "the last x value, " + ValueText(x) + ", has no y value");
    }
    return table;
}
