// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotCharts.h"

#include "analysis/NumberText.h"
#include "app/WindowLayout.h"
#include "commands/PlotReduction.h"
#include "commands/PlotZoom.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// What each chart is called and how its axes are titled; a chart without a right axis has no name for it.
struct ChartLook {
    const char* name;
    const char* wavelengthAxisName;
    const char* wavelengthAxisTitle; // empty: the axis shows no title
    const char* leftAxisName;
    const char* leftAxisTitle;
    const char* rightAxisName;
    const char* rightAxisTitle;
};
constexpr std::array<ChartLook, PlotChartCount> ChartLooks{{
    {"absorbanceChart", "absorbanceWavelengthAxis", "", "absorbanceAxis", "absorbance", nullptr, nullptr},
    {"absorbedChart", "absorbedWavelengthAxis", "wavelength (nm)", "absorbedAxis", "absorbed (%)",
     "ratioAxis", "a_sat/a_ini"},
}};

// The band of the initial_nm .. final_nm range: a light grey that every series colour stays visible on.
constexpr QRgb BandColour = 0xBBBBBB;
constexpr int BandAlpha = 90;

// The lowest and highest value of the series drawn against `side` of `chart`, over all points; (0, 1)
// when there are none, and a range of 2 around a single value.
std::pair<double, double> ValueRange(const PlotData& data, PlotChart chart, ValueAxisSide side) {
    double low = 0;
    double high = 1;
    bool any = false;
    for (std::size_t k = 0; k < SeriesLooks.size(); ++k) {
        const auto& values = data.Values[k];
        if (SeriesLooks[k].chart != chart || SeriesLooks[k].axis != side || values.empty()) {
            continue;
        }
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        low = any ? std::min(low, *lowest) : *lowest;
        high = any ? std::max(high, *highest) : *highest;
        any = true;
    }
    if (low == high) {
        low -= 1;
        high += 1;
    }
    return {low, high};
}

// The top of the source's axis: a little above its highest level, 1, so that the peak does not run along
// the plot's edge.
constexpr double SourceAxisTop = 1.05;

// Lays the chart out now: on its own it would wait for the next turn of the event loop, and an image is
// drawn before that.
void LayOutNow(QChart& chart) {
    chart.layout()->invalidate();
    chart.layout()->activate();
}

} // namespace

