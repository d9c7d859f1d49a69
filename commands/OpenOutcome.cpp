// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/OpenOutcome.h"

#include "analysis/Errors.h"
#include "files/FilePath.h"

std::string ErrorMeaning(const std::exception_ptr& error) {
    FailureText text = DescribeFailure(error);
    return text.meaning.empty() ? text.message : text.meaning;
}

std::string IncompleteOpenText(const OpenOutcome& outcome) {
    if (outcome.state != OpenOutcome::State::Failed) {
        return {};
    }
    return "the last open of " + std::string(SplitPath(outcome.fileName).name) + " did not complete" +
           (outcome.failingRow > 0 ? " at row " + std::to_string(outcome.failingRow) : "") + ": " +
           outcome.failure;
}
