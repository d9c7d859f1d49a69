// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotWindow.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "app/QtFileDialogs.h"
#include "app/WindowLayout.h"
#include "commands/PlotReduction.h"
#include "files/SafeFileWriter.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How each value series is drawn. Colours of the Okabe-Ito palette, which readers with any common colour
// vision deficiency can tell apart; the line styles keep them apart in greyscale print too. The two
// "before" series share a look, as do the two "at saturation" ones.
struct SeriesLook {
    const char* objectName;
    QRgb colour;
    Qt::PenStyle style;
    qreal width; // layout pixels
};
constexpr std::array<SeriesLook, PlotData::ValueCount> SeriesLooks{{
    {"absIniSeries", 0x0072B2, Qt::SolidLine, 2},  // blue
    {"absSatSeries", 0xD55E00, Qt::DashLine, 2},   // vermillion
    {"absdIniSeries", 0x0072B2, Qt::SolidLine, 2}, // blue
    {"absdSatSeries", 0xD55E00, Qt::DashLine, 2},  // vermillion
    {"ratioSeries", 0x009E73, Qt::DotLine, 3},     // bluish green
}};

// The band of the initial_nm .. final_nm range: a light grey that every colour above stays visible on.
constexpr QRgb BandColour = 0xBBBBBB;
constexpr int BandAlpha = 90;

// A dashed or dotted line longer than this many plot widths zigzags too densely for its pattern to be seen,
// and wide dashes along it take a tenth of a second and more to draw: it is drawn one pixel wide, which
// draws quickly. Smooth spectra, however many rows, stay far below this.
constexpr double RoughLine = 8;

// The pen of value series k; `rough` for a line that zigzags densely (see RoughLine).
QPen SeriesPen(int k, bool rough) {
    const SeriesLook& look = SeriesLooks[static_cast<std::size_t>(k)];
    QPen pen(QColor(look.colour), look.width * LayoutScale(), look.style, Qt::FlatCap, Qt::RoundJoin);
    if (rough && look.style != Qt::SolidLine) {
        pen.setWidthF(1);
        pen.setCosmetic(true);
    }
    return pen;
}

// Zooming in stops at this fraction of the whole range.
constexpr double SmallestSpan = 1e-7;
// One wheel notch shows this fraction of the range.
constexpr double ZoomPerNotch = 0.8;
// Largest image side of "Save image...".
constexpr int LargestImageSide = 16384;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A tick interval of 1, 2 or 5 times a power of ten, near `rough`.
double NiceInterval(double rough) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double mantissa = rough / power;
    if (mantissa <= 1) {
        return power;
    }
    if (mantissa <= 2) {
        return 2 * power;
    }
    if (mantissa <= 5) {
        return 5 * power;
    }
    return 10 * power;
}

// Numbers on the axes use the program's decimal mark, like the table.
QLocale AxisLocale() {
    QLocale locale = DecimalMark() == ',' ? QLocale(QLocale::German) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The lowest and highest value of the given series over all points; (0, 1) when there are none, and a
// range of 2 around a single value.
std::pair<double, double> ValueRange(const PlotData& data, std::initializer_list<int> series) {
    double low = 0;
    double high = 1;
    bool any = false;
    for (const int k : series) {
        const auto& values = data.Values[static_cast<std::size_t>(k)];
        if (values.empty()) {
            continue;
        }
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        low = any ? std::min(low, *lowest) : *lowest;
        high = any ? std::max(high, *highest) : *highest;
        any = true;
    }
    if (low == high) {
        low -= 1;
        high += 1;
    }
    return {low, high};
}

} // namespace

struct PlotWindow::ChartParts {
    QChart* chart = nullptr;
    QValueAxis* wavelengthAxis = nullptr;
    QValueAxis* leftAxis = nullptr;
    QValueAxis* rightAxis = nullptr;                  // the lower chart's a_sat/a_ini axis
    std::vector<std::pair<int, QLineSeries*>> series; // value index and its series
    QAreaSeries* band = nullptr;
    QLineSeries* bandTop = nullptr;
    QLineSeries* bandBottom = nullptr;
    QGraphicsLineItem* hoverLine = nullptr; // at the wavelength of the row the hover label shows
};

