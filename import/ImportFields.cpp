// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// A number from 1 when the text is all digits, else a name; `what` says what counts from 1.
Choice NumberOrName(ImportField field, std::string_view option, std::string_view text,
                    std::string_view what) {
    // An empty text would pass this test too, since all_of is true for no characters, so both
    // callers turn it away first with a message of their own. A sign, point or blank makes the
    // text a name: "-1" is looked up as a name, not refused as a number.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Leading zeros are accepted, so "007" gives 7, while "00" gives 0 and is refused. Digits
        // too long for size_t set error and end in the same message.
        if (error != std::errc() || end != text.data() + text.size() || number == 0) {
            throw FieldError(field, std::string(option) + ": " + std::string(what) + " count from 1, not '" +
                                        std::string(text) + "'");
        }
        return {number, {}};
    }
    // Number 0 marks a choice by name, which is why a typed 0 must never get through above.
    return {0, std::string(text)};
}

} // namespace

std::string_view FieldOption(ImportField field) {
    switch (field) {
    case ImportField::XColumn:
    // Both columns share one option, so the message text alone does not tell them apart;
    // FieldError::Field() does.
    case ImportField::YColumn:
        return "--columns";
    case ImportField::Spectrum:
        return "--spectrum";
    case ImportField::XUnit:
        return "--x-unit";
    case ImportField::YUnit:
        return "--y-unit";
    case ImportField::ConcPath:
        return "--conc-path";
    case ImportField::Scale:
        return "--scale";
    case ImportField::Grid:
        return "--grid";
    }
    return {};
}

Choice ColumnFromField(ImportField field, std::string_view text, std::string_view option) {
    if (text.empty()) {
        throw FieldError(field, std::string(option) + ": an empty column or block name");
    }
    return NumberOrName(field, option, text, "columns and blocks");
}

Choice SpectrumFromField(std::string_view text, std::string_view option) {
    constexpr std::string_view label = "label:";
    // The prefix is matched exactly, in lower case. "label:60" loses its six characters and
    // returns {0, "60"} without reaching NumberOrName, which would have made it spectrum 60;
    // "Label:60" stays whole and becomes a title.
    if (text.starts_with(label)) {
        text.remove_prefix(label.size());
        if (text.empty()) {
            throw FieldError(ImportField::Spectrum,
                             std::string(option) + ": label: needs the title or label after it");
        }
        return {0, std::string(text)};
    }
    if (text.empty()) {
        throw FieldError(ImportField::Spectrum,
                         std::string(option) + " needs a spectrum's number or title, not an empty value");
    }
    return NumberOrName(ImportField::Spectrum, option, text, "spectra");
}

XUnit XUnitFromField(std::string_view text, std::string_view option) {
    const auto unit = XUnitFromName(text);
    if (!unit) {
        throw FieldError(ImportField::XUnit,
                         std::string(option) + " takes nm, um or 1/cm, not '" + std::string(text) + "'");
    }
    return *unit;
}

YUnit YUnitFromField(std::string_view text) {
    const auto unit = YUnitFromName(text);
    if (!unit) {
        throw FieldError(ImportField::YUnit,
                         "--y-unit takes absorbance, transmittance, percent-transmittance, "
                         "epsilon or log-epsilon, not '" +
                             std::string(text) + "'");
    }
    return *unit;
}

Real PositiveFromField(ImportField field, std::string_view text) {
    Real value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "1,5" reads as 1 with end at the
    // comma, and only the comparison of end refuses it. It also reads "inf" and "nan" without
    // error, hence the isfinite test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        !(value > 0)) {
        throw FieldError(field, std::string(FieldOption(field)) + " takes a number above 0, not '" +
                                    std::string(text) + "'");
    }
    return value;
}

RegularGrid GridFromField(std::string_view text) {
    const auto grid = RegularGridFromText(text);
    if (!grid) {
        throw FieldError(ImportField::Grid,
                         "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '" +
                             std::string(text) + "'");
    }
    return *grid;
}

// A blank field is skipped before its reader is called, because the readers throw on empty text.
// The order of the tests decides which fault is reported: with xUnit "Hz" and scale "0" the error
// names the unit. The grid is not among these fields and is read by GridFromField on its own.
ImportOptions ImportOptionsFromFields(const ImportFieldTexts& fields) {
    ImportOptions options;
    if (!fields.xColumn.empty()) {
        options.xColumn = ColumnFromField(ImportField::XColumn, fields.xColumn);
    }
    if (!fields.yColumn.empty()) {
        options.yColumn = ColumnFromField(ImportField::YColumn, fields.yColumn);
    }
    if (!fields.spectrum.empty()) {
        options.spectrum = SpectrumFromField(fields.spectrum);
    }
    if (!fields.xUnit.empty()) {
        options.xUnit = XUnitFromField(fields.xUnit);
    }
    if (!fields.yUnit.empty()) {
        options.yUnit = YUnitFromField(fields.yUnit);
    }
    if (!fields.concPath.empty()) {
        options.concPath = PositiveFromField(ImportField::ConcPath, fields.concPath);
    }
    if (!fields.scale.empty()) {
        options.scale = PositiveFromField(ImportField::Scale, fields.scale);
    }
    return options;
}
