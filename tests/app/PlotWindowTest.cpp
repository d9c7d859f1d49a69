// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlotWindow.h"

#include "analysis/Errors.h"
#include "analysis/ResultsFill.h"
#include "app/ErrorBox.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::Entries;
using testfiles::TempDir;
using testfiles::WriteFile;

// Five rows, 400 to 440 nm.
const char* const FiveRows = "400\t0.5\t1\r\n"
                             "410\t0.8\t0.9\r\n"
                             "420\t1.2\t1.5\r\n"
                             "430\t0.3\t0.6\r\n"
                             "440\t0.1\t0.4\r\n";

// The plot window over a grid that tests load spectrum files into, shown on the offscreen screen.
class PlotWindowTest : public ::testing::Test {
  protected:
    // Two things outlive a test because they belong to the process: the working directory and the
    // error box hook. Both are recorded here so that TearDown can put them back.
    void SetUp() override {
        previousDir = fs::current_path();
        // The hook turns error boxes into entries of `errors`, in the order they come up. It
        // captures `this`, so it must not stay installed once the fixture is gone.
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
        auto scripted = std::make_unique<ScriptedFileDialog>();
        // The raw pointer is taken before the move, because `scripted` is empty afterwards. The
        // window owns the dialog from then on, and `saveDialog` only serves to queue its next
        // answer.
        saveDialog = scripted.get();
        window.SetSaveDialog(std::move(scripted));
    }

    // Runs while the members still exist, so the hook is gone before `errors` is destroyed.
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        fs::current_path(previousDir);
    }

    // Reads `bytes` as a spectrum file into the grid with the open command's steps.
    void Load(const std::string& bytes) { Load(bytes, grid); }
    // Each call rewrites the same file, so a later load replaces the earlier text. An exception
    // from LoadSpectrumFile passes through to the test, which may expect it. Only the grid changes
    // here: a window already on screen needs Reload to draw the new table.
    void Load(const std::string& bytes, StringGrid& into) {
        const std::string path = folder / "spectrum.txt";
        WriteFile(path, bytes);
        SpectrumData spectrum;
        spectrum.SpectrumFileName = path;
        LoadSpectrumFile(spectrum, into);
    }

    // Pixel positions and plot areas are read only after the window is exposed, when its layout
    // has been done. A failed ASSERT returns from this helper alone, so the calling test would
    // still go on.
    void Show() {
        window.ShowInFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Throws instead of returning null, so callers get a plain reference and a missing widget ends
    // the test with its name in the message. Both the type and the object name have to match.
    template <typename T> T& Find(const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no widget named ") + name);
        }
        return *found;
    }

    QGraphicsView& View() { return Find<QGraphicsView>("plotView"); }

    // The charts are graphics items, so they are looked up through the scene. toGraphicsObject
    // gives null for items that are not QObjects, and those have no object name to compare.
    QChart& Chart(const char* name) {
        for (QGraphicsItem* item : View().scene()->items()) {
            QGraphicsObject* object = item->toGraphicsObject();
            if (object != nullptr && object->objectName() == QString::fromUtf8(name)) {
                if (auto* chart = qobject_cast<QChart*>(object)) {
                    return *chart;
                }
            }
        }
        throw std::runtime_error(std::string("no chart named ") + name);
    }

    // Looks through the chart's object tree first and then through its list of axes, so series and
    // axes can be asked for in the same way. An object with the right name but another type is
    // passed over, and the search goes on.
    template <typename T> T& InChart(const char* chart, const char* name) {
        QChart& parent = Chart(chart);
        for (QObject* object : parent.findChildren<QObject*>()) {
            if (object->objectName() == QString::fromUtf8(name)) {
                if (auto* found = qobject_cast<T*>(object)) {
                    return *found;
                }
            }
        }
        for (QAbstractAxis* axis : parent.axes()) {
            if (axis->objectName() == QString::fromUtf8(name)) {
                if (auto* found = qobject_cast<T*>(axis)) {
                    return *found;
                }
            }
        }
        throw std::runtime_error(std::string("nothing named ") + name + " in " + chart);
    }

    // The x values of a series.
    std::vector<double> Xs(const char* chart, const char* series) {
        // The points keep the order of the series, so comparing the result with a sorted list also
        // checks the drawing order.
        std::vector<double> xs;
        for (const QPointF& point : InChart<QLineSeries>(chart, series).points()) {
            xs.push_back(point.x());
        }
        return xs;
    }

    // The wavelength ranges of both charts, lower and upper bound.
    std::pair<double, double> Shown(const char* chart) {
        // Any name other than "absorbanceChart" selects the second axis name; if the chart has no
        // such axis, InChart throws.
        const auto& axis =
            InChart<QValueAxis>(chart, std::string(chart) == "absorbanceChart" ? "absorbanceWavelengthAxis"
                                                                               : "absorbedWavelengthAxis");
        return {axis.min(), axis.max()};
    }

    // The point of the viewport where the upper chart shows `wavelength` (at its middle height).
    QPoint ViewportPointOf(double wavelength) {
        QChart& chart = Chart("absorbanceChart");
        const QRectF area = chart.plotArea();
        const auto [from, to] = Shown("absorbanceChart");
        // Linear interpolation across the plot area: with 400 to 440 shown, 420 lies at (420 -
        // 400) / 40 = 0.5 of the width. Values outside the range are not clamped, so 398 gives
        // -0.05, a point left of the plot.
        const QPointF inChart(area.left() + (wavelength - from) / (to - from) * area.width(),
                              area.center().y());
        // Goes from chart to scene to viewport coordinates. The result is rounded to whole pixels,
        // which is why checks built on it allow a small tolerance.
        return View().mapFromScene(chart.mapToScene(inChart));
    }

    // Turns the wheel by `delta`, where 120 is one notch and a positive value zooms in. sendEvent
    // delivers the event before it returns, so the caller can check the new range at once.
    void Wheel(QPoint at, int delta) {
        QWidget* viewport = View().viewport();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }

    TempDir folder{"absinhib-plot"};
    fs::path previousDir;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
    // The first row holds the headers, which leaves 20 data rows until a load sizes the grid to
    // its file.
    StringGrid grid{21, 21};
    // Must be declared after `grid`: the window reads that same grid again on later reloads, and
    // members are destroyed in reverse order, so the window goes first.
    PlotWindow window{grid};
    // Not owned; it points at the dialog handed to `window` in SetUp.
    ScriptedFileDialog* saveDialog = nullptr;
};

