// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// Ticks on round numbers: an interval of 1, 2, 2.5 or 5 times a power of ten, and the decimals its labels
// need to show every multiple of it exactly.
struct RoundTicks {
    double interval = 1;
    int decimals = 0;
};

// The ticks of an axis showing `span` (its highest less its lowest value) along `length` pixels: the
// smallest round interval that leaves at least `spacing` pixels between ticks (a length shorter than
// `spacing` takes one interval for the whole span). {1, 0} for a span that is not above 0 or not finite.
//   (270, 600, 90) -> {50, 0}   (300, 900, 90) -> {50, 0}   (1, 400, 90) -> {0.25, 2}
//   (0.03, 300, 90) -> {0.01, 2}   (7, 90, 90) -> {10, 0}
RoundTicks RoundTicksFor(double span, double length, double spacing);

// Which wavelengths the plot shows and how the mouse changes them: a wheel notch zooms around the cursor,
// a drag pans, and the view always stays within the table's whole range. Positions are x coordinates of
// the scene, turned into wavelengths by the plot area's left edge and width.
class PlotZoom {
  public:
    // Shows the whole of `wavelengths` (ascending): 0 .. 1 when there are none, 1 either side of a single
    // wavelength.
    void Reset(const std::vector<double>& wavelengths);

    double From() const { return viewMin; }
    double To() const { return viewMax; }

    // The wavelength at scene x `x` of a plot area from `left`, `width` wide.
    double WavelengthAt(double x, double left, double width) const;

    // Shows from .. to, kept within the whole range and no narrower than a ten-millionth of it.
    void Show(double from, double to);
    void ShowAll() { Show(fullMin, fullMax); }

    // Zooms in by `notches` wheel notches around `wavelength` (kept within the view); out when negative.
    void ZoomAround(double wavelength, double notches);

    // A drag from scene x `x`; DragTo moves the view with the mouse, across a plot area `width` wide.
    void StartDrag(double x);
    bool Dragging() const { return dragging; }
    void DragTo(double x, double width);
    void EndDrag() { dragging = false; }

  private:
    double fullMin = 0;
    double fullMax = 1;
    double viewMin = 0;
    double viewMax = 1;

    // Where the drag started and the range shown then.
    bool dragging = false;
    double dragStartX = 0;
    double dragStartMin = 0;
    double dragStartMax = 0;
};
