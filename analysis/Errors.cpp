// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Errors.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

const char* AppError::what() const noexcept {
    try {
        whatText = Message();
    } catch (...) {
        return "absinhib error";
    }
    return whatText.c_str();
}

namespace {

// The I/O codes with fixed texts: the message and what it means.
struct IoCodeTexts {
    int code;
    const char* message;
    const char* meaning;
};
constexpr IoCodeTexts IoTexts[] = {
    {IoCode::FileNotFound, "ファイルが見つかりません", "file not found"},
    {IoCode::PathNotFound, "不正なファイル名です", "invalid file name or folder"},
    {IoCode::TooManyOpenFiles, "オープンしたファイルが多すぎます", "too many open files"},
    {IoCode::AccessDenied, "ファイルへのアクセスが拒否されました", "access denied"},
    {IoCode::ReadBeyondEnd, "ファイルの末尾以降を読み込みました", "read beyond the end of the file"},
    {IoCode::DiskFull, "ディスクがいっぱいです", "disk full"},
    {IoCode::InvalidNumber, "入力値が数値ではありません", "not a number"},
};

const IoCodeTexts* FixedTexts(int code) {
    for (const IoCodeTexts& texts : IoTexts) {
        if (texts.code == code) {
            return &texts;
        }
    }
    return nullptr;
}

} // namespace

std::string ConversionError::Message() const {
    return "'" + text + "' は浮動小数点数ではありません";
}
std::string ConversionError::Meaning() const {
    return "'" + text + "' is not a number";
}

std::string IoError::Message() const {
    if (unmappedErrno) {
        return "I/O エラー (" + std::to_string(code) + ")";
    }
    return IoErrorMessage(code);
}
std::string IoError::Meaning() const {
    const IoCodeTexts* texts = unmappedErrno ? nullptr : FixedTexts(code);
    return texts != nullptr ? texts->meaning : "I/O error " + std::to_string(code);
}

std::string InvalidOperationError::Message() const {
    return "不正な浮動小数点数演算命令";
}
std::string InvalidOperationError::Meaning() const {
    return "invalid floating-point operation";
}
std::string ZeroDivideError::Message() const {
    return "0 による浮動小数点数除算";
}
std::string ZeroDivideError::Meaning() const {
    return "division by zero";
}
std::string OverflowError::Message() const {
    return "浮動小数点数のオーバーフロー";
}
std::string OverflowError::Meaning() const {
    return "floating-point overflow";
}
std::string OutOfMemoryError::Message() const {
    return "メモリが足りません";
}
std::string OutOfMemoryError::Meaning() const {
    return "out of memory";
}

std::string TooLargeError::Message() const {
    return "more than " + std::to_string(most >> 20) + " MB: not a spectrum file";
}
std::string TooLargeError::Meaning() const {
    return Message();
}

FailureText DescribeFailure(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        return {app->Message(), app->Meaning()};
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
        dynamic_cast<const std::length_error*>(&error) != nullptr) {
        const OutOfMemoryError outOfMemory;
        return {outOfMemory.Message(), outOfMemory.Meaning()};
    }
    return {error.what(), {}};
}

FailureText DescribeFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return DescribeFailure(failure);
    } catch (...) {
        return {"unknown error", {}};
    }
}

std::string IoErrorMessage(int code) {
    const IoCodeTexts* texts = FixedTexts(code);
    return texts != nullptr ? texts->message : "I/O エラー (" + std::to_string(code) + ")";
}

namespace {

// True when the folder part of `path` exists and is a folder ("" and a bare name mean the current one).
bool FolderOfPathExists(std::string_view path) {
    std::string folder = std::filesystem::path(path).parent_path().native();
    if (folder.empty()) {
        folder = ".";
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

IoError IoErrorFromErrno(int err, std::string_view path) {
    switch (err) {
    case ENOENT:
        return IoError(FolderOfPathExists(path) ? IoCode::FileNotFound : IoCode::PathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return IoError(IoCode::PathNotFound);
    case EMFILE:
    case ENFILE:
        return IoError(IoCode::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return IoError(IoCode::AccessDenied);
    case ETXTBSY:
    case EBUSY:
        return IoError(IoCode::SharingViolation);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoError(IoCode::DiskFullSystem);
    default:
        return IoError(err, true);
    }
}

void ThrowIoError(int err, std::string_view path) {
    throw IoErrorFromErrno(err, path);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}
