// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/SeriesSession.h"
#include "import/LightSource.h"

#include <QDialog>

#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SeriesWindow;

// File > Import series...: the before file, the series (one file that holds every time, several files of
// one spectrum each with their times typed as "0,30,60", or none: the before file's later spectra), the
// unit of times whose labels state none, how each is read (the import's fields), the grid, and the light
// that weighs each time: the plot window's source, a source file or one wavelength. Every change of a
// field reads the files again (SeriesSession) and shows what was read, its notes and any fault, where it
// belongs, naming the fields by their labels as the import dialog does. What was read (a line per spectrum:
// hundreds for a diode-array run) and the notes scroll inside the dialog, which never grows beyond its
// screen. OK, once there are figures, opens a Series window with them and closes the dialog.
class SeriesDialog : public QDialog {
    Q_OBJECT

  public:
    explicit SeriesDialog(QWidget* parent = nullptr);
    ~SeriesDialog() override;

    // Shows the dialog, offering `windowSource` (the plot window's, named `sourceName`) as the light when
    // there is one; without it that choice is disabled.
    void ShowFor(const std::optional<LightSource>& windowSource, const std::string& sourceName);

    // Reads the files again and updates everything the dialog shows.
    void Refresh();

  signals:
    // A Series window has been opened (its parent is the dialog's parent).
    void SeriesOpened(SeriesWindow* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The import fields of the before file or of the series.
    struct FieldPanel {
        QLineEdit* xColumnEdit;
        QLineEdit* yColumnEdit;
        QLineEdit* spectrumEdit;
        QComboBox* xUnitCombo;
        QComboBox* yUnitCombo;
        QLineEdit* concPathEdit;
        QLineEdit* scaleEdit;
        QLabel* problemLabel;
    };

    void AddFields(FieldPanel& panel, class QFormLayout& form, const char* prefix);
    ImportFieldTexts Fields(const FieldPanel& panel) const;
    SeriesFieldTexts FieldTexts() const;
    void BrowseInto(QLineEdit& edit);
    void AddSeriesFile();
    void OpenSeries();
    // Keeps the dialog within its screen's available room, frame included.
    void FitScreen();

    SeriesSession session;
    QLineEdit* beforePathEdit;
    QPushButton* beforeBrowseButton;
    FieldPanel before{};
    QPlainTextEdit* seriesPathsEdit;
    QPushButton* seriesAddButton;
    QLineEdit* timesEdit;
    QComboBox* timeUnitCombo;
    FieldPanel series{};
    QLineEdit* gridEdit;
    QButtonGroup* lightGroup;
    QRadioButton* windowSourceRadio;
    QRadioButton* sourceFileRadio;
    QRadioButton* wavelengthRadio;
    QLineEdit* sourcePathEdit;
    QPushButton* sourceBrowseButton;
    QLineEdit* atNmEdit;
    QLabel* detectedLabel;
    QLabel* notesLabel;
    QLabel* problemLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
