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
