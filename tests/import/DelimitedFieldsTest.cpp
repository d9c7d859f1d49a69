// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<Field> Fields(const std::vector<std::string_view>& texts) {
    std::vector<Field> fields;
    for (const std::string_view text : texts) {
        fields.push_back({text, false});
    }
    return fields;
}

} // namespace

// Numbers with a decimal comma as European spectrometers write them, exponent and all.
TEST(DelimitedFields, DecimalCommaWithExponent) {
    const struct {
        const char* text;
        Real value;
    } cases[] = {
        {"1,3742E02", 137.42L}, {"5,1E-03", 0.0051L}, {"-2,5e+1", -25}, {" 4,0E2 ", 400}, {"1,5", 1.5L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Real value = 0;
        ASSERT_EQ(ReadFieldNumber(c.text, ',', value), FieldNumber::Number);
        EXPECT_EQ(value, c.value);
    }
}

TEST(DelimitedFields, MissingValues) {
    for (const char* text :
         {"OVRFLW", " nan ", "-NaN", "Inf", "-inf", "-", "---", "*****", "####", "#N/A", "n/a", "1.#INF",
          "-1.#IND", "1.#QNAN", "-nan(ind)", "\xE2\x88\x9E", "Saturated"}) {
        EXPECT_TRUE(IsMissingValue(text)) << text;
    }
    for (const char* text : {"", "  ", "Abs", "nm", "-1", "T", "A1", "Sample", "-+", "infinite", "1.#"}) {
        EXPECT_FALSE(IsMissingValue(text)) << text;
    }
}

// A line of data: its columns without the empty fields at its end; a missing value keeps the line data.
TEST(DelimitedFields, DataCellCount) {
    const struct {
        std::vector<std::string_view> fields;
        std::size_t count;
    } cases[] = {
        {{"400", "0.5"}, 2},
        {{"400", "0.5", ""}, 2},
        {{"400", "0.5", "", ""}, 2},
        {{"401", ""}, 1},
        {{"400", "OVRFLW"}, 2},
        {{"---", "0.5", "NaN"}, 3},
        {{"", "0.5"}, 2},
        {{"-", "-"}, 0},
        {{"nm", "Abs"}, 0},
        {{"400", "Peak"}, 0},
        {{"400"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fields));
        std::vector<FieldNumber> kinds;
        std::vector<Real> values;
        EXPECT_EQ(DataCellCount(Fields(c.fields), '.', kinds, values), c.count);
    }
    std::vector<FieldNumber> kinds;
    std::vector<Real> values;
    ASSERT_EQ(DataCellCount(Fields({"400", "NaN", ""}), '.', kinds, values), 2u);
    EXPECT_EQ(kinds,
              (std::vector<FieldNumber>{FieldNumber::Number, FieldNumber::NotANumber, FieldNumber::Empty}));
}

// Lines split as the readers split them, whole (SplitFields) and field by field (FieldCursor), alike.
TEST(DelimitedFields, SplitFieldsAndTheCursorAgree) {
    using Split = std::vector<std::pair<std::string_view, bool>>;
    const struct {
        std::string_view line;
        Delimiter delimiter;
        Split fields;
    } cases[] = {
        {"400; \"a;b\" ;0,5", Delimiter::Semicolon, {{"400", false}, {"a;b", true}, {"0,5", false}}},
        {"  400   0.5 ", Delimiter::Blanks, {{"400", false}, {"0.5", false}}},
        {"1,2,", Delimiter::Comma, {{"1", false}, {"2", false}, {"", false}}},
        {" ,", Delimiter::Comma, {{"", false}, {"", false}}},
        {"a\t b \t", Delimiter::Tab, {{"a", false}, {"b", false}, {"", false}}},
        {"\"say \"\"hi\"\"\",2", Delimiter::Comma, {{"say \"\"hi\"\"", true}, {"2", false}}},
        // A quote that is not closed runs to the end of the line; text after a closing quote is dropped.
        {"\"open,2", Delimiter::Comma, {{"open,2", true}}},
        {"\"q\"x y", Delimiter::Blanks, {{"q", true}, {"y", false}}},
        {"\"a\" b;c", Delimiter::Semicolon, {{"a", true}, {"c", false}}},
        {"   ", Delimiter::Comma, {}},
        {"\t ", Delimiter::Blanks, {}},
        {"", Delimiter::Tab, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        std::vector<Field> fields;
        SplitFields(c.line, c.delimiter, fields);
        Split split;
        for (const Field& field : fields) {
            split.emplace_back(field.text, field.quoted);
        }
        EXPECT_EQ(split, c.fields);
        FieldCursor cursor(c.line, c.delimiter);
        Field field;
        Split read;
        while (cursor.Next(field)) {
            read.emplace_back(field.text, field.quoted);
            EXPECT_EQ(cursor.Count(), read.size());
        }
        EXPECT_EQ(read, c.fields);
        EXPECT_FALSE(cursor.Next(field));
    }
}

// A line read field by field tells what DataCellCount tells of its fields split whole, under every
// delimiter and mark, and, for a line of data, how many fields it has.
TEST(DelimitedFields, DataLineShapeIsDataCellCount) {
    const std::string_view lines[] = {
        "400,0.5",         "400,0.5,",           "401,",        "400,OVRFLW", "nm,Abs",    "400,Peak,0.5",
        "400;0,5;0,25",    "  400  0.5  ",       "---,0.5,NaN", "",           "400",       "1e99999,1",
        "\"400\",\"0.5\"", "400\t0,5\t\t",       "-,-",         "400 0.5 x",  "400;;0,5;", ",0.5",
        "400,\"0.5\"x,1",  "Sample 1\t0.5\t0.6",
    };
    for (const std::string_view line : lines) {
        for (const Candidate& candidate : Candidates) {
            SCOPED_TRACE(std::string(line) + " " + DelimiterName(candidate.delimiter) + " " +
                         candidate.decimalMark);
            std::vector<Field> fields;
            std::vector<FieldNumber> kinds;
            std::vector<Real> values;
            SplitFields(line, candidate.delimiter, fields);
            const std::size_t count = DataCellCount(fields, candidate.decimalMark, kinds, values);
            const DataLineShape shape = DataLineShapeOf(line, candidate.delimiter, candidate.decimalMark);
            EXPECT_EQ(shape.columns, count);
            if (count != 0) {
                EXPECT_EQ(shape.fields, fields.size());
            }
        }
    }
}
