// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedFields.h"

Field FieldCursor::Quoted() {
    const std::size_t n = line.size();
    const std::size_t start = ++pos;
    while (pos < n) {
        if (line[pos] == '"') {
            if (pos + 1 < n && line[pos + 1] == '"') {
                pos += 2;
                continue;
            }
            return {line.substr(start, pos++ - start), true};
        }
        ++pos;
    }
    return {line.substr(start), true};
}

bool FieldCursor::NextBetweenBlanks(Field& field) {
    const std::size_t n = line.size();
    while (pos < n && IsBlank(line[pos])) {
        ++pos;
    }
    if (pos == n) {
        done = true;
        return false;
    }
    if (line[pos] == '"') {
        field = Quoted();
        while (pos < n && !IsBlank(line[pos])) {
            ++pos;
        }
    } else {
        const std::size_t start = pos;
        while (pos < n && !IsBlank(line[pos])) {
            ++pos;
        }
        field = {line.substr(start, pos - start), false};
    }
    ++count;
    return true;
}

void SplitFields(std::string_view line, Delimiter delimiter, std::vector<Field>& fields) {
    fields.clear();
    FieldCursor cursor(line, delimiter);
    Field field;
    while (cursor.Next(field)) {
        fields.push_back(field);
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
    DataCellCounter counter(decimalMark);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!counter.Take(i, fields[i].text, kinds[i], values[i])) {
            return 0;
        }
    }
    return counter.Columns(fields.size());
}

DataLineShape DataLineShapeOf(std::string_view line, Delimiter delimiter, char decimalMark) {
    FieldCursor cursor(line, delimiter);
    DataCellCounter counter(decimalMark);
    Field field;
    FieldNumber kind = FieldNumber::Empty;
    Real value = 0;
    while (cursor.Next(field)) {
        if (!counter.Take(cursor.Count() - 1, field.text, kind, value)) {
            return {0, cursor.Count()};
        }
    }
    return {counter.Columns(cursor.Count()), cursor.Count()};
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
