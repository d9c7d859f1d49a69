// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <string>

class QGraphicsScene;

// "Save image..." of the plot window: the charts' scene drawn as PNG or SVG bytes and written to a file.

// Largest side of an image, in pixels.
inline constexpr int LargestImageSide = 16384;

// Whether `path` names an SVG image: its name ends in ".svg" in any case. Any other name is a PNG.
bool IsSvgImageName(const std::string& path);

// How much an image of `size` enlarges a picture of `shown`: as far as the picture fits, never below 1.
//   1600 x 1000 of 800 x 600 -> 1.666...;   400 x 300 of 800 x 600 -> 1
double ImageScale(QSize size, QSize shown);

// The bytes of a PNG or SVG image of `size` pixels showing `source` of `scene` on white. The SVG gives
// its size in plain pixels. Throws OutOfMemoryError when the image does not fit in memory.
QByteArray DrawPlotImage(QGraphicsScene& scene, bool svg, QSize size, const QRectF& source);

// Replaces the file `path` with `bytes` once they are all written; throws IoError, leaving any old file.
void WritePlotImage(const std::string& path, const QByteArray& bytes);