namespace {

QValueAxis* AddAxis(QChart& chart, const char* name, const char* title, Qt::Alignment alignment) {
    auto* axis = new QValueAxis;
    axis->setObjectName(QString::fromUtf8(name));
    axis->setTitleText(QString::fromUtf8(title));
    QFont font = WindowFont();
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
    axis->setLabelsColor(Qt::black);
    axis->setTitleBrush(Qt::black);
    axis->setGridLineColor(QColor(0xDD, 0xDD, 0xDD));
    axis->setLinePenColor(Qt::black);
    chart.addAxis(axis, alignment);
    return axis;
}

} // namespace

PlotWindow::PlotWindow(const StringGrid& grid, QWidget* parent)
    : QWidget(parent, Qt::Window), grid(grid), saveDialog(std::make_unique<QtSaveDialog>()),
      absorbance(std::make_unique<ChartParts>()), absorbed(std::make_unique<ChartParts>()) {
    setObjectName(QStringLiteral("plotWindow"));
    setWindowTitle(QStringLiteral("Plot"));
    setFont(WindowFont());
    UseButtonFaceBackground(*this);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    saveDialog->FileName = "plot.png";

    scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(Qt::white);
    plotView = new QGraphicsView(scene, this);
    plotView->setObjectName(QStringLiteral("plotView"));
    plotView->setFrameShape(QFrame::NoFrame);
    plotView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plotView->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    plotView->setMinimumSize(Scaled(300), Scaled(240));
    plotView->viewport()->setMouseTracking(true);
    plotView->viewport()->installEventFilter(this);

    const std::span<const std::string_view> headers = ResultHeaderTexts();
    const auto makeChart = [&](ChartParts& parts, const char* name) {
        parts.chart = new QChart;
        parts.chart->setObjectName(QString::fromUtf8(name));
        parts.chart->setBackgroundRoundness(0);
        parts.chart->setMargins(QMargins(Scaled(4), Scaled(2), Scaled(4), Scaled(2)));
        parts.chart->layout()->setContentsMargins(0, 0, 0, 0);
        parts.chart->setLocalizeNumbers(true);
        parts.chart->legend()->setAlignment(Qt::AlignTop);
        parts.chart->legend()->setFont(WindowFont());
        parts.chart->legend()->setLabelColor(Qt::black);
        parts.chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        scene->addItem(parts.chart);

        parts.bandTop = new QLineSeries(parts.chart);
        parts.bandBottom = new QLineSeries(parts.chart);
        parts.band = new QAreaSeries(parts.bandTop, parts.bandBottom);
        parts.band->setName(QStringLiteral("initial_nm to final_nm"));
        QColor fill(BandColour);
        fill.setAlpha(BandAlpha);
        parts.band->setBrush(fill);
        // A band of no width still shows, as a line.
        parts.band->setPen(QPen(QColor(BandColour), 1));
        parts.band->setVisible(false);
        parts.chart->addSeries(parts.band);

        parts.hoverLine = new QGraphicsLineItem(parts.chart);
        parts.hoverLine->setData(0, QStringLiteral("hoverLine"));
        QPen hoverPen(QColor(0, 0, 0, 150), 1);
        hoverPen.setCosmetic(true);
        parts.hoverLine->setPen(hoverPen);
        parts.hoverLine->setZValue(1000);
        parts.hoverLine->hide();
    };
    makeChart(*absorbance, "absorbanceChart");
    makeChart(*absorbed, "absorbedChart");

    absorbance->wavelengthAxis = AddAxis(*absorbance->chart, "absorbanceWavelengthAxis", "", Qt::AlignBottom);
    absorbance->wavelengthAxis->setTitleVisible(false);
    absorbance->leftAxis = AddAxis(*absorbance->chart, "absorbanceAxis", "absorbance", Qt::AlignLeft);
    absorbed->wavelengthAxis =
        AddAxis(*absorbed->chart, "absorbedWavelengthAxis", "wavelength (nm)", Qt::AlignBottom);
    absorbed->leftAxis = AddAxis(*absorbed->chart, "absorbedAxis", "absorbed (%)", Qt::AlignLeft);
    absorbed->rightAxis = AddAxis(*absorbed->chart, "ratioAxis", "a_sat/a_ini", Qt::AlignRight);
    absorbed->rightAxis->setGridLineVisible(false);

    for (int k = 0; k < PlotData::ValueCount; ++k) {
        const SeriesLook& look = SeriesLooks[static_cast<std::size_t>(k)];
        ChartParts& parts = k < 2 ? *absorbance : *absorbed;
        auto* series = new QLineSeries(parts.chart);
        series->setObjectName(QString::fromUtf8(look.objectName));
        series->setName(
            Text(headers[static_cast<std::size_t>(PlotData::ValueColumns[static_cast<std::size_t>(k)])]));
        series->setPen(SeriesPen(k, false));
        parts.chart->addSeries(series);
        series->attachAxis(parts.wavelengthAxis);
        series->attachAxis(k == 4 ? parts.rightAxis : parts.leftAxis);
        parts.series.emplace_back(k, series);
    }
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        parts->band->attachAxis(parts->wavelengthAxis);
        parts->band->attachAxis(parts->leftAxis);
    }

    hoverLabel = new QLabel(this);
    hoverLabel->setObjectName(QStringLiteral("hoverLabel"));
    hoverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long row must not widen the window: the label wraps instead, within two lines kept for it so that
    // the charts do not jump as the mouse moves.
    hoverLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hoverLabel->setWordWrap(true);
    hoverLabel->setMinimumHeight(2 * hoverLabel->fontMetrics().lineSpacing() + 2 * hoverLabel->margin());
    leftOutLabel = new QLabel(this);
    leftOutLabel->setObjectName(QStringLiteral("leftOutLabel"));
    imageSizeLabel = new QLabel(QStringLiteral("image size"), this);
    imageSizeLabel->setObjectName(QStringLiteral("imageSizeLabel"));
    imageWidthSpin = new QSpinBox(this);
    imageWidthSpin->setObjectName(QStringLiteral("imageWidthSpin"));
    imageWidthSpin->setSuffix(QStringLiteral(" px"));
    imageHeightSpin = new QSpinBox(this);
    imageHeightSpin->setObjectName(QStringLiteral("imageHeightSpin"));
    imageHeightSpin->setSuffix(QStringLiteral(" px"));
    for (QSpinBox* spin : {imageWidthSpin, imageHeightSpin}) {
        spin->setRange(1, LargestImageSide);
    }
    auto* times = new QLabel(QStringLiteral("x"), this);
    saveImageButton = new QPushButton(QStringLiteral("Save image..."), this);
    saveImageButton->setObjectName(QStringLiteral("saveImageButton"));
    connect(saveImageButton, &QPushButton::clicked, this, &PlotWindow::SaveImage);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(leftOutLabel);
    bottom->addStretch(1);
    bottom->addWidget(imageSizeLabel);
    bottom->addWidget(imageWidthSpin);
    bottom->addWidget(times);
    bottom->addWidget(imageHeightSpin);
    bottom->addWidget(saveImageButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(6), Scaled(6), Scaled(6), Scaled(6));
    layout->addWidget(plotView, 1);
    layout->addWidget(hoverLabel);
    layout->addLayout(bottom);

    PlaceWindow(*this, 120, 90, 1000, 760);
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::SetSaveDialog(std::unique_ptr<FileDialog> dialog) {
    saveDialog = std::move(dialog);
}

