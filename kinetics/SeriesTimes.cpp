// SPDX-License-Identifier: GPL-3.0-or-later
#include "kinetics/SeriesTimes.h"

#include "analysis/AsciiText.h"
#include "files/FilePath.h"
#include "import/InstrumentText.h"

#include <algorithm>
#include <array>

namespace {

// Reads times and their units from text and writes them back for notes, with nothing converted
// between units. A label is split into a number and trailing letters, and a list is cut at its
// commas; both then pass each number through TimeFromText. One table of spellings serves titles
// and labels alike, while TimeUnitFromName takes only the names that TimeUnitName gives. Text that
// cannot be read comes back as an empty optional, so callers word the error.
struct UnitSpelling {
    std::string_view word;
    TimeUnit unit;
};

// Words must be in lower case, because both lookups lower the text first. The size must match the
// rows: a larger one would add rows with an empty word that mean Second.
constexpr std::array<UnitSpelling, 12> UnitSpellings{{
    {"s", TimeUnit::Second},
    {"sec", TimeUnit::Second},
    {"second", TimeUnit::Second},
    {"seconds", TimeUnit::Second},
    {"min", TimeUnit::Minute},
    {"minute", TimeUnit::Minute},
    {"minutes", TimeUnit::Minute},
    {"h", TimeUnit::Hour},
    {"hr", TimeUnit::Hour},
    {"hrs", TimeUnit::Hour},
    {"hour", TimeUnit::Hour},
    {"hours", TimeUnit::Hour},
}};

} // namespace

std::string_view TimeUnitName(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Second:
        return "s";
    case TimeUnit::Minute:
        return "min";
    case TimeUnit::Hour:
        return "h";
    }
    return "s";
}

std::string TimeUnitNote(TimeUnit unit, bool assumed) {
    return std::string(TimeUnitName(unit)) + (assumed ? " (assumed)" : "");
}

std::optional<TimeUnit> TimeUnitFromName(std::string_view name) {
    const std::vector<std::string> words = LowerWords(name);
    if (words.size() == 1) {
        for (const TimeUnit unit : {TimeUnit::Second, TimeUnit::Minute, TimeUnit::Hour}) {
            // Comparing the sizes refuses anything around the word: "(s)" gives the one word "s",
            // but 1 is not 3.
            if (words.front() == TimeUnitName(unit) && words.front().size() == name.size()) {
                return unit;
            }
        }
    }
    return std::nullopt;
}

bool TitleNamesATime(std::string_view title) {
    const std::vector<std::string> words = LowerWords(title);
    return std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return word == "time" || word == "t" || word == "zeit";
    });
}

std::optional<TimeUnit> TimeUnitFromTitle(std::string_view title) {
    std::optional<TimeUnit> found;
    for (const std::string& word : LowerWords(title)) {
        for (const UnitSpelling& spelling : UnitSpellings) {
            if (word == spelling.word) {
                // Two spellings of one unit agree; a second unit ends the search, so no later word
                // can settle it.
                if (found && *found != spelling.unit) {
                    return std::nullopt;
                }
                found = spelling.unit;
            }
        }
    }
    return found;
}

std::optional<Real> TimeFromText(std::string_view text) {
    Real value = 0;
    // A decimal comma is not read here; TimesFromLabels changes it to '.' beforehand.
    if (ReadFieldNumber(text, '.', value) != FieldNumber::Number) {
        return std::nullopt;
    }
    return value;
}

std::optional<LabelTime> TimeFromLabel(std::string_view label) {
    const std::string_view trimmed = TrimBlanks(label);
    std::size_t letters = trimmed.size();
    // Steps back over the trailing letters: "30 s" stops at 3, leaving "30 " to trim, while
    // "1.5e1" ends in a digit and keeps its exponent.
    while (letters > 0 && ((trimmed[letters - 1] >= 'a' && trimmed[letters - 1] <= 'z') ||
                           (trimmed[letters - 1] >= 'A' && trimmed[letters - 1] <= 'Z'))) {
        --letters;
    }
    const std::string_view number = TrimBlanks(trimmed.substr(0, letters));
    const std::optional<Real> value = TimeFromText(number);
    if (!value) {
        return std::nullopt;
    }
    // The text leaves out the unit because DecimalPlaces counts every character after the mark:
    // "2.5 min" would count 5 places.
    LabelTime time{std::string(number), *value, std::nullopt};
    if (letters < trimmed.size()) {
        const std::string word = AsciiLower(trimmed.substr(letters));
        const auto spelling = std::find_if(UnitSpellings.begin(), UnitSpellings.end(),
                                           [&](const UnitSpelling& known) { return known.word == word; });
        if (spelling == UnitSpellings.end()) {
            return std::nullopt;
        }
        time.unit = spelling->unit;
    }
    return time;
}

std::optional<std::vector<GivenTime>> TimesFromList(std::string_view list) {
    std::vector<GivenTime> times;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view text = TrimBlanks(list.substr(0, comma));
        const std::optional<Real> value = TimeFromText(text);
        if (!value) {
            return std::nullopt;
        }
        times.push_back({std::string(text), *value});
        if (comma == std::string_view::npos) {
            return times;
        }
        // After a trailing comma the loop runs once more on an empty text, so "0,30," is refused
        // like "0,,60".
        list.remove_prefix(comma + 1);
    }
}

std::string FileTimesText(const std::vector<std::string>& files, const std::vector<GivenTime>& times,
                          std::string_view unit) {
    std::string text;
    for (std::size_t i = 0; i < files.size() && i < times.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::string(SplitPath(files[i]).name) + " " + times[i].text + " " +
                std::string(unit);
    }
    return text;
}
