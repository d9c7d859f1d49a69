// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeriesDialog.h"

#include "app/QtFileDialogs.h"
#include "app/SeriesWindow.h"
#include "commands/DialogFieldNames.h"
#include "commands/MessageLanguage.h"
#include "import/SpectrumUnits.h"
#include "kinetics/SeriesTimes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

QString FromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string PathText(const QString& text) {
    return QFile::encodeName(text.trimmed()).toStdString();
}

QString Lines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << FromBytes(line);
    }
    return list.join(QLatin1Char('\n'));
}

// `label` in a scroll area named `name`, at least `minimumHeight` high, its text wrapped to the area's width.
QScrollArea* Scrolling(QWidget* parent, const char* name, QLabel* label, int minimumHeight) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QString::fromUtf8(name));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumHeight(minimumHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(label);
    return area;
}

QLabel* ShownText(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

SeriesDialog::SeriesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("seriesDialog"));
    setWindowTitle(QStringLiteral("Import series"));
    setWindowModality(Qt::ApplicationModal);

    const auto edit = [this](QWidget* owner, const char* name, const char* placeholder) {
        auto* field = new QLineEdit(owner);
        field->setObjectName(QString::fromUtf8(name));
        field->setPlaceholderText(QString::fromUtf8(placeholder));
        connect(field, &QLineEdit::editingFinished, this, &SeriesDialog::Refresh);
        return field;
    };
    const auto button = [](QWidget* owner, const char* name, const char* text) {
        auto* pushButton = new QPushButton(QString::fromUtf8(text), owner);
        pushButton->setObjectName(QString::fromUtf8(name));
        pushButton->setAutoDefault(false);
        return pushButton;
    };

    auto* beforeBox = new QGroupBox(QStringLiteral("Before irradiation"), this);
    beforeBox->setObjectName(QStringLiteral("beforeBox"));
    auto* beforeForm = new QFormLayout(beforeBox);
    beforePathEdit = edit(beforeBox, "beforePathEdit", "");
    beforeBrowseButton = button(beforeBox, "beforeBrowseButton", "Browse...");
    connect(beforeBrowseButton, &QPushButton::clicked, this, [this] { BrowseInto(*beforePathEdit); });
    auto* beforeRow = new QHBoxLayout;
    beforeRow->addWidget(beforePathEdit, 1);
    beforeRow->addWidget(beforeBrowseButton);
    beforeForm->addRow(QStringLiteral("File"), beforeRow);
    AddFields(before, *beforeForm, "before");

    auto* seriesBox = new QGroupBox(QStringLiteral("During irradiation"), this);
    seriesBox->setObjectName(QStringLiteral("seriesBox"));
    auto* seriesForm = new QFormLayout(seriesBox);
    seriesPathsEdit = new QPlainTextEdit(seriesBox);
    seriesPathsEdit->setObjectName(QStringLiteral("seriesPathsEdit"));
    seriesPathsEdit->setPlaceholderText(QStringLiteral(
        "one file that holds every time, or one file per time, one a line; empty: the before file's later "
        "spectra"));
    seriesPathsEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    seriesPathsEdit->setFixedHeight(seriesPathsEdit->fontMetrics().lineSpacing() * 4 + 12);
    seriesPathsEdit->installEventFilter(this);
    seriesAddButton = button(seriesBox, "seriesAddButton", "Add...");
    connect(seriesAddButton, &QPushButton::clicked, this, &SeriesDialog::AddSeriesFile);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(seriesPathsEdit, 1);
    seriesRow->addWidget(seriesAddButton, 0, Qt::AlignTop);
    seriesForm->addRow(QStringLiteral("Files"), seriesRow);
    timesEdit =
        edit(seriesBox, "timesEdit", "0,30,60 with '.' as the mark; empty: from the spectra's labels");
    seriesForm->addRow(QStringLiteral("&Times"), timesEdit);
    timeUnitCombo = new QComboBox(seriesBox);
    timeUnitCombo->setObjectName(QStringLiteral("timeUnitCombo"));
    timeUnitCombo->setToolTip(
        QStringLiteral("The unit of typed times, and of labels whose title states none"));
    for (const TimeUnit unit : {TimeUnit::Second, TimeUnit::Minute, TimeUnit::Hour}) {
        timeUnitCombo->addItem(FromBytes(TimeUnitName(unit)));
    }
    connect(timeUnitCombo, &QComboBox::currentIndexChanged, this, &SeriesDialog::Refresh);
    seriesForm->addRow(QStringLiteral("Time &unit"), timeUnitCombo);
    AddFields(series, *seriesForm, "series");

    auto* panels = new QHBoxLayout;
    panels->addWidget(beforeBox);
    panels->addWidget(seriesBox);

    auto* lightBox = new QGroupBox(QStringLiteral("Light"), this);
    lightBox->setObjectName(QStringLiteral("lightBox"));
    auto* lightGrid = new QGridLayout(lightBox);
    lightGroup = new QButtonGroup(this);
    windowSourceRadio = new QRadioButton(QStringLiteral("The plot window's light source"), lightBox);
    windowSourceRadio->setObjectName(QStringLiteral("windowSourceRadio"));
    sourceFileRadio = new QRadioButton(QStringLiteral("Light source file"), lightBox);
    sourceFileRadio->setObjectName(QStringLiteral("sourceFileRadio"));
    wavelengthRadio = new QRadioButton(QStringLiteral("At one wavelength (nm)"), lightBox);
    wavelengthRadio->setObjectName(QStringLiteral("wavelengthRadio"));
    lightGroup->addButton(windowSourceRadio, static_cast<int>(SeriesLightKind::WindowSource));
    lightGroup->addButton(sourceFileRadio, static_cast<int>(SeriesLightKind::SourceFile));
    lightGroup->addButton(wavelengthRadio, static_cast<int>(SeriesLightKind::Wavelength));
    wavelengthRadio->setChecked(true);
    connect(lightGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            Refresh();
        }
    });
    sourcePathEdit = edit(lightBox, "sourcePathEdit", "");
    sourceBrowseButton = button(lightBox, "sourceBrowseButton", "Browse...");
    connect(sourceBrowseButton, &QPushButton::clicked, this, [this] {
        BrowseInto(*sourcePathEdit);
        sourceFileRadio->setChecked(true);
    });
    atNmEdit = edit(lightBox, "atNmEdit", "nm, such as 436");
    lightGrid->addWidget(windowSourceRadio, 0, 0, 1, 3);
    lightGrid->addWidget(sourceFileRadio, 1, 0);
    lightGrid->addWidget(sourcePathEdit, 1, 1);
    lightGrid->addWidget(sourceBrowseButton, 1, 2);
    lightGrid->addWidget(wavelengthRadio, 2, 0);
    lightGrid->addWidget(atNmEdit, 2, 1);
    lightGrid->setColumnStretch(1, 1);

    auto* gridForm = new QFormLayout;
    gridEdit = edit(this, "gridEdit", "FROM:TO:STEP in nm; empty: the before file's wavelengths");
    gridForm->addRow(QStringLiteral("&Grid"), gridEdit);

    detectedLabel = ShownText(this, "detectedLabel");
    notesLabel = ShownText(this, "notesLabel");
    problemLabel = ShownText(this, "problemLabel");

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton, &QPushButton::clicked, this, &SeriesDialog::OpenSeries);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // A diode-array run holds hundreds of spectra, and its notes may list each file: what was found scrolls
    // in the room the fields leave, and the whole form scrolls on a screen too small for the fields.
    const int line = fontMetrics().lineSpacing();
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("formPage"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addLayout(panels);
    formLayout->addWidget(lightBox);
    formLayout->addLayout(gridForm);
    formLayout->addWidget(Scrolling(form, "detectedArea", detectedLabel, 4 * line), 4);
    formLayout->addWidget(Scrolling(form, "notesArea", notesLabel, 3 * line), 1);
    formLayout->addWidget(problemLabel);
    auto* formArea = new QScrollArea(this);
    formArea->setObjectName(QStringLiteral("formArea"));
    formArea->setFrameShape(QFrame::NoFrame);
    formArea->setWidgetResizable(true);
    formArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formArea->setWidget(form);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formArea, 1);
    layout->addWidget(buttons);
    // Room for a dozen lines of what was read; FitScreen keeps it within a smaller screen.
    resize(1000, 900);
}

