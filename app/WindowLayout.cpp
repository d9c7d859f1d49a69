// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowLayout.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
constexpr qreal LayoutDpi = 120;
constexpr int FrameSide = 4;
constexpr int FrameTitle = 32;
} // namespace

qreal LayoutScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 1;
    }
    return screen->logicalDotsPerInch() / LayoutDpi;
}

int Scaled(int layoutPixels) {
    return static_cast<int>(std::lround(layoutPixels * LayoutScale()));
}

QRect ScaledRect(int left, int top, int width, int height) {
    return QRect(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(Scaled(15));
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

QSize ClientSizeForOuter(int outerWidth, int outerHeight) {
    return QSize(Scaled(outerWidth - 2 * FrameSide), Scaled(outerHeight - 2 * FrameSide - FrameTitle));
}

void PlaceWindow(QWidget& window, int left, int top, int outerWidth, int outerHeight) {
    window.resize(ClientSizeForOuter(outerWidth, outerHeight));
    // move() places a top-level window by its frame.
    window.move(left, top);
}

void UseButtonFaceBackground(QWidget& window) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

QColor WarningColor(const QWidget& widget) {
    const bool dark = widget.palette().color(QPalette::Window).lightness() < 128;
    return dark ? QColor(255, 170, 80) : QColor(170, 60, 0);
}
