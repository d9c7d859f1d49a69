#pragma once

#include "analysis/SpectrumReader.h"
#include "analysis/StringGrid.h"
#include "app/CommandRunner.h"
#include "app/FileDialog.h"

#include <QMainWindow>

#include <memory>

class FileCommands;
class FolderRecord;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class SpinEdit;
class StringGridView;
class TForm2;

// The main window: the results grid, the three resampling fields with their button, and the menu. A thin
// shell: every file command lives in FileCommands and runs through the command runner, which shows an
// escaping error in the error box. Closing the window or File > Exit ends the program with exit code 0.
//
// Everything is placed at fixed positions of a 120 px/inch layout, scaled to the screen; nothing follows
// the window's size.
class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    // `folders` is the process's folder record, captured before any window exists.
    explicit TForm1(FolderRecord& folders, QWidget* parent = nullptr);
    ~TForm1() override;

    // The help window that Help1Click shows; the main window does not own it.
    void SetHelpWindow(TForm2* form2) { HelpWindow = form2; }

    // What the commands work on.
    StringGrid Grid{21, 21};
    SpectrumData Spectrum;
    FolderRecord& Folders;
    CommandRunner Runner;

    // The file dialogs; tests put scripted ones in their place.
    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;

    StringGridView* StringGrid1;
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Opennmabs0absttoCalculateAll1;
    QAction* Save1;
    QAction* Exit1;
    QAction* Help1;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    SpinEdit* SpinEdit2;
    QPushButton* Button2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;

  public slots:
    void Exit1Click();
    void Save1Click();
    void Opennmabs0absttoCalculateAll1Click();
    void Button2Click();
    void Help1Click();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    FileCommands MakeCommands();
    QLabel* AddLabel(const char* name, const char* text, int top);
    QLineEdit* AddEdit(const char* name, const char* text, int top);

    TForm2* HelpWindow = nullptr;
};

// The main window's caption: the program's title, one space and the credit.
extern const char* const MainCaption;
