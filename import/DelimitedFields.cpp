// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedFields.h"

void SplitFields(std::string_view line, Delimiter delimiter, std::vector<Field>& fields) {
    fields.clear();
    const std::size_t n = line.size();
    std::size_t p = 0;
    // A quoted field from the quote at p: its text up to the closing quote; p is left after that quote.
    const auto quoted = [&] {
        const std::size_t start = ++p;
        while (p < n) {
            if (line[p] == '"') {
                if (p + 1 < n && line[p + 1] == '"') {
                    p += 2;
                    continue;
                }
                fields.push_back({line.substr(start, p - start), true});
                ++p;
                return;
            }
            ++p;
        }
        fields.push_back({line.substr(start), true});
    };
    if (delimiter == Delimiter::Blanks) {
        while (true) {
            while (p < n && IsBlank(line[p])) {
                ++p;
            }
            if (p == n) {
                return;
            }
            if (line[p] == '"') {
                quoted();
                while (p < n && !IsBlank(line[p])) {
                    ++p;
                }
            } else {
                const std::size_t start = p;
                while (p < n && !IsBlank(line[p])) {
                    ++p;
                }
                fields.push_back({line.substr(start, p - start), false});
            }
        }
    }
    if (TrimBlanks(line).empty()) {
        return;
    }
    const char mark = delimiter == Delimiter::Tab ? '\t' : delimiter == Delimiter::Semicolon ? ';' : ',';
    while (true) {
        while (p < n && line[p] == ' ') {
            ++p;
        }
        if (p < n && line[p] == '"') {
            quoted();
            while (p < n && line[p] != mark) {
                ++p;
            }
        } else {
            const std::size_t start = p;
            while (p < n && line[p] != mark) {
                ++p;
            }
            fields.push_back({TrimBlanks(line.substr(start, p - start)), false});
        }
        if (p == n) {
            return;
        }
        ++p;
    }
}

std::string FieldText(const Field& field) {
    std::string text(field.quoted ? field.text : TrimBlanks(field.text));
    if (field.quoted) {
        for (std::size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1)) {
            text.erase(at, 1);
        }
    }
    return text;
}

std::size_t DataCellCount(const std::vector<Field>& fields, char decimalMark, std::vector<FieldNumber>& kinds,
                          std::vector<Real>& values) {
    if (fields.size() < 2) {
        return 0;
    }
    kinds.resize(fields.size());
    values.resize(fields.size());
    bool anyNumber = false;
    std::size_t count = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        kinds[i] = ReadFieldNumber(fields[i].text, decimalMark, values[i]);
        switch (kinds[i]) {
        case FieldNumber::Number:
        case FieldNumber::OutOfRange:
            anyNumber = true;
            count = i + 1;
            break;
        case FieldNumber::Empty:
            break;
        case FieldNumber::NotANumber:
            if (!IsMissingValue(fields[i].text)) {
                return 0;
            }
            count = i + 1;
            break;
        }
    }
    return anyNumber ? count : 0;
}

std::string DelimiterName(Delimiter delimiter) {
    switch (delimiter) {
    case Delimiter::Tab:
        return "TAB";
    case Delimiter::Semicolon:
        return "\";\"";
    case Delimiter::Comma:
        return "\",\"";
    case Delimiter::Blanks:
        break;
    }
    return "blanks";
}
