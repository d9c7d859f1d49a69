// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/MessageLanguage.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageLanguage, JapaneseAsGettextChoosesTheLanguageOfMessages) {
    const struct {
        MessageLocaleVariables variables; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        bool japanese;
    } cases[] = {
        {{"", "", "", ""}, false},
        {{"", "", "", "ja_JP.UTF-8"}, true},
        {{"", "", "", "ja"}, true},
        {{"", "", "", "ja.eucJP"}, true},
        {{"", "", "", "ja_JP@x"}, true},
        {{"", "", "", "en_US.UTF-8"}, false},
        {{"", "", "", "jam"}, false},
        {{"", "", "", "en_JP"}, false},
        // LC_ALL before LC_MESSAGES before LANG; an empty one is skipped.
        {{"", "en_GB.UTF-8", "", "ja_JP.UTF-8"}, false},
        {{"", "", "ja_JP.UTF-8", "en_GB.UTF-8"}, true},
        {{"", "ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8"}, true},
        // LANGUAGE before them all, its first non-empty entry deciding ...
        {{"en", "", "", "ja_JP.UTF-8"}, false},
        {{"ja:en", "", "", "de_DE.UTF-8"}, true},
        {{":ja", "", "", "de_DE.UTF-8"}, true},
        {{"en:ja", "", "", "ja_JP.UTF-8"}, false},
        {{"ja", "", "", "C.UTF-8"}, true},
        // ... except in the C locale, where it is ignored.
        {{"ja", "", "", ""}, false},
        {{"ja", "", "", "C"}, false},
        {{"ja", "POSIX", "", "ja_JP.UTF-8"}, false},
        {{"", "C", "", "ja_JP.UTF-8"}, false},
    };
    for (const auto& c : cases) {
        const MessageLocaleVariables& v = c.variables;
        SCOPED_TRACE("LANGUAGE=" + v.language + " LC_ALL=" + v.lcAll + " LC_MESSAGES=" + v.lcMessages +
                     " LANG=" + v.lang);
        EXPECT_EQ(ReadsJapanese(v), c.japanese);
    }
}

TEST(MessageLanguage, VariablesComeFromTheEnvironment) {
    const testenvironment::ScopedEnvironment environment(
        {{"LANGUAGE", "fr:ja"}, {"LC_ALL", ""}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ja_JP.UTF-8"}});
    const MessageLocaleVariables read = MessageLocaleFromEnvironment();
    EXPECT_EQ(read.language, "fr:ja");
    EXPECT_EQ(read.lcAll, "");
    EXPECT_EQ(read.lcMessages, "de_DE.UTF-8");
    EXPECT_EQ(read.lang, "ja_JP.UTF-8");
}

TEST(MessageLanguage, MeaningLineIsAnEnglishSentenceOrNothing) {
    const struct {
        const char* message;
        const char* meaning;
        bool readsJapanese;
        const char* line;
    } cases[] = {
        {"ファイルが見つかりません", "file not found", false, "File not found."},
        {"I/O エラー (32)", "I/O error 32", false, "I/O error 32."},
        {"'1.' は浮動小数点数ではありません", "'1.' is not a number", false, "'1.' is not a number."},
        {"x", "already a sentence.", false, "Already a sentence."},
        {"x", "é", false, "é."}, // only ASCII letters change case
        {"ファイルが見つかりません", "file not found", true, ""},
        {"x.txt line 3: bad", "x.txt line 3: bad", false, ""}, // already English
        {"Drop one file.", "", false, ""},
        {"", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        EXPECT_EQ(ErrorMeaningLine(c.message, c.meaning, c.readsJapanese), c.line);
    }
}
