// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/ImportCommand.h"
#include "import/ImportedSpectrum.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QValueAxis;

// File > Import spectra...: the before file and the at-saturation file (or one file twice, with other
// columns or another block), how each is read, what was found in it, its first lines and its notes, and the
// two spectra on the chosen grid. Every change of a field reads the files again and shows any fault where
// it belongs. OK does not close the dialog: it asks the window to import (ImportRequested), and the window
// closes the dialog once the spectrum file has been written.
class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ImportDialog(QWidget* parent = nullptr);

    // Shows the dialog with `beforePath` as the before file ("" keeps the fields as they are).
    void ShowFor(const std::string& beforePath);

    // The import the fields describe, or nothing when a field cannot be read (the dialog shows why).
    std::optional<ImportSettings> Settings();

    // Reads the files again and updates everything the dialog shows.
    void Refresh();

  signals:
    void ImportRequested();

  private:
    // The fields and findings of one of the two files.
    struct FilePanel {
        QLineEdit* pathEdit;
        QPushButton* browseButton;
        QLineEdit* xColumnEdit;
        QLineEdit* yColumnEdit;
        QLineEdit* blockEdit;
        QComboBox* xUnitCombo;
        QComboBox* yUnitCombo;
        QLineEdit* concPathEdit;
        QLineEdit* scaleEdit;
        QLabel* detectedLabel;
        QPlainTextEdit* firstLinesView;
        QLabel* notesLabel;
    };

    // What one refresh read of a panel's file: its bytes (none when it could not be read) and its spectrum
    // (none when it could not be parsed).
    struct FileRead {
        std::string path;
        std::shared_ptr<const std::string> bytes;
        std::optional<ImportedSpectrum> spectrum;
    };

    QWidget* MakePanel(FilePanel& panel, const char* prefix, const char* title);
    // The path and options of a panel; a field that cannot be read goes into `problem`.
    std::optional<SpectrumSource> Source(const FilePanel& panel, std::string& problem) const;
    // Shows what reading a panel's file finds, into `read`; the bytes of `other` when it read the same file.
    // False when the file cannot be read or parsed.
    bool ShowFile(const FilePanel& panel, FileRead& read, const FileRead* other = nullptr);
    void Browse(FilePanel& panel);
    void ShowPreview(const CombinedSpectrum* combined);

    FilePanel before{};
    FilePanel after{};
    QLineEdit* gridEdit;
    QLabel* combineLabel;
    QChartView* previewView;
    QLineSeries* previewBefore;
    QLineSeries* previewAfter;
    QValueAxis* previewX;
    QValueAxis* previewY;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
