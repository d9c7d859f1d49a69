// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportError.h"

// Joins file name, line and problem into one message, leaving out a line number of 0.
std::string ImportError::Message() const {
    std::string text = fileName + ": ";
    if (line > 0) {
        text += "line " + std::to_string(line) + ": ";
    }
    return text + problem;
}

std::string ImportError::Meaning() const {
    return Message();
}