void PlotWindow::ShowInFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PlotWindow::Reload() {
    stale = true;
    if (isVisible()) {
        ReadGrid();
    }
}

void PlotWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale) {
        ReadGrid();
    }
}

void PlotWindow::ReadGrid() {
    // Not a command of its own: a table too large to plot leaves the plot empty and says so, and the
    // command that changed the table stays done.
    bool memoryShort = false;
    try {
        ReadPlotData(grid, data);
    } catch (const std::bad_alloc&) {
        memoryShort = true;
    }
    stale = false;
    if (data.Wavelength.empty()) {
        fullMin = 0;
        fullMax = 1;
    } else {
        fullMin = data.Wavelength.front();
        fullMax = data.Wavelength.back();
        if (fullMin == fullMax) {
            fullMin -= 1;
            fullMax += 1;
        }
    }
    viewMin = fullMin;
    viewMax = fullMax;

    const std::int32_t leftOut = data.LeftOut;
    leftOutLabel->setText(memoryShort    ? QStringLiteral("too little memory to plot the table")
                          : leftOut == 0 ? QString()
                          : leftOut == 1 ? QStringLiteral("1 row without numbers left out")
                                         : QStringLiteral("%1 rows without numbers left out").arg(leftOut));
    ClearHover();
    const QLocale locale = AxisLocale();
    absorbance->chart->setLocale(locale);
    absorbed->chart->setLocale(locale);
    UpdateYAxes();
    UpdateBand();
    LayOut(plotView->viewport()->size());
    Redraw(plotView->devicePixelRatioF());
}

