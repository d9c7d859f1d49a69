// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumUnits.h"

#include "import/InstrumentText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

template <class Unit> struct UnitWord {
    std::string_view word;
    Unit unit;
};

constexpr UnitWord<XUnit> XNames[] = {
    {"nm", XUnit::Nanometre}, {"um", XUnit::Micrometre}, {"1/cm", XUnit::Wavenumber}};
constexpr UnitWord<YUnit> YNames[] = {{"absorbance", YUnit::Absorbance},
                                      {"transmittance", YUnit::Transmittance},
                                      {"percent-transmittance", YUnit::PercentTransmittance},
                                      {"epsilon", YUnit::Epsilon},
                                      {"log-epsilon", YUnit::LogEpsilon}};

// What a spelling says, and for which question: the x unit, the y unit or a light source's quantity.
enum class Says {
    Nanometre,
    Micrometre,
    Wavenumber,
    OtherX,     // an x unit the program cannot read
    OtherXName, // the name of another axis: what it is, where no unit of it is written
    Absorbance,
    Transmittance,
    PercentTransmittance,
    Epsilon,
    LogEpsilon,
    OtherY,     // a y unit the program cannot read
    OtherYName, // the name of another quantity, where no unit of it is written
    Percent,    // makes a transmittance a percentage: "Transmittance [%]"
    Logarithm,  // makes a molar absorptivity its logarithm: "log epsilon"
    Altered,    // a quantity made from the one named (a difference, a derivative): no unit the program reads
    Photons,
    Power,
};

enum class Axis { X, Y, Source };

Axis AxisOf(Says says) {
    if (says <= Says::OtherXName) {
        return Axis::X;
    }
    return says <= Says::Altered ? Axis::Y : Axis::Source;
}

struct Spelling {
    // Lower case (ASCII letters only: other bytes as written), words separated by one blank.
    std::string_view text;
    Says says;
    // Found anywhere in the text once its blanks are gone, rather than as whole words.
    bool inside = false;
};

