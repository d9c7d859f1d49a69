#include "app/SpinEdit.h"

#include "analysis/NumberText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Digits of base 10 or 16 up to the end of the text; nothing when there are none, another character
// follows, or the value leaves the range of a 32-bit magnitude (up to 2^31).
std::optional<std::int64_t> Magnitude(std::string_view digits, int base) {
    if (digits.empty()) {
        return std::nullopt;
    }
    constexpr std::int64_t Limit = std::int64_t{1} << 31;
    std::int64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > Limit) {
            return std::nullopt;
        }
    }
    return value;
}

bool IsHexPrefix(std::string_view text, std::size_t& length) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        length = 2;
        return true;
    }
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        length = 1;
        return true;
    }
    return false;
}

} // namespace

std::optional<std::int32_t> SpinEditNumber(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);

    std::size_t prefix = 0;
    if (IsHexPrefix(text, prefix)) {
        const auto value = Magnitude(text.substr(prefix), 16);
        if (!value || *value > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto value = Magnitude(text, 10);
    if (!value) {
        return std::nullopt;
    }
    const std::int64_t signedValue = negative ? -*value : *value;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(signedValue);
}

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    setKeyboardTracking(true);
    SetValue(minimum);
}

std::int32_t SpinEdit::Value() const {
    const QByteArray text = lineEdit()->text().toLocal8Bit();
    return SpinEditNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
        .value_or(minimum);
}

void SpinEdit::SetValue(std::int32_t value) {
    lineEdit()->setText(QString::number(value));
}

void SpinEdit::SetLimits(std::int32_t newMinimum, std::int32_t newMaximum) {
    minimum = newMinimum;
    maximum = std::max(newMinimum, newMaximum);
}

QString SpinEdit::Text() const {
    return lineEdit()->text();
}

std::function<void()>& SpinEdit::BeepHook() {
    static std::function<void()> hook;
    return hook;
}

void SpinEdit::SetClamped(std::int64_t value) {
    SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, minimum, maximum)));
}

void SpinEdit::stepBy(int steps) {
    SetClamped(std::int64_t{Value()} + steps);
    selectAll();
}

// Every text is acceptable while typing; the field judges it only when it is read or left.
QValidator::State SpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only the arrow keys step the field.
        event->accept();
        return;
    default:
        break;
    }

    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Control and Alt combinations (paste, cut, undo, menu keys) are not typing.
    if (!enter && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    bool refused = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 32 || u == 127;
        const bool allowed = (u >= '0' && u <= '9') || u == '+' || u == '-' ||
                             u == static_cast<unsigned char>(DecimalMark()) || (control && u != '\r');
        if (!allowed) {
            refused = true;
        }
    }
    if (refused || enter) {
        event->accept();
        if (BeepHook()) {
            BeepHook()();
        } else {
            QApplication::beep();
        }
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    const std::int32_t value = Value();
    if (value < minimum || value > maximum) {
        SetClamped(value);
    }
    QAbstractSpinBox::focusOutEvent(event);
}
