#include "app/MainWindow.h"

#include "analysis/NumberText.h"
#include "app/FileCommands.h"
#include "app/FolderRecord.h"
#include "app/GridView.h"
#include "app/HelpWindow.h"
#include "app/QtFileDialogs.h"
#include "app/SpinEdit.h"
#include "app/WindowLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <utility>

const char* const MainCaption =
    "Calculating Absorption-Inhibition Effect (read two absorbance data and calculate "
    "the effect) by the absinhib project";

MainWindow::MainWindow(FolderRecord& folders, QWidget* parent)
    : QMainWindow(parent), folders(folders), openDialog(std::make_unique<QtOpenDialog>()),
      saveDialog(std::make_unique<QtSaveDialog>()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setFont(WindowFont());
    UseButtonFaceBackground(*this);

    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    fileMenu = mainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    openAction = fileMenu->addAction(QStringLiteral("&Open_lambda(nm)_Abs(0)_Abs(t)_to_Calculate_All"));
    openAction->setObjectName(QStringLiteral("openAction"));
    saveAction = fileMenu->addAction(QStringLiteral("&Save"));
    saveAction->setObjectName(QStringLiteral("saveAction"));
    exitAction = fileMenu->addAction(QStringLiteral("&Exit"));
    exitAction->setObjectName(QStringLiteral("exitAction"));
    // Help sits on the menu bar itself and runs at once, with no submenu.
    helpAction = mainMenu->addAction(QStringLiteral("&Help"));
    helpAction->setObjectName(QStringLiteral("helpAction"));
    setMenuBar(mainMenu);

    connect(openAction, &QAction::triggered, this, &MainWindow::OpenSpectrum);
    connect(saveAction, &QAction::triggered, this, &MainWindow::SaveTable);
    connect(exitAction, &QAction::triggered, this, &MainWindow::Exit);
    connect(helpAction, &QAction::triggered, this, &MainWindow::ShowHelp);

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
    intervalSpin->SetLimits(1, 10000);
    intervalSpin->SetValue(5);
    intervalSpin->setGeometry(ScaledRect(592, 744, 121, 24));

    saveResultsButton = new QPushButton(QStringLiteral("save_results"), client);
    saveResultsButton->setObjectName(QStringLiteral("saveResultsButton"));
    saveResultsButton->setGeometry(ScaledRect(584, 776, 129, 25));
    connect(saveResultsButton, &QPushButton::clicked, this, &MainWindow::SaveResults);

    setTabOrder(resultsGrid, initialNmEdit);
    setTabOrder(initialNmEdit, finalNmEdit);
    setTabOrder(finalNmEdit, intervalSpin);
    setTabOrder(intervalSpin, saveResultsButton);
    resultsGrid->setFocus();

    // After a failed command too, the view must show the grid as the command left it.
    runner.AfterCommand = [this] { resultsGrid->Reload(); };

    PlaceWindow(*this, 32, 35, 1351, 881);
}

MainWindow::~MainWindow() {
    // The view reads the grid, which as a member dies before the base class deletes the child widgets.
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
    return commands;
}

void MainWindow::OpenSpectrum() {
    runner.Run([this] { MakeCommands().OpenSpectrum(); });
}

void MainWindow::SaveTable() {
    runner.Run([this] { MakeCommands().SaveTable(); });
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