// Every way a file writes a unit, for labels and column titles alike. A word is a run of letters, digits,
// "%", "." and non-ASCII bytes without dots at its ends; "A" and "T" are whole words only, so "a.u." is no
// absorbance. The micro sign is written three ways (U+00B5, Greek mu U+03BC, and the Latin-1 byte B5).
constexpr Spelling Spellings[] = {
    {"nm", Says::Nanometre},
    {"nanometer", Says::Nanometre},
    {"nanometers", Says::Nanometre},
    {"nanometre", Says::Nanometre},
    {"nanometres", Says::Nanometre},
    {"um", Says::Micrometre},
    {"\xC2\xB5m", Says::Micrometre},
    {"\xCE\xBCm", Says::Micrometre},
    {"\xB5m", Says::Micrometre},
    {"micrometer", Says::Micrometre},
    {"micrometers", Says::Micrometre},
    {"micrometre", Says::Micrometre},
    {"micrometres", Says::Micrometre},
    {"micron", Says::Micrometre},
    {"microns", Says::Micrometre},
    {"wavenumber", Says::Wavenumber},
    {"wavenumbers", Says::Wavenumber},
    {"1/cm", Says::Wavenumber, true},
    {"cm-1", Says::Wavenumber, true},
    {"cm^-1", Says::Wavenumber, true},
    {"cm\xE2\x81\xBB\xC2\xB9", Says::Wavenumber, true}, // cm with superscript minus and one
    // Frequencies, energies, shifts, Angstroms, detector pixels and times: numbers the program would
    // otherwise take for nm.
    {"hz", Says::OtherX},
    {"khz", Says::OtherX},
    {"mhz", Says::OtherX},
    {"ghz", Says::OtherX},
    {"thz", Says::OtherX},
    {"ev", Says::OtherX},
    {"mev", Says::OtherX},
    {"ppm", Says::OtherX},
    {"\xC3\x85", Says::OtherX},     // Angstrom sign as a Latin letter
    {"\xE2\x84\xAB", Says::OtherX}, // Angstrom sign U+212B
    {"angstrom", Says::OtherX},
    {"angstroms", Says::OtherX},
    {"pixel", Says::OtherX},
    {"pixels", Says::OtherX},
    {"s", Says::OtherX},
    {"min", Says::OtherX},
    // The names of other axes, which a column beside the wavelengths may hold.
    {"energy", Says::OtherXName},
    {"frequency", Says::OtherXName},

    {"a", Says::Absorbance},
    {"abs", Says::Absorbance},
    {"absorbance", Says::Absorbance},
    {"au", Says::Absorbance},
    {"od", Says::Absorbance},
    {"optical density", Says::Absorbance},
    {"t", Says::Transmittance},
    {"transmittance", Says::Transmittance},
    {"transmission", Says::Transmittance},
    {"%t", Says::PercentTransmittance},
    {"t%", Says::PercentTransmittance},
    {"%transmittance", Says::PercentTransmittance},
    {"transmittance%", Says::PercentTransmittance},
    {"%transmission", Says::PercentTransmittance},
    {"transmission%", Says::PercentTransmittance},
    {"percenttransmittance", Says::PercentTransmittance},
    {"percenttransmission", Says::PercentTransmittance},
    {"epsilon", Says::Epsilon},
    {"\xCE\xB5", Says::Epsilon},
    {"molar absorptivity", Says::Epsilon},
    {"molarabsorptivity", Says::Epsilon},
    {"molar absorption coefficient", Says::Epsilon},
    {"molarabsorptioncoefficient", Says::Epsilon},
    {"molar extinction coefficient", Says::Epsilon},
    {"molarextinctioncoefficient", Says::Epsilon},
    {"extinction coefficient", Says::Epsilon},
    {"logepsilon", Says::LogEpsilon},
    {"log10epsilon", Says::LogEpsilon},
    {"lgepsilon", Says::LogEpsilon},
    {"logarithmepsilon", Says::LogEpsilon},
    {"log\xCE\xB5", Says::LogEpsilon},
    {"log10\xCE\xB5", Says::LogEpsilon},
    {"lg\xCE\xB5", Says::LogEpsilon},
    {"logmolarabsorptivity", Says::LogEpsilon},
    {"log10molarabsorptivity", Says::LogEpsilon},
    {"%", Says::Percent},
    {"percent", Says::Percent},
    {"log", Says::Logarithm},
    {"log10", Says::Logarithm},
    {"lg", Says::Logarithm},
    {"logarithm", Says::Logarithm},
    // Arbitrary units, detector readings, reflectance, absorptance (1 - T) and milli-absorbance (an
    // absorbance x 1000, so never an absorbance).
    {"a.u", Says::OtherY},
    {"arb", Says::OtherY},
    {"arb units", Says::OtherY},
    {"arbitrary", Says::OtherY},
    {"arbitrary units", Says::OtherY},
    {"counts", Says::OtherY},
    {"count", Says::OtherY},
    {"cps", Says::OtherY},
    {"reflectance", Says::OtherY},
    {"%r", Says::OtherY},
    {"r%", Says::OtherY},
    {"absorptance", Says::OtherY},
    {"mau", Says::OtherY},
    {"ma", Says::OtherY},
    {"mod", Says::OtherY},
    {"mabs", Says::OtherY},
    {"mdeg", Says::OtherY},
    // A detector's signal: its current, or an intensity of no stated kind.
    {"intensity", Says::OtherYName},
    {"current", Says::OtherYName},
    {"ua", Says::OtherY},
    {"\xC2\xB5"
     "a",
     Says::OtherY},
    {"\xCE\xBC"
     "a",
     Says::OtherY},
    {"na", Says::OtherY},
    {"pa", Says::OtherY},
    {"amps", Says::OtherY},
    {"ampere", Says::OtherY},
    {"amperes", Says::OtherY},
    {"delta", Says::Altered},
    {"difference", Says::Altered},
    {"derivative", Says::Altered},
    {"\xCE\x94", Says::Altered, true}, // capital delta: "ΔA"
    {"\xCE\xB4", Says::Altered, true}, // small delta

    // Amounts of photons, with their prefixes: mol, einstein (E), photons, quanta.
    {"mol", Says::Photons},
    {"mmol", Says::Photons},
    {"umol", Says::Photons},
    {"\xC2\xB5mol", Says::Photons},
    {"\xCE\xBCmol", Says::Photons},
    {"nmol", Says::Photons},
    {"einstein", Says::Photons},
    {"einsteins", Says::Photons},
    {"ue", Says::Photons},
    {"\xC2\xB5"
     "e",
     Says::Photons},
    {"\xCE\xBC"
     "e",
     Says::Photons},
    {"photon", Says::Photons},
    {"photons", Says::Photons},
    {"quanta", Says::Photons},
    {"quantum", Says::Photons},
    // Power, and energy per time the source was measured over.
    {"w", Says::Power},
    {"kw", Says::Power},
    {"mw", Says::Power},
    {"uw", Says::Power},
    {"\xC2\xB5w", Says::Power},
    {"\xCE\xBCw", Says::Power},
    {"nw", Says::Power},
    {"watt", Says::Power},
    {"watts", Says::Power},
    {"j", Says::Power},
    {"mj", Says::Power},
    {"uj", Says::Power},
    {"\xC2\xB5j", Says::Power},
    {"\xCE\xBCj", Says::Power},
};

bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
           c == '.' || u >= 0x80;
}

// One word of a text: lower case, and where it is written ("a.u." for the word "a.u").
struct Word {
    std::string lower;
    std::size_t begin;
    std::size_t end;
};

std::vector<Word> WordsOf(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsWordByte(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordByte(text[end])) {
            ++end;
        }
        std::size_t first = i;
        std::size_t last = end;
        while (first < last && text[first] == '.') {
            ++first;
        }
        while (last > first && text[last - 1] == '.') {
            --last;
        }
        // The mark a spreadsheet or a data-frame library gives a repeated title, "transmittance.2", is no
        // part of the word: a run of letters, a dot and digits is the letters.
        const std::size_t dot = text.substr(first, last - first).rfind('.');
        if (dot != std::string_view::npos && dot > 0 && first + dot + 1 < last) {
            const std::string_view head = text.substr(first, dot);
            const std::string_view tail = text.substr(first + dot + 1, last - first - dot - 1);
            const bool digits = tail.find_first_not_of("0123456789") == std::string_view::npos;
            const char before = head.back();
            if (digits && ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z'))) {
                last = first + dot;
            }
        }
        if (first < last) {
            words.push_back({AsciiLower(text.substr(first, last - first)), first, end});
        }
        i = end;
    }
    return words;
}

// How many words of `spelling` stand at words[at...], or 0 when they do not.
std::size_t MatchAt(std::string_view spelling, const std::vector<Word>& words, std::size_t at) {
    std::size_t count = 0;
    while (true) {
        const std::size_t blank = spelling.find(' ');
        if (at + count >= words.size() || words[at + count].lower != spelling.substr(0, blank)) {
            return 0;
        }
        ++count;
        if (blank == std::string_view::npos) {
            return count;
        }
        spelling.remove_prefix(blank + 1);
    }
}

// What a text says for one question: the first unit it names, the first unit it names that the program
// cannot read (where it is written), and the words that change a unit.
struct Reading {
    std::optional<Says> unit;
    std::string_view other;
    std::string_view otherName; // stands for `other` where the text writes no unit
    bool percent = false;
    bool logarithm = false;
    bool altered = false;
    bool photons = false;
    bool power = false;
};