void PlotWindow::UpdateYAxes() {
    const auto setRange = [](QValueAxis* axis, std::pair<double, double> range) {
        axis->setTickType(QValueAxis::TicksFixed);
        axis->setRange(range.first, range.second);
        axis->applyNiceNumbers();
    };
    setRange(absorbance->leftAxis, ValueRange(data, {0, 1}));
    setRange(absorbed->leftAxis, ValueRange(data, {2, 3}));
    setRange(absorbed->rightAxis, ValueRange(data, {4}));
}

void PlotWindow::SetRange(const QString& initialText, const QString& finalText) {
    band.reset();
    try {
        const double from = static_cast<double>(TextToNumber(initialText.toStdString()));
        const double to = static_cast<double>(TextToNumber(finalText.toStdString()));
        if (std::isfinite(from) && std::isfinite(to)) {
            band = std::minmax(from, to);
        }
    } catch (const ConversionError&) {
        // Either field is no number: no band, as the fields stand.
    }
    UpdateBand();
}

void PlotWindow::UpdateBand() {
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        if (!band) {
            parts->band->setVisible(false);
            continue;
        }
        const double bottom = parts->leftAxis->min();
        const double top = parts->leftAxis->max();
        parts->bandTop->replace(QList<QPointF>{{band->first, top}, {band->second, top}});
        parts->bandBottom->replace(QList<QPointF>{{band->first, bottom}, {band->second, bottom}});
        parts->band->setVisible(true);
    }
    // The band is named once, in the upper legend. Showing a series shows its legend marker again.
    for (QLegendMarker* marker : absorbed->chart->legend()->markers(absorbed->band)) {
        marker->setVisible(false);
    }
}

void PlotWindow::LayOut(QSizeF size) {
    scene->setSceneRect(QRectF(QPointF(0, 0), size));
    const double upperHeight = std::floor(size.height() / 2);
    absorbance->chart->setGeometry(QRectF(0, 0, size.width(), upperHeight));
    absorbed->chart->setGeometry(QRectF(0, upperHeight, size.width(), size.height() - upperHeight));
    // Each chart first lays itself out; then both take the narrower plot width, so that the lower chart's
    // right axis and the wider of the left axes' labels fit in both. A chart lays itself out only at the
    // next turn of the event loop unless told to at once, and an image is drawn before that.
    const auto layOutNow = [](QChart& chart) {
        chart.layout()->invalidate();
        chart.layout()->activate();
    };
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        parts->chart->setPlotArea(QRectF());
        layOutNow(*parts->chart);
    }
    const QRectF upper = absorbance->chart->plotArea();
    const QRectF lower = absorbed->chart->plotArea();
    const double left = std::max(upper.left(), lower.left());
    const double right = std::max(left + 1, std::min(upper.right(), lower.right()));
    absorbance->chart->setPlotArea(QRectF(left, upper.top(), right - left, upper.height()));
    absorbed->chart->setPlotArea(QRectF(left, lower.top(), right - left, lower.height()));
    layOutNow(*absorbance->chart);
    layOutNow(*absorbed->chart);
}

