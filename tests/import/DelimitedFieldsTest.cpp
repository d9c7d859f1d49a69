// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedFields.h"

#include <gtest/gtest.h>

#include <string>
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
