// Provisional version, replaced by the exact implementation.
#include "analysis/NumberText.h"

#include "analysis/Errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
char decimalMark = '.';
}

char DecimalMark() { return decimalMark; }
void SetDecimalMark(char mark) { decimalMark = mark; }
char DecimalMarkFromEnvironment() { return '.'; }

int NumberToText(Real value, char* out) {
    if (std::isnan(value)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        if (value < 0) {
            std::memcpy(out, "-INF", 4);
            return 4;
        }
        std::memcpy(out, "INF", 3);
        return 3;
    }
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.15LG", value);
    for (int i = 0; i < n; ++i) {
        out[i] = buf[i] == '.' ? decimalMark : buf[i];
    }
    return n;
}

std::string NumberToText(Real value) {
    char buf[MaxNumberTextLength + 8];
    return std::string(buf, static_cast<std::size_t>(NumberToText(value, buf)));
}

Real TextToNumber(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    const Real v = std::strtold(s.c_str(), &end);
    if (s.empty() || *end != '\0') {
        throw ConversionError(text);
    }
    return v;
}

std::int64_t RoundToInteger(Real value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0L) {
        throw InvalidOperationError();
    }
    return std::llrint(value);
}

std::string ApplicationTitleFromPath(std::string_view executablePath) {
    auto slash = executablePath.find_last_of('/');
    std::string name(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') {
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
        }
    }
    return name;
}
