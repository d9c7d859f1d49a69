// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "analysis/NumberText.h"
#include "app/ErrorBox.h"
#include "app/GridView.h"
#include "app/HelpWindow.h"
#include "app/ImportDialog.h"
#include "app/PlotWindow.h"
#include "app/QtFileDialogs.h"
#include "app/SeriesDialog.h"
#include "app/SpinEdit.h"
#include "app/WindowLayout.h"
#include "commands/FileCommands.h"
#include "commands/FolderRecord.h"
#include "commands/ImportCommand.h"
#include "export/ResampledExport.h"
#include "files/FilePath.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

const char* const MainCaption =
    "Calculating Absorption-Inhibition Effect (read two absorbance data and calculate "
    "the effect) by the absinhib project";

namespace {

// What a drop brings: the full path of one local file, or else the message that says why it cannot be
// opened.
struct Drop {
    std::string FileName;
    std::string Problem;
};

Drop ReadDrop(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() > 1) {
        return {{}, "Drop one spectrum file at a time."};
    }
    if (urls.size() == 1 && urls.front().isLocalFile() && !urls.front().toLocalFile().isEmpty()) {
        // The same bytes as the open dialog's answer for this file.
        return {QFile::encodeName(urls.front().toLocalFile()).toStdString(), {}};
    }
    return {{}, "Only a spectrum file from a folder on this computer can be dropped here."};
}

} // namespace

MainWindow::MainWindow(FolderRecord& folders, QWidget* parent)
    : QMainWindow(parent), folders(folders), openDialog(std::make_unique<QtOpenDialog>()),
      saveDialog(std::make_unique<QtSaveDialog>()), importSaveDialog(std::make_unique<QtSaveDialog>()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setFont(WindowFont());
    UseButtonFaceBackground(*this);

    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    fileMenu = mainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    const auto addAction = [](QWidget* menu, const char* name, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        return action;
    };
    openAction = addAction(fileMenu, "openAction", "&Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All");
    saveAction = addAction(fileMenu, "saveAction", "&Save");
    importAction = addAction(fileMenu, "importAction", "&Import spectra...");
    seriesAction = addAction(fileMenu, "seriesAction", "Import se&ries...");
    exitAction = addAction(fileMenu, "exitAction", "&Exit");
    // Help and Plot sit on the menu bar itself and run at once, with no submenu.
    helpAction = addAction(mainMenu, "helpAction", "&Help");
    plotAction = addAction(mainMenu, "plotAction", "&Plot");
    setMenuBar(mainMenu);

    connect(openAction, &QAction::triggered, this, &MainWindow::OpenSpectrum);
    connect(saveAction, &QAction::triggered, this, &MainWindow::SaveTable);
    connect(importAction, &QAction::triggered, this, &MainWindow::ShowImportDialog);
    connect(seriesAction, &QAction::triggered, this, &MainWindow::ShowSeriesDialog);
    connect(exitAction, &QAction::triggered, this, &MainWindow::Exit);
    connect(helpAction, &QAction::triggered, this, &MainWindow::ShowHelp);

    // A window of its own, shown from the menu bar; it reads the grid after every open.
    plotWindow = new PlotWindow(grid, this);
    plotWindow->setObjectName(QStringLiteral("plotWindow"));
    plotWindow->FollowOpen(spectrum, lastOpen);
    connect(plotAction, &QAction::triggered, plotWindow, &PlotWindow::ShowInFront);

    importDialog = new ImportDialog(this);
    connect(importDialog, &ImportDialog::ImportRequested, this, &MainWindow::ImportSpectra);
    seriesDialog = new SeriesDialog(this);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    resultsGrid = new StringGridView(grid, client, LayoutScale());
    resultsGrid->setObjectName(QStringLiteral("resultsGrid"));
    resultsGrid->setGeometry(ScaledRect(0, 0, 1337, 657));

    initialNmLabel = AddLabel("initialNmLabel", "initial_nm", 683);
    finalNmLabel = AddLabel("finalNmLabel", "final_nm", 715);
    intervalLabel = AddLabel("intervalLabel", "nm_interval", 747);
    initialNmEdit = AddEdit("initialNmEdit", "360", 680);
    finalNmEdit = AddEdit("finalNmEdit", "600", 712);

    intervalSpin = new SpinEdit(client);
    intervalSpin->setObjectName(QStringLiteral("intervalSpin"));
    intervalSpin->SetLimits(ResampleSettings::StepMinimum, ResampleSettings::StepMaximum);
    intervalSpin->SetValue(5);
    intervalSpin->setGeometry(ScaledRect(592, 744, 121, 24));

    saveResultsButton = new QPushButton(QStringLiteral("save_results"), client);
    saveResultsButton->setObjectName(QStringLiteral("saveResultsButton"));
    saveResultsButton->setGeometry(ScaledRect(584, 776, 129, 25));
    connect(saveResultsButton, &QPushButton::clicked, this, &MainWindow::SaveResults);

    // The plot shades the range of the two fields and follows every edit of them.
    const auto showRange = [this] { plotWindow->SetRange(initialNmEdit->text(), finalNmEdit->text()); };
    connect(initialNmEdit, &QLineEdit::textChanged, this, showRange);
    connect(finalNmEdit, &QLineEdit::textChanged, this, showRange);
    showRange();

    setTabOrder(resultsGrid, initialNmEdit);
    setTabOrder(initialNmEdit, finalNmEdit);
    setTabOrder(finalNmEdit, intervalSpin);
    setTabOrder(intervalSpin, saveResultsButton);
    resultsGrid->setFocus();

    // After a failed command too, the view must show the grid as the command left it.
    runner.AfterCommand = [this] { resultsGrid->Reload(); };

    // Every drop reaches the window, which opens a file or says why it cannot; the grid and the labels
    // take none, the fields keep taking dropped text as they always do.
    setAcceptDrops(true);

    PlaceWindow(*this, 32, 35, 1351, 881);
}