QLocale AxisLocale() {
    QLocale locale = DecimalMark() == ',' ? QLocale(QLocale::German) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QValueAxis* AddPlotAxis(QChart& chart, const char* name, const QString& title, Qt::Alignment alignment) {
    auto* axis = new QValueAxis;
    axis->setObjectName(QString::fromUtf8(name));
    axis->setTitleText(title);
    QFont font = WindowFont();
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
    axis->setLabelsColor(Qt::black);
    axis->setTitleBrush(Qt::black);
    axis->setGridLineColor(QColor(0xDD, 0xDD, 0xDD));
    axis->setLinePenColor(Qt::black);
    chart.addAxis(axis, alignment);
    return axis;
}

void ShowRoundTicks(QValueAxis& axis, double from, double to, double length) {
    // About one labelled tick every 90 layout pixels across, every 50 up the side.
    const double spacing = Scaled(axis.orientation() == Qt::Vertical ? 50 : 90);
    const RoundTicks ticks = RoundTicksFor(to - from, length, spacing);
    // The axis makes its labels at once for every change: a wider interval is set before a wider range and
    // a narrower one after a narrower range, so that no step has thousands of ticks to label. Only what
    // changes is set, as a new label format lays the chart out again.
    const bool widerTicks =
        axis.tickType() != QValueAxis::TicksDynamic || ticks.interval > axis.tickInterval();
    const auto setInterval = [&] {
        if (axis.tickInterval() != ticks.interval) {
            axis.setTickInterval(ticks.interval);
        }
        if (axis.tickAnchor() != 0) {
            axis.setTickAnchor(0);
        }
        if (axis.tickType() != QValueAxis::TicksDynamic) {
            axis.setTickType(QValueAxis::TicksDynamic);
        }
    };
    if (widerTicks) {
        setInterval();
    }
    if (axis.min() != from || axis.max() != to) {
        axis.setRange(from, to);
    }
    if (!widerTicks) {
        setInterval();
    }
    const QString format = QStringLiteral("%.%1f").arg(ticks.decimals);
    if (axis.labelFormat() != format) {
        axis.setLabelFormat(format);
    }
}

PlotCharts::PlotCharts(QGraphicsScene& scene) : scene(scene) {
    for (std::size_t c = 0; c < charts.size(); ++c) {
        ChartParts& parts = charts[c];
        parts.chart = new QChart;
        parts.chart->setObjectName(QString::fromUtf8(ChartLooks[c].name));
        parts.chart->setBackgroundRoundness(0);
        parts.chart->setMargins(QMargins(Scaled(4), Scaled(2), Scaled(4), Scaled(2)));
        parts.chart->layout()->setContentsMargins(0, 0, 0, 0);
        parts.chart->setLocalizeNumbers(true);
        parts.chart->legend()->setAlignment(Qt::AlignTop);
        parts.chart->legend()->setFont(WindowFont());
        parts.chart->legend()->setLabelColor(Qt::black);
        parts.chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        scene.addItem(parts.chart);

        parts.bandTop = new QLineSeries(parts.chart);
        parts.bandBottom = new QLineSeries(parts.chart);
        parts.band = new QAreaSeries(parts.bandTop, parts.bandBottom);
        parts.band->setName(QStringLiteral("initial_nm to final_nm"));
        QColor fill(BandColour);
        fill.setAlpha(BandAlpha);
        parts.band->setBrush(fill);
        // A band of no width still shows, as a line.
        parts.band->setPen(QPen(QColor(BandColour), 1));
        parts.band->setVisible(false);
        parts.chart->addSeries(parts.band);
    }

    for (std::size_t c = 0; c < charts.size(); ++c) {
        ChartParts& parts = charts[c];
        const ChartLook& look = ChartLooks[c];
        parts.wavelengthAxis = AddPlotAxis(*parts.chart, look.wavelengthAxisName,
                                           QString::fromUtf8(look.wavelengthAxisTitle), Qt::AlignBottom);
        if (*look.wavelengthAxisTitle == '\0') {
            parts.wavelengthAxis->setTitleVisible(false);
        }
        parts.leftAxis = AddPlotAxis(*parts.chart, look.leftAxisName, QString::fromUtf8(look.leftAxisTitle),
                                     Qt::AlignLeft);
        if (look.rightAxisName != nullptr) {
            parts.rightAxis = AddPlotAxis(*parts.chart, look.rightAxisName,
                                          QString::fromUtf8(look.rightAxisTitle), Qt::AlignRight);
            parts.rightAxis->setGridLineVisible(false);
        }
    }

    // The source goes in before the value series, so that its fill lies behind their lines.
    {
        ChartParts& parts = Parts(SourceLook.chart);
        sourceAxis = AddPlotAxis(*parts.chart, "sourceAxis", QString::fromUtf8("relative photon flux"),
                                 Qt::AlignRight);
        sourceAxis->setGridLineVisible(false);
        sourceAxis->setRange(0, SourceAxisTop);
        sourceAxis->setTickType(QValueAxis::TicksDynamic);
        sourceAxis->setTickAnchor(0);
        sourceAxis->setTickInterval(0.2);
        sourceAxis->setLabelFormat(QStringLiteral("%.1f"));
        sourceAxis->setVisible(false);
        sourceLine = new QLineSeries(parts.chart);
        sourceArea = new QAreaSeries(sourceLine);
        sourceArea->setObjectName(QString::fromUtf8(SourceLook.objectName));
        sourceArea->setName(QStringLiteral("light source"));
        sourceArea->setPen(SeriesPen(SourceLook, false));
        QColor fill(SourceLook.colour);
        fill.setAlpha(SourceFillAlpha);
        sourceArea->setBrush(fill);
        sourceArea->setVisible(false);
        parts.chart->addSeries(sourceArea);
        sourceArea->attachAxis(parts.wavelengthAxis);
        sourceArea->attachAxis(sourceAxis);
        // The legend shows the source's colour at full strength: the fill alone is too pale to be told apart.
        for (QLegendMarker* marker : parts.chart->legend()->markers(sourceArea)) {
            marker->setShape(QLegend::MarkerShapeRectangle);
            marker->setBrush(QColor(SourceLook.colour));
            marker->setPen(QPen(QColor(SourceLook.colour)));
        }
    }

    for (std::size_t k = 0; k < SeriesLooks.size(); ++k) {
        const SeriesLook& look = SeriesLooks[k];
        ChartParts& parts = Parts(look.chart);
        auto* line = new QLineSeries(parts.chart);
        line->setObjectName(QString::fromUtf8(look.objectName));
        line->setName(SeriesName(static_cast<int>(k)));
        line->setPen(SeriesPen(look, false));
        parts.chart->addSeries(line);
        line->attachAxis(parts.wavelengthAxis);
        line->attachAxis(&ValueAxis(look));
        series[k] = line;
    }
    for (ChartParts& parts : charts) {
        parts.band->attachAxis(parts.wavelengthAxis);
        parts.band->attachAxis(parts.leftAxis);
    }
}

QValueAxis& PlotCharts::ValueAxis(const SeriesLook& look) const {
    return *Parts(look.chart).ValueAxis(look.axis);
}

void PlotCharts::Fit(const PlotData& data) {
    const QLocale locale = AxisLocale();
    for (ChartParts& parts : charts) {
        parts.chart->setLocale(locale);
    }
    for (std::size_t c = 0; c < charts.size(); ++c) {
        for (const ValueAxisSide side : {ValueAxisSide::Left, ValueAxisSide::Right}) {
            QValueAxis* axis = charts[c].ValueAxis(side);
            if (axis == nullptr) {
                continue;
            }
            const auto [low, high] = ValueRange(data, static_cast<PlotChart>(c), side);
            axis->setTickType(QValueAxis::TicksFixed);
            axis->setRange(low, high);
            axis->applyNiceNumbers();
        }
    }
    // The band spans the left axes' new ranges.
    ShowBand();
}

void PlotCharts::SetBand(std::optional<std::pair<double, double>> newBand) {
    band = newBand;
    ShowBand();
}

void PlotCharts::ShowBand() {
    for (ChartParts& parts : charts) {
        if (!band) {
            parts.band->setVisible(false);
            continue;
        }
        const double bottom = parts.leftAxis->min();
        const double top = parts.leftAxis->max();
        parts.bandTop->replace(QList<QPointF>{{band->first, top}, {band->second, top}});
        parts.bandBottom->replace(QList<QPointF>{{band->first, bottom}, {band->second, bottom}});
        parts.band->setVisible(true);
    }
    // The band is named once, in the upper legend. Showing a series shows its legend marker again.
    const ChartParts& lower = Parts(PlotChart::Absorbed);
    for (QLegendMarker* marker : lower.chart->legend()->markers(lower.band)) {
        marker->setVisible(false);
    }
}

void PlotCharts::SetSource(std::vector<double> nm, std::vector<double> level) {
    sourceNm = std::move(nm);
    sourceLevel = std::move(level);
    const bool shown = !sourceNm.empty();
    if (!shown) {
        sourceLine->clear();
    }
    sourceAxis->setVisible(shown);
    sourceArea->setVisible(shown);
}

void PlotCharts::LayOut(QSizeF size) {
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    QChart& upperChart = Chart(PlotChart::Absorbance);
    QChart& lowerChart = Chart(PlotChart::Absorbed);
    const double upperHeight = std::floor(size.height() / 2);
    upperChart.setGeometry(QRectF(0, 0, size.width(), upperHeight));
    lowerChart.setGeometry(QRectF(0, upperHeight, size.width(), size.height() - upperHeight));
    // Each chart first lays itself out; then both take the narrower plot width, so that the lower chart's
    // right axis and the wider of the left axes' labels fit in both.
    for (ChartParts& parts : charts) {
        parts.chart->setPlotArea(QRectF());
        LayOutNow(*parts.chart);
    }
    const QRectF upper = upperChart.plotArea();
    const QRectF lower = lowerChart.plotArea();
    const double left = std::max(upper.left(), lower.left());
    const double right = std::max(left + 1, std::min(upper.right(), lower.right()));
    upperChart.setPlotArea(QRectF(left, upper.top(), right - left, upper.height()));
    lowerChart.setPlotArea(QRectF(left, lower.top(), right - left, lower.height()));
    LayOutNow(upperChart);
    LayOutNow(lowerChart);
}

QRectF PlotCharts::PlotArea() const {
    // The upper chart's top-left corner is the scene's.
    return Chart(PlotChart::Absorbance).plotArea();
}

void PlotCharts::Draw(const PlotData& data, double from, double to, double pixelScale) {
    const QRectF area = PlotArea();
    const double span = to - from;
    for (ChartParts& parts : charts) {
        ShowRoundTicks(*parts.wavelengthAxis, from, to, area.width());
    }

    const int columns = std::max(1, static_cast<int>(std::ceil(area.width() * pixelScale)));
    const PlotColumns split = SplitIntoColumns(data.Wavelength, from, to, columns);
    std::vector<PlotPoint> reduced;
    QList<QPointF> points;
    // The reduced points as the chart takes them, in `points` (kept between series for its memory).
    const auto chartPoints = [](const std::vector<PlotPoint>& made,
                                QList<QPointF>& points) -> const QList<QPointF>& {
        points.clear();
        points.reserve(static_cast<qsizetype>(made.size()));
        for (const PlotPoint& p : made) {
            points.append(QPointF(p.X, p.Y));
        }
        return points;
    };
    for (std::size_t k = 0; k < SeriesLooks.size(); ++k) {
        const SeriesLook& look = SeriesLooks[k];
        const QRectF plot = Chart(look.chart).plotArea();
        reduced.clear();
        ReduceToColumns(split, data.Wavelength, data.Values[k], reduced);
        const QValueAxis& axis = ValueAxis(look);
        const double length =
            DrawnLength(reduced, plot.width() / span, plot.height() / (axis.max() - axis.min()));
        const QPen pen = SeriesPen(look, length > RoughLine * plot.width());
        if (series[k]->pen() != pen) {
            series[k]->setPen(pen);
        }
        series[k]->replace(chartPoints(reduced, points));
    }

    if (!sourceNm.empty()) {
        const PlotColumns sourceSplit = SplitIntoColumns(sourceNm, from, to, columns);
        reduced.clear();
        ReduceToColumns(sourceSplit, sourceNm, sourceLevel, reduced);
        sourceLine->replace(chartPoints(reduced, points));
    }
}