Reading Read(std::string_view text, Axis axis) {
    Reading reading;
    const auto note = [&](Says says, std::string_view written) {
        switch (says) {
        case Says::OtherX:
        case Says::OtherY:
            reading.other = reading.other.empty() ? written : reading.other;
            break;
        case Says::OtherXName:
        case Says::OtherYName:
            reading.otherName = reading.otherName.empty() ? written : reading.otherName;
            break;
        case Says::Percent:
            reading.percent = true;
            break;
        case Says::Logarithm:
            reading.logarithm = true;
            break;
        case Says::Altered:
            reading.altered = true;
            break;
        case Says::Photons:
            reading.photons = true;
            break;
        case Says::Power:
            reading.power = true;
            break;
        default:
            reading.unit = reading.unit ? reading.unit : says;
        }
    };
    const std::string compact = WithoutBlanks(AsciiLower(text));
    for (const Spelling& spelling : Spellings) {
        if (spelling.inside && AxisOf(spelling.says) == axis &&
            compact.find(spelling.text) != std::string::npos) {
            note(spelling.says, text);
        }
    }
    const std::vector<Word> words = WordsOf(text);
    for (std::size_t i = 0; i < words.size();) {
        const Spelling* longest = nullptr;
        std::size_t length = 0;
        for (const Spelling& spelling : Spellings) {
            if (spelling.inside || AxisOf(spelling.says) != axis) {
                continue;
            }
            const std::size_t n = MatchAt(spelling.text, words, i);
            if (n > length) {
                longest = &spelling;
                length = n;
            }
        }
        if (longest == nullptr) {
            ++i;
            continue;
        }
        note(longest->says, text.substr(words[i].begin, words[i + length - 1].end - words[i].begin));
        i += length;
    }
    if (reading.other.empty() && !reading.unit) {
        reading.other = reading.otherName;
    }
    return reading;
}

std::optional<XUnit> XUnitOf(const Reading& reading) {
    if (!reading.other.empty() || !reading.unit) {
        return std::nullopt;
    }
    switch (*reading.unit) {
    case Says::Nanometre:
        return XUnit::Nanometre;
    case Says::Micrometre:
        return XUnit::Micrometre;
    default:
        return XUnit::Wavenumber;
    }
}

std::optional<YUnit> YUnitOf(const Reading& reading) {
    if (!reading.other.empty() || !reading.unit || reading.altered) {
        return std::nullopt;
    }
    switch (*reading.unit) {
    case Says::Epsilon:
        return reading.logarithm ? YUnit::LogEpsilon : YUnit::Epsilon;
    case Says::LogEpsilon:
        return YUnit::LogEpsilon;
    default:
        break;
    }
    if (reading.logarithm) {
        return std::nullopt;
    }
    switch (*reading.unit) {
    case Says::Absorbance:
        return YUnit::Absorbance;
    case Says::Transmittance:
        return reading.percent ? YUnit::PercentTransmittance : YUnit::Transmittance;
    default:
        return YUnit::PercentTransmittance;
    }
}

// The value of a label, without the key of a key-value line ("XUNITS,1/CM", "##XUNITS=1/CM") when it
// begins with one.
std::string_view LabelValue(std::string_view text, std::string_view key) {
    std::string_view value = TrimBlanks(text);
    std::string_view rest = value.substr(value.starts_with("##") ? 2 : 0);
    if (rest.size() > key.size() && AsciiLower(rest.substr(0, key.size())) == key) {
        const char delimiter = rest[key.size()];
        if (delimiter == '=' || delimiter == ',' || delimiter == ';' || delimiter == ':' ||
            IsBlank(delimiter)) {
            return TrimBlanks(rest.substr(key.size() + 1));
        }
    }
    return value;
}