MainWindow::~MainWindow() {
    // The view and the plot read the grid, which as a member dies before the base class deletes the child
    // widgets.
    delete plotWindow;
    delete resultsGrid;
}

void MainWindow::SetOpenDialog(std::unique_ptr<FileDialog> dialog) {
    openDialog = std::move(dialog);
}

void MainWindow::SetSaveDialog(std::unique_ptr<FileDialog> dialog) {
    saveDialog = std::move(dialog);
}

QLabel* MainWindow::AddLabel(const char* name, const char* text, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), centralWidget());
    label->setObjectName(QString::fromUtf8(name));
    // Labels size themselves to their text and keep their right edge just left of their field.
    const QSize hint = label->sizeHint();
    const int right = Scaled(581);
    label->setGeometry(right - hint.width(), Scaled(top), hint.width(), std::max(hint.height(), Scaled(15)));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QLineEdit* MainWindow::AddEdit(const char* name, const char* text, int top) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), centralWidget());
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(ScaledRect(592, top, 121, 23));
    return edit;
}

FileCommands MainWindow::MakeCommands() {
    FileCommands commands(grid, spectrum, folders, *openDialog, *saveDialog);
    commands.InitialNmText = [this] { return initialNmEdit->text().toStdString(); };
    commands.FinalNmText = [this] { return finalNmEdit->text().toStdString(); };
    commands.IntervalValue = [this] { return intervalSpin->Value(); };
    commands.StartBusy = runner.BusyHook();
    commands.LastOpen = &lastOpen;
    return commands;
}

void MainWindow::OpenSpectrum() {
    runner.Run([this] { MakeCommands().OpenSpectrum(); });
    // After a failed or cancelled open too: the plot shows the grid as the command left it.
    plotWindow->Reload();
}

void MainWindow::OpenNamedFile(const std::string& fileName) {
    runner.Run([this, &fileName] { MakeCommands().OpenNamedFile(fileName); });
    plotWindow->Reload();
}

void MainWindow::SaveTable() {
    runner.Run([this] { MakeCommands().SaveTable(); });
}

void MainWindow::SetImportSaveDialog(std::unique_ptr<FileDialog> dialog) {
    importSaveDialog = std::move(dialog);
}

void MainWindow::OpenFromCommandLine(const std::string& fileName) {
    if (OpensAsSpectrumFile(fileName)) {
        OpenNamedFile(fileName);
    } else {
        importDialog->ShowFor(fileName);
    }
}

void MainWindow::ShowImportDialog() {
    importDialog->ShowFor({});
}

void MainWindow::ImportSpectra() {
    const std::optional<ImportSettings> settings = importDialog->Settings();
    if (!settings) {
        return;
    }
    bool written = false;
    runner.Run([this, &settings, &written] {
        FileCommands files = MakeCommands();
        ImportCommand command(files, folders, *importSaveDialog);
        command.StartBusy = runner.BusyHook();
        written = command.Run(*settings).has_value();
    });
    plotWindow->Reload();
    if (written) {
        importDialog->accept();
    }
}

void MainWindow::ShowSeriesDialog() {
    const auto& kept = plotWindow->KeptSource();
    seriesDialog->ShowFor(kept ? std::optional<LightSource>(kept->light) : std::nullopt,
                          kept ? std::string(SplitPath(kept->path).name) : std::string());
}

void MainWindow::SaveResults() {
    runner.Run([this] { MakeCommands().SaveResults(); });
}

void MainWindow::ShowHelp() {
    if (helpWindow != nullptr) {
        helpWindow->ShowInFront();
    }
}

void MainWindow::Exit() {
    // No question and nothing saved: leaving the event loop ends the program.
    QApplication::exit(0);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        SetDecimalMark(DecimalMarkFromEnvironment());
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program even while the help window is open.
    event->accept();
    QApplication::quit();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag is welcome, so that a drop the window cannot open still says why. Copy, never move: the
    // source must keep its file.
    if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const Drop drop = ReadDrop(*event->mimeData());
    if (drop.FileName.empty()) {
        event->ignore();
    } else if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    // The open and the message wait until the drop has ended, so that the source of the drag is not held
    // while the file is read or the box is open.
    QMetaObject::invokeMethod(
        this,
        [this, drop] {
            if (drop.FileName.empty()) {
                ShowErrorBox(drop.Problem);
            } else {
                OpenNamedFile(drop.FileName);
            }
        },
        Qt::QueuedConnection);
}