void PlotWindow::Redraw(double pixelScale) {
    const QRectF area = absorbance->chart->plotArea();
    const double span = viewMax - viewMin;
    // About one labelled tick every 90 layout pixels.
    const double interval = NiceInterval(span / std::max(1.0, area.width() / Scaled(90)));
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(interval) + 1e-9)));
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        QValueAxis* axis = parts->wavelengthAxis;
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(interval);
        axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
        axis->setRange(viewMin, viewMax);
    }

    const int columns = std::max(1, static_cast<int>(std::ceil(area.width() * pixelScale)));
    const PlotColumns split = SplitIntoColumns(data.Wavelength, viewMin, viewMax, columns);
    std::vector<PlotPoint> reduced;
    QList<QPointF> points;
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        const QRectF plot = parts->chart->plotArea();
        for (const auto& [k, series] : parts->series) {
            reduced.clear();
            ReduceToColumns(split, data.Wavelength, data.Values[static_cast<std::size_t>(k)], reduced);
            const QValueAxis* axis = k == 4 ? parts->rightAxis : parts->leftAxis;
            const double length =
                DrawnLength(reduced, plot.width() / span, plot.height() / (axis->max() - axis->min()));
            const QPen pen = SeriesPen(k, length > RoughLine * plot.width());
            if (series->pen() != pen) {
                series->setPen(pen);
            }
            points.clear();
            points.reserve(static_cast<qsizetype>(reduced.size()));
            for (const PlotPoint& p : reduced) {
                points.append(QPointF(p.X, p.Y));
            }
            series->replace(points);
        }
    }
    PlaceHoverLines();
}

double PlotWindow::WavelengthAt(double sceneX) const {
    const QRectF area = absorbance->chart->plotArea();
    return viewMin + (sceneX - area.left()) / area.width() * (viewMax - viewMin);
}

void PlotWindow::ShowView(double from, double to) {
    const double full = fullMax - fullMin;
    double span = std::clamp(to - from, full * SmallestSpan, full);
    from = std::clamp(from, fullMin, fullMax - span);
    viewMin = from;
    viewMax = from + span;
    Redraw(plotView->devicePixelRatioF());
}

void PlotWindow::ZoomAround(double wavelength, double factor) {
    wavelength = std::clamp(wavelength, viewMin, viewMax);
    ShowView(wavelength - (wavelength - viewMin) * factor, wavelength + (viewMax - wavelength) * factor);
}

void PlotWindow::ClearHover() {
    hoverLabel->clear();
    hoverWavelength.reset();
    PlaceHoverLines();
}

void PlotWindow::PlaceHoverLines() {
    for (ChartParts* parts : {absorbance.get(), absorbed.get()}) {
        const QRectF plot = parts->chart->plotArea();
        if (!hoverWavelength || *hoverWavelength < viewMin || *hoverWavelength > viewMax) {
            parts->hoverLine->hide();
            continue;
        }
        const double x = plot.left() + (*hoverWavelength - viewMin) / (viewMax - viewMin) * plot.width();
        parts->hoverLine->setLine(x, plot.top(), x, plot.bottom());
        parts->hoverLine->show();
    }
}

