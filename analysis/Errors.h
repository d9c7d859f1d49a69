// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

// The program's failures. A command never catches these itself: one runner hands any error that escapes a
// menu or button command to the error box, which shows Message(). What the command did before the error
// stays done.
class AppError : public std::exception {
  public:
    // The message shown in the error box, before the error box adds its period.
    virtual std::string Message() const = 0;
    // What the message means, in English, for the batch command's error lines: "not a number".
    virtual std::string Meaning() const = 0;
    const char* what() const noexcept override;

  private:
    mutable std::string whatText;
};

// A text that is not a number. "'%s' は浮動小数点数ではありません" with the whole text, unchanged.
class ConversionError : public AppError {
  public:
    explicit ConversionError(std::string_view text) : text(text) {}
    std::string Message() const override;
    std::string Meaning() const override;
    const std::string& Text() const { return text; }

  private:
    std::string text;
};

// Codes of the I/O error. The message table is keyed by these, whatever the system's own errno values are.
namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumber = 106;
inline constexpr int DiskFullSystem = 112;
} // namespace IoCode

// A failed file operation, or 106 for a spectrum token that is not a number. An error made from an errno
// that has no place in the message table keeps the errno's value as its code and always shows the
// generic "I/O エラー (n)" text, so that, say, EIO (5) never reads as "access denied".
class IoError : public AppError {
  public:
    explicit IoError(int code, bool unmappedErrno = false) : code(code), unmappedErrno(unmappedErrno) {}
    std::string Message() const override;
    std::string Meaning() const override;
    int Code() const { return code; }
    bool IsUnmappedErrno() const { return unmappedErrno; }

  private:
    int code;
    bool unmappedErrno;
};

class InvalidOperationError : public AppError {
  public:
    std::string Message() const override;
    std::string Meaning() const override;
};

class ZeroDivideError : public AppError {
  public:
    std::string Message() const override;
    std::string Meaning() const override;
};

class OverflowError : public AppError {
  public:
    std::string Message() const override;
    std::string Meaning() const override;
};

class OutOfMemoryError : public AppError {
  public:
    std::string Message() const override;
    std::string Meaning() const override;
};

// Runs `work` and gives back what it gives. The standard library's out-of-memory exceptions (std::bad_alloc,
// and std::length_error for a size beyond the largest) come out as OutOfMemoryError, as every command
// reports a lack of memory.
template <typename Work> auto WithOutOfMemoryError(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    } catch (const std::length_error&) {
        throw OutOfMemoryError();
    }
}

// A file or a stream that holds more than any spectrum file can, `most` bytes being the most one may:
//   TooLargeError(512 << 20) -> "more than 512 MB: not a spectrum file"
class TooLargeError : public AppError {
  public:
    explicit TooLargeError(std::size_t most) : most(most) {}
    std::string Message() const override;
    std::string Meaning() const override;

  private:
    std::size_t most;
};

// What the user is told of a failure caught where a command ends: the error box's message and the English
// meaning of the batch command's error lines. AppError gives its own two; std::bad_alloc and
// std::length_error (a size beyond the largest) are the out-of-memory error's; any other exception gives its
// what() as the message and no meaning; a thrown value that is not an exception gives "unknown error".
//   ConversionError("x") -> {"'x' は浮動小数点数ではありません", "not a number"}
//   std::runtime_error("boom") -> {"boom", ""}
struct FailureText {
    std::string message;
    std::string meaning;
};
FailureText DescribeFailure(const std::exception& error);
FailureText DescribeFailure(const std::exception_ptr& error);

// The message of an I/O error code: the fixed texts for 2, 3, 4, 5, 100, 101 and 106, otherwise
// "I/O エラー (%d)" with the code in decimal.
std::string IoErrorMessage(int code);

// The I/O error for a Linux errno from a failed operation on `path`:
//   ENOENT -> 2 when the path's folder exists, 3 when it does not;
//   ENOTDIR, ENAMETOOLONG, EINVAL -> 3; EMFILE, ENFILE -> 4; EACCES, EPERM, EROFS, EISDIR -> 5;
//   ETXTBSY, EBUSY -> 32; ENOSPC, EDQUOT, EFBIG -> 112.
// Any other errno gives IoError(err, true): "I/O エラー (5)" for EIO, never "access denied".
IoError IoErrorFromErrno(int err, std::string_view path);

// Throws IoErrorFromErrno(err, path).
[[noreturn]] void ThrowIoError(int err, std::string_view path);

// The text of the error box: the message, then "." when the message is not empty and its last character
// comes after "." in code order (letters, digits and every non-ASCII character do; ")", "." and a blank
// do not).
//   "I/O エラー (32)" -> unchanged   "ファイルが見つかりません" -> "ファイルが見つかりません."   "" -> ""
std::string ErrorBoxText(std::string_view message);
