// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/PlotData.h"

#include <QColor>
#include <QPen>
#include <QString>

#include <array>

// The plot window's two charts: above, the absorbances; below, the absorbed percentages and their ratio.
enum class PlotChart { Absorbance, Absorbed };
inline constexpr int PlotChartCount = 2;

// The value axes of a chart: the left one, and a right one for a series of another unit.
enum class ValueAxisSide { Left, Right };

// How a value series is shown: its object name, the chart and value axis it is drawn against, and its
// line. Colours of the Okabe-Ito palette, which readers with any common colour vision deficiency can tell
// apart; the line styles keep them apart in greyscale print too. The two "before" series share a look, as
// do the two "at saturation" ones.
struct SeriesLook {
    const char* objectName;
    PlotChart chart;
    ValueAxisSide axis;
    QRgb colour;
    Qt::PenStyle style;
    qreal width; // layout pixels
};

// The look of each value series, in the order of PlotData::Values.
inline constexpr std::array<SeriesLook, PlotData::ValueCount> SeriesLooks{{
    {"absIniSeries", PlotChart::Absorbance, ValueAxisSide::Left, 0x0072B2, Qt::SolidLine, 2}, // blue
    {"absSatSeries", PlotChart::Absorbance, ValueAxisSide::Left, 0xD55E00, Qt::DashLine, 2},  // vermillion
    {"absdIniSeries", PlotChart::Absorbed, ValueAxisSide::Left, 0x0072B2, Qt::SolidLine, 2},  // blue
    {"absdSatSeries", PlotChart::Absorbed, ValueAxisSide::Left, 0xD55E00, Qt::DashLine, 2},   // vermillion
    {"ratioSeries", PlotChart::Absorbed, ValueAxisSide::Right, 0x009E73, Qt::DotLine, 3},     // bluish green
}};

// The light source over the upper chart, against its own right axis: a filled band in the palette's orange,
// which no value series uses, so that it reads as the lamp's emission behind the absorbances.
inline constexpr SeriesLook SourceLook{"sourceSeries", PlotChart::Absorbance, ValueAxisSide::Right,
                                       0xE69F00,       Qt::SolidLine,         1.5}; // orange
// How much of the source's colour fills the band under its line (of 255).
inline constexpr int SourceFillAlpha = 60;

// The series window's chart over irradiation time, in the lower chart's looks: the effect and the pigment's
// share on the left (percent) axis as the absorbed percentages are drawn, the effective time on a right
// axis of its own as the ratio is.
inline constexpr std::array<SeriesLook, 3> TimeSeriesLooks{{
    {"effectSeries", PlotChart::Absorbed, ValueAxisSide::Left, 0x0072B2, Qt::SolidLine, 2}, // blue
    {"pigmentSeries", PlotChart::Absorbed, ValueAxisSide::Left, 0xD55E00, Qt::DashLine, 2}, // vermillion
    {"effectiveTimeSeries", PlotChart::Absorbed, ValueAxisSide::Right, 0x009E73, Qt::DotLine, 3}, // green
}};

// A dashed or dotted line longer than this many plot widths zigzags too densely for its pattern to be seen,
// and wide dashes along it take a tenth of a second and more to draw: it is drawn one pixel wide, which
// draws quickly. Smooth spectra, however many rows, stay far below this.
inline constexpr double RoughLine = 8;

// The legend name of value series k: the header of its table column ("Abs_ini" ... "a_sat/a_ini").
QString SeriesName(int k);

// The pen of a series of `look`; `rough` for a line that zigzags densely (see RoughLine).
QPen SeriesPen(const SeriesLook& look, bool rough);
