// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/OpenOutcome.h"

#include "analysis/Errors.h"

#include <new>

std::string ErrorMeaning(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& failure) {
        return failure.Meaning();
    } catch (const std::bad_alloc&) {
        return OutOfMemoryError().Meaning();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}
