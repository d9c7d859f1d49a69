#include "batch/ErrorText.h"

#include "analysis/Errors.h"

#include <new>

namespace {

std::string IoMeaning(const IoError& error) {
    if (!error.IsUnmappedErrno()) {
        switch (error.Code()) {
        case IoCode::FileNotFound:
            return "file not found";
        case IoCode::PathNotFound:
            return "invalid file name or folder";
        case IoCode::TooManyOpenFiles:
            return "too many open files";
        case IoCode::AccessDenied:
            return "access denied";
        case IoCode::ReadBeyondEnd:
            return "read beyond the end of the file";
        case IoCode::DiskFull:
            return "disk full";
        case IoCode::InvalidNumber:
            return "not a number";
        default:
            break;
        }
    }
    return "I/O error " + std::to_string(error.Code());
}

std::string Meaning(const AppError& error) {
    if (const auto* io = dynamic_cast<const IoError*>(&error)) {
        return IoMeaning(*io);
    }
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&error)) {
        return "'" + conversion->Text() + "' is not a number";
    }
    if (dynamic_cast<const InvalidOperationError*>(&error) != nullptr) {
        return "invalid floating-point operation";
    }
    if (dynamic_cast<const ZeroDivideError*>(&error) != nullptr) {
        return "division by zero";
    }
    if (dynamic_cast<const OverflowError*>(&error) != nullptr) {
        return "floating-point overflow";
    }
    if (dynamic_cast<const OutOfMemoryError*>(&error) != nullptr) {
        return "out of memory";
    }
    return "error";
}

} // namespace

std::string DescribeError(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        return Meaning(*app) + " (" + app->Message() + ")";
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return DescribeError(OutOfMemoryError());
    }
    return error.what();
}
