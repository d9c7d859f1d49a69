// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeriesWindow.h"
#include "app/WindowLayout.h"

#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "app/ErrorBox.h"
#include "import/SpectrumImport.h"
#include "tests/app/AxisTicks.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QLabel>
#include <QLineSeries>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Drives a Series window the way a user does and compares what it shows, copies and saves with the
// table text the core functions make from the same result. The fixture writes a small run into a
// scratch folder, reads and computes it, then builds the window with file dialogs whose answers
// are queued beforehand. A test must queue an answer before it clicks the button that opens the
// dialog. Messages meant for the error box are collected in a list, so tests can check them
// without a box appearing.
const std::string Kinetics = "Time (s),400,500,600\n5,1,0.8,0.5\n35,0.8,0.6,0.4\n65,0.6,0.5,0.3\n";

// A Series window over a three-time run weighed at 500 nm, with scripted save dialogs.
class SeriesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetupArithmetic();
        // A confirmed file dialog moves into the chosen file's folder, which goes with the test.
        previousDir = testfiles::CurrentDir();
        request.beforePath = scratch / "kinetics.csv";
        testfiles::WriteFile(request.beforePath, Kinetics);
        const SeriesInput input = ReadSeriesInput(request, ReadFileBytes);
        result =
            SeriesFigures(input.before, input.beforeName, input.series, std::nullopt, {std::nullopt, 500});
        window = std::make_unique<SeriesWindow>(result, false, input.unit, request, "at 500 nm");
        auto save = std::make_unique<ScriptedFileDialog>();
        auto image = std::make_unique<ScriptedFileDialog>();
        saveDialog = save.get();
        imageDialog = image.get();
        window->SetSaveDialog(std::move(save));
        window->SetImageDialog(std::move(image));
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        EXPECT_EQ(::chdir(previousDir.c_str()), 0);
        SetDecimalMark('.');
    }

    // Throws on an unknown name, so the test fails with that name instead of dereferencing null.
    template <typename T> T& Find(const char* name) {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no object named ") + name);
        }
        return *found;
    }

    // Declared first, so it is destroyed last, after the window.
    testfiles::TempDir scratch{"absinhib-series-window"};
    SeriesRequest request;
    SeriesResult result;
    std::unique_ptr<SeriesWindow> window;
    // Not owned: both point into the window and are valid only while it lives.
    ScriptedFileDialog* saveDialog = nullptr;
    ScriptedFileDialog* imageDialog = nullptr;
    std::string previousDir;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
};

// The table shows the batch's header and lines cell by cell, in the program's decimal mark; Ctrl+C copies
// the whole of it with LF line ends.
TEST_F(SeriesWindowTest, TableShowsAndCopiesTheBatchsLines) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto& table = Find<QTableView>("seriesTable");
    // The window stays open while the mark changes, so the table has to follow it. The comma comes
    // last because the check after the loop relies on it.
    for (const char mark : {'.', ','}) {
        SCOPED_TRACE(std::string("mark ") + mark);
        SetDecimalMark(mark);
        const std::string text = SeriesTableText(result, false, mark, "\n");
        EXPECT_EQ(window->TableText("\n"), text);
        // The view's cells, TAB between and LF after each line, are that same text.
        const QAbstractItemModel& model = *table.model();
        std::string shown;
        for (int column = 0; column < model.columnCount(); ++column) {
            shown +=
                (column > 0 ? "\t" : "") + model.headerData(column, Qt::Horizontal).toString().toStdString();
        }
        shown += '\n';
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                shown += (column > 0 ? "\t" : "") + model.index(row, column).data().toString().toStdString();
            }
            shown += '\n';
        }
        EXPECT_EQ(shown, text);

        // Emptied so that text left from an earlier copy can't satisfy the check.
        QApplication::clipboard()->clear();
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).toStdString(),
                  text);
    }
    // The mark is still a comma here, so a table that ignored it would equal the point version and
    // fail.
    EXPECT_NE(window->TableText("\n"), SeriesTableText(result, false, '.', "\n"));
}

// "Save..." writes the batch's bytes, CR LF after each line, and never over the file the series reads.
TEST_F(SeriesWindowTest, SaveWritesTheBatchsBytesAndRefusesTheInput) {
    const std::string saved = scratch / "series.txt";
    // The extra "/./" spells the input's path differently, so a plain comparison of path strings
    // would miss the match. One click uses both answers: the first is refused, the second
    // accepted.
    saveDialog->ConfirmNext(scratch.path + "/./kinetics.csv");
    saveDialog->ConfirmNext(saved);
    Find<QPushButton>("saveButton").click();
    ASSERT_EQ(saveDialog->Refusals.size(), 1u);
    EXPECT_NE(saveDialog->Refusals[0].find("this is the file before irradiation"), std::string::npos);
    EXPECT_EQ(testfiles::ReadFile(request.beforePath), Kinetics);
    EXPECT_EQ(testfiles::ReadFile(saved), SeriesTableText(result, false, '.', "\r\n"));
    ASSERT_FALSE(saveDialog->Runs.empty());
    EXPECT_EQ(saveDialog->Runs[0].Proposed, scratch / "kinetics-series.txt");

    // A folder that cannot be written says so in the error box, as the other saves do.
    saveDialog->ConfirmNext(scratch / "missing/series.txt");
    Find<QPushButton>("saveButton").click();
    EXPECT_EQ(errors.size(), 1u);
    // The failed save must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
}