// Closing must leave the window object usable, as it can be shown again afterwards. With
// WA_QuitOnClose off, closing it does not count towards ending the application.
TEST_F(PlotWindowTest, StartsHiddenAndClosingOnlyHidesIt) {
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Plot");
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(window.isModal());
    Show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    window.ShowInFront();
    EXPECT_TRUE(window.isVisible());
}

// Covers the whole cycle: first showing, resize, reload while visible and reload while hidden.
TEST_F(PlotWindowTest, FollowsEachReloadWithBothChartsOnOneWavelengthAxis) {
    Load(FiveRows);
    Show();
    for (const char* series : {"absIniSeries", "absSatSeries"}) {
        EXPECT_EQ(Xs("absorbanceChart", series), (std::vector<double>{400, 410, 420, 430, 440})) << series;
    }
    for (const char* series : {"absdIniSeries", "absdSatSeries", "ratioSeries"}) {
        EXPECT_EQ(Xs("absorbedChart", series), (std::vector<double>{400, 410, 420, 430, 440})) << series;
    }
    // Index 2 is the third row of FiveRows, whose last column is 1.5.
    EXPECT_EQ(InChart<QLineSeries>("absorbanceChart", "absSatSeries").points()[2], QPointF(420, 1.5));
    EXPECT_EQ(Shown("absorbanceChart"), std::make_pair(400.0, 440.0));
    EXPECT_EQ(Shown("absorbedChart"), std::make_pair(400.0, 440.0));
    const auto& absorbance = InChart<QValueAxis>("absorbanceChart", "absorbanceAxis");
    // The bounds are inequalities because the axis may reach past the data. The extremes of the
    // two series are 0.1 (Abs_ini at 440) and 1.5 (Abs_sat at 420).
    EXPECT_LE(absorbance.min(), 0.1);
    EXPECT_GE(absorbance.max(), 1.5);
    const auto& ratio = InChart<QValueAxis>("absorbedChart", "ratioAxis");
    // The ratio has a scale of its own on the right side, apart from the absorbed values.
    EXPECT_EQ(ratio.alignment(), Qt::AlignRight);
    EXPECT_EQ(Find<QLabel>("leftOutLabel").text(), "");
    // One wavelength falls on the same x in both charts.
    const QRectF upper = Chart("absorbanceChart").plotArea();
    const QRectF lower = Chart("absorbedChart").plotArea();
    EXPECT_EQ(upper.left(), lower.left());
    EXPECT_EQ(upper.right(), lower.right());

    // Resizing: both plot areas grow with the window and stay lined up.
    window.resize(window.width() + 200, window.height());
    // Lets the pending resize and layout events run before the plot areas are read again.
    QApplication::processEvents();
    EXPECT_NEAR(Chart("absorbanceChart").plotArea().width(), upper.width() + 200, 1);
    EXPECT_EQ(Chart("absorbanceChart").plotArea().right(), Chart("absorbedChart").plotArea().right());

    // A new table, out of order: points in wavelength order, the whole new range shown.
    Load("520\t1\t2\r\n500\t1\t2\r\n510\t1\t2\r\n");
    // Loading has only changed the grid; this call makes the visible window draw it.
    window.Reload();
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries"), (std::vector<double>{500, 510, 520}));
    EXPECT_EQ(Xs("absorbedChart", "ratioSeries"), (std::vector<double>{500, 510, 520}));
    EXPECT_EQ(Shown("absorbedChart"), std::make_pair(500.0, 520.0));

    // While hidden the window waits for its next showing.
    window.hide();
    Load(FiveRows);
    window.Reload();
    // Still the three points of the previous table, although the grid already holds five rows.
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries").size(), 3U);
    // Showing the window picks up the table that the reload while hidden did not draw.
    Show();
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries").size(), 5U);
}

