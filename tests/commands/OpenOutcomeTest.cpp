// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/OpenOutcome.h"

#include "analysis/Errors.h"
#include "import/ImportError.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>

namespace {

TEST(OpenOutcomeTest, ErrorMeaningIsTheEnglishText) {
    struct Case {
        std::exception_ptr error;
        const char* meaning;
    };
    const Case cases[] = {
        {std::make_exception_ptr(IoError(IoCode::InvalidNumber)), "not a number"},
        {std::make_exception_ptr(std::bad_alloc()), "out of memory"},
        {std::make_exception_ptr(ImportError("a.csv", 3, "no y")), "a.csv: line 3: no y"},
        {std::make_exception_ptr(42), "unknown error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorMeaning(c.error), c.meaning);
    }
}

} // namespace
