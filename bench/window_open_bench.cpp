// SPDX-License-Identifier: GPL-3.0-or-later
// The window's open of a large spectrum file as the user waits for it: from the open dialog's OK (a dialog
// that answers at once) to a painted table with nothing left in the event queue; then one jump to the
// middle of the table and its repaint; then Ctrl+A and each of the grid's copy commands, from the key to the
// text on the clipboard. Prints the times and the process's peak resident memory.
//   window_open_bench [SPECTRUM]    (default /tmp/absinhib_bench_1000000.txt, made by gen_spectrum)
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under xvfb-run; the folder records go to a temporary
// folder.
#include "analysis/FloatEnv.h"
#include "app/MainWindow.h"
#include "commands/FileDialog.h"
#include "commands/FolderRecord.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Settle(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    const std::string spectrum = argc > 1 ? argv[1] : "/tmp/absinhib_bench_1000000.txt";
    if (::access(spectrum.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "%s: not readable (make it with gen_spectrum)\n", spectrum.c_str());
        return 1;
    }
    char folder[] = "/tmp/absinhib-window-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
        std::perror("temporary folder");
        return 1;
    }

    QApplication app(argc, argv);
    SetupArithmetic();
    FolderRecord folders;
    folders.CaptureStartDir();
    MainWindow window(folders);
    window.show();
    Settle(window);
    window.SetOpenDialog(std::make_unique<ConfirmingDialog>(spectrum));
    auto* open = window.findChild<QAction*>("openAction");
    auto* grid = window.findChild<QTableView*>("resultsGrid");
    if (open == nullptr || grid == nullptr) {
        std::fprintf(stderr, "the window has no openAction or resultsGrid\n");
        return 1;
    }
    const double before = PeakMiB();

    QElapsedTimer timer;
    timer.start();
    open->trigger();
    Settle(window);
    const double openSeconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    const double afterOpen = PeakMiB();

    timer.restart();
    grid->scrollTo(grid->model()->index(grid->model()->rowCount() / 2, 0), QAbstractItemView::PositionAtTop);
    Settle(window);
    const double jumpSeconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;

    std::printf("rows            %d\n", grid->model()->rowCount());
    std::printf("OK to idle      %.3f s\n", openSeconds);
    std::printf("jump to middle  %.4f s (scroll and repaint)\n", jumpSeconds);

    // The whole table, as after Ctrl+A; each copy command that the grid offers.
    grid->selectAll();
    Settle(window);
    for (const char* name : {"copyAction", "copyValuesOnlyAction"}) {
        auto* copy = grid->findChild<QAction*>(name);
        if (copy == nullptr) {
            continue;
        }
        QGuiApplication::clipboard()->clear();
        timer.restart();
        copy->trigger();
        const double copySeconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        const qsizetype bytes = copied != nullptr ? copied->data(QStringLiteral("text/plain")).size() : 0;
        std::printf("%-15s %.3f s (%.1f MiB on the clipboard)\n", qPrintable(copy->text()), copySeconds,
                    static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    std::printf("peak RSS        %.1f MiB (%.1f MiB before the open)\n", afterOpen, before);

    for (const char* name : {"dirinfo", "dirinfo2"}) {
        ::unlink(name);
    }
    if (::chdir("/") == 0) {
        ::rmdir(folder);
    }
    return 0;
}
