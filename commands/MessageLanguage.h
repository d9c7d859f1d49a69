// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The language a user reads the program's messages in. The messages are Japanese; a reader of any other
// language also gets each error's English meaning in the error box.

// The locale variables that choose the language of messages, as the environment holds them; an unset
// variable is empty.
struct MessageLocaleVariables {
    std::string language;   // LANGUAGE: a list of languages separated by ":", "ja:en"
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG
};

// The four variables of this process's environment.
MessageLocaleVariables MessageLocaleFromEnvironment();

// Whether the user reads Japanese, decided as gettext chooses the language of messages. The locale of
// messages is the first non-empty of LC_ALL, LC_MESSAGES and LANG, "C" when all three are empty. LANGUAGE
// comes before that locale, its first non-empty entry deciding, except when the locale is "C" or "POSIX":
// there gettext ignores LANGUAGE, and so does this. ("C.UTF-8" is a locale like any other here, as it is
// for gettext.) The deciding value is Japanese when its language part, the text before any "_", "." or
// "@", is "ja". The values are taken as they are; whether the locale they name is installed is not checked.
// Never fails.
//   LANG=ja_JP.UTF-8 -> true              LANGUAGE=en, LANG=ja_JP.UTF-8 -> false
//   LANGUAGE=ja:en, LANG=de_DE -> true    LANGUAGE=ja, LANG=C -> false (LANGUAGE ignored)
//   LC_ALL=C, LANG=ja_JP.UTF-8 -> false   LANG=jam -> false   nothing set -> false
bool ReadsJapanese(const MessageLocaleVariables& variables);

// The line that the error box shows under an error's message: the English `meaning` as a sentence, its
// first character in upper case when it is an ASCII letter and a "." added unless it ends in one. Empty
// when there is nothing worth a second line: no meaning, a meaning equal to the message (a message that
// is already English), or a reader of Japanese. Never fails.
//   ("ファイルが見つかりません", "file not found", English reader) -> "File not found."
//   ("I/O エラー (32)", "I/O error 32", English reader) -> "I/O error 32."
//   ("ファイルが見つかりません", "file not found", Japanese reader) -> ""
//   ("x: bad line", "x: bad line", any reader) -> ""        ("Two files.", "", any reader) -> ""
std::string ErrorMeaningLine(std::string_view message, std::string_view meaning, bool readsJapanese);