// What the figures are for is said in the window's title, its status line and the chart's title.
TEST_F(SeriesWindowTest, NamesWhatTheFiguresAreFor) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Series: kinetics.csv at 500 nm");
    const std::string status = Find<QLabel>("notesLabel").text().toStdString();
    EXPECT_EQ(status.substr(0, status.find('\n')), "At 500 nm: 3 times, every spectrum covers 400 to 600 nm");
    EXPECT_EQ(Find<QChartView>("chartView").chart()->title().toStdString(),
              "Effect over irradiation time at 500 nm");
}

// This run's absorbance at 500 nm falls with time: each such time is said apart from the notes, in the
// warning colour; a run whose absorbance keeps or grows says nothing.
TEST_F(SeriesWindowTest, FiguresNoLightCanHaveAreSaidInTheWarningColour) {
    const QLabel& warnings = Find<QLabel>("warningsLabel");
    EXPECT_FALSE(warnings.isHidden());
    const QStringList lines = warnings.text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Warning: time 30: At below A0 at 1 point (at 500 nm); ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Warning: time 60: "))) << lines[1].toStdString();
    EXPECT_EQ(warnings.palette().color(QPalette::WindowText), WarningColor(*window));
    EXPECT_NE(warnings.palette().color(QPalette::WindowText), window->palette().color(QPalette::WindowText));

    testfiles::WriteFile(request.beforePath, "Time (s),400,500,600\n5,1,0.8,0.5\n35,1,0.9,0.6\n");
    const SeriesInput growing = ReadSeriesInput(request, ReadFileBytes);
    const SeriesResult kept =
        SeriesFigures(growing.before, growing.beforeName, growing.series, std::nullopt, {std::nullopt, 500});
    const SeriesWindow quiet(kept, false, growing.unit, request, "at 500 nm");
    EXPECT_TRUE(quiet.findChild<QLabel*>(QStringLiteral("warningsLabel"))->isHidden());
}

// The chart: the effect (x 100) and the pigment's share on the percent axis, the effective time on its own
// right axis, a point per time; hovering names the nearest time's figures; "Save image..." writes PNG or SVG.
TEST_F(SeriesWindowTest, ChartDrawsEachTimeAndSavesAsAnImage) {
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto& view = Find<QChartView>("chartView");
    QChart& chart = *view.chart();
    const auto seriesNamed = [&chart](const char* name) -> QLineSeries& {
        for (QAbstractSeries* series : chart.series()) {
            if (series->objectName() == QString::fromUtf8(name)) {
                return *static_cast<QLineSeries*>(series);
            }
        }
        throw std::runtime_error(std::string("no series named ") + name);
    };
    auto& effect = seriesNamed("effectSeries");
    auto& pigment = seriesNamed("pigmentSeries");
    auto& effective = seriesNamed("effectiveTimeSeries");
    ASSERT_EQ(effect.count(), 3);
    ASSERT_EQ(pigment.count(), 3);
    ASSERT_EQ(effective.count(), 3);
    EXPECT_DOUBLE_EQ(effect.at(0).y(), 100);
    EXPECT_DOUBLE_EQ(pigment.at(2).y(), static_cast<double>(result.lines[2].pigment));
    EXPECT_DOUBLE_EQ(effective.at(2).x(), 60);
    EXPECT_DOUBLE_EQ(effective.at(2).y(), static_cast<double>(result.lines[2].effectiveTime));
    const auto axisOf = [](QLineSeries& series) {
        for (QAbstractAxis* axis : series.attachedAxes()) {
            if (axis->orientation() == Qt::Vertical) {
                return axis->objectName().toStdString();
            }
        }
        return std::string();
    };
    EXPECT_EQ(axisOf(effect), "percentAxis");
    EXPECT_EQ(axisOf(pigment), "percentAxis");
    EXPECT_EQ(axisOf(effective), "effectiveTimeAxis");
    EXPECT_EQ(effective.attachedAxes().back()->alignment(), Qt::AlignRight);
    // Every axis ticks on round numbers, once the chart has its size.
    QCoreApplication::processEvents();
    for (QAbstractAxis* axis : chart.axes()) {
        axisticks::ExpectRoundTicks(*qobject_cast<QValueAxis*>(axis));
    }
    EXPECT_EQ(chart.axes().size(), 3);

    const QPointF last = chart.mapToPosition(effect.at(2), &effect);
    QTest::mouseMove(view.viewport(), view.mapFromScene(chart.mapToScene(last - QPointF(2, 0))));
    const std::string hovered = Find<QLabel>("hoverLabel").text().toStdString();
    EXPECT_EQ(hovered.rfind("60 s   absorbed_before_% ", 0), 0u) << hovered;

    for (const std::string name : {"chart.png", "chart.svg"}) {
        SCOPED_TRACE(name);
        imageDialog->ConfirmNext(scratch / name);
        Find<QPushButton>("saveImageButton").click();
        const std::string bytes = testfiles::ReadFile(scratch / name);
        if (name.ends_with(".png")) {
            EXPECT_EQ(bytes.substr(0, 4), "\x89PNG");
        } else {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            // The picture says what its figures are for.
            EXPECT_NE(bytes.find("at 500 nm"), std::string::npos);
        }
    }
    EXPECT_FALSE(Find<QLabel>("hoverLabel").text().isEmpty());
    EXPECT_TRUE(errors.empty());
}

} // namespace
