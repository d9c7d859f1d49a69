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
