// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeriesWindow.h"

#include "analysis/NumberText.h"
#include "app/PlotCharts.h"
#include "app/PlotHover.h"
#include "app/PlotImage.h"
#include "app/PlotSeriesLook.h"
#include "app/QtFileDialogs.h"
#include "app/WindowLayout.h"
#include "commands/SeriesSession.h"
#include "commands/SourceFigures.h"
#include "files/FilePath.h"
#include "files/SafeFileWriter.h"
#include "import/InstrumentText.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace {

QString FromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<std::string_view> TabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// The series table as the batch writes it, each cell's text made when the view asks for it.
class SeriesTableModel : public QAbstractTableModel {
  public:
    SeriesTableModel(const SeriesResult& result, bool withSource, QObject* parent)
        : QAbstractTableModel(parent), result(result), withSource(withSource),
          header(SeriesHeader(withSource)), headers(TabFields(header)) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(result.lines.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({})) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        const std::string line =
            SeriesLineText(result.lines[static_cast<std::size_t>(index.row())], withSource, DecimalMark());
        const std::vector<std::string_view> cells = TabFields(line);
        const auto column = static_cast<std::size_t>(index.column());
        return column < cells.size() ? FromBytes(cells[column]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columnCount({})) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        return FromBytes(headers[static_cast<std::size_t>(section)]);
    }

  private:
    const SeriesResult& result;
    bool withSource;
    std::string header;
    std::vector<std::string_view> headers; // views into header
};

// An axis from 0 (or below, for a value below it) to a little above the highest value, `length` pixels
// long, ticked on round numbers.
void FitAxis(QValueAxis& axis, double low, double high, double length) {
    low = std::min(low, 0.0);
    if (!(high > low)) {
        high = low + 1;
    }
    ShowRoundTicks(axis, low, high + (high - low) / 20, length);
}

// A save starts beside the before file, proposing its name with `suffix` in place of its extension.
//   "/d/run.csv", "-series.txt" -> "/d/run-series.txt"
void Propose(FileDialog& dialog, const std::string& beforePath, const char* suffix) {
    std::filesystem::path path(beforePath);
    path.replace_extension();
    dialog.InitialDir = FileDirPart(beforePath);
    dialog.FileName = path.string() + suffix;
}

} // namespace