void PlotWindow::ShowNearestRow(double wavelength) {
    const std::vector<double>& x = data.Wavelength;
    if (x.empty()) {
        ClearHover();
        return;
    }
    auto at = std::lower_bound(x.begin(), x.end(), wavelength);
    if (at == x.end() || (at != x.begin() && wavelength - *(at - 1) <= *at - wavelength)) {
        --at;
        // The first row of that wavelength.
        at = std::lower_bound(x.begin(), at, *at);
    }
    const std::int32_t row = data.GridRow[static_cast<std::size_t>(at - x.begin())];
    const std::span<const std::string_view> headers = ResultHeaderTexts();
    QString text = Text(grid.CellText(0, row)) + QStringLiteral(" nm");
    for (const std::int32_t column : PlotData::ValueColumns) {
        text += QStringLiteral("   ") + Text(headers[static_cast<std::size_t>(column)]) +
                QStringLiteral(" ") + Text(grid.CellText(column, row));
    }
    hoverLabel->setText(text);
    hoverWavelength = *at;
    PlaceHoverLines();
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plotView->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
        LayOut(static_cast<QResizeEvent*>(event)->size());
        Redraw(plotView->devicePixelRatioF());
        UpdateImageSizeLimits();
        break;
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const double notches = wheel->angleDelta().y() / 120.0;
        if (notches != 0 && !data.Wavelength.empty()) {
            ZoomAround(WavelengthAt(plotView->mapToScene(wheel->position().toPoint()).x()),
                       std::pow(ZoomPerNotch, notches));
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            dragging = true;
            dragStartX = plotView->mapToScene(mouse->position().toPoint()).x();
            dragStartMin = viewMin;
            dragStartMax = viewMax;
            plotView->viewport()->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const double sceneX = plotView->mapToScene(mouse->position().toPoint()).x();
        const QRectF plot = absorbance->chart->plotArea();
        if (dragging && !data.Wavelength.empty()) {
            const double shift = (sceneX - dragStartX) / plot.width() * (dragStartMax - dragStartMin);
            ShowView(dragStartMin - shift, dragStartMax - shift);
        }
        if (sceneX >= plot.left() && sceneX <= plot.right()) {
            ShowNearestRow(WavelengthAt(sceneX));
        } else {
            ClearHover();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragging) {
            dragging = false;
            plotView->viewport()->unsetCursor();
        }
        return true;
    case QEvent::MouseButtonDblClick:
        ShowView(fullMin, fullMax);
        return true;
    case QEvent::Leave:
        ClearHover();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PlotWindow::UpdateImageSizeLimits() {
    // The fields follow the shown size unless they were set larger.
    const QSize shown = plotView->viewport()->size();
    const bool followWidth = !shownSize.isValid() || imageWidthSpin->value() <= shownSize.width();
    const bool followHeight = !shownSize.isValid() || imageHeightSpin->value() <= shownSize.height();
    imageWidthSpin->setMinimum(std::min(shown.width(), LargestImageSide));
    imageHeightSpin->setMinimum(std::min(shown.height(), LargestImageSide));
    if (followWidth) {
        imageWidthSpin->setValue(shown.width());
    }
    if (followHeight) {
        imageHeightSpin->setValue(shown.height());
    }
    shownSize = shown;
}

void PlotWindow::SaveImage() {
    runner.Run([this] {
        if (!saveDialog->Execute()) {
            return;
        }
        runner.StartBusy();
        const std::string& path = saveDialog->FileName;
        const bool svg = QString::fromStdString(path).endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
        const QByteArray bytes = RenderImage(svg, QSize(imageWidthSpin->value(), imageHeightSpin->value()));
        SafeFileWriter file(path);
        file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        file.Close();
    });
}

QByteArray PlotWindow::RenderImage(bool svg, QSize size) {
    // The image shows what the window shows, enlarged as far as it fits: the charts are laid out at the
    // image's size divided by that scale and reduced for the image's pixels, drawn, then laid out for the
    // window again, all before the window next paints.
    const QSize shown = plotView->viewport()->size();
    const double scale = std::max(1.0, std::min(static_cast<double>(size.width()) / shown.width(),
                                                static_cast<double>(size.height()) / shown.height()));
    const QSizeF laidOut = QSizeF(size) / scale;
    // The hover line is the window's, not part of the picture.
    const std::optional<double> hovered = std::exchange(hoverWavelength, std::nullopt);
    const auto restore = [this, hovered] {
        hoverWavelength = hovered;
        LayOut(plotView->viewport()->size());
        Redraw(plotView->devicePixelRatioF());
    };
    LayOut(laidOut);
    Redraw(scale);
    QByteArray bytes;
    try {
        bytes = DrawImage(svg, size, QRectF(QPointF(0, 0), laidOut));
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return bytes;
}

QByteArray PlotWindow::DrawImage(bool svg, QSize size, const QRectF& source) const {
    QByteArray bytes;
    const QRectF target(QPointF(0, 0), QSizeF(size));
    if (svg) {
        QBuffer buffer(&bytes);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("absinhib plot"));
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene->render(&painter, target, source);
        painter.end();
        // The generator gives the size in millimetres at its resolution, which readers turn back into
        // pixels each at their own: the size goes in plain pixels instead.
        static const QRegularExpression svgSize(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
        const QString header = QString::fromUtf8(bytes.left(200));
        const QRegularExpressionMatch match = svgSize.match(header);
        if (match.hasMatch()) {
            bytes.replace(static_cast<qsizetype>(match.capturedStart()),
                          static_cast<qsizetype>(match.capturedLength()),
                          QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8());
        }
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            throw OutOfMemoryError();
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene->render(&painter, target, source);
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            throw OutOfMemoryError();
        }
    }
    return bytes;
}
