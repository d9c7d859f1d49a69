// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small JCAMP-DX writer for the tests and the benchmark: whole-number ordinates written as an
// (X++(Y..Y)) table in each of the forms the reader takes, so that what is read back can be compared with
// what was written.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace jcamptest {

enum class Form { Affn, Pac, Sqz, Dif, SqzDup, DifDup };

inline const char* FormName(Form form) {
    switch (form) {
    case Form::Affn:
        return "AFFN";
    case Form::Pac:
        return "PAC";
    case Form::Sqz:
        return "SQZ";
    case Form::Dif:
        return "DIF";
    case Form::SqzDup:
        return "SQZ+DUP";
    case Form::DifDup:
        return "DIF+DUP";
    }
    return "";
}

// The digits of |v| with the first one replaced by the character of `table` for it (table[0] for 0 or
// the digit 0, table[d] for the leading digit d).
inline std::string Pseudo(std::int64_t v, const char* positive, const char* negative) {
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string digits = std::to_string(magnitude);
    const int lead = digits[0] - '0';
    digits[0] = v < 0 ? negative[lead] : positive[lead];
    return digits;
}

inline std::string Sqz(std::int64_t v) {
    return Pseudo(v, "@ABCDEFGHI", "@abcdefghi");
}
inline std::string Dif(std::int64_t d) {
    return Pseudo(d, "%JKLMNOPQR", "%jklmnopqr");
}
// A repeat count, 2 or more.
inline std::string Dup(std::size_t n) {
    return Pseudo(static_cast<std::int64_t>(n), "?STUVWXYZs", "");
}

// The lines of an (X++(Y..Y)) table for ordinates `y` at abscissas firstX + i * step (whole numbers),
// `perLine` ordinates to a line at most. In the DIF forms each line after the first starts with its
// predecessor's last point as the check value, and a last line repeats the last point when `finalCheck`.
// Every line ends in CR LF.
inline std::string XyDataLines(const std::vector<std::int64_t>& y, std::int64_t firstX, std::int64_t step,
                               Form form, std::size_t perLine, bool finalCheck = true) {
    std::string out;
    const bool difference = form == Form::Dif || form == Form::DifDup;
    const bool repeat = form == Form::SqzDup || form == Form::DifDup;
    std::size_t i = 0;
    while (i < y.size()) {
        // In the DIF forms a line after the first starts at the point the previous line ended with.
        const std::size_t first = difference && i > 0 ? i - 1 : i;
        out += std::to_string(firstX + static_cast<std::int64_t>(first) * step);
        // A DIF line holds two values at least, so that it ends in DIF form and the next one starts with
        // its check value.
        std::size_t end = first + (difference && perLine < 2 ? 2 : perLine);
        if (end <= i) {
            end = i + 1;
        }
        if (end > y.size()) {
            end = y.size();
        }
        // The tokens of the line, then the runs of equal tokens folded into repeat counts.
        std::vector<std::string> tokens;
        for (std::size_t k = first; k < end; ++k) {
            switch (form) {
            case Form::Affn:
                tokens.push_back(" " + std::to_string(y[k]));
                break;
            case Form::Pac:
                tokens.push_back((y[k] < 0 ? "" : "+") + std::to_string(y[k]));
                break;
            case Form::Sqz:
            case Form::SqzDup:
                tokens.push_back(Sqz(y[k]));
                break;
            case Form::Dif:
            case Form::DifDup:
                tokens.push_back(k == first ? Sqz(y[k]) : Dif(y[k] - y[k - 1]));
                break;
            }
        }
        for (std::size_t t = 0; t < tokens.size();) {
            std::size_t run = 1;
            while (repeat && t + run < tokens.size() && tokens[t + run] == tokens[t]) {
                ++run;
            }
            out += tokens[t];
            if (run > 1) {
                out += Dup(run);
            }
            t += run;
        }
        out += "\r\n";
        i = end;
    }
    if (difference && finalCheck && y.size() >= 2) {
        out +=
            std::to_string(firstX + static_cast<std::int64_t>(y.size() - 1) * step) + Sqz(y.back()) + "\r\n";
    }
    return out;
}

// A whole JCAMP-DX file of one block holding the table, in nm and absorbance.
inline std::string XyDataFile(const std::vector<std::int64_t>& y, std::int64_t firstX, std::int64_t step,
                              Form form, std::size_t perLine, const std::string& yFactor,
                              long double xFactor = 1) {
    const std::int64_t lastX = firstX + static_cast<std::int64_t>(y.size() - 1) * step;
    // The header's x values are the table's times the factor.
    const auto x = [&](std::int64_t value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.12Lg", static_cast<long double>(value) * xFactor);
        return std::string(text);
    };
    const std::string factor = xFactor == 1 ? std::string() : "##XFACTOR=" + x(1) + "\r\n";
    return "##TITLE=" + std::string(FormName(form)) + "\r\n##JCAMP-DX=5.01\r\n##XUNITS=NANOMETERS\r\n" +
           "##YUNITS=ABSORBANCE\r\n" + factor + "##YFACTOR=" + yFactor + "\r\n##FIRSTX=" + x(firstX) +
           "\r\n##LASTX=" + x(lastX) + "\r\n##DELTAX=" + x(step) + "\r\n##NPOINTS=" + std::to_string(y.size()) +
           "\r\n##XYDATA=(X++(Y..Y))\r\n" + XyDataLines(y, firstX, step, form, perLine) + "##END=\r\n";
}

} // namespace jcamptest
