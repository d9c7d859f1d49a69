// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PlotZoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Zooming in stops at this fraction of the whole range.
constexpr double SmallestSpan = 1e-7;
// One wheel notch shows this fraction of the range.
constexpr double ZoomPerNotch = 0.8;

} // namespace

RoundTicks RoundTicksFor(double span, double length, double spacing) {
    // The span between two ticks if they were exactly `spacing` apart, rounded up to a round number.
    const double rough = span / std::max(1.0, length / spacing);
    if (!(rough > 0) || !std::isfinite(rough)) {
        return {};
    }
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double mantissa = rough / std::pow(10.0, exponent);
    // A mantissa a rounding above 1 (log10 of 1000 may fall just short of 3) is 1.
    constexpr double Slack = 1e-9;
    double round = 10;
    for (const double candidate : {1.0, 2.0, 2.5, 5.0}) {
        if (mantissa <= candidate * (1 + Slack)) {
            round = candidate;
            break;
        }
    }
    if (round == 10) {
        round = 1;
        ++exponent;
    }
    // 2.5 x 10^n needs one decimal more than 10^n: 0.25, 2.5.
    const int decimals = std::max(0, -exponent + (round == 2.5 ? 1 : 0));
    return {round * std::pow(10.0, exponent), decimals};
}

void PlotZoom::Reset(const std::vector<double>& wavelengths) {
    if (wavelengths.empty()) {
        fullMin = 0;
        fullMax = 1;
    } else {
        fullMin = wavelengths.front();
        fullMax = wavelengths.back();
        if (fullMin == fullMax) {
            fullMin -= 1;
            fullMax += 1;
        }
    }
    viewMin = fullMin;
    viewMax = fullMax;
}

double PlotZoom::WavelengthAt(double x, double left, double width) const {
    return viewMin + (x - left) / width * (viewMax - viewMin);
}

void PlotZoom::Show(double from, double to) {
    const double full = fullMax - fullMin;
    const double span = std::clamp(to - from, full * SmallestSpan, full);
    from = std::clamp(from, fullMin, fullMax - span);
    viewMin = from;
    viewMax = from + span;
}

void PlotZoom::ZoomAround(double wavelength, double notches) {
    const double factor = std::pow(ZoomPerNotch, notches);
    wavelength = std::clamp(wavelength, viewMin, viewMax);
    Show(wavelength - (wavelength - viewMin) * factor, wavelength + (viewMax - wavelength) * factor);
}

void PlotZoom::StartDrag(double x) {
    dragging = true;
    dragStartX = x;
    dragStartMin = viewMin;
    dragStartMax = viewMax;
}

void PlotZoom::DragTo(double x, double width) {
    const double shift = (x - dragStartX) / width * (dragStartMax - dragStartMin);
    Show(dragStartMin - shift, dragStartMax - shift);
}
