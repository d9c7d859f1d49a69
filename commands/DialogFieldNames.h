// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportFields.h"

#include <optional>
#include <string>
#include <string_view>

// The import's messages name what the user can change by the batch command's options (--y-unit, --grid);
// the import and series dialogs show them beside their fields, which the user knows by their labels. One
// table turns the one into the other.

// `message` with each option of the import named by the dialogs' label of its field instead:
// --spectrum "Spectrum", --columns "x column" (or "y column" when `field` is the y column), --x-unit and
// --source-x-unit "x unit", --y-unit "y unit", --conc-path "Conc. x path", --scale "Scale", --grid "Grid".
// An option is replaced only as a whole word; any other text stays as it is.
//   "percent transmittance? say --y-unit percent-transmittance"
//     -> "percent transmittance? say y unit percent-transmittance"
//   ("--columns: columns and blocks count from 1, not '0'", YColumn)
//     -> "y column: columns and blocks count from 1, not '0'"
//   "no wavelength axis? choose the x column with --columns" -> "no wavelength axis? choose the x column"
std::string WithDialogFieldNames(std::string_view message, std::optional<ImportField> field = std::nullopt);
