// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/StringGrid.h"
#include "app/CommandRunner.h"
#include "commands/FileDialog.h"
#include "commands/PlotData.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAreaSeries;
class QChart;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QValueAxis;

// The plot window: the results table as two charts over one wavelength axis. Above, Abs_ini and Abs_sat;
// below, absd_ini and absd-sat in percent on the left axis and a_sat/a_ini on a right axis. It shows the
// table's texts as they stand (PlotData: rows whose texts are not numbers are left out, and a label says
// how many), with the range of the initial_nm and final_nm fields as a shaded band.
//
// The mouse wheel zooms the wavelength axis around the cursor, a drag pans it, a double click shows the
// whole range again; both charts always show the same wavelengths. Hovering shows the texts of the row
// nearest the cursor. "Save image..." writes both charts as PNG, or SVG for a name ending in ".svg", at the
// size of its two fields (at least the size shown), replacing the file only once it is complete.
//
// Like the help window: created hidden, one of it, not modal; closing it only hides it, and it never keeps
// the program running on its own. The main window wires it in a few lines:
//   plotWindow = new PlotWindow(grid, this);   // deleted in ~MainWindow before `grid` goes, as resultsGrid
//   connect(plotAction, &QAction::triggered, plotWindow, &PlotWindow::ShowInFront);   // "&Plot"
//   plotWindow->Reload();                      // after every open command, failed ones too
//   plotWindow->SetRange(initialNmEdit->text(), finalNmEdit->text());   // at the start and whenever either
//                                                                        // field changes (textChanged)
// A million-row table costs no time while the window is hidden: the grid is read when the window is next
// shown.
class PlotWindow : public QWidget {
    Q_OBJECT

  public:
    // `grid` is read on Reload, on showing and on hovering, never changed; it must outlive the window.
    explicit PlotWindow(const StringGrid& grid, QWidget* parent = nullptr);
    ~PlotWindow() override;

    // The grid may have changed in any way: reads it again and shows all of it (the zoom is reset), now
    // when the window is visible, else when it is next shown.
    void Reload();

    // The texts of the initial_nm and final_nm fields. When both are numbers by TextToNumber the band
    // between them is shaded (in either order); when either is not, there is no band.
    void SetRange(const QString& initialText, const QString& finalText);

    // Makes the window visible (restoring it when minimised) and brings it to the front.
    void ShowInFront();

    // Replaces the save dialog of "Save image..." (Qt's own by default); tests put a scripted one here.
    void SetSaveDialog(std::unique_ptr<FileDialog> dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct ChartParts;

    void ReadGrid();
    // Sizes the scene and both charts to `size` and lines up their plot areas, so that one wavelength
    // falls on the same x in both.
    void LayOut(QSizeF size);
    // Shows the wavelengths viewMin .. viewMax: axes, ticks and the series reduced for the plot's width in
    // pixels of the device, `pixelScale` of them to a layout pixel.
    void Redraw(double pixelScale);
    void UpdateBand();
    void UpdateImageSizeLimits();
    void UpdateYAxes();

    // The wavelength at scene x, by the (lined-up) plot areas.
    double WavelengthAt(double sceneX) const;
    void ZoomAround(double wavelength, double factor);
    void ShowView(double from, double to);
    // The hover label and line for the row nearest `wavelength`.
    void ShowNearestRow(double wavelength);
    void PlaceHoverLines();
    void ClearHover();

    void SaveImage();
    // The bytes of a PNG or SVG image of both charts at `size`. Throws OutOfMemoryError.
    QByteArray RenderImage(bool svg, QSize size);
    QByteArray DrawImage(bool svg, QSize size, const QRectF& source) const;

    const StringGrid& grid;
    PlotData data;
    bool stale = true;
    double fullMin = 0;
    double fullMax = 1;
    double viewMin = 0;
    double viewMax = 1;
    std::optional<std::pair<double, double>> band;
    std::optional<double> hoverWavelength;

    // Panning: where the drag started (scene x) and the range shown then.
    bool dragging = false;
    double dragStartX = 0;
    double dragStartMin = 0;
    double dragStartMax = 0;
    QSize shownSize;

    CommandRunner runner;
    std::unique_ptr<FileDialog> saveDialog;

    QGraphicsScene* scene;
    QGraphicsView* plotView;
    std::unique_ptr<ChartParts> absorbance;
    std::unique_ptr<ChartParts> absorbed;
    QLabel* hoverLabel;
    QLabel* leftOutLabel;
    QLabel* imageSizeLabel;
    QSpinBox* imageWidthSpin;
    QSpinBox* imageHeightSpin;
    QPushButton* saveImageButton;
};
