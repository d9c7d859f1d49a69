// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FloatEnv.h"
#include "analysis/NumberText.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "commands/FolderRecord.h"
#include "commands/Startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage);
        return 1;
    }

    QApplication app(argc, argv);
    SetupArithmetic();
    SetDecimalMark(DecimalMarkFromEnvironment());
    // QApplication took the user's locale for everything; number conversions of the C library stay "C".
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationTitle(
        ApplicationTitleFromPath(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));

    // The start folder is taken before any window exists.
    FolderRecord folders;
    folders.CaptureStartDir();

    MainWindow mainWindow(folders);
    HelpWindow helpWindow;
    mainWindow.SetHelpWindow(&helpWindow);
    mainWindow.show();
    // QApplication has taken out its own options; what is left names the file to open. A relative name is
    // made full, as the open dialog would give it, against the start folder.
    if (argc > 1) {
        const QString given = QFile::decodeName(argv[1]);
        mainWindow.OpenFromCommandLine(QFile::encodeName(QFileInfo(given).absoluteFilePath()).toStdString());
    }

    QApplication::exec();
    return 0;
}
