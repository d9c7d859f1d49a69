// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "app/CommandRunner.h"
#include "commands/FileDialog.h"
#include "commands/OpenOutcome.h"

#include <QMainWindow>

#include <memory>

class FileCommands;
class FolderRecord;
class HelpWindow;
class ImportDialog;
class PlotWindow;
class QAction;
class SeriesDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class SpinEdit;
class StringGridView;

// The main window: the results grid, the three resampling fields with their button, and the menu. A thin
// shell: every file command lives in FileCommands and runs through the command runner, which shows an
// escaping error in the error box. Closing the window or File > Exit ends the program with exit code 0.
// A spectrum file dropped on the window is opened as though chosen in the open dialog; a drop of several
// files or of anything but a local file shows why in the error box and changes nothing.
// File > Import spectra... shows the import dialog; its OK writes a spectrum file and opens it the same way.
// File > Import series... shows the series dialog, offering the plot window's light source; its OK opens a
// Series window.
//
// Everything is placed at fixed positions of a 120 px/inch layout, scaled to the screen; nothing follows
// the window's size. Every widget's objectName is its member's name.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // `folders` is the process's folder record, captured before any window exists.
    explicit MainWindow(FolderRecord& folders, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The help window that Help shows; the main window does not own it.
    void SetHelpWindow(HelpWindow* window) { helpWindow = window; }

    // The results table the commands fill and save.
    const StringGrid& Grid() const { return grid; }

    // Replace the file dialogs; tests put scripted ones in their place.
    void SetOpenDialog(std::unique_ptr<FileDialog> dialog);
    void SetSaveDialog(std::unique_ptr<FileDialog> dialog);
    // The save dialog of File > Import spectra..., which has its own.
    void SetImportSaveDialog(std::unique_ptr<FileDialog> dialog);

    // A file named on the command line: the program's spectrum file opens as from the open dialog, any
    // other file goes to the import dialog as the before file.
    void OpenFromCommandLine(const std::string& fileName);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The menu and button commands, and the open command for a file named without the dialog (dropped or
    // named on the command line).
    void OpenSpectrum();
    void OpenNamedFile(const std::string& fileName);
    void SaveTable();
    void ShowImportDialog();
    void ImportSpectra();
    void ShowSeriesDialog();
    void SaveResults();
    void ShowHelp();
    void Exit();

    FileCommands MakeCommands();
    QLabel* AddLabel(const char* name, const char* text, int top);
    QLineEdit* AddEdit(const char* name, const char* text, int top);

    // What the commands work on.
    StringGrid grid{21, 21};
    SpectrumData spectrum;
    OpenOutcome lastOpen;
    FolderRecord& folders;
    CommandRunner runner;
    std::unique_ptr<FileDialog> openDialog;
    std::unique_ptr<FileDialog> saveDialog;
    std::unique_ptr<FileDialog> importSaveDialog;
    HelpWindow* helpWindow = nullptr;

    QMenuBar* mainMenu;
    QMenu* fileMenu;
    QAction* openAction;
    QAction* saveAction;
    QAction* importAction;
    QAction* seriesAction;
    QAction* exitAction;
    QAction* helpAction;
    QAction* plotAction;
    PlotWindow* plotWindow;
    ImportDialog* importDialog;
    SeriesDialog* seriesDialog;
    StringGridView* resultsGrid;
    QLabel* initialNmLabel;
    QLabel* finalNmLabel;
    QLabel* intervalLabel;
    QLineEdit* initialNmEdit;
    QLineEdit* finalNmEdit;
    SpinEdit* intervalSpin;
    QPushButton* saveResultsButton;
};

// The main window's caption: the program's title, one space and the credit.
extern const char* const MainCaption;
