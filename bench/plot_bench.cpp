// SPDX-License-Identifier: GPL-3.0-or-later
// The plot window on a large table, headless (offscreen platform): reading the grid into numbers, the
// reduction for one view, a reload up to the first drawn frame, and one wheel step of zoom up to the
// drawn frame. The table is the open of the generated spectrum file through the program's own steps.
//   plot_bench [benchmark options]    the file is /tmp/absinhib_bench_<LINES>.txt, made when missing;
//                                     LINES from ABSINHIB_BENCH_LINES, default 1,000,000
#include "analysis/FloatEnv.h"
#include "analysis/ResultsFill.h"
#include "app/PlotWindow.h"
#include "bench/GeneratedSpectrum.h"
#include "commands/PlotData.h"
#include "commands/PlotReduction.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string selfPath;
std::unique_ptr<StringGrid> table;

bool LoadTable() {
    const char* linesText = std::getenv("ABSINHIB_BENCH_LINES");
    const long long lines = linesText != nullptr ? std::atoll(linesText) : 1000000;
    const std::string path = "/tmp/absinhib_bench_" + std::to_string(lines) + ".txt";
    if (!EnsureGeneratedSpectrum(selfPath, path, lines)) {
        std::fprintf(stderr, "cannot make %s\n", path.c_str());
        return false;
    }
    SpectrumData data;
    data.SpectrumFileName = path;
    table = std::make_unique<StringGrid>(21, 21);
    try {
        LoadSpectrumFile(data, *table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "open failed: %s\n", error.what());
        return false;
    }
    return true;
}

// Draws the window as the screen would show it.
void DrawFrame(QWidget& window, QImage& frame) {
    QPainter painter(&frame);
    window.render(&painter);
}

void BM_ReadPlotData(benchmark::State& state) {
    PlotData data;
    for (auto _ : state) {
        ReadPlotData(*table, data, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(data.Wavelength.data());
    }
    state.SetItemsProcessed(state.iterations() * (table->RowCount() - 1));
}
BENCHMARK(BM_ReadPlotData)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reduction of all five series for the whole range on a plot 1000 pixels wide.
void BM_ReduceWholeRange(benchmark::State& state) {
    PlotData data;
    ReadPlotData(*table, data);
    std::vector<PlotPoint> points;
    for (auto _ : state) {
        const PlotColumns columns =
            SplitIntoColumns(data.Wavelength, data.Wavelength.front(), data.Wavelength.back(), 1000);
        for (const auto& values : data.Values) {
            points.clear();
            ReduceToColumns(columns, data.Wavelength, values, points);
        }
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_ReduceWholeRange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reload() of the shown window up to the first frame drawn into an image of the window's size.
void BM_ReloadToFirstFrame(benchmark::State& state) {
    PlotWindow window(*table);
    window.resize(1200, 800);
    window.ShowInFront();
    QApplication::processEvents();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.Reload();
        DrawFrame(window, frame);
    }
}
BENCHMARK(BM_ReloadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in a window that has never read a table: its arrays are fresh memory, as at the first showing
// of the window after the program starts.
void BM_FirstReloadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<PlotWindow>(*table);
        window->resize(1200, 800);
        QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
        state.ResumeTiming();
        window->ShowInFront();
        DrawFrame(*window, frame);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstReloadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One wheel notch (in, then out on the next step, around the middle of the plot) up to the drawn frame.
void BM_ZoomStep(benchmark::State& state) {
    PlotWindow window(*table);
    window.resize(1200, 800);
    window.ShowInFront();
    QApplication::processEvents();
    auto* view = window.findChild<QGraphicsView*>(QStringLiteral("plotView"));
    QWidget* viewport = view->viewport();
    const QPointF at(viewport->width() * 0.5, viewport->height() * 0.5);
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    int direction = 1;
    for (auto _ : state) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        DrawFrame(window, frame);
        direction = -direction;
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    selfPath = argv[0];
    QApplication app(argc, argv);
    SetupArithmetic();
    benchmark::Initialize(&argc, argv);
    if (!LoadTable()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
