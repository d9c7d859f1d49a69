// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

// One line for an error of the batch command: what it means in English, then the program's own message
// in parentheses, as the window's error box shows it.
//   IoError 106 -> "not a number (入力値が数値ではありません)"
//   ZeroDivideError -> "division by zero (0 による浮動小数点数除算)"
std::string DescribeError(const std::exception& error);
