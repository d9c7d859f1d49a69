// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/PlotSeriesLook.h"
#include "commands/PlotData.h"

#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QAreaSeries;
class QChart;
class QGraphicsScene;
class QLineSeries;
class QString;
class QValueAxis;

// A value axis in the plot window's look (the window's font, black labels and line, light grey grid),
// named `name`, added to `chart` at `alignment`; it belongs to the chart.
QValueAxis* AddPlotAxis(QChart& chart, const char* name, const QString& title, Qt::Alignment alignment);

// The locale of the numbers on every chart's axes: the program's decimal mark, as in the table, and no
// group separators.
QLocale AxisLocale();

// Shows `axis` from `from` to `to` with its ticks on round numbers (RoundTicksFor) counted from 0, for a plot
// `length` pixels long in the axis' direction, each label with the decimals the interval needs. The plot
// window's wavelength axis, the Series window's axes and the import dialog's preview all tick this way.
void ShowRoundTicks(QValueAxis& axis, double from, double to, double length);

// The plot window's two charts, one above the other in a scene, over one wavelength axis: above,
// Abs_ini and Abs_sat; below, absd_ini and absd-sat in percent on the left axis and a_sat/a_ini on a
// right axis (each series where its SeriesLook puts it); a chosen light source over the upper chart, on a
// right axis of its own. Each chart shades the initial_nm .. final_nm
// band over its full height. The charts belong to the scene.
class PlotCharts {
  public:
    explicit PlotCharts(QGraphicsScene& scene);
    // The charts and series belong to the scene: one PlotCharts a scene.
    PlotCharts(const PlotCharts&) = delete;
    PlotCharts& operator=(const PlotCharts&) = delete;

    // For a newly read table: numbers on the axes in the current decimal mark, and each value axis
    // ranging over all of `data`'s values of its series, in nice numbers (0 .. 1 for none).
    void Fit(const PlotData& data);

    // Shades wavelengths band->first .. band->second (first <= second) in both charts; nothing for none.
    void SetBand(std::optional<std::pair<double, double>> band);

    // The light source over the upper chart, against a right axis of its own ("relative photon flux", 0 to
    // a little above 1): `nm` ascending, `level` its flux relative to its highest (RelativeFlux). Empty
    // vectors: no source, and no axis for it. Takes effect at the next LayOut and Draw.
    void SetSource(std::vector<double> nm, std::vector<double> level);

    // Sizes the scene and both charts to `size` and lines up their plot areas, so that one wavelength
    // falls on the same x in both.
    void LayOut(QSizeF size);

    // Shows the wavelengths from .. to of `data`: axes, ticks and the series reduced for the plot's width
    // in pixels of the device, `pixelScale` of them to a layout pixel.
    void Draw(const PlotData& data, double from, double to, double pixelScale);

    // The plot area, lined up in both charts, in scene coordinates.
    QRectF PlotArea() const;

    QChart& Chart(PlotChart which) const { return *Parts(which).chart; }

  private:
    struct ChartParts {
        QChart* chart = nullptr;
        QValueAxis* wavelengthAxis = nullptr;
        QValueAxis* leftAxis = nullptr;
        QValueAxis* rightAxis = nullptr; // only in a chart with a series of another unit
        QAreaSeries* band = nullptr;
        QLineSeries* bandTop = nullptr;
        QLineSeries* bandBottom = nullptr;

        QValueAxis* ValueAxis(ValueAxisSide side) const {
            return side == ValueAxisSide::Left ? leftAxis : rightAxis;
        }
    };

    ChartParts& Parts(PlotChart which) { return charts[static_cast<std::size_t>(which)]; }
    const ChartParts& Parts(PlotChart which) const { return charts[static_cast<std::size_t>(which)]; }
    QValueAxis& ValueAxis(const SeriesLook& look) const;
    void ShowBand();

    QGraphicsScene& scene;
    std::array<ChartParts, PlotChartCount> charts;
    QValueAxis* sourceAxis = nullptr;
    QAreaSeries* sourceArea = nullptr;
    QLineSeries* sourceLine = nullptr; // the area's upper edge
    std::vector<double> sourceNm;
    std::vector<double> sourceLevel;
    std::array<QLineSeries*, PlotData::ValueCount> series{}; // in the order of PlotData::Values
    std::optional<std::pair<double, double>> band;
};
