// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

// One line for an error of the batch command: what it means in English, then the program's own message
// in parentheses, as the window's error box shows it; an error whose message is already that English line
// (the weighting's, the import's) gives it once.
//   IoError 106 -> "not a number (入力値が数値ではありません)"
//   ZeroDivideError -> "division by zero (0 による浮動小数点数除算)"
//   WeightingError("the table has no rows") -> "the table has no rows"
std::string DescribeError(const std::exception& error);

// A note about a file on standard error, without its line end.
//   ("lamp.txt", "no x unit stated: read as nm") -> "lamp.txt: note: no x unit stated: read as nm"
std::string NoteLine(const std::string& name, const std::string& note);

// A warning about a file's figures on standard error, without its line end: they are written, but cannot
// be what they claim.   ("t.txt", "the effect, 1.71, exceeds 1") -> "t.txt: warning: the effect, 1.71,
// exceeds 1"
std::string WarningLine(const std::string& name, const std::string& warning);
