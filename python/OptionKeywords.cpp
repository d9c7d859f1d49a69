// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/OptionKeywords.h"

#include <algorithm>
#include <array>

namespace {

bool IsOptionChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The options in the part of `message` before its first quoted value, each as its keyword.
std::string KeywordsBeforeQuote(const std::string& message) {
    // With no quote, find gives npos, which min turns into the message's length: the whole message
    // is scanned, and substr(quote) adds nothing instead of throwing.
    const std::size_t quote = std::min(message.find('\''), message.size());
    std::string text;
    std::size_t i = 0;
    while (i < quote) {
        // An option starts the message or follows a space and has a lowercase letter after its
        // dashes, so the dashes in "a--b" or "-- x" are copied as plain text.
        const bool starts = message.compare(i, 2, "--") == 0 && i + 2 < quote && message[i + 2] >= 'a' &&
                            message[i + 2] <= 'z' && (i == 0 || message[i - 1] == ' ');
        if (!starts) {
            text += message[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < quote && IsOptionChar(message[end])) {
            ++end;
        }
        text += KeywordOfOption(std::string_view(message).substr(i, end - i));
        i = end;
    }
    return text + message.substr(quote);
}

} // namespace

std::string OptionOfKeyword(std::string_view keyword) {
    std::string option = "--";
    option += keyword;
    std::replace(option.begin() + 2, option.end(), '_', '-');
    return option;
}

std::string KeywordOfOption(std::string_view option) {
    // Tested first, because the general path below would give "list".
    if (option == "--list") {
        return "list_spectra";
    }
    // An option of fewer than two characters is emptied, since remove_prefix past the end is
    // undefined.
    option.remove_prefix(std::min<std::size_t>(option.size(), 2));
    if (option.starts_with("source-")) {
        option.remove_prefix(7);
    }
    std::string keyword(option);
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    return keyword;
}

std::string KeywordMessage(const std::string& message, const GivenOptions& given) {
    std::string text = KeywordsBeforeQuote(message);
    for (const auto& entry : given) {
        const std::string& value = entry.second;
        for (const std::string_view side : std::array<std::string_view, 2>{"before", "after"}) {
            // The bare value "before" compares an empty string with ":" here and is skipped, as is
            // "beforehand".
            if (!value.starts_with(side) || value.compare(side.size(), 1, ":") != 0) {
                continue;
            }
            const std::string quoted = "'" + value + "'";
            // Only the first quoted match is rewritten: 'after:2' becomes '2' (after). A value
            // that the message does not quote changes nothing.
            const std::size_t at = text.find(quoted);
            if (at != std::string::npos) {
                text.replace(at, quoted.size(),
                             "'" + value.substr(side.size() + 1) + "' (" + std::string(side) + ")");
            }
        }
    }
    return text;
}
