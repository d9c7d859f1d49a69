// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/DialogFieldNames.h"

#include <array>

namespace {

struct Wording {
    std::string_view batch;
    std::string_view dialog;
};

// Whole phrases first: where the option's label would repeat what the phrase already says.
constexpr std::array<Wording, 1> Phrases{{
    {"choose the x column with --columns", "choose the x column"},
}};

// The options, each with the label of its field in the dialogs. --columns, which names both columns, is
// the x column's unless the message is the y column's own.
constexpr std::array<Wording, 8> Options{{
    {"--source-x-unit", "x unit"},
    {"--x-unit", "x unit"},
    {"--y-unit", "y unit"},
    {"--spectrum", "Spectrum"},
    {"--columns", "x column"},
    {"--conc-path", "Conc. x path"},
    {"--scale", "Scale"},
    {"--grid", "Grid"},
}};

// A letter, digit or "-": what an option's name is made of, so that "--gridx" is no "--grid".
bool InName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string WithDialogFieldNames(std::string_view message, std::optional<ImportField> field) {
    std::string text;
    text.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        const auto starts = [&](std::string_view word) {
            const std::size_t end = at + word.size();
            return message.substr(at, word.size()) == word && (at == 0 || !InName(message[at - 1])) &&
                   (end == message.size() || !InName(message[end]));
        };
        bool replaced = false;
        for (const Wording& phrase : Phrases) {
            if (!replaced && starts(phrase.batch)) {
                text += phrase.dialog;
                at += phrase.batch.size();
                replaced = true;
            }
        }
        for (const Wording& option : Options) {
            if (!replaced && starts(option.batch)) {
                text +=
                    option.batch == "--columns" && field == ImportField::YColumn ? "y column" : option.dialog;
                at += option.batch.size();
                replaced = true;
            }
        }
        if (!replaced) {
            text += message[at++];
        }
    }
    return text;
}
