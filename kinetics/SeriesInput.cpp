// SPDX-License-Identifier: GPL-3.0-or-later
#include "kinetics/SeriesInput.h"

#include "import/ImportError.h"
#include "import/InstrumentText.h"
#include "import/RawSpectrum.h"
#include "import/SpectrumImport.h"

#include <algorithm>
#include <utility>

namespace {

// The number of digits after the decimal mark of a plain decimal text; nothing for a text with an exponent.
std::optional<int> DecimalPlaces(std::string_view text) {
    if (text.find_first_of("eE") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t mark = text.find('.');
    return mark == std::string_view::npos ? 0 : static_cast<int>(text.size() - mark - 1);
}

// The magnitude of a plain decimal text ("+12.5", "-.25", "3.") scaled by 10^places, as decimal digits
// without leading zeros ("" for 0), and whether the text is negative.
std::string ScaledDigits(std::string_view text, std::size_t places, bool& negative) {
    negative = text.starts_with('-');
    if (text.starts_with('-') || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const std::size_t mark = text.find('.');
    std::string digits(text.substr(0, mark));
    if (mark != std::string_view::npos) {
        digits.append(text.substr(mark + 1));
    }
    digits.append(places - (mark == std::string_view::npos ? 0 : text.size() - mark - 1), '0');
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return digits;
}

// Whether the digits a stand for less than the digits b (both without leading zeros).
bool DigitsBelow(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// a + b, or a - b for a not below b, of digits without leading zeros.
std::string AddDigits(const std::string& a, const std::string& b, bool subtract) {
    std::string sum;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        int digit = subtract ? x - y - carry : x + y + carry;
        carry = subtract ? (digit < 0 ? 1 : 0) : digit / 10;
        digit = subtract ? (digit + 10) % 10 : digit % 10;
        sum.push_back(static_cast<char>('0' + digit));
    }
    if (carry != 0) {
        sum.push_back('1');
    }
    while (!sum.empty() && sum.back() == '0') {
        sum.pop_back();
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// The exact decimal difference of two plain decimal texts, with as many decimals as the longer has.
//   ("12.5", "2.5") -> "10.0"   ("2.55", "2.5") -> "0.05"   ("-2.25", "10") -> "-12.25"
std::string DecimalDifference(std::string_view a, std::string_view b, std::size_t places) {
    bool aNegative = false;
    bool bNegative = false;
    const std::string x = ScaledDigits(a, places, aNegative);
    const std::string y = ScaledDigits(b, places, bNegative);
    // a - b = a + (-b): the magnitudes add when the signs differ, else the smaller comes off the larger.
    std::string digits;
    bool negative = aNegative;
    if (aNegative != bNegative) {
        digits = AddDigits(x, y, false);
    } else if (DigitsBelow(x, y)) {
        digits = AddDigits(y, x, true);
        negative = !aNegative;
    } else {
        digits = AddDigits(x, y, true);
    }
    if (digits.size() <= places) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    if (places > 0) {
        digits.insert(digits.size() - places, 1, '.');
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero ? "-" : "") + digits;
}

// `time` less `start`: for two plain decimals their exact decimal difference, written with as many
// decimals as the two texts have, so that 12.5 - 2.5 is "10.0" rather than a binary neighbour; with an
// exponent in either, the difference as a message writes a number. Either way the time holds the number
// its text says, as a label's or a given time does; a difference beyond the range holds the infinity.
GivenTime TimeSince(const GivenTime& time, const GivenTime& start) {
    const Real difference = time.value - start.value;
    const std::optional<int> a = DecimalPlaces(time.text);
    const std::optional<int> b = DecimalPlaces(start.text);
    const std::string text =
        a && b ? DecimalDifference(time.text, start.text, static_cast<std::size_t>(std::max(*a, *b)))
               : ValueText(difference);
    return {text, TimeFromText(text).value_or(difference)};
}

// The spectra's labels as fields: the rows' label fields, or the titles alone.
std::vector<ImportedSpectrum::LabelField> LabelFieldsOf(const ImportedSpectrum& detected) {
    if (!detected.labelFields.empty()) {
        return detected.labelFields;
    }
    return {{"", detected.spectrumTitles}};
}

std::string SpectrumName(std::string_view file, std::size_t number) {
    return std::string(file) + ": spectrum " + std::to_string(number);
}

// Adds each of `notes` about `file` that it does not hold yet.
void AddNotes(std::vector<SeriesNote>& to, const std::string& file, const std::vector<std::string>& notes) {
    for (const std::string& text : notes) {
        const bool known = std::any_of(to.begin(), to.end(), [&](const SeriesNote& note) {
            return note.file == file && note.text == text;
        });
        if (!known) {
            to.push_back({file, text});
        }
    }
}

std::string_view UnitOrSeconds(const std::optional<TimeUnit>& unit) {
    return TimeUnitName(unit.value_or(TimeUnit::Second));
}

ImportedSpectrum Finished(RawSpectrum raw, std::string_view name, const ImportOptions& options) {
    return WithOutOfMemoryError([&] { return FinishSpectrum(std::move(raw), name, options); });
}

} // namespace

LabelTimes TimesFromLabels(const ImportedSpectrum& detected, const std::vector<std::size_t>& numbers,
                           std::string_view fileName, std::string_view hint) {
    const std::vector<ImportedSpectrum::LabelField> fields = LabelFieldsOf(detected);
    const ImportedSpectrum::LabelField* chosen = nullptr;
    for (const ImportedSpectrum::LabelField& field : fields) {
        if (TitleNamesATime(field.title)) {
            chosen = &field;
            break;
        }
    }
    if (chosen == nullptr && fields.size() == 1) {
        chosen = &fields.front();
    }
    if (chosen == nullptr) {
        throw ImportError(fileName, 0,
                          "the spectra have " + std::to_string(fields.size()) +
                              " label fields and none is titled as a time; " + std::string(hint));
    }
    LabelTimes found;
    found.fieldTitle = chosen->title;
    found.unit = TimeUnitFromTitle(chosen->title);
    // The unit the title states, or the labels' own ("30 s"): one for all.
    std::optional<TimeUnit> labelUnit = found.unit;
    for (const std::size_t number : numbers) {
        const std::string label = number >= 1 && number <= chosen->cells.size()
                                      ? std::string(chosen->cells[number - 1])
                                      : std::string();
        std::string text(TrimBlanks(label));
        if (detected.decimalMark == ',' && text.find('.') == std::string::npos) {
            std::replace(text.begin(), text.end(), ',', '.');
        }
        const std::optional<LabelTime> time = TimeFromLabel(text);
        if (!time) {
            throw ImportError(fileName, 0,
                              "spectrum " + std::to_string(number) +
                                  (label.empty() ? std::string(" has no label")
                                                 : ": its label " + Quoted(label) + " is not a time") +
                                  "; " + std::string(hint));
        }
        if (time->unit) {
            if (labelUnit && *labelUnit != *time->unit) {
                throw ImportError(fileName, 0,
                                  "spectrum " + std::to_string(number) + ": its label " + Quoted(label) +
                                      " is in " + std::string(TimeUnitName(*time->unit)) + ", " +
                                      (found.unit ? "its title's" : "an earlier label's") + " in " +
                                      std::string(TimeUnitName(*labelUnit)));
            }
            labelUnit = time->unit;
        }
        found.times.push_back({time->text, time->value});
    }
    found.unit = labelUnit;
    return found;
}

SeriesInput ReadSeriesInput(const SeriesRequest& request,
                            const std::function<std::string(const std::string&)>& readBytes) {
    SeriesInput input;
    input.beforeName = request.beforePath;
    const std::string& beforeName = request.beforePath;
    const std::vector<std::string>& paths = request.seriesPaths;
    if (paths.size() > 1 && !request.times) {
        throw ImportError(paths.front(), 0,
                          "a series of several files needs the time of each; " + request.timesHint);
    }
    std::optional<TimeUnit> unit = request.timeUnit;
    std::string timesNote;
    std::string timesOfFiles; // for several files: which got which time
    // The given times are the series' only: one too many has most likely counted the before spectrum,
    // `beforeSpectrum`, which the message then names.
    const auto checkCount = [&](std::size_t count, const std::string& name,
                                const std::string& beforeSpectrum) {
        if (request.times && request.times->size() != count) {
            throw ImportError(name, 0,
                              CountText(request.times->size(), "time", "times") + " given for a series of " +
                                  CountText(count, "spectrum", "spectra") +
                                  (request.times->size() == count + 1
                                       ? ": " + beforeSpectrum + ", which takes no time (it is time 0)"
                                       : std::string()));
        }
    };
    const std::string firstFileIsBefore = "the first file, " + beforeName + ", is the before spectrum";

    if (paths.size() > 1) {
        input.before = ReadInstrumentSpectrum(readBytes(beforeName), beforeName, request.beforeOptions);
        AddNotes(input.notes, beforeName, input.before.notes);
        checkCount(paths.size(), paths.front(), firstFileIsBefore);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ImportedSpectrum spectrum =
                ReadInstrumentSpectrum(readBytes(paths[i]), paths[i], request.seriesOptions);
            AddNotes(input.notes, paths[i], spectrum.notes);
            const GivenTime& time = (*request.times)[i];
            input.series.push_back({time.value, time.text, paths[i], std::move(spectrum)});
        }
        timesNote = "times as given, in ";
        // The files may come in any order; the list shows a time given to the wrong file.
        timesOfFiles = FileTimesText(paths, *request.times, TimeUnitName(unit.value_or(TimeUnit::Second)));
    } else {
        const bool ownSeries = paths.empty();
        const std::string& file = ownSeries ? beforeName : paths.front();
        const ImportOptions& options = ownSeries ? request.beforeOptions : request.seriesOptions;
        std::vector<RawSpectrum> raws =
            WithOutOfMemoryError([&] { return ReadAllInstrumentPoints(readBytes(file), file, options); });
        const ImportedSpectrum detected = raws.empty() ? ImportedSpectrum() : raws.front().detected;
        // Another axis beside the x is no spectrum of the series.
        std::erase_if(raws, [&](const RawSpectrum& raw) {
            const std::vector<bool>& axes = detected.spectrumAxis;
            const std::size_t number = raw.detected.spectrum;
            return number >= 1 && number <= axes.size() && axes[number - 1];
        });
        std::size_t first = 0; // the index in raws of the first spectrum of the series
        if (ownSeries) {
            if (options.spectrum.IsSet()) {
                const ImportedSpectrum chosen =
                    ReadInstrumentSpectrum(readBytes(file), file, request.beforeOptions);
                while (first < raws.size() && raws[first].detected.spectrum != chosen.spectrum) {
                    ++first;
                }
            }
            if (first + 1 >= raws.size()) {
                throw ImportError(file, 0,
                                  "the file holds no spectrum after the before spectrum to make a series; "
                                  "give the series' files");
            }
        } else {
            input.before = ReadInstrumentSpectrum(readBytes(beforeName), beforeName, request.beforeOptions);
            AddNotes(input.notes, beforeName, input.before.notes);
        }
        std::vector<std::size_t> numbers;
        numbers.reserve(raws.size());
        for (const RawSpectrum& raw : raws) {
            numbers.push_back(raw.detected.spectrum == 0 ? 1 : raw.detected.spectrum);
        }
        std::vector<GivenTime> times;
        const std::size_t count = raws.size() - (ownSeries ? first + 1 : 0);
        if (request.times) {
            checkCount(count, file,
                       ownSeries
                           ? "its spectrum " + std::to_string(numbers[first]) + " is the before spectrum"
                           : firstFileIsBefore);
            times = *request.times;
            timesNote = "times as given, in ";
        } else {
            LabelTimes labels = TimesFromLabels(detected, numbers, file, request.timesHint);
            if (labels.unit) {
                unit = labels.unit;
            }
            timesNote = "times from the labels" +
                        (labels.fieldTitle.empty() ? std::string() : " " + Quoted(labels.fieldTitle)) +
                        ", in ";
            if (ownSeries) {
                const GivenTime start = labels.times[first];
                if (start.value != 0) {
                    AddNotes(input.notes, file,
                             {"the times are measured from the before spectrum's, " + start.text + " " +
                              std::string(UnitOrSeconds(unit)) + " (spectrum " +
                              std::to_string(numbers[first]) + "): subtracted from each label"});
                }
                for (std::size_t i = first + 1; i < raws.size(); ++i) {
                    times.push_back(start.value != 0 ? TimeSince(labels.times[i], start) : labels.times[i]);
                }
            } else {
                times = std::move(labels.times);
            }
        }
        for (std::size_t i = 0; i < raws.size(); ++i) {
            if (ownSeries && i < first) {
                continue;
            }
            const std::string name = SpectrumName(file, numbers[i]);
            ImportedSpectrum spectrum = Finished(std::move(raws[i]), file, options);
            AddNotes(input.notes, file, spectrum.notes);
            if (ownSeries && i == first) {
                input.before = std::move(spectrum);
                continue;
            }
            const GivenTime& time = times[i - (ownSeries ? first + 1 : 0)];
            input.series.push_back({time.value, time.text, name, std::move(spectrum)});
        }
    }
    if (input.series.size() == 1 && input.series.front().time == 0) {
        throw ImportError(input.series.front().name, 0,
                          "the series holds only a spectrum at time 0, when irradiation starts: give the "
                          "spectra taken during it");
    }
    input.unit = unit.value_or(TimeUnit::Second);
    AddNotes(input.notes, paths.empty() ? beforeName : paths.front(),
             {timesNote + TimeUnitNote(input.unit, !unit.has_value()) +
              (timesOfFiles.empty() ? std::string() : ": " + timesOfFiles)});
    return input;
}