// One table row per series ties it to its legend text, its chart and its two axes.
TEST_F(PlotWindowTest, EachSeriesIsDrawnAgainstItsChartsAxes) {
    Load(FiveRows);
    Show();
    struct Case {
        const char* series;
        const char* legend;
        const char* chart;
        const char* wavelengthAxis;
        const char* valueAxis;
    };
    const Case cases[] = {
        {"absIniSeries", "Abs_ini", "absorbanceChart", "absorbanceWavelengthAxis", "absorbanceAxis"},
        {"absSatSeries", "Abs_sat", "absorbanceChart", "absorbanceWavelengthAxis", "absorbanceAxis"},
        {"absdIniSeries", "absd_ini", "absorbedChart", "absorbedWavelengthAxis", "absorbedAxis"},
        {"absdSatSeries", "absd-sat", "absorbedChart", "absorbedWavelengthAxis", "absorbedAxis"},
        {"ratioSeries", "a_sat/a_ini", "absorbedChart", "absorbedWavelengthAxis", "ratioAxis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        auto& series = InChart<QLineSeries>(c.chart, c.series);
        EXPECT_EQ(series.name().toStdString(), c.legend);
        // Collected as a set, so the order of attachment does not matter, while a missing or an
        // additional axis still fails the comparison.
        std::set<std::string> attached;
        for (const QAbstractAxis* axis : series.attachedAxes()) {
            attached.insert(axis->objectName().toStdString());
        }
        EXPECT_EQ(attached, (std::set<std::string>{c.wavelengthAxis, c.valueAxis}));
        // The value axis spans the series' values, and a series of another scale does not stretch it.
        const auto& axis = InChart<QValueAxis>(c.chart, c.valueAxis);
        const QList<QPointF> points = series.points();
        ASSERT_FALSE(points.empty());
        const auto [lowest, highest] = std::minmax_element(
            points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        EXPECT_LE(axis.min(), lowest->y());
        EXPECT_GE(axis.max(), highest->y());
        // Limits the axis to twice the series' own spread. Abs_ini runs from 0.1 to 1.2, a spread
        // of 1.1, so its axis may span 2.2 at most; shared with Abs_sat it has to cover 0.1 to
        // 1.5, which is 1.4 and fits.
        EXPECT_LE(axis.max() - axis.min(), 2 * (highest->y() - lowest->y()));
    }
}

TEST_F(PlotWindowTest, LeavesOutRowsWithoutNumbersAndSaysHowMany) {
    Load(FiveRows);
    // The second character is the letter l, not the digit 1, so the text does not read as a
    // number.
    const std::array<std::string_view, 1> notANumber{"4l0"};
    // Row 0 is the header, so row 2 is the second data row, the one at 410 nm. Its whole row then
    // drops out of both charts, not just one value.
    grid.SetRowTexts(2, notANumber);
    Show();
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries"), (std::vector<double>{400, 420, 430, 440}));
    EXPECT_EQ(Xs("absorbedChart", "absdSatSeries"), (std::vector<double>{400, 420, 430, 440}));
    EXPECT_EQ(Find<QLabel>("leftOutLabel").text().toStdString(), "1 row without numbers left out");

    // The start-up grid, then a failed first open: no points, every row counted.
    StringGrid startup(21, 21);
    // Built on a grid of its own, declared before it so that the grid outlives the window.
    PlotWindow empty(startup);
    empty.ShowInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    // Find searches the fixture's window, so this one needs its own lookup. The label is read
    // afresh on each call, as its text changes with a reload.
    const auto emptyText = [&] {
        return empty.findChild<QLabel*>(QStringLiteral("leftOutLabel"))->text().toStdString();
    };
    // 21 grid rows less the header row.
    EXPECT_EQ(emptyText(), "20 rows without numbers left out");
    // The second line has no number in its second column, so the open throws. By then the grid has
    // been sized to the file's three rows, and none of them can be drawn, so the count goes from
    // 20 to 3.
    EXPECT_THROW(Load("400\t0.5\t1\r\n410\tx\t1\r\n420\t0.5\t1\r\n", startup), IoError);
    empty.Reload();
    EXPECT_EQ(emptyText(), "3 rows without numbers left out");
}

// After an open that fails part-way the window names the failure, and its charts hold what the grid holds:
// the rows that open wrote, then the earlier table's. A complete open takes the label away.
TEST_F(PlotWindowTest, NamesAFailedOpenAndDrawsTheTableItLeft) {
    Load(FiveRows);
    SpectrumData spectrum;
    OpenOutcome lastOpen;
    // Handed over once. The test changes both objects later, and the window takes up their new
    // contents at each Reload.
    window.FollowOpen(spectrum, lastOpen);
    Show();
    const QLabel& failureLabel = Find<QLabel>("openFailureLabel");
    EXPECT_FALSE(failureLabel.isVisible());

    // Row 2 is 0 / 0 in absd-sat: row 1 is the new file's, row 2 the new file's up to that column, rows 3
    // to 5 the earlier table's, as the open sized the grid to three rows.
    spectrum.SpectrumFileName = folder / "failing.txt";
    WriteFile(spectrum.SpectrumFileName, "405\t0.5\t1\r\n415\t0\t0\r\n425\t0.5\t1\r\n");
    // The load reports through this pointer which row it stopped at, and the handler below passes
    // it on to the outcome.
    std::int32_t failingRow = 0;
    try {
        LoadSpectrumFile(spectrum, grid, &failingRow);
        ADD_FAILURE() << "the open did not fail";
    } catch (...) {
        // The outcome carries the full path, but the label shows only the file name. The reason
        // and the row appear in its text as given here.
        lastOpen = {OpenOutcome::State::Failed, spectrum.SpectrumFileName, "zero divide", failingRow};
    }
    window.Reload();
    EXPECT_TRUE(failureLabel.isVisible());
    EXPECT_EQ(failureLabel.text().toStdString(),
              "the last open of failing.txt did not complete at row 2: zero "
              "divide. The plot shows the table as that open left it.");
    // 405 and 415 come from the failing file and 420 from the earlier table, whose rows 430 and
    // 440 went when the grid was sized to three rows. Row 2 is still drawn, since the column that
    // failed keeps the earlier table's number.
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries"), (std::vector<double>{405, 415, 420}));
    // 1.2 is the earlier table's Abs_ini at 420. The new file has 0.5 in its third row, so this
    // shows that the row was not overwritten.
    EXPECT_DOUBLE_EQ(InChart<QLineSeries>("absorbanceChart", "absIniSeries").points().back().y(), 1.2);

    Load(FiveRows);
    // A complete open has no reason and no failing row, so both stay empty.
    lastOpen = {OpenOutcome::State::Complete, folder / "spectrum.txt", {}, 0};
    window.Reload();
    EXPECT_FALSE(failureLabel.isVisible());
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries"), (std::vector<double>{400, 410, 420, 430, 440}));
}

TEST_F(PlotWindowTest, BandFollowsTheRangeFields) {
    Load(FiveRows);
    Show();
    // Returns the chart's first area series, whether visible or not, so the cases that expect a
    // hidden band can find it too.
    const auto bandOf = [&](const char* chart) -> QAreaSeries& {
        for (QAbstractSeries* series : Chart(chart).series()) {
            if (auto* area = qobject_cast<QAreaSeries*>(series)) {
                return *area;
            }
        }
        throw std::runtime_error("no band");
    };
    struct Case {
        const char* initial;
        const char* final;
        bool shown;
        double from;
        double to;
    };
    // `from` and `to` are compared only when the band is shown; the zeros in the hidden cases are
    // fillers.
    const Case cases[] = {
        {"410", "430", true, 410, 430},
        {" 435 ", "405.5", true, 405.5, 435}, // either order, the program's number syntax
        {"410", "", false, 0, 0},
        {"4l0", "430", false, 0, 0},
        {"360", "600", true, 360, 600}, // beyond the data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " " + c.final);
        // Takes effect at once, without a Reload.
        window.SetRange(QString::fromUtf8(c.initial), QString::fromUtf8(c.final));
        for (const char* chart : {"absorbanceChart", "absorbedChart"}) {
            QAreaSeries& band = bandOf(chart);
            EXPECT_EQ(band.isVisible(), c.shown) << chart;
            if (c.shown) {
                // The upper edge is a line of two points, lower bound first. For " 435 " and
                // "405.5" they are 405.5 and 435, so the bounds are put in order; for 360 and 600
                // they are kept as given and not cut to the data's 400 to 440.
                const QList<QPointF> top = band.upperSeries()->points();
                ASSERT_EQ(top.size(), 2);
                EXPECT_EQ(top[0].x(), c.from);
                EXPECT_EQ(top[1].x(), c.to);
            }
        }
    }
    // A reload keeps the band.
    window.Reload();
    // The last case left a band from 360 to 600, so it has to be visible still.
    EXPECT_TRUE(bandOf("absorbedChart").isVisible());
}

TEST_F(PlotWindowTest, WheelZoomsDragPansAndDoubleClickResetsBothCharts) {
    Load(FiveRows);
    Show();
    QWidget* viewport = View().viewport();
    // Worked out while the full range is shown and kept as a pixel position. Later zooms and the
    // double click reuse it, whatever wavelength lies there by then.
    const QPoint at420 = ViewportPointOf(420);

    Wheel(at420, 120);
    auto [from, to] = Shown("absorbanceChart");
    // One notch keeps 0.8 of the range: 40 nm become 32, about 404 to 436 around the cursor at
    // 420.
    EXPECT_NEAR(to - from, 40 * 0.8, 1e-9);
    EXPECT_NEAR((420 - from) / (to - from), 0.5, 0.02); // around the cursor
    EXPECT_EQ(Shown("absorbedChart"), Shown("absorbanceChart"));
    EXPECT_EQ(Xs("absorbanceChart", "absIniSeries"), (std::vector<double>{400, 410, 420, 430, 440}));

    // Dragging to the right by a tenth of the plot shows wavelengths a tenth of the range lower.
    const double plotWidth = Chart("absorbanceChart").plotArea().width();
    // Taken after the zoom, so 425 is placed by the range now on screen.
    const QPoint start = ViewportPointOf(425);
    // The cast drops the fraction of a pixel, so the expected shift below is computed from the
    // real distance and not from exactly a tenth.
    const QPoint end = start + QPoint(static_cast<int>(plotWidth / 10), 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    const auto [panFrom, panTo] = Shown("absorbanceChart");
    EXPECT_NEAR(panTo - panFrom, to - from, 1e-9);
    // A tenth of 32 nm moves the lower bound from about 404 to about 400.8. That stays just above
    // 400, so the limit at the data's edge does not disturb this check.
    EXPECT_NEAR(panFrom, from - (end.x() - start.x()) / plotWidth * (to - from), 1e-6);
    EXPECT_EQ(Shown("absorbedChart"), Shown("absorbanceChart"));

    // Neither zooming out nor panning goes beyond the data.
    Wheel(at420, -120 * 5);
    EXPECT_EQ(Shown("absorbanceChart"), std::make_pair(400.0, 440.0));
    // Zooms in again, because the full range leaves nothing to pan.
    Wheel(at420, 120 * 3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // A drag across the whole plot width asks for a shift by a full range, far below 400, and the
    // lower bound stops there.
    QTest::mouseMove(viewport, start + QPoint(static_cast<int>(plotWidth), 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(static_cast<int>(plotWidth), 0));
    EXPECT_EQ(Shown("absorbedChart").first, 400.0);

    // The view is still zoomed in at this point, so the full range can only come back through the
    // double click.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at420);
    EXPECT_EQ(Shown("absorbanceChart"), std::make_pair(400.0, 440.0));
    EXPECT_EQ(Shown("absorbedChart"), std::make_pair(400.0, 440.0));
}

TEST_F(PlotWindowTest, HoverShowsTheTextsOfTheNearestRow) {
    Load(FiveRows);
    Show();
    // 412 is 2 nm from the row at 410 and 8 nm from the one at 420, so the first is the nearest.
    QTest::mouseMove(View().viewport(), ViewportPointOf(412));
    const std::string text = Find<QLabel>("hoverLabel").text().toStdString();
    // Compares the text only up to the next heading; the remaining columns follow in the loop.
    EXPECT_EQ(text.substr(0, text.find("Abs_sat")), "410 nm   Abs_ini 0.8   ");
    for (int column : {2, 7, 8, 9}) {
        // The hover text has to repeat the grid's own cell text after the column's heading, so a
        // number formatted differently would not be found.
        const std::string cell(grid.CellText(column, 2));
        EXPECT_NE(text.find(std::string(ResultHeaderTexts()[static_cast<std::size_t>(column)]) + " " + cell),
                  std::string::npos)
            << column;
    }
    // A line marks the row's wavelength, not the cursor's, in both charts.
    for (const char* name : {"absorbanceChart", "absorbedChart"}) {
        QChart& chart = Chart(name);
        const QList<QGraphicsItem*> items = chart.childItems();
        // The line is recognised by the text stored under data key 0, since a plain graphics item
        // has no object name.
        const auto line = std::find_if(items.begin(), items.end(), [](QGraphicsItem* item) {
            return item->data(0).toString() == "hoverLine";
        });
        ASSERT_NE(line, items.end());
        EXPECT_TRUE((*line)->isVisible());
        // Treats the line's own coordinates as the chart's, which holds as long as the line item
        // sits at the chart's origin.
        const QPointF at = chart.mapToScene((*line)->boundingRect().center());
        // The expected position comes from the upper chart, so passing for the lower one also
        // shows that the two lines stand one above the other.
        EXPECT_NEAR(View().mapFromScene(at).x(), ViewportPointOf(410).x(), 1) << name;
    }
    // 436 is 4 nm from 440 and 6 nm from 430.
    QTest::mouseMove(View().viewport(), ViewportPointOf(436));
    EXPECT_EQ(Find<QLabel>("hoverLabel").text().left(6).toStdString(), "440 nm");
    // Over the axis labels, left of the plot, nothing is hovered.
    QTest::mouseMove(View().viewport(), ViewportPointOf(398));
    // The point for 398 lies a twentieth of the plot width left of the plot, and the label is
    // cleared instead of keeping the 440 nm row.
    EXPECT_EQ(Find<QLabel>("hoverLabel").text(), "");
}

TEST_F(PlotWindowTest, SavesPngAndSvgOfTheRequestedSize) {
    Load(FiveRows);
    Show();
    auto& width = Find<QSpinBox>("imageWidthSpin");
    auto& height = Find<QSpinBox>("imageHeightSpin");
    const QSize shown = View().viewport()->size();
    // The size fields start at the size on screen, which is also the smallest they accept.
    EXPECT_EQ(QSize(width.value(), height.value()), shown);
    EXPECT_EQ(QSize(width.minimum(), height.minimum()), shown);
    width.setValue(shown.width() + 300);
    height.setValue(shown.height() + 100);

    struct Case {
        const char* name;
        const char* format;
    };
    // The second name has its extension in capitals, so the choice of format may not depend on
    // case, and the name has to be kept as entered.
    for (const Case c : {Case{"plot.png", "png"}, Case{"Plot.SVG", "svg"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        // The answer must be queued before the click, as the save asks the dialog while the click
        // is being handled.
        saveDialog->ConfirmNext(path);
        QTest::mouseClick(&Find<QPushButton>("saveImageButton"), Qt::LeftButton);
        EXPECT_TRUE(errors.empty());
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format().toStdString(), c.format);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(shown.width() + 300, shown.height() + 100));
        // The picture is the window's, enlarged as far as it fits: the charts reach across the image to
        // within a few percent of its right edge (the right axis' labels).
        int rightmost = 0;
        // Goes through the columns from left to right and stops in each at the first dark pixel,
        // so `rightmost` ends as the last column with something drawn in it. Looking at every
        // second row is enough for text and lines of this extent.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); y += 2) {
                if (qGray(image.pixel(x, y)) < 128) {
                    rightmost = x;
                    break;
                }
            }
        }
        // In an image 1000 pixels wide, something dark must lie beyond column 950. A picture left
        // at window size would not reach into the 300 pixels added to the width.
        EXPECT_GT(rightmost, image.width() * 95 / 100);
    }
    // An exact listing, so a leftover temporary file would fail the test as well.
    EXPECT_EQ(Entries(folder.path), (std::set<std::string>{"Plot.SVG", "plot.png", "spectrum.txt"}));
    // The window still shows its own size.
    EXPECT_EQ(Chart("absorbedChart").geometry().bottom(), View().viewport()->height());
}

TEST_F(PlotWindowTest, FailedOrCancelledSaveWritesNothing) {
    Load(FiveRows);
    Show();
    // Load creates only the spectrum file, so the folder "missing" does not exist and the write
    // has to fail.
    const std::string missing = folder / "missing/plot.png";
    saveDialog->ConfirmNext(missing);
    QTest::mouseClick(&Find<QPushButton>("saveImageButton"), Qt::LeftButton);
    // Exactly one box, carrying the error's own message.
    EXPECT_EQ(errors, std::vector<std::string>{IoError(IoCode::PathNotFound).Message()});
    EXPECT_FALSE(fs::exists(missing));

    // Without this the failure above would still be counted against the cancelled save.
    errors.clear();
    saveDialog->CancelNext();
    QTest::mouseClick(&Find<QPushButton>("saveImageButton"), Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Entries(folder.path), std::set<std::string>{"spectrum.txt"});
}

} // namespace
