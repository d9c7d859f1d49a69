// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandRunner.h"
#include "commands/FileDialog.h"
#include "kinetics/SeriesFigures.h"
#include "kinetics/SeriesInput.h"
#include "kinetics/SeriesTimes.h"

#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PlotHover;
class QAction;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QTableView;
class QValueAxis;

// A Series window: the figures of a series of spectra over irradiation time. Above, a chart over time of
// the effect (times 100, so that it shares the percent axis) and the pigment's share, and the effective
// time on a right axis of its own, in the plot window's series looks, every axis ticked on round numbers
// as the plot window's wavelengths are; hovering shows the table's texts of
// the nearest time with a line at it. Beneath, the table absinhib-batch series writes (SeriesHeader's
// columns, a line per time). Ctrl+C copies the whole table with its header, LF line ends; "Save..." writes
// it with CR LF line ends, the batch's bytes, by the safe file replacement, never over a file the series
// reads; "Save image..." writes the chart at its shown size as PNG, or SVG for a name ending in ".svg".
// Numbers in the current DecimalMark. What the figures are for ("under led-450nm.txt", "at 450 nm") is
// named in the window's title, its status line under the table and the chart's title, and so in the saved
// image. File > Import series... opens one for every OK; closing it deletes it, and nothing of it is kept.
class SeriesWindow : public QWidget {
    Q_OBJECT

  public:
    // `request` names the files the series was read from (the save refuses them), `unit` the times',
    // `lightText` what the figures are for (SeriesSession::LightText).
    SeriesWindow(SeriesResult result, bool withSource, TimeUnit unit, SeriesRequest request,
                 const std::string& lightText, QWidget* parent = nullptr);
    ~SeriesWindow() override;

    // The series table: SeriesTableText with the current decimal mark, `lineEnd` after each line.
    std::string TableText(std::string_view lineEnd) const;

    // Replace the dialogs of "Save..." and "Save image..." (Qt's own by default); tests put scripted ones.
    void SetSaveDialog(std::unique_ptr<FileDialog> dialog);
    void SetImageDialog(std::unique_ptr<FileDialog> dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillChart();
    // The axes' ticks on round numbers for the plot's size.
    void PlaceTicks();
    void ShowNearestTime(double time);
    void ClearHover();
    void PlaceHover();
    void CopyTable();
    void SaveTable();
    void SaveImage();

    SeriesResult result;
    bool withSource;
    TimeUnit unit;
    SeriesRequest request;
    std::vector<double> times;

    CommandRunner runner;
    std::unique_ptr<FileDialog> saveDialog;
    std::unique_ptr<FileDialog> imageDialog;

    QChart* chart;
    QChartView* chartView;
    QValueAxis* timeAxis;
    QValueAxis* percentAxis;
    QValueAxis* effectiveTimeAxis;
    std::vector<QLineSeries*> series; // in the order of TimeSeriesLooks
    std::unique_ptr<PlotHover> hover;
    QLabel* hoverLabel;
    QTableView* seriesTable;
    QLabel* notesLabel;
    QLabel* warningsLabel;
    QAction* copyTableAction;
    QPushButton* saveButton;
    QPushButton* saveImageButton;
};
