// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/MessageLanguage.h"
#include "analysis/AsciiText.h"

#include <cstdlib>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The first entry of a LANGUAGE list that is not empty: "" for ":ja" is skipped, "ja" is taken.
std::string_view FirstLanguage(std::string_view list) {
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string_view entry = list.substr(0, end);
        if (!entry.empty()) {
            return entry;
        }
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return {};
}

// "ja_JP.UTF-8", "ja.eucJP", "ja@x" and "ja" are Japanese; "jam" and "en_JP" are not.
bool IsJapanese(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@")) == "ja";
}

} // namespace

MessageLocaleVariables MessageLocaleFromEnvironment() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

bool ReadsJapanese(const MessageLocaleVariables& variables) {
    std::string_view locale = "C";
    for (const std::string* value : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
        if (!value->empty()) {
            locale = *value;
            break;
        }
    }
    if (locale == "C" || locale == "POSIX") {
        return false;
    }
    const std::string_view preferred = FirstLanguage(variables.language);
    return IsJapanese(preferred.empty() ? locale : preferred);
}

std::string ErrorMeaningLine(std::string_view message, std::string_view meaning, bool readsJapanese) {
    if (readsJapanese || meaning.empty() || meaning == message) {
        return {};
    }
    std::string line(meaning);
    line.front() = AsciiUpper(line.front());
    if (line.back() != '.') {
        line += '.';
    }
    return line;
}
