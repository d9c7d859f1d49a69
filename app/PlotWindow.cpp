// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotWindow.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "app/PlotCharts.h"
#include "app/PlotHover.h"
#include "app/PlotImage.h"
#include "app/QtFileDialogs.h"
#include "app/SourcePanel.h"
#include "app/WindowLayout.h"
#include "files/FilePath.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What the figures weigh until the window is given the open command's spectrum: no table, no open yet.
const SpectrumData NoTable;
const OpenOutcome NoOpen;

} // namespace

// Builds the window without reading the grid; that waits for showEvent or Reload. The order
// matters: the charts need the scene, the hover lines need the charts, and RecomputeFigures at the
// end uses the source panel and the "No source" button. Until FollowOpen is called, the table and
// open outcome point at the empty constants above.
PlotWindow::PlotWindow(const StringGrid& grid, QWidget* parent)
    : QWidget(parent, Qt::Window), grid(grid), saveDialog(std::make_unique<QtSaveDialog>()),
      sourceDialog(std::make_unique<QtOpenDialog>()), table(&NoTable), lastOpen(&NoOpen) {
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
    // The charts are laid out to the viewport's size, so a scroll bar would take room from them
    // and trigger another layout.
    plotView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plotView->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    plotView->setMinimumSize(Scaled(300), Scaled(240));
    // Without tracking, move events come only while a button is held, and the hover label would
    // not follow a free mouse.
    plotView->viewport()->setMouseTracking(true);
    // Mouse, wheel and resize events go to the viewport, not to this window, so eventFilter picks
    // them up there.
    plotView->viewport()->installEventFilter(this);
    charts = std::make_unique<PlotCharts>(*scene);
    hover = std::make_unique<PlotHover>(*charts);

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
    openFailureLabel = new QLabel(this);
    openFailureLabel->setObjectName(QStringLiteral("openFailureLabel"));
    openFailureLabel->setTextFormat(Qt::PlainText);
    openFailureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openFailureLabel->setWordWrap(true);
    openFailureLabel->setVisible(false);
    imageSizeLabel = new QLabel(QStringLiteral("image size"), this);
    imageSizeLabel->setObjectName(QStringLiteral("imageSizeLabel"));
    imageWidthSpin = new QSpinBox(this);
    imageWidthSpin->setObjectName(QStringLiteral("imageWidthSpin"));
    imageWidthSpin->setSuffix(QStringLiteral(" px"));
    imageHeightSpin = new QSpinBox(this);
    imageHeightSpin->setObjectName(QStringLiteral("imageHeightSpin"));
    imageHeightSpin->setSuffix(QStringLiteral(" px"));
    for (QSpinBox* spin : {imageWidthSpin, imageHeightSpin}) {
        // Only a starting range: UpdateImageSizeLimits raises the minimum to the shown size at
        // each resize.
        spin->setRange(1, LargestImageSide);
    }
    auto* times = new QLabel(QStringLiteral("x"), this);
    saveImageButton = new QPushButton(QStringLiteral("Save image..."), this);
    saveImageButton->setObjectName(QStringLiteral("saveImageButton"));
    connect(saveImageButton, &QPushButton::clicked, this, &PlotWindow::SaveImage);

    lightSourceButton = new QPushButton(QStringLiteral("Light source..."), this);
    lightSourceButton->setObjectName(QStringLiteral("lightSourceButton"));
    connect(lightSourceButton, &QPushButton::clicked, this, &PlotWindow::ChooseSource);
    noSourceButton = new QPushButton(QStringLiteral("No source"), this);
    noSourceButton->setObjectName(QStringLiteral("noSourceButton"));
    connect(noSourceButton, &QPushButton::clicked, this, &PlotWindow::DropSource);
    sourcePowerCheck = new QCheckBox(QStringLiteral("Spectral power"), this);
    sourcePowerCheck->setObjectName(QStringLiteral("sourcePowerCheck"));
    sourcePowerCheck->setToolTip(QStringLiteral(
        "The source file gives spectral power, not photon flux. Follows the file's unit when it "
        "names one; checking or clearing it reads the source again as said."));
    // The signal also fires when code changes the box, which is why ShowReading blocks it.
    connect(sourcePowerCheck, &QCheckBox::toggled, this, &PlotWindow::ChangeSourceQuantity);
    sourcePanel = new SourcePanel(figures, this);
    sourcePanel->setObjectName(QStringLiteral("sourcePanel"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(leftOutLabel);
    bottom->addStretch(1);
    bottom->addWidget(lightSourceButton);
    bottom->addWidget(noSourceButton);
    bottom->addWidget(sourcePowerCheck);
    bottom->addSpacing(Scaled(16));
    bottom->addWidget(imageSizeLabel);
    bottom->addWidget(imageWidthSpin);
    bottom->addWidget(times);
    bottom->addWidget(imageHeightSpin);
    bottom->addWidget(saveImageButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(6), Scaled(6), Scaled(6), Scaled(6));
    layout->addWidget(openFailureLabel);
    // The stretch factor gives spare height to the charts, while the labels and the panel keep
    // what they need.
    layout->addWidget(plotView, 1);
    layout->addWidget(hoverLabel);
    layout->addWidget(sourcePanel);
    layout->addLayout(bottom);
    // Fills the panel and sets the state of the "No source" button before the window is first
    // shown.
    RecomputeFigures();

    PlaceWindow(*this, 120, 90, 1000, 760);
}

// Defined here, where PlotCharts and PlotHover are complete types, as destroying them through
// unique_ptr requires.
PlotWindow::~PlotWindow() = default;

void PlotWindow::SetSaveDialog(std::unique_ptr<FileDialog> dialog) {
    saveDialog = std::move(dialog);
}

void PlotWindow::SetSourceDialog(std::unique_ptr<FileDialog> dialog) {
    sourceDialog = std::move(dialog);
}

// Keeps the addresses of both objects, not copies, so they must stay alive until the next call or
// the end of this window. A hidden window only notes that its figures are stale and computes them
// when shown.
void PlotWindow::FollowOpen(const SpectrumData& newTable, const OpenOutcome& newLastOpen) {
    table = &newTable;
    lastOpen = &newLastOpen;
    figuresStale = true;
    if (isVisible()) {
        RecomputeFigures();
    }
}

void PlotWindow::ShowInFront() {
    // Clears the minimised flag alone, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// For a changed table. Both flags are set before the visibility test, so several reloads of a
// hidden window cost a single read when it is next shown.
void PlotWindow::Reload() {
    stale = true;
    figuresStale = true;
    if (isVisible()) {
        ReadGrid();
        RecomputeFigures();
    }
}

void PlotWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Both flags are tested because a show event also comes when nothing has changed, and zoom and
    // hover should then stay as they were.
    if (stale) {
        ReadGrid();
    }
    if (figuresStale) {
        RecomputeFigures();
    }
}

void PlotWindow::RecomputeFigures() {
    figures.Recompute(*table, *lastOpen);
    // Cleared only after Recompute returns: if that throws, the figures still count as stale.
    figuresStale = false;
    // The panel was given a reference to the figures at construction, so it needs only the word to
    // show them again.
    sourcePanel->Refresh();
    noSourceButton->setEnabled(figures.Kept().has_value());
}

// Takes the table over from the grid and rebuilds everything drawn from it: zoom, labels, hover,
// axes and series. The zoom is reset before ClearHover and Redraw, since both place the lines by
// its limits.
void PlotWindow::ReadGrid() {
    // Not a command of its own: a table too large to plot leaves the plot empty and says so, and the
    // command that changed the table stays done.
    bool memoryShort = false;
    try {
        ReadPlotData(grid, data);
    } catch (const std::bad_alloc&) {
        memoryShort = true;
    }
    // Cleared even when memory ran short, so showing the window again does not repeat the attempt;
    // the next Reload does.
    stale = false;
    zoom.Reset(data.Wavelength);

    const std::int32_t leftOut = data.LeftOut;
    leftOutLabel->setText(memoryShort    ? QStringLiteral("too little memory to plot the table")
                          : leftOut == 0 ? QString()
                          : leftOut == 1 ? QStringLiteral("1 row without numbers left out")
                                         : QStringLiteral("%1 rows without numbers left out").arg(leftOut));
    // Read with the grid: the label and the charts both tell of the table as the last open left it.
    const std::string failure = IncompleteOpenText(*lastOpen);
    openFailureLabel->setText(
        failure.empty()
            ? QString()
            : QString::fromStdString(failure + ". The plot shows the table as that open left it."));
    openFailureLabel->setVisible(!failure.empty());
    ClearHover();
    charts->Fit(data);
    // Comes after Fit, which changes the numbers on the axes, and before Redraw, which places the
    // hover lines by the plot areas found here.
    charts->LayOut(plotView->viewport()->size());
    Redraw(plotView->devicePixelRatioF());
}

void PlotWindow::SetRange(const QString& initialText, const QString& finalText) {
    std::optional<std::pair<double, double>> band;
    try {
        const double from = static_cast<double>(TextToNumber(initialText.toStdString()));
        const double to = static_cast<double>(TextToNumber(finalText.toStdString()));
        // An infinite bound or NaN cannot be placed on the axis and gives no band.
        if (std::isfinite(from) && std::isfinite(to)) {
            // The fields may stand in either order: 700 and 400 shade 400 .. 700. minmax returns
            // references to the two locals, and the assignment copies their values while they
            // still live.
            band = std::minmax(from, to);
        }
    } catch (const ConversionError&) {
        // Either field is no number: no band, as the fields stand.
    }
    charts->SetBand(band);
}

// Changes of zoom, size or source pass through here, so the hover lines move with the series. The
// scale is the device pixel ratio for the window and the enlargement for an image.
void PlotWindow::Redraw(double pixelScale) {
    charts->Draw(data, zoom.From(), zoom.To(), pixelScale);
    hover->Place(zoom.From(), zoom.To());
}

double PlotWindow::WavelengthAt(double sceneX) const {
    const QRectF area = charts->PlotArea();
    return zoom.WavelengthAt(sceneX, area.left(), area.width());
}

void PlotWindow::ClearHover() {
    hoverLabel->clear();
    hover->Mark(std::nullopt);
    // Mark only stores the value; Place is what hides the lines.
    hover->Place(zoom.From(), zoom.To());
}

void PlotWindow::ShowNearestRow(double wavelength) {
    // NearestPoint needs at least one wavelength.
    if (data.Wavelength.empty()) {
        ClearHover();
        return;
    }
    const std::size_t point = NearestPoint(data.Wavelength, wavelength);
    // A point's index is not its grid row once rows have been left out, so GridRow translates it.
    // The text comes from the grid as it is now but the point from the last ReadGrid, so a changed
    // table needs a Reload first.
    hoverLabel->setText(HoverText(grid, data.GridRow[point]));
    hover->Mark(data.Wavelength[point]);
    hover->Place(zoom.From(), zoom.To());
}

// Handles the viewport's events before the view does. Returning true for the wheel and the mouse
// keeps the view from acting on them too; Resize and Leave are passed on, as the view has its own
// work to do for them.
bool PlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plotView->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
        // Layout comes before drawing because the series are reduced for the width of the plot
        // area.
        charts->LayOut(static_cast<QResizeEvent*>(event)->size());
        Redraw(plotView->devicePixelRatioF());
        UpdateImageSizeLimits();
        break;
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt reports eighths of a degree, and a usual wheel step is 15 degrees, or 120. A delta of
        // 240 gives 2 notches and -60 from a fine wheel gives -0.5.
        const double notches = wheel->angleDelta().y() / 120.0;
        if (notches != 0 && !data.Wavelength.empty()) {
            // The wavelength under the pointer is worked out before the zoom changes and serves as
            // the centre of the change.
            zoom.ZoomAround(WavelengthAt(plotView->mapToScene(wheel->position().toPoint()).x()), notches);
            Redraw(plotView->devicePixelRatioF());
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The drag is kept in scene coordinates, the same ones DragTo gets below.
            zoom.StartDrag(plotView->mapToScene(mouse->position().toPoint()).x());
            plotView->viewport()->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const double sceneX = plotView->mapToScene(mouse->position().toPoint()).x();
        const QRectF plot = charts->PlotArea();
        // The view is moved first, so that the row looked up below is the one under the mouse in
        // the new view.
        if (zoom.Dragging() && !data.Wavelength.empty()) {
            zoom.DragTo(sceneX, plot.width());
            Redraw(plotView->devicePixelRatioF());
        }
        // Over the axes and margins there is no wavelength to look up, so the label and lines are
        // cleared.
        if (sceneX >= plot.left() && sceneX <= plot.right()) {
            ShowNearestRow(WavelengthAt(sceneX));
        } else {
            ClearHover();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The second press of a double click arrives as MouseButtonDblClick and starts no drag, so
        // its release finds none to end.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && zoom.Dragging()) {
            zoom.EndDrag();
            plotView->viewport()->unsetCursor();
        }
        return true;
    case QEvent::MouseButtonDblClick:
        zoom.ShowAll();
        Redraw(plotView->devicePixelRatioF());
        return true;
    case QEvent::Leave:
        ClearHover();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Raises the smallest image size to the shown size and lets each field follow the window on its
// own. A field at 800 in a window 800 wide goes to 1000 when the window grows to 1000; a field set
// to 1600 stays there.
void PlotWindow::UpdateImageSizeLimits() {
    // The fields follow the shown size unless they were set larger.
    const QSize shown = plotView->viewport()->size();
    // Both answers are taken before the minimums change, since raising a minimum can change the
    // value compared here. At the first call no size has been shown yet, and both fields follow.
    const bool followWidth = !shownSize.isValid() || imageWidthSpin->value() <= shownSize.width();
    const bool followHeight = !shownSize.isValid() || imageHeightSpin->value() <= shownSize.height();
    // A minimum above the maximum would push the maximum up as well, so it is capped at the
    // largest image side.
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

// A cancelled dialog ends the command before the busy state starts. The picture is drawn in full
// before the file is written, so an error in drawing leaves an existing file alone.
void PlotWindow::SaveImage() {
    runner.Run([this] {
        if (!saveDialog->Execute()) {
            return;
        }
        runner.StartBusy();
        const std::string& path = saveDialog->FileName;
        const QByteArray bytes =
            RenderImage(IsSvgImageName(path), QSize(imageWidthSpin->value(), imageHeightSpin->value()));
        WritePlotImage(path, bytes);
    });
}

QByteArray PlotWindow::RenderImage(bool svg, QSize size) {
    // The image shows what the window shows, enlarged as far as it fits: the charts are laid out at the
    // image's size divided by that scale and reduced for the image's pixels, drawn, then laid out for the
    // window again, all before the window next paints.
    const double scale = ImageScale(size, plotView->viewport()->size());
    // For an image of 1600 x 1000 from a window of 800 x 600 the scale is 1.666..., and the charts
    // are laid out at 960 x 600: the image's shape at about the window's text size.
    const QSizeF laidOut = QSizeF(size) / scale;
    // The hover line is the window's, not part of the picture.
    const std::optional<double> hovered = hover->Marked();
    hover->Mark(std::nullopt);
    // Puts the window's state back after success and failure alike, since image and window share
    // one scene. The mark is set before Redraw, which places the lines.
    const auto restore = [this, hovered] {
        hover->Mark(hovered);
        charts->LayOut(plotView->viewport()->size());
        Redraw(plotView->devicePixelRatioF());
    };
    charts->LayOut(laidOut);
    // One layout pixel covers `scale` image pixels, so the series keep the detail the larger
    // picture can show.
    Redraw(scale);
    QByteArray bytes;
    try {
        bytes = DrawPlotImage(*scene, svg, size, QRectF(QPointF(0, 0), laidOut));
    } catch (...) {
        restore();
        // Passed on to the command in SaveImage, which then skips the writing.
        throw;
    }
    restore();
    return bytes;
}

SourceQuantity PlotWindow::CheckedQuantity() const {
    return sourcePowerCheck->isChecked() ? SourceQuantity::Power : SourceQuantity::PhotonFlux;
}

void PlotWindow::ChooseSource() {
    runner.Run([this] {
        // The dialog starts beside the source chosen last, else beside the spectrum.
        const std::string& beside = figures.Kept() ? figures.Kept()->path : table->SpectrumFileName;
        if (!beside.empty()) {
            sourceDialog->InitialDir = FileDirPart(beside);
        }
        if (!sourceDialog->Execute()) {
            return;
        }
        runner.StartBusy();
        // A file that cannot be read ends the command here, with the source before still shown. The file's
        // unit decides photons or power; the box only where the file names neither.
        figures.Choose(sourceDialog->FileName, std::nullopt, CheckedQuantity());
        // The file's own unit may have overruled the box, so the box is set to what was actually
        // read.
        ShowReading();
        ShowSource();
    });
}

void PlotWindow::DropSource() {
    runner.Run([this] {
        figures.Clear();
        // With no source kept, this hands the charts empty vectors, which take the curve and its
        // axis away.
        ShowSource();
    });
}

void PlotWindow::ChangeSourceQuantity() {
    // Without a source the box only says how the next one is read.
    if (!figures.Kept()) {
        return;
    }
    const bool read = runner.Run([this] {
        runner.StartBusy();
        figures.ReadAgainAs(CheckedQuantity());
        ShowSource();
    });
    // The user's click has already changed the box. If the file was not read again, the box
    // returns to the quantity of the source still kept.
    if (!read) {
        ShowReading();
    }
}

void PlotWindow::ShowReading() {
    if (figures.Kept()) {
        // Without the blocker, setChecked would emit toggled and ChangeSourceQuantity would read
        // the file once more.
        const QSignalBlocker blocker(sourcePowerCheck);
        sourcePowerCheck->setChecked(figures.Kept()->light.quantity == SourceQuantity::Power);
    }
}

// The common last step of choosing, dropping and rereading a source: brings the curve, the figures
// and the panel into line with what `figures` now keeps.
void PlotWindow::ShowSource() {
    std::vector<double> nm;
    std::vector<double> level;
    if (figures.Kept()) {
        RelativeFlux(figures.Kept()->light, nm, level);
    }
    charts->SetSource(std::move(nm), std::move(level));
    RecomputeFigures();
    // The source's axis takes room from the plot, or gives it back.
    charts->LayOut(plotView->viewport()->size());
    // Redrawn after the layout because the plot's new width changes how far the series are reduced
    // and where the hover lines stand.
    Redraw(plotView->devicePixelRatioF());
}
