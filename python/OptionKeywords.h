// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The module's keyword arguments and the batch command's options they stand for. The module hands its
// keywords to the batch's readers as those options (x_unit="um" as --x-unit um, a light source's columns as
// --source-columns, a pair (before, after) as a before: and an after: value), and tells a value that the
// readers refuse in the keywords the caller wrote.

// An option and its value, as the batch's readers take them.
using GivenOptions = std::vector<std::pair<std::string, std::string>>;

// The option of a keyword: "--" and the keyword with "-" for "_".   "x_unit" -> "--x-unit"
std::string OptionOfKeyword(std::string_view keyword);

// The keyword of an option (a light source's without "source-"; --list is list_spectra).
//   "--x-unit" -> "x_unit"   "--source-columns" -> "columns"   "--list" -> "list_spectra"
std::string KeywordOfOption(std::string_view option);

// A reader's line about an option, in keywords: each option named before the first quoted value becomes
// its keyword, and a value of `given` that holds one side of a pair is quoted without its prefix, the side
// after it. Values are quoted as they were given, so a value that looks like an option stays as it is.
//   "--x-unit takes nm, um or 1/cm, not 'Hz'"   -> "x_unit takes nm, um or 1/cm, not 'Hz'"
//   "--columns takes X,Y for each spectrum, not 'before:1'" (given --columns before:1)
//                                               -> "columns takes X,Y for each spectrum, not '1' (before)"
std::string KeywordMessage(const std::string& message, const GivenOptions& given = {});
