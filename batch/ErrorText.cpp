// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ErrorText.h"

#include "analysis/Errors.h"

std::string DescribeError(const std::exception& error) {
    const FailureText text = DescribeFailure(error);
    if (text.meaning.empty() || text.meaning == text.message) {
        return text.meaning.empty() ? text.message : text.meaning;
    }
    return text.meaning + " (" + text.message + ")";
}

std::string NoteLine(const std::string& name, const std::string& note) {
    return name + ": note: " + note;
}

std::string WarningLine(const std::string& name, const std::string& warning) {
    return name + ": warning: " + warning;
}