SeriesDialog::~SeriesDialog() {
    // A dialog destroyed while shown (the program quitting) loses its focus after its members are gone: a
    // field left then must not read the files again.
    seriesPathsEdit->removeEventFilter(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->disconnect(this);
    }
}

void SeriesDialog::FitScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    // The window manager's frame around the dialog, once it has one.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize();
    const QSize room = shownOn->availableGeometry().size() - frame;
    setMaximumSize(room);
    resize(std::min(width(), room.width()), std::min(height(), room.height()));
}

void SeriesDialog::AddFields(FieldPanel& panel, QFormLayout& form, const char* prefix) {
    QWidget* owner = form.parentWidget();
    const auto name = [prefix](const char* role) {
        return QString::fromUtf8(prefix) + QString::fromUtf8(role);
    };
    const auto edit = [&](const char* role, const char* placeholder) {
        auto* field = new QLineEdit(owner);
        field->setObjectName(name(role));
        field->setPlaceholderText(QString::fromUtf8(placeholder));
        connect(field, &QLineEdit::editingFinished, this, &SeriesDialog::Refresh);
        return field;
    };
    const auto combo = [&](const char* role, const auto& units) {
        auto* box = new QComboBox(owner);
        box->setObjectName(name(role));
        box->addItem(QStringLiteral("as the file says"));
        for (const auto unit : units) {
            box->addItem(FromBytes(UnitName(unit)), static_cast<int>(unit));
        }
        connect(box, &QComboBox::currentIndexChanged, this, &SeriesDialog::Refresh);
        return box;
    };
    panel.spectrumEdit = edit("SpectrumEdit", "the first, or a number or title");
    panel.xColumnEdit = edit("XColumnEdit", "the spectrum's, or a number or the header's name");
    panel.yColumnEdit = edit("YColumnEdit", "the spectrum's, or a number or the header's name");
    panel.xUnitCombo =
        combo("XUnitCombo", std::array{XUnit::Nanometre, XUnit::Micrometre, XUnit::Wavenumber});
    panel.yUnitCombo =
        combo("YUnitCombo", std::array{YUnit::Absorbance, YUnit::Transmittance, YUnit::PercentTransmittance,
                                       YUnit::Epsilon, YUnit::LogEpsilon});
    panel.concPathEdit = edit("ConcPathEdit", "mol/L x cm, for epsilon");
    panel.scaleEdit = edit("ScaleEdit", "1");
    form.addRow(QStringLiteral("Spectrum"), panel.spectrumEdit);
    form.addRow(QStringLiteral("x column"), panel.xColumnEdit);
    form.addRow(QStringLiteral("y column"), panel.yColumnEdit);
    form.addRow(QStringLiteral("x unit"), panel.xUnitCombo);
    form.addRow(QStringLiteral("y unit"), panel.yUnitCombo);
    form.addRow(QStringLiteral("Conc. x path"), panel.concPathEdit);
    form.addRow(QStringLiteral("Scale"), panel.scaleEdit);
    panel.problemLabel = ShownText(owner, (std::string(prefix) + "ProblemLabel").c_str());
    form.addRow(panel.problemLabel);
}