template <class Unit>
StatedUnit<Unit> FromLabel(std::string_view text, std::string_view key, Axis axis, const char* where,
                           std::optional<Unit> (*unitOf)(const Reading&)) {
    const std::string_view value = LabelValue(text, key);
    return {std::string(value), unitOf(Read(value, axis)), where};
}

// A title: the unit it reads, the unit it cannot read as it is written, or the whole title when what it
// names is changed into something the program cannot read.
template <class Unit>
StatedUnit<Unit> FromHeader(std::string_view header, Axis axis,
                            std::optional<Unit> (*unitOf)(const Reading&)) {
    const Reading reading = Read(header, axis);
    StatedUnit<Unit> stated;
    if (!reading.other.empty()) {
        stated.text = reading.other;
    } else if (reading.unit || reading.altered) {
        stated.text = TrimBlanks(header);
        stated.unit = unitOf(reading);
    }
    return stated;
}

template <class Unit, std::size_t N>
std::optional<Unit> Find(const UnitWord<Unit> (&table)[N], std::string_view word) {
    for (const auto& entry : table) {
        if (entry.word == word) {
            return entry.unit;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsUnitText(std::string_view text) {
    // Words that a unit is built of besides the units themselves: lengths, areas, seconds, steradians and
    // the exponents that "cm-1" and "m^-2" come apart into.
    constexpr std::string_view dimensions[] = {"m", "m2", "cm", "cm2", "mm", "s", "sr", "1", "2"};
    const std::vector<Word> words = WordsOf(text);
    bool unit = false;
    for (const Word& word : words) {
        bool known = false;
        for (const Spelling& spelling : Spellings) {
            known = known || (!spelling.inside && spelling.text == word.lower);
        }
        unit = unit || known;
        for (const std::string_view dimension : dimensions) {
            known = known || word.lower == dimension;
        }
        if (!known) {
            return false;
        }
    }
    if (!unit) {
        // "1/cm" and "cm-1" come apart into dimensions only.
        const std::string compact = WithoutBlanks(AsciiLower(text));
        for (const Spelling& spelling : Spellings) {
            unit = unit || (spelling.inside && compact.find(spelling.text) != std::string::npos);
        }
    }
    return unit;
}

bool IsXUnitWord(std::string_view word) {
    for (const Spelling& spelling : Spellings) {
        if (spelling.says < Says::OtherX && spelling.text == word) {
            return true;
        }
    }
    return false;
}

std::optional<XUnit> XUnitFromName(std::string_view name) {
    return Find(XNames, name);
}

std::optional<YUnit> YUnitFromName(std::string_view name) {
    return Find(YNames, name);
}

std::string_view UnitName(XUnit unit) {
    for (const auto& entry : XNames) {
        if (entry.unit == unit) {
            return entry.word;
        }
    }
    return {};
}

std::string_view UnitName(YUnit unit) {
    for (const auto& entry : YNames) {
        if (entry.unit == unit) {
            return entry.word;
        }
    }
    return {};
}

StatedUnit<XUnit> XUnitFromLabel(std::string_view text) {
    return FromLabel<XUnit>(text, "xunits", Axis::X, "##XUNITS", XUnitOf);
}

StatedUnit<YUnit> YUnitFromLabel(std::string_view text) {
    return FromLabel<YUnit>(text, "yunits", Axis::Y, "##YUNITS", YUnitOf);
}

StatedUnit<XUnit> XUnitFromHeader(std::string_view header) {
    return FromHeader<XUnit>(header, Axis::X, XUnitOf);
}

StatedUnit<YUnit> YUnitFromHeader(std::string_view header) {
    return FromHeader<YUnit>(header, Axis::Y, YUnitOf);
}

std::optional<SourceQuantity> SourceQuantityFromUnit(std::string_view text) {
    const Reading reading = Read(text, Axis::Source);
    if (reading.photons == reading.power) {
        return std::nullopt;
    }
    return reading.photons ? SourceQuantity::PhotonFlux : SourceQuantity::Power;
}
