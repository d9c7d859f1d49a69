// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"
#include "import/SpectrumCombine.h"
#include "import/SpectrumUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// The fields of an import as the user types them, read one way for the window's import dialog and for
// absinhib-batch import: columns and spectra count from 1, scale and concentration x path length are finite
// and above 0, a grid runs from FROM up to TO by a STEP above 0, and the decimal mark is "." whatever the
// locale. A field that cannot be read gives one line that names it as the batch command's option does; the
// dialog shows that same line beside the field.
//
// Defined here in full: absinhib-batch links the import library but not the commands library.

// The fields of one input, and the grid.
enum class ImportField { XColumn, YColumn, Spectrum, XUnit, YUnit, ConcPath, Scale, Grid };

// A field that cannot be read: which one, and the line that says why.
class FieldError : public std::runtime_error {
  public:
    FieldError(ImportField field, const std::string& message) : std::runtime_error(message), field(field) {}
    ImportField Field() const { return field; }

  private:
    ImportField field;
};

// The batch command's option for a field: the name its messages use.   Scale -> "--scale"
inline std::string_view FieldOption(ImportField field) {
    switch (field) {
    case ImportField::XColumn:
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

namespace importfields {

// A number from 1 when the text is all digits, else a name; `what` says what counts from 1.
inline Choice NumberOrName(ImportField field, std::string_view option, std::string_view text,
                           std::string_view what) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || number == 0) {
            throw FieldError(field, std::string(option) + ": " + std::string(what) + " count from 1, not '" +
                                        std::string(text) + "'");
        }
        return {number, {}};
    }
    return {0, std::string(text)};
}

} // namespace importfields

// A column: a number from 1 when the text is all digits, else the header's name. `option` names the field in
// the message (the light source's columns are --source-columns). Throws FieldError for an empty text or a
// number that is not from 1.
//   "3" -> 3   "Abs" -> "Abs"   "0" -> FieldError "--columns: columns and blocks count from 1, not '0'"
inline Choice ColumnFromField(ImportField field, std::string_view text,
                              std::string_view option = "--columns") {
    if (text.empty()) {
        throw FieldError(field, std::string(option) + ": an empty column or block name");
    }
    return importfields::NumberOrName(field, option, text, "columns and blocks");
}

// A spectrum of a file: a number from 1 when the text is all digits, else its title; after "label:" any text
// is a title, digits too. Throws FieldError for an empty text or title, or a number that is not from 1.
//   "2" -> 2   "Sample A" -> "Sample A"   "label:60" -> "60"   "0" -> FieldError
inline Choice SpectrumFromField(std::string_view text, std::string_view option = "--spectrum") {
    constexpr std::string_view label = "label:";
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
    return importfields::NumberOrName(ImportField::Spectrum, option, text, "spectra");
}

// The abscissa's unit by its user's name (XUnitFromName). Throws FieldError for another name.
//   "1/cm" -> Wavenumber   "Hz" -> FieldError "--x-unit takes nm, um or 1/cm, not 'Hz'"
inline XUnit XUnitFromField(std::string_view text, std::string_view option = "--x-unit") {
    const auto unit = XUnitFromName(text);
    if (!unit) {
        throw FieldError(ImportField::XUnit,
                         std::string(option) + " takes nm, um or 1/cm, not '" + std::string(text) + "'");
    }
    return *unit;
}

// The ordinate's unit by its user's name (YUnitFromName). Throws FieldError for another name.
//   "epsilon" -> Epsilon   "abs" -> FieldError
inline YUnit YUnitFromField(std::string_view text) {
    const auto unit = YUnitFromName(text);
    if (!unit) {
        throw FieldError(ImportField::YUnit,
                         "--y-unit takes absorbance, transmittance, percent-transmittance, "
                         "epsilon or log-epsilon, not '" +
                             std::string(text) + "'");
    }
    return *unit;
}

// Scale or concentration x path length: a finite number above 0 with "." as decimal mark, read to the
// extended number nearest to it. Throws FieldError otherwise.
//   "2.5" -> 2.5   "0" "-1" "1e999" "1,5" "" -> FieldError "--scale takes a number above 0, not '1,5'"
inline Real PositiveFromField(ImportField field, std::string_view text) {
    Real value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        !(value > 0)) {
        throw FieldError(field, std::string(FieldOption(field)) + " takes a number above 0, not '" +
                                    std::string(text) + "'");
    }
    return value;
}

// A regular grid FROM:TO:STEP in nm (RegularGridFromText). Throws FieldError unless FROM is not above TO and
// STEP is above 0.
//   "400:700:1" -> {400, 700, 1}   "700:400:1" -> FieldError
inline RegularGrid GridFromField(std::string_view text) {
    const auto grid = RegularGridFromText(text);
    if (!grid) {
        throw FieldError(ImportField::Grid,
                         "--grid takes FROM:TO:STEP in nm, FROM not above TO and STEP above 0, not '" +
                             std::string(text) + "'");
    }
    return *grid;
}

// What the user typed for one input; an empty text is a field left blank, which keeps the reader's default.
// Units by their user's names (UnitName), the spectrum by number or title.
struct ImportFieldTexts {
    std::string xColumn;
    std::string yColumn;
    std::string spectrum;
    std::string xUnit;
    std::string yUnit;
    std::string concPath;
    std::string scale;
};

// The import options the fields of one input say, each field read as above, in the order of the struct.
// Throws FieldError for the first field that cannot be read.
//   {yColumn "3", scale "2"} -> yColumn 3, scale 2   {scale "0"} -> FieldError(Scale)
inline ImportOptions ImportOptionsFromFields(const ImportFieldTexts& fields) {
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
