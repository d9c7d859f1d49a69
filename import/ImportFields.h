// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Real.h"
#include "import/ImportOptions.h"
#include "import/SpectrumCombine.h"
#include "import/SpectrumUnits.h"

#include <stdexcept>
#include <string>
#include <string_view>

// The fields of an import as the user types them, read one way for the window's import dialog and for
// absinhib-batch import: columns and spectra count from 1, scale and concentration x path length are finite
// and above 0, a grid runs from FROM up to TO by a STEP above 0, and the decimal mark is "." whatever the
// locale. A field that cannot be read gives one line that names it as the batch command's option does; the
// dialog shows that same line beside the field.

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
std::string_view FieldOption(ImportField field);

// A column: a number from 1 when the text is all digits, else the header's name. `option` names the field in
// the message (the light source's columns are --source-columns). Throws FieldError for an empty text or a
// number that is not from 1.
//   "3" -> 3   "Abs" -> "Abs"   "0" -> FieldError "--columns: columns and blocks count from 1, not '0'"
Choice ColumnFromField(ImportField field, std::string_view text, std::string_view option = "--columns");

// A spectrum of a file: a number from 1 when the text is all digits, else its title; after "label:" any text
// is a title, digits too. Throws FieldError for an empty text or title, or a number that is not from 1.
//   "2" -> 2   "Sample A" -> "Sample A"   "label:60" -> "60"   "0" -> FieldError
Choice SpectrumFromField(std::string_view text, std::string_view option = "--spectrum");

// The abscissa's unit by its user's name (XUnitFromName). Throws FieldError for another name.
//   "1/cm" -> Wavenumber   "Hz" -> FieldError "--x-unit takes nm, um or 1/cm, not 'Hz'"
XUnit XUnitFromField(std::string_view text, std::string_view option = "--x-unit");

// The ordinate's unit by its user's name (YUnitFromName). Throws FieldError for another name.
//   "epsilon" -> Epsilon   "abs" -> FieldError
YUnit YUnitFromField(std::string_view text);

// Scale or concentration x path length: a finite number above 0 with "." as decimal mark, read to the
// extended number nearest to it. Throws FieldError otherwise.
//   "2.5" -> 2.5   "0" "-1" "1e999" "1,5" "" -> FieldError "--scale takes a number above 0, not '1,5'"
Real PositiveFromField(ImportField field, std::string_view text);

// A regular grid FROM:TO:STEP in nm (RegularGridFromText). Throws FieldError unless FROM is not above TO and
// STEP is above 0.
//   "400:700:1" -> {400, 700, 1}   "700:400:1" -> FieldError
RegularGrid GridFromField(std::string_view text);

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
ImportOptions ImportOptionsFromFields(const ImportFieldTexts& fields);
