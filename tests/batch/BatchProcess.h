// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// absinhib-batch run as a child process, as a script runs it, for the tests of its commands.

#include "tests/support/RunProcess.h"

#include <string>
#include <vector>

namespace batchtest {

using Outcome = testfiles::ProcessOutcome;

// Runs absinhib-batch with `args`, standard input from `input` (empty: /dev/null).
inline Outcome RunBatch(const std::vector<std::string>& args, const std::string& input = "") {
    return testfiles::RunProcess(ABSINHIB_BATCH_EXE, args, input);
}

} // namespace batchtest
