// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;

// Both windows are laid out in pixels of a screen of 120 px/inch. On another screen the font, positions
// and sizes grow or shrink by the screen's logical DPI / 120.

// The screen's logical DPI / 120 (the primary screen's; 1 when there is none).
qreal LayoutScale();

// A layout length in screen pixels, rounded to nearest.
int Scaled(int layoutPixels);
QRect ScaledRect(int left, int top, int width, int height);

// The windows' font: the proportional Japanese Gothic face "IPAPGothic", else "Noto Sans CJK JP", else the
// default face; 15 layout pixels high, regular.
QFont WindowFont();

// Places a top-level window whose outer size, frame included, is outerWidth x outerHeight layout pixels,
// with its frame's top-left corner at screen pixel (left, top). The frame is not known before the window
// manager has drawn it, so the client area is made smaller by a usual frame: 4 px each side and a 32 px
// title bar (at 120 px/inch). The position is in screen pixels and is not scaled.
void PlaceWindow(QWidget& window, int left, int top, int outerWidth, int outerHeight);

// The client size that PlaceWindow gives for an outer size, in screen pixels.
QSize ClientSizeForOuter(int outerWidth, int outerHeight);

// Gives the window the button-face colour as its background.
void UseButtonFaceBackground(QWidget& window);

// The colour of a warning's text on `widget`'s background: a dark orange on a light background, a light
// one on a dark background, so that it stands apart from the text beside it and stays readable.
QColor WarningColor(const QWidget& widget);
