// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ChoiceByName.h"

#include "import/ImportError.h"
#include "import/InstrumentText.h"

std::size_t ChosenEntry(const Choice& choice, const std::vector<std::string_view>& names,
                        const ChoiceRefusals& refusals, std::string_view fileName) {
    if (choice.name.empty()) {
        return ChosenNumber(choice, names.size(), refusals, fileName);
    }
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == choice.name) {
            matches.push_back(i);
        }
    }
    if (matches.empty()) {
        throw ImportError(fileName, 0, refusals.none());
    }
    if (matches.size() > 1) {
        throw ImportError(fileName, 0, refusals.several(matches));
    }
    return matches.front();
}

std::size_t ChosenNumber(const Choice& choice, std::size_t count, const ChoiceRefusals& refusals,
                         std::string_view fileName) {
    if (choice.number > count) {
        throw ImportError(fileName, 0, refusals.beyond());
    }
    return choice.number == 0 ? 0 : choice.number - 1;
}

std::string QuotedNames(const std::vector<std::string_view>& names, std::size_t most) {
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < most; ++i) {
        list += (i == 0 ? "" : ", ") + Quoted(names[i]);
    }
    if (names.size() > most) {
        list += " and " + std::to_string(names.size() - most) + " more";
    }
    return list;
}

std::string EntryNumbers(const std::vector<std::size_t>& indices) {
    std::vector<std::string> numbers;
    numbers.reserve(indices.size());
    for (const std::size_t i : indices) {
        numbers.push_back(std::to_string(i + 1));
    }
    return AndList(numbers);
}
