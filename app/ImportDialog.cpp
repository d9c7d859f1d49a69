// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportDialog.h"

#include "analysis/Errors.h"
#include "app/PlotCharts.h"
#include "app/QtFileDialogs.h"
#include "commands/DialogFieldNames.h"
#include "commands/PlotReduction.h"
#include "import/ImportFields.h"
#include "import/InstrumentText.h"
#include "import/SpectrumImport.h"
#include "import/SpectrumUnits.h"
#include "import/TextDecoding.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int FirstLineCount = 8;
// The pixel columns of the preview: about the chart's width in the dialog's first size.
constexpr int PreviewColumns = 1000;

QString FromBytes(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string PathText(const QLineEdit& edit) {
    return QFile::encodeName(edit.text().trimmed()).toStdString();
}

// The first lines of a file's bytes as the readers decode them (so UTF-16 shows its lines), line ends (CR
// LF, LF or CR alone, as the import reads them) shown as breaks. The first few kilobytes hold them; a file
// of one endless line is not searched to its end. An even count keeps UTF-16's byte pairs whole.
QString FirstLines(std::string_view bytes, std::string_view fileName) {
    std::string decoded;
    std::string_view head;
    try {
        head = DecodeInstrumentText(bytes.substr(0, 4096), decoded, fileName);
    } catch (const std::exception&) {
        // UTF-32, which the readers refuse: the notes say so, and its bytes would show as noise.
        return {};
    }
    LineCursor cursor(head);
    std::string text;
    std::string_view line;
    for (int i = 0; i < FirstLineCount && cursor.Next(line); ++i) {
        text += line.substr(0, 200);
        text += '\n';
    }
    return FromBytes(text);
}

QString NumberLabel(Real value) {
    return QString::number(static_cast<double>(value), 'g', 10);
}

// One entry of a spectrum list: "2: after (3 points, 500–502 nm)", or the reason it cannot be read.
QString ListingText(const SpectrumListing& entry) {
    QString text = QString::number(entry.number);
    if (!entry.title.empty()) {
        text += QStringLiteral(": ") + FromBytes(entry.title);
    }
    if (!entry.problem.empty()) {
        return text + QStringLiteral(" (") + FromBytes(WithDialogFieldNames(entry.problem)) +
               QLatin1Char(')');
    }
    return text + QStringLiteral(" (%1 points, %2\u2013%3 nm)")
                      .arg(entry.points)
                      .arg(NumberLabel(entry.fromNm), NumberLabel(entry.toNm));
}

const char* const FirstSpectrum = "first that can be read (default)";
const char* const NextSpectrum = "next after the before spectrum (default)";

} // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral("Import spectra"));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    auto* panels = new QHBoxLayout;
    panels->addWidget(MakePanel(before, "before", "Before irradiation"));
    panels->addWidget(MakePanel(after, "after", "At saturation (empty: the before file)"));
    layout->addLayout(panels);

    auto* gridForm = new QFormLayout;
    gridEdit = new QLineEdit(this);
    gridEdit->setObjectName(QStringLiteral("gridEdit"));
    gridEdit->setPlaceholderText(QStringLiteral("FROM:TO:STEP in nm; empty: the before file's wavelengths"));
    gridForm->addRow(QStringLiteral("&Grid"), gridEdit);
    layout->addLayout(gridForm);
    connect(gridEdit, &QLineEdit::editingFinished, this, &ImportDialog::Refresh);

    combineLabel = new QLabel(this);
    combineLabel->setObjectName(QStringLiteral("combineLabel"));
    combineLabel->setWordWrap(true);
    combineLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(combineLabel);

    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    previewBefore = new QLineSeries(chart);
    previewBefore->setName(QStringLiteral("Abs(0)"));
    previewAfter = new QLineSeries(chart);
    previewAfter->setName(QStringLiteral("Abs(t)"));
    chart->addSeries(previewBefore);
    chart->addSeries(previewAfter);
    previewX = new QValueAxis(chart);
    previewX->setObjectName(QStringLiteral("previewWavelengthAxis"));
    previewX->setTitleText(QStringLiteral("nm"));
    previewY = new QValueAxis(chart);
    previewY->setObjectName(QStringLiteral("previewAbsorbanceAxis"));
    previewY->setTitleText(QStringLiteral("Abs"));
    chart->addAxis(previewX, Qt::AlignBottom);
    chart->addAxis(previewY, Qt::AlignLeft);
    for (QLineSeries* series : {previewBefore, previewAfter}) {
        series->attachAxis(previewX);
        series->attachAxis(previewY);
    }
    previewView = new QChartView(chart, this);
    previewView->setObjectName(QStringLiteral("previewView"));
    previewView->setMinimumHeight(160);
    layout->addWidget(previewView, 1);
    // The ticks follow the plot's size; queued, as the chart is amid its layout when it says so.
    connect(chart, &QChart::plotAreaChanged, this, &ImportDialog::PlacePreviewTicks, Qt::QueuedConnection);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // OK asks the window; only a written file closes the dialog.
    connect(okButton, &QPushButton::clicked, this, &ImportDialog::ImportRequested);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(1000, 800);
}

