// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotHover.h"

#include "analysis/ResultsFill.h"

#include <QChart>
#include <QGraphicsLineItem>
#include <QPen>

#include <algorithm>
#include <string_view>

namespace {

// Keeps one vertical line item for each chart, moves it to a marked wavelength, and finds and
// words the table row nearest to a position. The lines start hidden. A caller marks a wavelength
// and then calls Place, since marking only stores the value, and calls Place again whenever the
// view or the plot areas change. NearestPoint and HoverText share no state with the lines.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PlotHover::PlotHover(const PlotCharts& charts)
    : PlotHover(std::array<QChart*, PlotChartCount>{&charts.Chart(PlotChart::Absorbance),
                                                    &charts.Chart(PlotChart::Absorbed)}) {}

PlotHover::PlotHover(std::span<QChart* const> charts) {
    for (QChart* chart : charts) {
        auto* line = new QGraphicsLineItem(chart);
        line->setData(0, QStringLiteral("hoverLine"));
        QPen pen(QColor(0, 0, 0, 150), 1);
        // A cosmetic pen keeps its width under a scaled painter.
        pen.setCosmetic(true);
        line->setPen(pen);
        line->setZValue(1000);
        line->hide();
        lines.emplace_back(chart, line);
    }
}

void PlotHover::Place(double from, double to) {
    for (const auto& [chart, line] : lines) {
        if (!wavelength || *wavelength < from || *wavelength > to) {
            line->hide();
            continue;
        }
        const QRectF plot = chart->plotArea();
        // For a view of 400 .. 600, 450 lies a quarter along: with the plot's left edge at 50 and
        // a width of 800, x is 250.
        const double x = plot.left() + (*wavelength - from) / (to - from) * plot.width();
        line->setLine(x, plot.top(), x, plot.bottom());
        line->show();
    }
}

std::size_t NearestPoint(std::span<const double> wavelengths, double wavelength) {
    auto at = std::lower_bound(wavelengths.begin(), wavelengths.end(), wavelength);
    if (at == wavelengths.end() ||
        (at != wavelengths.begin() && wavelength - *(at - 1) <= *at - wavelength)) {
        // Stepping back can land on the last of several equal wavelengths: 412 in {400, 410, 410,
        // 420} first reaches index 2, and the second search brings it to 1.
        --at;
        // The first point of that wavelength.
        at = std::lower_bound(wavelengths.begin(), at, *at);
    }
    return static_cast<std::size_t>(at - wavelengths.begin());
}

QString HoverText(const StringGrid& grid, std::int32_t row) {
    const std::span<const std::string_view> headers = ResultHeaderTexts();
    QString text = Text(grid.CellText(0, row)) + QStringLiteral(" nm");
    for (const std::int32_t column : PlotData::ValueColumns) {
        text += QStringLiteral("   ") + Text(headers[static_cast<std::size_t>(column)]) +
                QStringLiteral(" ") + Text(grid.CellText(column, row));
    }
    return text;
}
