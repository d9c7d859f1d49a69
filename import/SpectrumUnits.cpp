// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SpectrumUnits.h"

#include "import/InstrumentText.h"

#include <array>
#include <string>
#include <utility>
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

// Labels, as Normalised() leaves them.
constexpr UnitWord<XUnit> XLabels[] = {
    {"NM", XUnit::Nanometre},          {"NANOMETERS", XUnit::Nanometre},   {"NANOMETER", XUnit::Nanometre},
    {"NANOMETRES", XUnit::Nanometre},  {"NANOMETRE", XUnit::Nanometre},    {"UM", XUnit::Micrometre},
    {"\xC2\xB5M", XUnit::Micrometre},  {"\xCE\xBCM", XUnit::Micrometre},   {"MICROMETERS", XUnit::Micrometre},
    {"MICROMETER", XUnit::Micrometre}, {"MICROMETRES", XUnit::Micrometre}, {"MICROMETRE", XUnit::Micrometre},
    {"MICRONS", XUnit::Micrometre},    {"MICRON", XUnit::Micrometre},      {"WAVENUMBERS", XUnit::Wavenumber},
    {"WAVENUMBER", XUnit::Wavenumber},
};
constexpr UnitWord<YUnit> YLabels[] = {
    {"ABSORBANCE", YUnit::Absorbance},
    {"ABS", YUnit::Absorbance},
    {"TRANSMITTANCE", YUnit::Transmittance},
    {"TRANSMISSION", YUnit::Transmittance},
    {"T", YUnit::Transmittance},
    {"%T", YUnit::PercentTransmittance},
    {"T%", YUnit::PercentTransmittance},
    {"%TRANSMITTANCE", YUnit::PercentTransmittance},
    {"TRANSMITTANCE%", YUnit::PercentTransmittance},
    {"%TRANSMISSION", YUnit::PercentTransmittance},
    {"PERCENTTRANSMITTANCE", YUnit::PercentTransmittance},
    {"PERCENTTRANSMISSION", YUnit::PercentTransmittance},
    {"EPSILON", YUnit::Epsilon},
    {"\xCE\xB5", YUnit::Epsilon},
    {"MOLARABSORPTIVITY", YUnit::Epsilon},
    {"MOLARABSORPTIONCOEFFICIENT", YUnit::Epsilon},
    {"MOLAREXTINCTIONCOEFFICIENT", YUnit::Epsilon},
    {"LOGEPSILON", YUnit::LogEpsilon},
    {"LOG10EPSILON", YUnit::LogEpsilon},
    {"LGEPSILON", YUnit::LogEpsilon},
    {"LOGARITHMEPSILON", YUnit::LogEpsilon},
    {"LOG\xCE\xB5", YUnit::LogEpsilon},
    {"LOGMOLARABSORPTIVITY", YUnit::LogEpsilon},
    {"LOG10MOLARABSORPTIVITY", YUnit::LogEpsilon},
};

// Header words, lower case.
constexpr UnitWord<XUnit> XWords[] = {
    {"nm", XUnit::Nanometre},           {"nanometer", XUnit::Nanometre},    {"nanometers", XUnit::Nanometre},
    {"nanometre", XUnit::Nanometre},    {"nanometres", XUnit::Nanometre},   {"um", XUnit::Micrometre},
    {"\xC2\xB5m", XUnit::Micrometre},   {"\xCE\xBCm", XUnit::Micrometre},   {"\xB5m", XUnit::Micrometre},
    {"micrometer", XUnit::Micrometre},  {"micrometers", XUnit::Micrometre}, {"micrometre", XUnit::Micrometre},
    {"micrometres", XUnit::Micrometre}, {"micron", XUnit::Micrometre},      {"microns", XUnit::Micrometre},
    {"wavenumber", XUnit::Wavenumber},  {"wavenumbers", XUnit::Wavenumber},
};
// Units of headers that the program cannot read: named in an error rather than passed over.
constexpr std::string_view ForeignXWords[] = {"hz", "khz", "mhz", "ghz", "thz", "ev", "ppm"};
constexpr std::string_view ForeignYWords[] = {"a.u", "au",  "arb",         "arbitrary", "counts",
                                              "cps", "mau", "reflectance", "%r"};

