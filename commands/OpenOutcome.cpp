// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/OpenOutcome.h"

#include "analysis/Errors.h"

std::string ErrorMeaning(const std::exception_ptr& error) {
    FailureText text = DescribeFailure(error);
    return text.meaning.empty() ? text.message : text.meaning;
}
