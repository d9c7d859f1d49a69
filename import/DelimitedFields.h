// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/InstrumentText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The fields of delimited text (CSV and its kin) as spectrometers write them: the delimiters and decimal
// marks the readers try, a line split into fields, and what a line of data is.

enum class Delimiter { Tab, Semicolon, Comma, Blanks };

struct Field {
    std::string_view text; // without its quotes; a quoted field keeps its "" pairs
    bool quoted;
};

// The fields of a line one at a time, in their order: what SplitFields gives, without a list of them all,
// so that a line of millions of fields costs no memory beyond its text.
//   FieldCursor("400;0,5", Semicolon): Next -> "400", Next -> "0,5", Next -> false
class FieldCursor {
  public:
    FieldCursor(std::string_view line, Delimiter delimiter);
    // The next field; false after the last.
    bool Next(Field& field);
    // The number of fields Next() has given.
    std::size_t Count() const { return count; }

  private:
    // A quoted field from the quote at pos: its text up to the closing quote; pos is left after that quote.
    Field Quoted();
    // Next() for fields between runs of blanks.
    bool NextBetweenBlanks(Field& field);

    std::string_view line;
    std::size_t pos = 0;
    std::size_t count = 0;
    char mark;   // the delimiter's character, or ' ' for blanks
    bool blanks; // fields between runs of blanks
    bool done;
};

// Defined here, the common case of a field between character delimiters at least, and always inlined: a
// reader's loop over the fields of every line, and SplitFields, cost a call for each field otherwise.
inline FieldCursor::FieldCursor(std::string_view line, Delimiter delimiter)
    : line(line), mark(delimiter == Delimiter::Tab         ? '\t'
                       : delimiter == Delimiter::Semicolon ? ';'
                       : delimiter == Delimiter::Comma     ? ','
                                                           : ' '),
      blanks(delimiter == Delimiter::Blanks), done(!blanks && TrimBlanks(line).empty()) {}

[[gnu::always_inline]] inline bool FieldCursor::Next(Field& field) {
    if (done) {
        return false;
    }
    if (blanks) {
        return NextBetweenBlanks(field);
    }
    const std::size_t n = line.size();
    while (pos < n && line[pos] == ' ') {
        ++pos;
    }
    if (pos < n && line[pos] == '"') [[unlikely]] {
        field = Quoted();
        while (pos < n && line[pos] != mark) {
            ++pos;
        }
    } else {
        const std::size_t start = pos;
        while (pos < n && line[pos] != mark) {
            ++pos;
        }
        field = {TrimBlanks(line.substr(start, pos - start)), false};
    }
    if (pos == n) {
        done = true;
    } else {
        ++pos;
    }
    ++count;
    return true;
}

// Splits a line into its fields. A line of blanks has none; with a character delimiter every delimiter
// ends a field, so "1,2," has three. Blanks around a field are not part of it.
//   ("400; \"a;b\" ;0,5", Semicolon) -> {"400", "a;b" quoted, "0,5"}   ("  400   0.5 ", Blanks) -> {"400",
//   "0.5"}
void SplitFields(std::string_view line, Delimiter delimiter, std::vector<Field>& fields);

// A field's text with its quotes' "" pairs made single.   "say ""hi""" quoted -> say "hi"
std::string FieldText(const Field& field);

// The number of columns of a line of data, or 0 for a line that is not data. A line of data has at least
// two fields, each a number, empty or a missing value (IsMissingValue), one a number at least; empty fields
// at its end are no columns ("400,0.5," has two, "401," one). The kind of each field goes to `kinds`, a
// missing value as NotANumber, and the value of each number to `values`.
//   {"400", "0.5", ""} -> 2   {"400", "OVRFLW"} -> 2   {"401", ""} -> 1   {"-", "-"} -> 0   {"nm", "Abs"} ->
//   0
std::size_t DataCellCount(const std::vector<Field>& fields, char decimalMark, std::vector<FieldNumber>& kinds,
                          std::vector<Real>& values);

// DataCellCount of a line's fields, read one at a time (FieldCursor) and kept nowhere: the number of columns
// of a line of data, 0 for a line that is not one, and, for a line of data, its number of fields (empty
// fields at its end included). A line that is not data may be told from its first fields alone.
//   ("400,0.5,", Comma, '.') -> {2 columns, 3 fields}   ("nm,Abs", Comma, '.') -> {0 columns}
struct DataLineShape {
    std::size_t columns = 0;
    std::size_t fields = 0;
};
DataLineShape DataLineShapeOf(std::string_view line, Delimiter delimiter, char decimalMark);

// What DataCellCount finds of one field: its kind and, for a number, its value. Where a line of data is
// read field by field, a field whose text turns the line into no data ends it (false); else the field
// counts as DataCellCount counts it.
class DataCellCounter {
  public:
    explicit DataCellCounter(char decimalMark) : decimalMark(decimalMark) {}
    // Reads field `index` (from 0): its kind and value; false when the line cannot be data.
    bool Take(std::size_t index, std::string_view text, FieldNumber& kind, Real& value) {
        kind = ReadFieldNumber(text, decimalMark, value);
        switch (kind) {
        case FieldNumber::Number:
        case FieldNumber::OutOfRange:
            anyNumber = true;
            count = index + 1;
            break;
        case FieldNumber::Empty:
            break;
        case FieldNumber::NotANumber:
            if (!IsMissingValue(text)) {
                return false;
            }
            count = index + 1;
            break;
        }
        return true;
    }
    // The line's columns once all of its `fields` fields are taken: 0 when it is no line of data.
    std::size_t Columns(std::size_t fields) const { return fields >= 2 && anyNumber ? count : 0; }

  private:
    char decimalMark;
    bool anyNumber = false;
    std::size_t count = 0;
};

// A delimiter and a decimal mark that a file may use.
struct Candidate {
    Delimiter delimiter;
    char decimalMark;
};

// In the order in which they win a tie.
inline constexpr Candidate Candidates[] = {
    {Delimiter::Tab, '.'},       {Delimiter::Tab, ','},   {Delimiter::Semicolon, '.'},
    {Delimiter::Semicolon, ','}, {Delimiter::Comma, '.'}, {Delimiter::Blanks, '.'},
    {Delimiter::Blanks, ','},
};

// The delimiter's name for the line that says how a file was read.   Semicolon -> "\";\""   Blanks ->
// "blanks"
std::string DelimiterName(Delimiter delimiter);
