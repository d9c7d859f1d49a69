// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "app/CommandRunner.h"
#include "commands/FileDialog.h"
#include "commands/OpenOutcome.h"
#include "commands/PlotData.h"
#include "commands/PlotZoom.h"
#include "commands/SourceFigures.h"

#include <QWidget>

#include <memory>

class PlotCharts;
class PlotHover;
class QCheckBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;
class QSpinBox;
class SourcePanel;

// The plot window: the results table as two charts over one wavelength axis. Above, Abs_ini and Abs_sat;
// below, absd_ini and absd-sat in percent on the left axis and a_sat/a_ini on a right axis. It shows the
// table's texts as they stand (PlotData: rows whose texts are not numbers are left out, and a label says
// how many), with the range of the initial_nm and final_nm fields as a shaded band. After an open that
// failed part-way a label names the failure: the charts, like the grid, then hold the rows that open wrote
// before it failed and, below them, what the table held before.
//
// The mouse wheel zooms the wavelength axis around the cursor, a drag pans it, a double click shows the
// whole range again; both charts always show the same wavelengths. Hovering shows the texts of the row
// nearest the cursor. "Save image..." writes both charts as PNG, or SVG for a name ending in ".svg", at the
// size of its two fields (at least the size shown), replacing the file only once it is complete.
//
// "Light source..." reads a light source file (SourceFigures::Choose) and keeps it while the program runs;
// "No source" lets it go. The file's y unit says photons or power, and "Spectral power" follows it; where
// the file says neither, the box says how it is read. Checking or clearing the box reads the source again
// as the box says, whatever the file states. The source is drawn over the upper chart relative to its highest
// value, on a right axis of its own, and the panel under the charts (SourcePanel) shows the table's figures
// under it, or why there are none. A source that cannot be read shows its error in the error box and
// leaves the source before. The figures are made again after every Reload and change of source.
//
// Like the help window: created hidden, one of it, not modal; closing it only hides it, and it never keeps
// the program running on its own. The main window wires it in a few lines:
//   plotWindow = new PlotWindow(grid, this);   // deleted in ~MainWindow before `grid` goes, as resultsGrid
//   connect(plotAction, &QAction::triggered, plotWindow, &PlotWindow::ShowInFront);   // "&Plot"
//   plotWindow->FollowOpen(spectrum, lastOpen); // what the open command reads, and how it last ended
//   plotWindow->Reload();                      // after every open command, failed ones too
//   plotWindow->SetRange(initialNmEdit->text(), finalNmEdit->text());   // at the start and whenever either
//                                                                        // field changes (textChanged)
// A million-row table costs no time while the window is hidden: the grid is read and the figures are made
// when the window is next shown.
//
// The window holds the widgets and wires the parts: the charts and their series (PlotCharts, each series
// as its SeriesLook says), the zoom and pan (PlotZoom), the hover line and text (PlotHover) and the image
// output (PlotImage).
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
    // Replaces the open dialog of "Light source..." likewise.
    void SetSourceDialog(std::unique_ptr<FileDialog> dialog);

    // Only keeps the addresses of the spectrum that the light source's figures weigh and of how the open
    // that read it ended; nothing is weighed here. Both are read on Reload, on showing and on a change of
    // source, never changed, and must outlive the window. Until this is called the panel asks for a
    // spectrum to be opened and no open failure is shown.
    void FollowOpen(const SpectrumData& table, const OpenOutcome& lastOpen);

    // The light source kept by "Light source...", if any: what other windows offer to weigh by.
    const std::optional<SourceFigures::Source>& KeptSource() const { return figures.Kept(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void ReadGrid();
    // Draws the zoom's view and the hover line, the series reduced for `pixelScale` device pixels to a
    // layout pixel.
    void Redraw(double pixelScale);
    void UpdateImageSizeLimits();

    // The wavelength at scene x, by the (lined-up) plot areas.
    double WavelengthAt(double sceneX) const;
    // The hover label and line for the row nearest `wavelength`.
    void ShowNearestRow(double wavelength);
    void ClearHover();

    void SaveImage();

    void ChooseSource();
    void DropSource();
    void ChangeSourceQuantity();
    SourceQuantity CheckedQuantity() const;
    // Sets "Spectral power" to how the kept source was read.
    void ShowReading();
    // Makes the figures again and shows them in the panel.
    void RecomputeFigures();
    // Draws the kept source (or none) and shows its figures.
    void ShowSource();
    // The bytes of a PNG or SVG image of both charts at `size`. Throws OutOfMemoryError.
    QByteArray RenderImage(bool svg, QSize size);

    const StringGrid& grid;
    PlotData data;
    bool stale = true;
    PlotZoom zoom;
    QSize shownSize;

    CommandRunner runner;
    std::unique_ptr<FileDialog> saveDialog;
    std::unique_ptr<FileDialog> sourceDialog;

    const SpectrumData* table;
    const OpenOutcome* lastOpen;
    SourceFigures figures;
    bool figuresStale = true;

    QGraphicsScene* scene;
    QGraphicsView* plotView;
    std::unique_ptr<PlotCharts> charts;
    std::unique_ptr<PlotHover> hover;
    QLabel* hoverLabel;
    QLabel* leftOutLabel;
    QLabel* openFailureLabel;
    QLabel* imageSizeLabel;
    QSpinBox* imageWidthSpin;
    QSpinBox* imageHeightSpin;
    QPushButton* saveImageButton;
    QPushButton* lightSourceButton;
    QPushButton* noSourceButton;
    QCheckBox* sourcePowerCheck;
    SourcePanel* sourcePanel;
};
