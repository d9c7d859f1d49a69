// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>
#include <functional>

// An integer field with up and down buttons whose text is free: any text may stand in it, Value() reads it
// and the limits apply only when the focus leaves the field or a button steps it.
//
//  - Value(): the number of the text by WholeNumberFromText (optional blanks, then a signed decimal number,
//    or an unsigned hexadecimal one after "$", "x", "X", "0x" or "0X", within 32 bits), else Minimum().
//  - Leaving the field replaces a number outside Minimum() .. Maximum() by the nearer limit; a text that
//    is not a number stays as typed.
//  - The buttons (held down they repeat) and the Up and Down keys set Value() + 1 or - 1, within the limits.
//  - Typing keeps digits, "+", "-", the decimal mark and control characters other than Enter; any other
//    character, Enter included, is dropped with a beep. Pasted text is not filtered.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    void SetValue(std::int32_t value);

    std::int32_t Minimum() const { return minimum; }
    std::int32_t Maximum() const { return maximum; }
    void SetLimits(std::int32_t minimum, std::int32_t maximum);

    // The text as the field shows it.
    QString Text() const;

    // What a refused key calls; QApplication::beep() when empty. Tests count beeps with it.
    static std::function<void()>& BeepHook();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void SetClamped(std::int64_t value);

    std::int32_t minimum = 1;
    std::int32_t maximum = 10000;
};
