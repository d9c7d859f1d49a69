// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SpinEdit.h"

#include "analysis/NumberText.h"
#include "analysis/WholeNumberText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    setKeyboardTracking(true);
    SetValue(minimum);
}

std::int32_t SpinEdit::Value() const {
    const QByteArray text = lineEdit()->text().toLocal8Bit();
    return WholeNumberFromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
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