// Upper case (ASCII letters), keeping letters, digits, "%", "/", "-", "^" and every non-ASCII byte: the
// blanks, brackets and dots of a label say nothing about the unit.
std::string Normalised(std::string_view text) {
    std::string key;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c >= 'a' && c <= 'z') {
            key += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '/' || c == '-' ||
                   c == '^' || u >= 0x80) {
            key += c;
        }
    }
    return key;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The words of a header as written: runs of letters, digits, "%", "." and non-ASCII bytes, without the
// dots at their ends ("a.u." -> "a.u").
std::vector<std::string> HeaderWords(std::string_view header) {
    std::vector<std::string> words;
    std::string word;
    const auto finish = [&] {
        while (!word.empty() && word.back() == '.') {
            word.pop_back();
        }
        std::size_t start = 0;
        while (start < word.size() && word[start] == '.') {
            ++start;
        }
        if (start < word.size()) {
            words.push_back(word.substr(start));
        }
        word.clear();
    };
    for (const char c : header) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
            c == '.' || u >= 0x80) {
            word += c;
        } else {
            finish();
        }
    }
    finish();
    return words;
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

template <std::size_t N> bool IsOneOf(const std::string_view (&table)[N], std::string_view word) {
    for (const auto entry : table) {
        if (entry == word) {
            return true;
        }
    }
    return false;
}

} // namespace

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
    StatedUnit<XUnit> stated{std::string(TrimBlanks(text)), std::nullopt, "##XUNITS"};
    const std::string key = Normalised(text);
    stated.unit = Find(XLabels, key);
    if (!stated.unit && (Contains(key, "1/CM") || Contains(key, "CM-1") || Contains(key, "CM^-1"))) {
        stated.unit = XUnit::Wavenumber;
    }
    return stated;
}

StatedUnit<YUnit> YUnitFromLabel(std::string_view text) {
    return {std::string(TrimBlanks(text)), Find(YLabels, Normalised(text)), "##YUNITS"};
}

StatedUnit<XUnit> XUnitFromHeader(std::string_view header) {
    StatedUnit<XUnit> stated;
    const std::string compact = WithoutBlanks(Lower(header));
    if (Contains(compact, "1/cm") || Contains(compact, "cm-1") || Contains(compact, "cm^-1") ||
        Contains(compact, "cm\xE2\x81\xBB\xC2\xB9")) {
        return {std::string(TrimBlanks(header)), XUnit::Wavenumber, {}};
    }
    for (const std::string& written : HeaderWords(header)) {
        const std::string word = Lower(written);
        if (const auto unit = Find(XWords, word)) {
            return {std::string(TrimBlanks(header)), unit, {}};
        }
        if (stated.text.empty() && IsOneOf(ForeignXWords, word)) {
            stated.text = written;
        }
    }
    return stated;
}

StatedUnit<YUnit> YUnitFromHeader(std::string_view header) {
    const std::vector<std::string> written = HeaderWords(header);
    std::vector<std::string> words;
    words.reserve(written.size());
    for (const std::string& word : written) {
        words.push_back(Lower(word));
    }
    bool percent = false;
    bool logarithm = false;
    for (const std::string& word : words) {
        percent = percent || word == "%";
        logarithm = logarithm || word == "log" || word == "lg" || word == "log10";
    }
    StatedUnit<YUnit> stated;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::optional<YUnit> unit;
        if (word == "abs" || word == "absorbance") {
            unit = YUnit::Absorbance;
        } else if (word == "%t" || word == "t%" || word == "%transmittance" || word == "%transmission") {
            unit = YUnit::PercentTransmittance;
        } else if (word == "t" || word == "transmittance" || word == "transmission") {
            unit = percent ? YUnit::PercentTransmittance : YUnit::Transmittance;
        } else if (word == "epsilon" || word == "\xCE\xB5") {
            unit = logarithm ? YUnit::LogEpsilon : YUnit::Epsilon;
        }
        if (unit) {
            return {std::string(TrimBlanks(header)), unit, {}};
        }
        if (stated.text.empty() && IsOneOf(ForeignYWords, word)) {
            stated.text = word == "a.u" ? written[i] + "." : written[i];
        }
    }
    return stated;
}
