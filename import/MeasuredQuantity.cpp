// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MeasuredQuantity.h"

#include "import/InstrumentText.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

struct Suffix {
    std::string_view lower;
    MeasuredKind kind;
};

// The suffixes instrument programs give their own exports: the long forms of the spectrometer programs
// that name a file after its processing ("leaf.Master.Reflection"), the mode files of the programs that
// save one three-letter extension per mode (.ABS, .TRM, .IRR, .SSM), and the text conversions that give
// each mode its own (.TAT, .TTT, .TIT, .TRT). Nothing common to text files is here: such a file says
// nothing by its name.
constexpr Suffix Suffixes[] = {
    {"absorbance", MeasuredKind::Absorbance},
    {"abs", MeasuredKind::Absorbance},
    {"tat", MeasuredKind::Absorbance},
    {"transmission", MeasuredKind::Transmittance},
    {"trm", MeasuredKind::Transmittance},
    {"ttt", MeasuredKind::Transmittance},
    {"reflection", MeasuredKind::Reflectance},
    {"reflectance", MeasuredKind::Reflectance},
    {"irradiance", MeasuredKind::Irradiance},
    {"absoluteirradiance", MeasuredKind::Irradiance},
    {"irr", MeasuredKind::Irradiance},
    {"tit", MeasuredKind::Irradiance},
    {"ssirrad", MeasuredKind::Irradiance},
    {"ovirrad", MeasuredKind::Irradiance},
    {"scope", MeasuredKind::Counts},
    {"ssm", MeasuredKind::Counts},
    {"trt", MeasuredKind::Counts},
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of a text in lower case, joined by one blank: "Mode/Unit-->" -> "mode unit".
std::string KeyText(std::string_view text) {
    std::string joined;
    for (const std::string& word : LowerWords(text)) {
        joined += joined.empty() ? "" : " ";
        joined += word;
    }
    return joined;
}

// Keys whose value says what was measured, as KeyText gives them.
constexpr std::string_view MeasurementKeys[] = {
    "measurement",   "measurement type", "measurement mode", "measuring mode",
    "mode",          "mode unit",        "scan mode",        "data mode",
    "view mode",     "y mode",           "technique",        "type",
    "scan type",     "data type",        "datatype",         "spectrum type",
    "spectral type", "acquisition mode", "y axis",           "yaxis",
    "ordinate",      "quantity",         "processing",
};

struct KindWord {
    std::string_view word;
    MeasuredKind kind;
};

// The words of a value that name what was measured. Counts is named by the words of a detector's raw
// reading, which a file of any other kind may also use for its y axis.
constexpr KindWord KindWords[] = {
    {"absorbance", MeasuredKind::Absorbance},
    {"abs", MeasuredKind::Absorbance},
    {"absorption", MeasuredKind::Absorbance},
    {"od", MeasuredKind::Absorbance},
    {"transmittance", MeasuredKind::Transmittance},
    {"transmission", MeasuredKind::Transmittance},
    {"reflectance", MeasuredKind::Reflectance},
    {"reflection", MeasuredKind::Reflectance},
    {"reflectivity", MeasuredKind::Reflectance},
    {"raman", MeasuredKind::Raman},
    {"fluorescence", MeasuredKind::Fluorescence},
    {"photoluminescence", MeasuredKind::Fluorescence},
    {"luminescence", MeasuredKind::Fluorescence},
    {"phosphorescence", MeasuredKind::Fluorescence},
    {"emission", MeasuredKind::Fluorescence},
    {"excitation", MeasuredKind::Fluorescence},
    {"irradiance", MeasuredKind::Irradiance},
    {"absoluteirradiance", MeasuredKind::Irradiance},
    {"radiance", MeasuredKind::Irradiance},
    {"scope", MeasuredKind::Counts},
    {"counts", MeasuredKind::Counts},
    {"count", MeasuredKind::Counts},
    {"raw", MeasuredKind::Counts},
};

MeasuredKind KindOfWord(std::string_view word) {
    for (const KindWord& entry : KindWords) {
        if (entry.word == word) {
            return entry.kind;
        }
    }
    return MeasuredKind::None;
}

// The one kind a text names, Counts only when it names no other; None when it names none or two.
MeasuredKind KindNamed(std::string_view text) {
    const std::string compact = WithoutBlanks(AsciiLower(text));
    if (compact == "%t" || compact == "t%") {
        return MeasuredKind::Transmittance;
    }
    if (compact == "%r" || compact == "r%") {
        return MeasuredKind::Reflectance;
    }
    MeasuredKind named = MeasuredKind::None;
    bool counts = false;
    for (const std::string& word : LowerWords(text)) {
        const MeasuredKind kind = KindOfWord(word);
        if (kind == MeasuredKind::Counts) {
            counts = true;
        } else if (kind != MeasuredKind::None) {
            if (named != MeasuredKind::None && named != kind) {
                return MeasuredKind::None;
            }
            named = kind;
        }
    }
    return named == MeasuredKind::None && counts ? MeasuredKind::Counts : named;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The words that may stand beside a laser or an excitation in a key that names its wavelength.
bool IsWavelengthWord(std::string_view word) {
    return IsOneOf(word, {"wavelength", "wl", "line", "lambda", "\xCE\xBB", "nm", "start", "end", "fixed"});
}

// A key that names a laser or its line: "Laser", "Laser wavelength (nm)", "Excitation laser".
bool IsLaserKey(const std::vector<std::string>& words) {
    bool laser = false;
    for (const std::string& word : words) {
        if (word == "laser") {
            laser = true;
        } else if (!IsWavelengthWord(word) && !IsOneOf(word, {"excitation", "raman"})) {
            return false;
        }
    }
    return laser;
}

// A key that names the excitation or the emission wavelength of a fluorimeter: "Excitation", "Ex
// wavelength", "EX WL", "EM Start WL", "Emission".
bool IsExcitationKey(const std::vector<std::string>& words) {
    if (words.empty() || !IsOneOf(words.front(), {"excitation", "ex", "exc", "emission", "em"})) {
        return false;
    }
    return std::all_of(words.begin() + 1, words.end(),
                       [](const std::string& w) { return IsWavelengthWord(w); });
}

// A laser or excitation line lies between the deep ultraviolet and the near infrared; a number outside
// these bounds (0 in an unset field, a channel's index, a wavenumber) is not one, in nm.
constexpr unsigned long LowestLineNm = 100;
constexpr unsigned long HighestLineNm = 2500;

// Whether a value gives a wavelength: its first number that is followed by "nm" or by no unit at all
// (a power "100 mW" is passed over), within the bounds above. Only the whole part is read.
//   "532nm_Edge" -> true   "785.0" -> true   "2 mW, 785 nm" -> true   "0.0" -> false   "HeNe" -> false
bool GivesWavelength(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        if (!IsDigit(value[i]) || (i > 0 && (IsDigit(value[i - 1]) || value[i - 1] == '.'))) {
            ++i;
            continue;
        }
        unsigned long whole = 0;
        while (i < value.size() && IsDigit(value[i])) {
            whole = std::min(whole * 10 + static_cast<unsigned long>(value[i] - '0'), HighestLineNm + 1);
            ++i;
        }
        if (i + 1 < value.size() && value[i] == '.' && IsDigit(value[i + 1])) {
            ++i;
            while (i < value.size() && IsDigit(value[i])) {
                ++i;
            }
        }
        std::size_t unit = i;
        while (unit < value.size() && IsBlank(value[unit])) {
            ++unit;
        }
        const bool nm = AsciiLower(value.substr(unit, 2)) == "nm" &&
                        (unit + 2 == value.size() || !IsLetter(value[unit + 2]));
        if (nm || unit == value.size() || !IsLetter(value[unit])) {
            return whole >= LowestLineNm && whole <= HighestLineNm;
        }
        i = unit;
    }
    return false;
}

bool IsSpectrumWord(std::string_view word) {
    return IsOneOf(word, {"spectrum", "spectra", "scan"});
}

// The kind a title says its spectrum is: Raman or fluorescence only, and only when the title is made of
// the kind's words and "spectrum" ("Fluorescence emission spectrum") or holds the kind's word right before
// "spectrum", "spectra" or "scan" ("Rhodamine 6G emission spectrum"), and names no other kind.
MeasuredKind KindOfTitle(std::string_view title) {
    const std::vector<std::string> words = LowerWords(title);
    MeasuredKind named = MeasuredKind::None;
    bool onlyKindWords = true;
    bool beforeSpectrum = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const MeasuredKind kind = KindOfWord(words[i]);
        if (kind == MeasuredKind::Counts) {
            continue; // "Raw fluorescence counts": the counts of a spectrum of any kind
        }
        if (kind != MeasuredKind::None) {
            if (named != MeasuredKind::None && named != kind) {
                return MeasuredKind::None;
            }
            named = kind;
            beforeSpectrum = beforeSpectrum || (i + 1 < words.size() && IsSpectrumWord(words[i + 1]));
        } else if (!IsSpectrumWord(words[i])) {
            onlyKindWords = false;
        }
    }
    if (named != MeasuredKind::Raman && named != MeasuredKind::Fluorescence) {
        return MeasuredKind::None;
    }
    return onlyKindWords || beforeSpectrum ? named : MeasuredKind::None;
}

