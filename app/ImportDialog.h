// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/ImportCommand.h"
#include "commands/ImportSession.h"
#include "import/ImportFields.h"
#include "import/ImportedSpectrum.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QValueAxis;

// File > Import spectra...: the before file and the at-saturation file (or one file twice, with another
// spectrum), how each is read, the spectra each holds (a list to choose from), what was found in it, its
// first lines and its notes, and the two spectra on the chosen grid. Every change of a field reads the files
// again and shows any fault where it belongs, the import's hints naming the dialog's fields by their labels
// (WithDialogFieldNames) rather than the batch command's options. When the at-saturation file is empty or the
// before file, its spectrum is by default the next after the before spectrum that holds points. OK does not
// close the dialog: it asks the window to import (ImportRequested), and the window closes the dialog once the
// spectrum file has been written.
class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Shows the dialog with `beforePath` as the before file ("" keeps the fields as they are).
    void ShowFor(const std::string& beforePath);

    // The import the fields describe, or nothing when a field cannot be read (the dialog shows why). Reads
    // the before file when the spectrum at saturation is the default one of the same file.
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
        QComboBox* spectrumCombo;
        QComboBox* xUnitCombo;
        QComboBox* yUnitCombo;
        QLineEdit* concPathEdit;
        QLineEdit* scaleEdit;
        QLabel* detectedLabel;
        QPlainTextEdit* firstLinesView;
        QLabel* notesLabel;
        // What the spectrum list was made from (path, the fields it depends on, the bytes' size and hash):
        // the list is made again only when that changes.
        std::string listedFrom;
        std::string listedPath;
    };

    QWidget* MakePanel(FilePanel& panel, const char* prefix, const char* title);
    // What the fields of a panel say, as typed.
    ImportFieldTexts Fields(const FilePanel& panel) const;
    // The path and options of a panel; a field that cannot be read goes into `problem`.
    std::optional<SpectrumSource> Source(const FilePanel& panel, std::string& problem) const;
    // The import the fields describe, the after spectrum not yet defaulted.
    std::optional<ImportSettings> FieldSettings();
    // Whether the spectrum at saturation is the before file's spectrum after the one read (the after file
    // empty or the before file, and no spectrum chosen).
    bool AfterTakesNextSpectrum(const ImportSettings& settings) const;
    // Fills a panel's spectrum list with what `bytes` (the file at `path`; none: nothing) hold, unless it
    // already shows them; a spectrum still listed stays chosen while the path is the same.
    void ListSpectra(FilePanel& panel, const std::string& path, const ImportSession::FileState& file);
    // Names the default entry of the after list: the next spectrum when the after file is the before one.
    void NameAfterDefault(bool nextOfBefore);
    // What was found in a spectrum: its layout, the encoding of `bytes`, units and points, and its notes.
    void ShowFound(const FilePanel& panel, const ImportedSpectrum& spectrum, std::string_view bytes);
    // Shows what the session found in a panel's file: its first lines when it is the panel's own file, what
    // was found in its spectrum, or the fault, also on the field that caused it.
    void ShowFile(FilePanel& panel, const ImportSession::FileState& file, bool ownFile);
    void Browse(FilePanel& panel);
    void ShowPreview(const CombinedSpectrum* combined);
    // The preview's ticks on round numbers for its size, as the plot window's.
    void PlacePreviewTicks();

    ImportSession session;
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
