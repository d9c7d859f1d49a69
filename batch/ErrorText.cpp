// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ErrorText.h"

#include "analysis/Errors.h"

#include <new>

std::string DescribeError(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        std::string meaning = app->Meaning();
        std::string message = app->Message();
        return meaning == message ? meaning : meaning + " (" + message + ")";
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return DescribeError(OutOfMemoryError());
    }
    return error.what();
}

std::string NoteLine(const std::string& name, const std::string& note) {
    return name + ": note: " + note;
}
