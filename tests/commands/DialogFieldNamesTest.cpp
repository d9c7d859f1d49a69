// SPDX-License-Identifier: GPL-3.0-or-later
// The import's messages in the dialogs' terms: each option named by its field's label.
#include "commands/DialogFieldNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(DialogFieldNames, OptionsBecomeTheLabelsOfTheirFields) {
    const struct {
        const char* message;
        std::optional<ImportField> field;
        const char* shown;
    } cases[] = {
        {"values 0.9 to 89.2 cannot be absorbance: percent transmittance? say --y-unit percent-transmittance",
         std::nullopt,
         "values 0.9 to 89.2 cannot be absorbance: percent transmittance? say y unit percent-transmittance"},
        {"um? say --x-unit um", std::nullopt, "um? say x unit um"},
        {"nm? say --source-x-unit nm", std::nullopt, "nm? say x unit nm"},
        {"counts, or a molar absorptivity (say --y-unit epsilon with --conc-path)?", std::nullopt,
         "counts, or a molar absorptivity (say y unit epsilon with Conc. x path)?"},
        {"no column holds absorbance: A, B; choose one with --spectrum and say its unit with --y-unit",
         std::nullopt,
         "no column holds absorbance: A, B; choose one with Spectrum and say its unit with y unit"},
        {"a regular grid (--grid FROM:TO:STEP) gives whole-nm rows", std::nullopt,
         "a regular grid (Grid FROM:TO:STEP) gives whole-nm rows"},
        {"--grid takes FROM:TO:STEP in nm, not '1:0:1'", ImportField::Grid,
         "Grid takes FROM:TO:STEP in nm, not '1:0:1'"},
        {"--scale takes a number above 0, not '0'", ImportField::Scale,
         "Scale takes a number above 0, not '0'"},
        // --columns names both columns: the field's own where the message is a column's.
        {"--columns: columns and blocks count from 1, not '0'", ImportField::XColumn,
         "x column: columns and blocks count from 1, not '0'"},
        {"--columns: columns and blocks count from 1, not '0'", ImportField::YColumn,
         "y column: columns and blocks count from 1, not '0'"},
        {"another axis, not a spectrum (--columns can take it as the x)", std::nullopt,
         "another axis, not a spectrum (x column can take it as the x)"},
        {"no wavelength axis? choose the x column with --columns", std::nullopt,
         "no wavelength axis? choose the x column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(WithDialogFieldNames(c.message, c.field), c.shown);
    }
}

// Only whole option names change: other options, longer names, a file's own text and "-" alone stay.
TEST(DialogFieldNames, OtherTextStaysAsItIs) {
    for (const char* message : {"give the times with --times T1,T2,...", "--source-columns takes X,Y",
                                "run--grid.csv: line 3: not a number", "--gridded", "a - b -- c", "",
                                "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB --spectrums"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(WithDialogFieldNames(message), message);
    }
}

} // namespace
