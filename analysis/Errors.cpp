#include "analysis/Errors.h"

#include <cerrno>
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

std::string ConversionError::Message() const {
    return "'" + text + "' は浮動小数点数ではありません";
}

std::string IoError::Message() const {
    if (unmappedErrno) {
        return "I/O エラー (" + std::to_string(code) + ")";
    }
    return IoErrorMessage(code);
}

std::string InvalidOperationError::Message() const {
    return "不正な浮動小数点数演算命令";
}
std::string ZeroDivideError::Message() const {
    return "0 による浮動小数点数除算";
}
std::string OverflowError::Message() const {
    return "浮動小数点数のオーバーフロー";
}
std::string OutOfMemoryError::Message() const {
    return "メモリが足りません";
}

std::string IoErrorMessage(int code) {
    switch (code) {
    case IoCode::FileNotFound:
        return "ファイルが見つかりません";
    case IoCode::PathNotFound:
        return "不正なファイル名です";
    case IoCode::TooManyOpenFiles:
        return "オープンしたファイルが多すぎます";
    case IoCode::AccessDenied:
        return "ファイルへのアクセスが拒否されました";
    case IoCode::ReadBeyondEnd:
        return "ファイルの末尾以降を読み込みました";
    case IoCode::DiskFull:
        return "ディスクがいっぱいです";
    case IoCode::InvalidNumber:
        return "入力値が数値ではありません";
    default:
        return "I/O エラー (" + std::to_string(code) + ")";
    }
}

namespace {

// True when the folder part of `path` exists and is a folder ("" and a bare name mean the current one).
bool FolderOfPathExists(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string folder;
    if (slash == std::string_view::npos) {
        folder = ".";
    } else if (slash == 0) {
        folder = "/";
    } else {
        folder = std::string(path.substr(0, slash));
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