ImportDialog::~ImportDialog() {
    // A dialog destroyed while shown (the program quitting) loses its focus after its members are gone: the
    // edit's editingFinished must not read the files again then.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->disconnect(this);
    }
}

QWidget* ImportDialog::MakePanel(FilePanel& panel, const char* prefix, const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setObjectName(QString::fromUtf8(prefix) + QStringLiteral("Box"));
    const auto name = [prefix](const char* role) {
        QString text = QString::fromUtf8(role);
        text[0] = text[0].toUpper();
        return QString::fromUtf8(prefix) + text;
    };
    const auto edit = [&](const char* role, const char* placeholder) {
        auto* field = new QLineEdit(box);
        field->setObjectName(name(role));
        field->setPlaceholderText(QString::fromUtf8(placeholder));
        connect(field, &QLineEdit::editingFinished, this, &ImportDialog::Refresh);
        return field;
    };
    auto* form = new QFormLayout(box);

    panel.pathEdit = edit("pathEdit", "");
    panel.browseButton = new QPushButton(QStringLiteral("Browse..."), box);
    panel.browseButton->setObjectName(name("browseButton"));
    connect(panel.browseButton, &QPushButton::clicked, this, [this, &panel] { Browse(panel); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(panel.pathEdit, 1);
    pathRow->addWidget(panel.browseButton);
    form->addRow(QStringLiteral("File"), pathRow);

    panel.xColumnEdit = edit("xColumnEdit", "the spectrum's, or a number or the header's name");
    panel.yColumnEdit = edit("yColumnEdit", "the spectrum's, or a number or the header's name");
    panel.spectrumCombo = new QComboBox(box);
    panel.spectrumCombo->setObjectName(name("spectrumCombo"));
    panel.spectrumCombo->setToolTip(QStringLiteral("The spectra the file holds: pairs of columns, y columns, "
                                                   "rows, or JCAMP-DX blocks"));
    panel.spectrumCombo->addItem(QString::fromUtf8(FirstSpectrum), QVariant::fromValue<qulonglong>(0));
    connect(panel.spectrumCombo, &QComboBox::currentIndexChanged, this, &ImportDialog::Refresh);
    form->addRow(QStringLiteral("Spectrum"), panel.spectrumCombo);
    form->addRow(QStringLiteral("x column"), panel.xColumnEdit);
    form->addRow(QStringLiteral("y column"), panel.yColumnEdit);

    panel.xUnitCombo = new QComboBox(box);
    panel.xUnitCombo->setObjectName(name("xUnitCombo"));
    panel.xUnitCombo->addItem(QStringLiteral("as the file says"));
    for (const XUnit unit : {XUnit::Nanometre, XUnit::Micrometre, XUnit::Wavenumber}) {
        panel.xUnitCombo->addItem(FromBytes(std::string(UnitName(unit))), static_cast<int>(unit));
    }
    panel.yUnitCombo = new QComboBox(box);
    panel.yUnitCombo->setObjectName(name("yUnitCombo"));
    panel.yUnitCombo->addItem(QStringLiteral("as the file says"));
    for (const YUnit unit : {YUnit::Absorbance, YUnit::Transmittance, YUnit::PercentTransmittance,
                             YUnit::Epsilon, YUnit::LogEpsilon}) {
        panel.yUnitCombo->addItem(FromBytes(std::string(UnitName(unit))), static_cast<int>(unit));
    }
    connect(panel.xUnitCombo, &QComboBox::currentIndexChanged, this, &ImportDialog::Refresh);
    connect(panel.yUnitCombo, &QComboBox::currentIndexChanged, this, &ImportDialog::Refresh);
    form->addRow(QStringLiteral("x unit"), panel.xUnitCombo);
    form->addRow(QStringLiteral("y unit"), panel.yUnitCombo);

    panel.concPathEdit = edit("concPathEdit", "mol/L x cm, for epsilon");
    panel.scaleEdit = edit("scaleEdit", "1");
    form->addRow(QStringLiteral("Conc. x path"), panel.concPathEdit);
    form->addRow(QStringLiteral("Scale"), panel.scaleEdit);

    const auto label = [&](const char* role) {
        auto* shown = new QLabel(box);
        shown->setObjectName(name(role));
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(shown);
        return shown;
    };
    panel.detectedLabel = label("detectedLabel");
    panel.firstLinesView = new QPlainTextEdit(box);
    panel.firstLinesView->setObjectName(name("firstLinesView"));
    panel.firstLinesView->setReadOnly(true);
    panel.firstLinesView->setLineWrapMode(QPlainTextEdit::NoWrap);
    panel.firstLinesView->setFixedHeight(panel.firstLinesView->fontMetrics().lineSpacing() * FirstLineCount +
                                         12);
    form->addRow(panel.firstLinesView);
    panel.notesLabel = label("notesLabel");
    return box;
}

void ImportDialog::ShowFor(const std::string& beforePath) {
    if (!beforePath.empty()) {
        before.pathEdit->setText(QFile::decodeName(QByteArray::fromStdString(beforePath)));
    }
    Refresh();
    show();
    raise();
    activateWindow();
}

void ImportDialog::Browse(FilePanel& panel) {
    QtOpenDialog dialog;
    dialog.FileName = PathText(*panel.pathEdit);
    if (dialog.Execute()) {
        panel.pathEdit->setText(QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
        Refresh();
    }
}

ImportFieldTexts ImportDialog::Fields(const FilePanel& panel) const {
    ImportFieldTexts fields;
    fields.xColumn = panel.xColumnEdit->text().trimmed().toStdString();
    fields.yColumn = panel.yColumnEdit->text().trimmed().toStdString();
    if (panel.spectrumCombo->currentIndex() > 0) {
        fields.spectrum = std::to_string(panel.spectrumCombo->currentData().toULongLong());
    }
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

std::optional<SpectrumSource> ImportDialog::Source(const FilePanel& panel, std::string& problem) const {
    try {
        return SpectrumSource{PathText(*panel.pathEdit), ImportOptionsFromFields(Fields(panel))};
    } catch (const FieldError& error) {
        problem = WithDialogFieldNames(error.what(), error.Field());
        return std::nullopt;
    }
}

std::optional<ImportSettings> ImportDialog::FieldSettings() {
    ImportSettings settings;
    std::string problem;
    const auto beforeSource = Source(before, problem);
    const auto afterSource = beforeSource ? Source(after, problem) : std::nullopt;
    std::optional<RegularGrid> grid;
    const std::string gridText = gridEdit->text().trimmed().toStdString();
    if (beforeSource && afterSource && !gridText.empty()) {
        try {
            grid = GridFromField(gridText);
        } catch (const FieldError& error) {
            problem = WithDialogFieldNames(error.what(), error.Field());
        }
    }
    if (!problem.empty()) {
        combineLabel->setText(FromBytes(problem));
        return std::nullopt;
    }
    settings.before = *beforeSource;
    settings.after = *afterSource;
    if (settings.after.path.empty()) {
        settings.after.path = settings.before.path;
    }
    settings.grid = grid;
    return settings;
}

bool ImportDialog::AfterTakesNextSpectrum(const ImportSettings& settings) const {
    return OneFile(settings) && after.spectrumCombo->currentIndex() <= 0;
}

std::optional<ImportSettings> ImportDialog::Settings() {
    std::optional<ImportSettings> settings = FieldSettings();
    // The session read the before spectrum with these fields; without it the import reads the file again
    // and reports what it finds wrong.
    if (settings && AfterTakesNextSpectrum(*settings) && session.before.spectrum) {
        settings->after.options.spectrum = {NextSpectrumNumber(*session.before.spectrum), {}};
    }
    return settings;
}

void ImportDialog::ListSpectra(FilePanel& panel, const std::string& path,
                               const ImportSession::FileState& file) {
    const std::string* bytes = file.bytes.get();
    // The list depends on the units and the x column as well as the file: the points and their range.
    std::string listedFrom;
    if (bytes != nullptr) {
        listedFrom = path + '\n' + panel.xColumnEdit->text().trimmed().toStdString() + '\n' +
                     std::to_string(panel.xUnitCombo->currentIndex()) + ' ' +
                     std::to_string(panel.yUnitCombo->currentIndex()) + ' ' + std::to_string(bytes->size()) +
                     ' ' + std::to_string(std::hash<std::string_view>{}(*bytes));
    }
    if (listedFrom == panel.listedFrom) {
        return;
    }
    const bool samePath = bytes != nullptr && panel.listedPath == path;
    const qulonglong chosen = samePath ? panel.spectrumCombo->currentData().toULongLong() : 0;
    const std::vector<SpectrumListing> listing = ImportSession::List(file, path, Fields(panel));
    // Refilled without a refresh for every item: the caller is refreshing.
    const QSignalBlocker blocker(panel.spectrumCombo);
    while (panel.spectrumCombo->count() > 1) {
        panel.spectrumCombo->removeItem(panel.spectrumCombo->count() - 1);
    }
    for (const SpectrumListing& entry : listing) {
        panel.spectrumCombo->addItem(ListingText(entry), QVariant::fromValue<qulonglong>(entry.number));
        panel.spectrumCombo->setItemData(
            panel.spectrumCombo->count() - 1,
            QStringLiteral("x in %1, y in %2").arg(FromBytes(entry.xUnit), FromBytes(entry.yUnit)),
            Qt::ToolTipRole);
    }
    const int index = chosen == 0 ? 0 : panel.spectrumCombo->findData(QVariant::fromValue(chosen));
    panel.spectrumCombo->setCurrentIndex(std::max(index, 0));
    panel.listedFrom = std::move(listedFrom);
    panel.listedPath = bytes != nullptr ? path : std::string();
}

void ImportDialog::NameAfterDefault(bool nextOfBefore) {
    after.spectrumCombo->setItemText(0, QString::fromUtf8(nextOfBefore ? NextSpectrum : FirstSpectrum));
}

void ImportDialog::ShowFound(const FilePanel& panel, const ImportedSpectrum& spectrum,
                             std::string_view bytes) {
    QString detected = FromBytes(spectrum.layout);
    const std::string_view encoding = TextEncodingName(bytes);
    if (!encoding.empty()) {
        detected += QStringLiteral("; text in ") + FromBytes(std::string(encoding));
    }
    detected += QStringLiteral("\nx in %1, y in %2")
                    .arg(FromBytes(std::string(UnitName(spectrum.xUnit))),
                         FromBytes(std::string(UnitName(spectrum.yUnit))));
    if (!spectrum.nm.empty()) {
        detected += QStringLiteral("; %1 points, %2 to %3 nm")
                        .arg(spectrum.nm.size())
                        .arg(NumberLabel(spectrum.nm.front()), NumberLabel(spectrum.nm.back()));
    }
    panel.detectedLabel->setText(detected);
    QStringList notes;
    for (const std::string& note : spectrum.notes) {
        notes << FromBytes(WithDialogFieldNames(note));
    }
    panel.notesLabel->setText(notes.join(QLatin1Char('\n')));
}

void ImportDialog::ShowFile(FilePanel& panel, const ImportSession::FileState& file, bool ownFile) {
    panel.detectedLabel->clear();
    panel.notesLabel->clear();
    panel.firstLinesView->setPlainText(ownFile && file.bytes ? FirstLines(*file.bytes, file.path)
                                                             : QString());
    const QString problem = FromBytes(WithDialogFieldNames(file.problem, file.wrongField));
    // The field that is wrong carries the message too, where the pointer finds it.
    const std::pair<QLineEdit*, ImportField> edits[] = {{panel.xColumnEdit, ImportField::XColumn},
                                                        {panel.yColumnEdit, ImportField::YColumn},
                                                        {panel.concPathEdit, ImportField::ConcPath},
                                                        {panel.scaleEdit, ImportField::Scale}};
    for (const auto& [edit, field] : edits) {
        edit->setToolTip(file.wrongField == field ? problem : QString());
    }
    if (file.spectrum) {
        ShowFound(panel, *file.spectrum, *file.bytes);
    } else {
        panel.notesLabel->setText(problem);
    }
}

void ImportDialog::Refresh() {
    combineLabel->clear();
    const std::string afterPath = PathText(*after.pathEdit);
    session.Read(PathText(*before.pathEdit), afterPath);
    // Listed before the fields are taken: a list made for another file starts again at its default.
    ListSpectra(before, session.before.path, session.before);
    ListSpectra(after, session.AfterSourcePath(), session.after);
    NameAfterDefault(session.AfterInBeforeFile());
    session.Update(Fields(before), Fields(after), gridEdit->text().trimmed().toStdString());
    ShowFile(before, session.before, true);
    ShowFile(after, session.after, !afterPath.empty());
    if (!session.combined) {
        combineLabel->setText(FromBytes(WithDialogFieldNames(session.combineProblem)));
        ShowPreview(nullptr);
        return;
    }
    const CombinedSpectrum& combined = *session.combined;
    QStringList lines;
    lines << QStringLiteral("%1 rows, %2 to %3 nm")
                 .arg(combined.rows.size())
                 .arg(NumberLabel(combined.rows.front().nm), NumberLabel(combined.rows.back().nm));
    for (const std::string& note : combined.notes) {
        lines << FromBytes(WithDialogFieldNames(note));
    }
    combineLabel->setText(lines.join(QLatin1Char('\n')));
    ShowPreview(&combined);
}

void ImportDialog::ShowPreview(const CombinedSpectrum* combined) {
    QList<QPointF> beforePoints;
    QList<QPointF> afterPoints;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    if (combined != nullptr && !combined->rows.empty()) {
        std::vector<double> nm;
        std::vector<double> absBefore;
        std::vector<double> absAfter;
        nm.reserve(combined->rows.size());
        absBefore.reserve(combined->rows.size());
        absAfter.reserve(combined->rows.size());
        for (const CombinedRow& row : combined->rows) {
            nm.push_back(static_cast<double>(row.nm));
            absBefore.push_back(static_cast<double>(row.absBefore));
            absAfter.push_back(static_cast<double>(row.absAfter));
        }
        // A preview needs no more points than the chart is wide; the reduction keeps every column's
        // lowest and highest point, so a narrow peak is drawn.
        const PlotColumns split = SplitIntoColumns(nm, nm.front(), nm.back(), PreviewColumns);
        std::vector<PlotPoint> reduced;
        for (const auto& [values, points] :
             {std::pair{&absBefore, &beforePoints}, std::pair{&absAfter, &afterPoints}}) {
            reduced.clear();
            ReduceToColumns(split, nm, *values, reduced);
            // The line runs from the first row to the last, also where a column's extremes lie elsewhere.
            if (reduced.empty() || reduced.front().X != nm.front()) {
                reduced.insert(reduced.begin(), {nm.front(), values->front()});
            }
            if (reduced.back().X != nm.back()) {
                reduced.push_back({nm.back(), values->back()});
            }
            points->reserve(static_cast<qsizetype>(reduced.size()));
            for (const PlotPoint& p : reduced) {
                points->append({p.X, p.Y});
                if (std::isfinite(p.Y)) {
                    low = std::min(low, p.Y);
                    high = std::max(high, p.Y);
                }
            }
        }
        ShowRoundTicks(*previewX, nm.front(), nm.back(), previewView->chart()->plotArea().width());
    }
    previewBefore->replace(beforePoints);
    previewAfter->replace(afterPoints);
    // Both spectra inside the frame: the axes do not follow the series by themselves.
    if (low <= high) {
        const double margin = low < high ? (high - low) / 20 : 0.5;
        ShowRoundTicks(*previewY, low - margin, high + margin, previewView->chart()->plotArea().height());
    }
}

void ImportDialog::PlacePreviewTicks() {
    const QRectF area = previewView->chart()->plotArea();
    ShowRoundTicks(*previewX, previewX->min(), previewX->max(), area.width());
    ShowRoundTicks(*previewY, previewY->min(), previewY->max(), area.height());
}