bool SaysRamanShift(std::string_view line) {
    const std::vector<std::string> words = LowerWords(line);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "raman" && words[i + 1] == "shift") {
            return true;
        }
    }
    return std::find(words.begin(), words.end(), "ramanshift") != words.end();
}

// The delimiters of the cells that may trail a line of a delimited text.
bool IsCellEnd(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

std::string_view WithoutTrailingCells(std::string_view text) {
    while (!text.empty() && IsCellEnd(text.back())) {
        text.remove_suffix(1);
    }
    return TrimBlanks(text);
}

std::string_view WithoutQuotes(std::string_view text) {
    text = TrimBlanks(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = TrimBlanks(text.substr(1, text.size() - 2));
    }
    return text;
}

// A line without its comment sign ("#", "##", "//", ";") and the empty cells after it.
std::string_view LineText(std::string_view line) {
    std::string_view text = TrimBlanks(line);
    if (text.starts_with("//")) {
        text.remove_prefix(2);
    } else if (text.starts_with(";")) {
        text.remove_prefix(1);
    } else {
        while (text.starts_with("#")) {
            text.remove_prefix(1);
        }
    }
    return WithoutTrailingCells(text);
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// The key and value of a line; both empty when the line is none ("Fluorescence spectrum,,").
KeyValue SplitKeyValue(std::string_view text) {
    const std::size_t sign = text.find_first_of(":=,;\t");
    if (sign == std::string_view::npos) {
        return {};
    }
    const std::string_view key = WithoutQuotes(text.substr(0, sign));
    const std::string_view value = WithoutQuotes(WithoutTrailingCells(text.substr(sign + 1)));
    if (key.empty() || value.empty()) {
        return {};
    }
    return {key, value};
}

// How strongly a line says what was measured, strongest first; the order of QuantityFromHeaderLines.
enum class Strength { MeasurementKey, RamanOrFluorescence, RawCounts, None };

struct Evidence {
    MeasuredKind kind = MeasuredKind::None;
    Strength strength = Strength::None;
};

Evidence EvidenceOf(std::string_view line) {
    const std::string_view text = LineText(line);
    if (SaysRamanShift(text)) {
        return {MeasuredKind::Raman, Strength::RamanOrFluorescence};
    }
    const KeyValue pair = SplitKeyValue(text);
    if (pair.key.empty()) {
        const MeasuredKind kind = KindOfTitle(text);
        return {kind, kind == MeasuredKind::None ? Strength::None : Strength::RamanOrFluorescence};
    }
    const std::string key = KeyText(pair.key);
    if (std::find(std::begin(MeasurementKeys), std::end(MeasurementKeys), key) != std::end(MeasurementKeys)) {
        const MeasuredKind kind = KindNamed(pair.value);
        if (kind != MeasuredKind::None) {
            return {kind, kind == MeasuredKind::Counts ? Strength::RawCounts : Strength::MeasurementKey};
        }
        return {};
    }
    if (key == "title") {
        const MeasuredKind kind = KindOfTitle(pair.value);
        return {kind, kind == MeasuredKind::None ? Strength::None : Strength::RamanOrFluorescence};
    }
    const std::vector<std::string> keyWords = LowerWords(pair.key);
    if (IsLaserKey(keyWords) && GivesWavelength(pair.value)) {
        return {MeasuredKind::Raman, Strength::RamanOrFluorescence};
    }
    if (IsExcitationKey(keyWords) && GivesWavelength(pair.value)) {
        return {MeasuredKind::Fluorescence, Strength::RamanOrFluorescence};
    }
    return {};
}

struct Refusal {
    MeasuredKind kind;
    std::string_view what;
    bool byAbsorbance;
    bool byLightSource;
};

// What each kind is called in a refusal, and which import refuses it.
constexpr Refusal Refusals[] = {
    {MeasuredKind::Absorbance, "an absorbance spectrum", false, false},
    {MeasuredKind::Transmittance, "a transmittance spectrum", false, false},
    {MeasuredKind::Reflectance, "a reflectance spectrum", true, true},
    {MeasuredKind::Raman, "a Raman spectrum", true, true},
    {MeasuredKind::Fluorescence, "fluorescence or emission counts", true, false},
    {MeasuredKind::Irradiance, "an irradiance spectrum", true, false},
    {MeasuredKind::Counts, "a detector's raw counts", true, false},
};

const Refusal* RefusalOf(MeasuredKind kind) {
    for (const Refusal& refusal : Refusals) {
        if (refusal.kind == kind) {
            return &refusal;
        }
    }
    return nullptr;
}

} // namespace

MeasuredQuantity QuantityFromFileName(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    const std::string extension = AsciiLower(base.substr(dot + 1));
    for (const Suffix& suffix : Suffixes) {
        if (suffix.lower == extension) {
            return {suffix.kind, std::string(base.substr(dot)), 0};
        }
    }
    return {};
}

MeasuredQuantity QuantityFromHeaderLines(const std::vector<std::string_view>& lines,
                                         std::uint32_t firstLineNumber) {
    MeasuredQuantity found;
    Strength strength = Strength::None;
    for (std::size_t i = 0; i < lines.size() && strength != Strength::MeasurementKey; ++i) {
        const Evidence evidence = EvidenceOf(lines[i]);
        if (evidence.strength < strength) {
            found = {evidence.kind, std::string(WithoutTrailingCells(lines[i])),
                     firstLineNumber + static_cast<std::uint32_t>(i)};
            strength = evidence.strength;
        }
    }
    return found;
}

bool Refuses(ImportTarget target, MeasuredKind kind) {
    const Refusal* refusal = RefusalOf(kind);
    if (refusal == nullptr) {
        return false;
    }
    return target == ImportTarget::AbsorbanceSpectrum ? refusal->byAbsorbance : refusal->byLightSource;
}

std::string RefusalPhrase(const MeasuredQuantity& quantity, ImportTarget target) {
    const Refusal* refusal = RefusalOf(quantity.kind);
    if (refusal == nullptr) {
        return {};
    }
    std::string phrase(refusal->what);
    if (!quantity.evidence.empty()) {
        phrase += " (" + quantity.evidence + ")";
    }
    phrase += target == ImportTarget::AbsorbanceSpectrum ? ", not an absorbance spectrum"
                                                         : ", not a light source's spectrum";
    return phrase;
}
