// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Pins the exact texts of the analysis errors and the way system error numbers turn into them. The
// first test builds each error directly and compares its texts, the second checks when the error
// box adds a period, and the third sends errno values through both IoErrorFromErrno and
// ThrowIoError. Each test walks a table and names the current row with SCOPED_TRACE, so a failure
// shows which case broke. The tests share no state and can run in any order.
TEST(Errors, MessagesByteForByte) {
    // Code 5 appears twice: alone it gives the access-denied text, with the flag set the generic
    // text with its number. The errno table below needs that second form for EIO.
    const struct {
        std::unique_ptr<AppError> error;
        const char* message;
    } cases[] = {
        {std::make_unique<ConversionError>("1,5"), "'1,5' は浮動小数点数ではありません"},
        {std::make_unique<ConversionError>(" 12\t"), "' 12\t' は浮動小数点数ではありません"},
        {std::make_unique<ConversionError>(""), "'' は浮動小数点数ではありません"},
        {std::make_unique<InvalidOperationError>(), "不正な浮動小数点数演算命令"},
        {std::make_unique<ZeroDivideError>(), "0 による浮動小数点数除算"},
        {std::make_unique<OverflowError>(), "浮動小数点数のオーバーフロー"},
        {std::make_unique<OutOfMemoryError>(), "メモリが足りません"},
        {std::make_unique<IoError>(2), "ファイルが見つかりません"},
        {std::make_unique<IoError>(3), "不正なファイル名です"},
        {std::make_unique<IoError>(4), "オープンしたファイルが多すぎます"},
        {std::make_unique<IoError>(5), "ファイルへのアクセスが拒否されました"},
        {std::make_unique<IoError>(100), "ファイルの末尾以降を読み込みました"},
        {std::make_unique<IoError>(101), "ディスクがいっぱいです"},
        {std::make_unique<IoError>(106), "入力値が数値ではありません"},
        {std::make_unique<IoError>(32), "I/O エラー (32)"},
        {std::make_unique<IoError>(112), "I/O エラー (112)"},
        {std::make_unique<IoError>(5, true), "I/O エラー (5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.error->Message(), c.message);
        // what() returns a C string, so its characters must be compared, not the pointers.
        EXPECT_STREQ(c.error->what(), c.message);
    }
}

// The rows fix the rule by the last byte's value: ')' (0x29), a blank (0x20), '-' (0x2D) and '.'
// (0x2E) get no period, while '/' (0x2F), digits, letters and the UTF-8 bytes of Japanese or
// accented text do. Bytes from 0x80 up therefore have to count as large, not as negative chars. An
// empty message stays empty.
TEST(Errors, ErrorBoxAddsPeriodAfterCharactersBeyondPeriod) {
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        {"I/O エラー (32)", "I/O エラー (32)"},
        {"ファイルが見つかりません", "ファイルが見つかりません."},
        {"'' は浮動小数点数ではありません", "'' は浮動小数点数ではありません."},
        {"", ""},
        {"done.", "done."},
        {"trailing blank ", "trailing blank "},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"letter", "letter."},
        {"latin é", "latin é."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorBoxText(c.message), c.text);
    }
}

TEST(Errors, ErrnoMapsToMessageCodes) {
    // Nothing is created on disk. The test relies on the temporary folder existing and on the two
    // made-up names below being absent from it.
    const std::filesystem::path existingFolder = std::filesystem::temp_directory_path();
    const std::string inExisting = (existingFolder / "absinhib-no-such-file").string();
    // Here the parent folder is missing too, which is what turns ENOENT from code 2 into code 3.
    const std::string inMissing = (existingFolder / "absinhib-no-such-folder" / "file").string();
    // The path decides the code only in the ENOENT rows; the others use one path throughout. Code
    // and message are checked separately because a code does not settle its text: EACCES and EIO
    // both end at 5, but with different messages. The numbers in the last three messages are Linux
    // errno values.
    const struct {
        const char* label;
        int err;
        std::string path;
        int code;
        const char* message;
    } cases[] = {
        {"ENOENT, folder exists", ENOENT, inExisting, 2, "ファイルが見つかりません"},
        {"ENOENT, bare name in the current folder", ENOENT, "absinhib-no-such-file", 2,
         "ファイルが見つかりません"},
        {"ENOENT, folder missing", ENOENT, inMissing, 3, "不正なファイル名です"},
        {"ENOTDIR", ENOTDIR, inExisting, 3, "不正なファイル名です"},
        {"ENAMETOOLONG", ENAMETOOLONG, inExisting, 3, "不正なファイル名です"},
        {"EINVAL", EINVAL, inExisting, 3, "不正なファイル名です"},
        {"EMFILE", EMFILE, inExisting, 4, "オープンしたファイルが多すぎます"},
        {"ENFILE", ENFILE, inExisting, 4, "オープンしたファイルが多すぎます"},
        {"EACCES", EACCES, inExisting, 5, "ファイルへのアクセスが拒否されました"},
        {"EPERM", EPERM, inExisting, 5, "ファイルへのアクセスが拒否されました"},
        {"EROFS", EROFS, inExisting, 5, "ファイルへのアクセスが拒否されました"},
        {"EISDIR", EISDIR, inExisting, 5, "ファイルへのアクセスが拒否されました"},
        {"ETXTBSY", ETXTBSY, inExisting, 32, "I/O エラー (32)"},
        {"EBUSY", EBUSY, inExisting, 32, "I/O エラー (32)"},
        {"ENOSPC", ENOSPC, inExisting, 112, "I/O エラー (112)"},
        {"EDQUOT", EDQUOT, inExisting, 112, "I/O エラー (112)"},
        {"EFBIG", EFBIG, inExisting, 112, "I/O エラー (112)"},
        // Unlisted errnos keep their own value and the generic text, even where the value has a fixed text.
        {"EIO", EIO, inExisting, EIO, "I/O エラー (5)"},
        {"ENETDOWN (100)", ENETDOWN, inExisting, ENETDOWN, "I/O エラー (100)"},
        {"EXDEV", EXDEV, inExisting, EXDEV, "I/O エラー (18)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The same inputs go through the returning and the throwing function, so the two cannot
        // drift apart in their messages.
        const IoError error = IoErrorFromErrno(c.err, c.path);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_EQ(error.Message(), c.message);
        try {
            ThrowIoError(c.err, c.path);
            // Reached only if the call returns. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << "did not throw";
        } catch (const IoError& thrown) {
            EXPECT_EQ(thrown.Message(), c.message);
        }
    }
}

} // namespace