ImportFieldTexts SeriesDialog::Fields(const FieldPanel& panel) const {
    ImportFieldTexts fields;
    fields.xColumn = panel.xColumnEdit->text().trimmed().toStdString();
    fields.yColumn = panel.yColumnEdit->text().trimmed().toStdString();
    fields.spectrum = panel.spectrumEdit->text().trimmed().toStdString();
    if (panel.xUnitCombo->currentIndex() > 0) {
        fields.xUnit = UnitName(static_cast<XUnit>(panel.xUnitCombo->currentData().toInt()));
    }
    if (panel.yUnitCombo->currentIndex() > 0) {
        fields.yUnit = UnitName(static_cast<YUnit>(panel.yUnitCombo->currentData().toInt()));
    }
    fields.concPath = panel.concPathEdit->text().trimmed().toStdString();
    fields.scale = panel.scaleEdit->text().trimmed().toStdString();
    return fields;
}

SeriesFieldTexts SeriesDialog::FieldTexts() const {
    SeriesFieldTexts fields;
    fields.beforePath = PathText(beforePathEdit->text());
    for (const QString& line : seriesPathsEdit->toPlainText().split(QLatin1Char('\n'))) {
        fields.seriesPaths.push_back(PathText(line));
    }
    fields.times = timesEdit->text().toStdString();
    fields.timeUnit = timeUnitCombo->currentText().toStdString();
    fields.beforeFields = Fields(before);
    fields.seriesFields = Fields(series);
    fields.grid = gridEdit->text().toStdString();
    fields.light = static_cast<SeriesLightKind>(lightGroup->checkedId());
    fields.sourcePath = PathText(sourcePathEdit->text());
    fields.atNm = atNmEdit->text().toStdString();
    return fields;
}

