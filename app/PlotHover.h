// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/StringGrid.h"
#include "app/PlotCharts.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QGraphicsLineItem;

// The hover line: in each chart a thin vertical line at the wavelength of the row that the hover label
// shows, over the chart's plot area, hidden while no row is shown or the row lies outside the view.
class PlotHover {
  public:
    // Puts a hidden line into each of the charts, which own it.
    explicit PlotHover(const PlotCharts& charts);
    // The same for any charts over one x axis (the series window's time axis).
    explicit PlotHover(std::span<QChart* const> charts);

    // The wavelength the lines mark, or none; Place puts them there.
    std::optional<double> Marked() const { return wavelength; }
    void Mark(std::optional<double> marked) { wavelength = marked; }

    // Places the lines for a view of wavelengths (or times) from .. to, by the charts' current plot areas.
    void Place(double from, double to);

  private:
    std::optional<double> wavelength;
    std::vector<std::pair<QChart*, QGraphicsLineItem*>> lines;
};

// The index of the point nearest `wavelength` in `wavelengths` (ascending, not empty); of two equally
// near, the lower, and of equal wavelengths the first.
//   {400, 410, 410, 420}, 412 -> 1;   405 -> 0;   500 -> 3
std::size_t NearestPoint(std::span<const double> wavelengths, double wavelength);

// The hover label's text for grid row `row`: its wavelength and each plotted column's header and text,
// as the table shows them.
//   "410 nm   Abs_ini 0.8   Abs_sat 0.9   absd_ini ...   absd-sat ...   a_sat/a_ini ..."
QString HoverText(const StringGrid& grid, std::int32_t row);
