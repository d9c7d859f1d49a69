// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotSeriesLook.h"

#include "analysis/ResultsFill.h"
#include "app/WindowLayout.h"

#include <cstddef>
#include <string_view>

// Turns a series number into its legend text and a look into the pen that draws it.
QString SeriesName(int k) {
    const std::string_view header =
        ResultHeaderTexts()[static_cast<std::size_t>(PlotData::ValueColumns[static_cast<std::size_t>(k)])];
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

QPen SeriesPen(const SeriesLook& look, bool rough) {
    QPen pen(QColor(look.colour), look.width * LayoutScale(), look.style, Qt::FlatCap, Qt::RoundJoin);
    // A solid line has no dash pattern to lose, so it keeps its scaled width even when rough.
    if (rough && look.style != Qt::SolidLine) {
        pen.setWidthF(1);
        pen.setCosmetic(true);
    }
    return pen;
}