void SeriesDialog::ShowFor(const std::optional<LightSource>& windowSource, const std::string& sourceName) {
    session.windowSource = windowSource;
    session.windowSourceName = sourceName;
    windowSourceRadio->setEnabled(windowSource.has_value());
    windowSourceRadio->setText(windowSource ? QStringLiteral("The plot window's light source: ") +
                                                  FromBytes(sourceName)
                                            : QStringLiteral("The plot window's light source (none chosen)"));
    // The plot window's source is the first choice where there is one; a wavelength where not.
    if (windowSource) {
        windowSourceRadio->setChecked(true);
    } else if (windowSourceRadio->isChecked()) {
        wavelengthRadio->setChecked(true);
    }
    Refresh();
    FitScreen();
    show();
    // Now with the window manager's frame.
    FitScreen();
    raise();
    activateWindow();
}

void SeriesDialog::Refresh() {
    session.Update(FieldTexts());
    detectedLabel->setText(Lines(session.DetectedLines()));
    std::vector<std::string> notes = session.NoteLines();
    for (std::string& note : notes) {
        note = WithDialogFieldNames(note);
    }
    notesLabel->setText(Lines(notes));
    // The import's messages name the batch's options: here the fields' labels.
    const QString fieldProblem =
        FromBytes(WithDialogFieldNames(session.fieldProblem, session.wrongPanelField));
    before.problemLabel->setText(session.wrongField == SeriesField::BeforeFields ? fieldProblem : QString());
    series.problemLabel->setText(session.wrongField == SeriesField::SeriesFields ? fieldProblem : QString());
    // The field that is wrong carries the message too, where the pointer finds it.
    const std::pair<QWidget*, SeriesField> fields[] = {{timesEdit, SeriesField::Times},
                                                       {timeUnitCombo, SeriesField::TimeUnit},
                                                       {gridEdit, SeriesField::Grid},
                                                       {sourcePathEdit, SeriesField::SourcePath},
                                                       {atNmEdit, SeriesField::AtNm}};
    for (const auto& [widget, field] : fields) {
        widget->setToolTip(session.wrongField == field ? fieldProblem : QString());
    }
    // Each with its English meaning unless the user reads Japanese, decided as the error box decides it.
    std::vector<std::string> problems = session.ProblemLines(ReadsJapanese(MessageLocaleFromEnvironment()));
    for (std::string& problem : problems) {
        problem = WithDialogFieldNames(problem, session.wrongPanelField);
    }
    problemLabel->setText(Lines(problems));
    okButton->setEnabled(session.result.has_value());
}

bool SeriesDialog::eventFilter(QObject* watched, QEvent* event) {
    // The list of files is read when the user leaves it, as a line edit's editingFinished would.
    if (watched == seriesPathsEdit && event->type() == QEvent::FocusOut &&
        seriesPathsEdit->document()->isModified()) {
        seriesPathsEdit->document()->setModified(false);
        Refresh();
    }
    return QDialog::eventFilter(watched, event);
}

void SeriesDialog::BrowseInto(QLineEdit& edit) {
    QtOpenDialog dialog;
    dialog.FileName = PathText(edit.text());
    if (dialog.Execute()) {
        edit.setText(QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
        Refresh();
    }
}

void SeriesDialog::AddSeriesFile() {
    QtOpenDialog dialog;
    dialog.FileName = PathText(beforePathEdit->text());
    if (dialog.Execute()) {
        QString text = seriesPathsEdit->toPlainText();
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) {
            text += QLatin1Char('\n');
        }
        seriesPathsEdit->setPlainText(text + QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
        Refresh();
    }
}

void SeriesDialog::OpenSeries() {
    // The files may have changed since the fields were last read.
    Refresh();
    if (!session.result || !session.input || !session.request) {
        return;
    }
    auto* window = new SeriesWindow(*session.result, session.WithSource(), session.input->unit,
                                    *session.request, session.LightText(), parentWidget());
    window->show();
    window->raise();
    emit SeriesOpened(window);
    accept();
}