SeriesWindow::SeriesWindow(SeriesResult result, bool withSource, TimeUnit unit, SeriesRequest request,
                           const std::string& lightText, QWidget* parent)
    : QWidget(parent, Qt::Window), result(std::move(result)), withSource(withSource), unit(unit),
      request(std::move(request)), saveDialog(std::make_unique<QtSaveDialog>()),
      imageDialog(std::make_unique<QtSaveDialog>()) {
    setObjectName(QStringLiteral("seriesWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont());
    UseButtonFaceBackground(*this);
    // Each window says what its figures are for, so that two of one run under other lights tell apart.
    const QString forLight = lightText.empty() ? QString() : QLatin1Char(' ') + FromBytes(lightText);
    setWindowTitle(QStringLiteral("Series: ") + FromBytes(SplitPath(this->request.beforePath).name) +
                   forLight);
    Propose(*saveDialog, this->request.beforePath, "-series.txt");
    Propose(*imageDialog, this->request.beforePath, "-series.png");
    for (const SeriesLine& line : this->result.lines) {
        times.push_back(static_cast<double>(line.time));
    }

    chart = new QChart;
    chart->setObjectName(QStringLiteral("seriesChart"));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(WindowFont());
    chart->setTitleFont(WindowFont());
    chart->setTitle(QStringLiteral("Effect over irradiation time") + forLight);
    const QString unitName = FromBytes(TimeUnitName(unit));
    timeAxis = AddPlotAxis(*chart, "timeAxis", QStringLiteral("irradiation time (%1)").arg(unitName),
                           Qt::AlignBottom);
    percentAxis = AddPlotAxis(*chart, "percentAxis", QStringLiteral("%"), Qt::AlignLeft);
    effectiveTimeAxis = AddPlotAxis(*chart, "effectiveTimeAxis",
                                    QStringLiteral("effective time (%1)").arg(unitName), Qt::AlignRight);
    const std::array<QString, TimeSeriesLooks.size()> names{
        QStringLiteral("effect \u00d7 100"), QStringLiteral("pigment_%"),
        QStringLiteral("effective_time (%1)").arg(unitName)};
    for (std::size_t k = 0; k < TimeSeriesLooks.size(); ++k) {
        const SeriesLook& look = TimeSeriesLooks[k];
        auto* line = new QLineSeries(chart);
        line->setObjectName(QString::fromUtf8(look.objectName));
        line->setName(names[k]);
        line->setPen(SeriesPen(look, false));
        line->setPointsVisible(true);
        chart->addSeries(line);
        line->attachAxis(timeAxis);
        line->attachAxis(look.axis == ValueAxisSide::Left ? percentAxis : effectiveTimeAxis);
        series.push_back(line);
    }
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(Scaled(300), Scaled(220));
    chartView->viewport()->setMouseTracking(true);
    chartView->viewport()->installEventFilter(this);
    hover = std::make_unique<PlotHover>(std::array<QChart*, 1>{chart});

    hoverLabel = new QLabel(this);
    hoverLabel->setObjectName(QStringLiteral("hoverLabel"));
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hoverLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hoverLabel->setWordWrap(true);
    hoverLabel->setMinimumHeight(2 * hoverLabel->fontMetrics().lineSpacing());

    seriesTable = new QTableView(this);
    seriesTable->setObjectName(QStringLiteral("seriesTable"));
    seriesTable->setModel(new SeriesTableModel(this->result, withSource, seriesTable));
    seriesTable->verticalHeader()->hide();
    seriesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    seriesTable->horizontalHeader()->setStretchLastSection(true);

    notesLabel = new QLabel(this);
    notesLabel->setObjectName(QStringLiteral("notesLabel"));
    notesLabel->setTextFormat(Qt::PlainText);
    notesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notesLabel->setWordWrap(true);
    QStringList notes;
    QString status = QStringLiteral("%1 times, every spectrum covers %2 to %3 nm")
                         .arg(this->result.lines.size())
                         .arg(FromBytes(ShownFigure(this->result.fromNm, DecimalMark())),
                              FromBytes(ShownFigure(this->result.toNm, DecimalMark())));
    if (!lightText.empty()) {
        // "At 450 nm: 10 times, ..."
        QString light = FromBytes(lightText);
        light[0] = light[0].toUpper();
        status = light + QStringLiteral(": ") + status;
    }
    notes << status;
    for (const std::string& note : this->result.notes) {
        notes << FromBytes(note);
    }
    notesLabel->setText(notes.join(QLatin1Char('\n')));

    // Figures no light can have: apart from the notes, in the warning colour.
    warningsLabel = new QLabel(this);
    warningsLabel->setObjectName(QStringLiteral("warningsLabel"));
    warningsLabel->setTextFormat(Qt::PlainText);
    warningsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warningsLabel->setWordWrap(true);
    QPalette warningPalette = warningsLabel->palette();
    warningPalette.setColor(QPalette::WindowText, WarningColor(*this));
    warningsLabel->setPalette(warningPalette);
    QStringList warnings;
    for (const std::string& warning : SeriesWarnings(this->result, DecimalMark())) {
        warnings << QStringLiteral("Warning: ") + FromBytes(warning);
    }
    warningsLabel->setText(warnings.join(QLatin1Char('\n')));
    warningsLabel->setVisible(!warnings.isEmpty());

    copyTableAction = new QAction(QStringLiteral("Copy table"), this);
    copyTableAction->setObjectName(QStringLiteral("copyTableAction"));
    copyTableAction->setShortcut(QKeySequence::Copy);
    copyTableAction->setShortcutContext(Qt::WindowShortcut);
    addAction(copyTableAction);
    seriesTable->addAction(copyTableAction);
    seriesTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copyTableAction, &QAction::triggered, this, &SeriesWindow::CopyTable);

    saveButton = new QPushButton(QStringLiteral("Save..."), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton, &QPushButton::clicked, this, &SeriesWindow::SaveTable);
    saveImageButton = new QPushButton(QStringLiteral("Save image..."), this);
    saveImageButton->setObjectName(QStringLiteral("saveImageButton"));
    connect(saveImageButton, &QPushButton::clicked, this, &SeriesWindow::SaveImage);

    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(chartView, 1);
    upperLayout->addWidget(hoverLabel);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(seriesTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* bottom = new QHBoxLayout;
    auto* said = new QVBoxLayout;
    said->addWidget(warningsLabel);
    said->addWidget(notesLabel);
    bottom->addLayout(said, 1);
    bottom->addWidget(saveButton, 0, Qt::AlignBottom);
    bottom->addWidget(saveImageButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(6), Scaled(6), Scaled(6), Scaled(6));
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    FillChart();
    // The ticks follow the plot's size; queued, as the chart is amid its layout when it says so.
    connect(chart, &QChart::plotAreaChanged, this, &SeriesWindow::PlaceTicks, Qt::QueuedConnection);
    PlaceWindow(*this, 160, 120, 900, 760);
}

SeriesWindow::~SeriesWindow() = default;

void SeriesWindow::SetSaveDialog(std::unique_ptr<FileDialog> dialog) {
    saveDialog = std::move(dialog);
    Propose(*saveDialog, request.beforePath, "-series.txt");
}

void SeriesWindow::SetImageDialog(std::unique_ptr<FileDialog> dialog) {
    imageDialog = std::move(dialog);
    Propose(*imageDialog, request.beforePath, "-series.png");
}

std::string SeriesWindow::TableText(std::string_view lineEnd) const {
    return SeriesTableText(result, withSource, DecimalMark(), lineEnd);
}

void SeriesWindow::FillChart() {
    std::array<QList<QPointF>, TimeSeriesLooks.size()> points;
    double percentHigh = 0;
    double percentLow = 0;
    double effectiveHigh = 0;
    for (const SeriesLine& line : result.lines) {
        const double t = static_cast<double>(line.time);
        const double effect = static_cast<double>(line.effect) * 100;
        const double pigment = static_cast<double>(line.pigment);
        const double effective = static_cast<double>(line.effectiveTime);
        points[0].append({t, effect});
        points[1].append({t, pigment});
        points[2].append({t, effective});
        percentHigh = std::max({percentHigh, effect, pigment});
        percentLow = std::min({percentLow, effect, pigment});
        effectiveHigh = std::max(effectiveHigh, effective);
    }
    for (std::size_t k = 0; k < series.size(); ++k) {
        series[k]->replace(points[k]);
    }
    // Numbers on the axes in the program's decimal mark, like the table.
    chart->setLocalizeNumbers(true);
    chart->setLocale(AxisLocale());
    const QRectF area = chart->plotArea();
    const double last = times.empty() ? 1 : std::max(times.back(), 0.0);
    ShowRoundTicks(*timeAxis, std::min(times.empty() ? 0 : times.front(), 0.0), last > 0 ? last : 1,
                   area.width());
    FitAxis(*percentAxis, percentLow, percentHigh, area.height());
    FitAxis(*effectiveTimeAxis, 0, effectiveHigh, area.height());
}

void SeriesWindow::PlaceTicks() {
    const QRectF area = chart->plotArea();
    ShowRoundTicks(*timeAxis, timeAxis->min(), timeAxis->max(), area.width());
    for (QValueAxis* axis : {percentAxis, effectiveTimeAxis}) {
        ShowRoundTicks(*axis, axis->min(), axis->max(), area.height());
    }
}

void SeriesWindow::PlaceHover() {
    hover->Place(timeAxis->min(), timeAxis->max());
}

void SeriesWindow::ClearHover() {
    hoverLabel->clear();
    hover->Mark(std::nullopt);
    PlaceHover();
}

void SeriesWindow::ShowNearestTime(double time) {
    if (times.empty()) {
        ClearHover();
        return;
    }
    const std::size_t k = NearestPoint(times, time);
    const std::string header = SeriesHeader(withSource);
    const std::string line = SeriesLineText(result.lines[k], withSource, DecimalMark());
    const std::vector<std::string_view> names = TabFields(header);
    const std::vector<std::string_view> cells = TabFields(line);
    QString text = FromBytes(cells.front()) + QLatin1Char(' ') + FromBytes(TimeUnitName(unit));
    for (std::size_t c = 1; c < cells.size() && c < names.size(); ++c) {
        text += QStringLiteral("   ") + FromBytes(names[c]) + QLatin1Char(' ') + FromBytes(cells[c]);
    }
    hoverLabel->setText(text);
    hover->Mark(times[k]);
    PlaceHover();
}

bool SeriesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chartView->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF inChart = chart->mapFromScene(chartView->mapToScene(mouse->position().toPoint()));
            if (chart->plotArea().contains(inChart)) {
                ShowNearestTime(chart->mapToValue(inChart, series.front()).x());
            } else {
                ClearHover();
            }
        } else if (event->type() == QEvent::Leave) {
            ClearHover();
        } else if (event->type() == QEvent::Resize) {
            // The plot area follows the view only once the chart is laid out again.
            QMetaObject::invokeMethod(this, &SeriesWindow::PlaceHover, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SeriesWindow::CopyTable() {
    // The bytes as they are, as the grid's copy does: readers decode "text/plain" as UTF-8.
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(TableText("\n")));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void SeriesWindow::SaveTable() {
    runner.Run([this] {
        saveDialog->Check = [this](const std::string& chosen) { return SeriesTableRefusal(request, chosen); };
        if (!saveDialog->Execute()) {
            return;
        }
        runner.StartBusy();
        SafeFileWriter file(saveDialog->FileName);
        file.Write(TableText("\r\n"));
        file.Close();
    });
}

void SeriesWindow::SaveImage() {
    runner.Run([this] {
        if (!imageDialog->Execute()) {
            return;
        }
        runner.StartBusy();
        // The hover line is the window's, not part of the picture.
        const std::optional<double> hovered = hover->Marked();
        hover->Mark(std::nullopt);
        PlaceHover();
        const QSize size = chartView->viewport()->size();
        QByteArray bytes;
        try {
            bytes = DrawPlotImage(*chartView->scene(), IsSvgImageName(imageDialog->FileName), size,
                                  chartView->mapToScene(chartView->viewport()->rect()).boundingRect());
        } catch (...) {
            hover->Mark(hovered);
            PlaceHover();
            throw;
        }
        hover->Mark(hovered);
        PlaceHover();
        WritePlotImage(imageDialog->FileName, bytes);
    });
}
