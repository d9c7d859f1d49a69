// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportDialog.h"

#include "analysis/Errors.h"
#include "analysis/NumberText.h"
#include "app/QtFileDialogs.h"
#include "commands/PlotReduction.h"
#include "import/InstrumentText.h"
#include "import/SpectrumImport.h"
#include "import/SpectrumUnits.h"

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
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cctype>
#include <cmath>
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

// The first lines of a file's bytes as text, line ends (CR LF, LF or CR alone, as the import reads them)
// shown as breaks. The first few kilobytes hold them; a file of one endless line is not searched to its end.
QString FirstLines(std::string_view bytes) {
    LineCursor cursor(WithoutByteOrderMark(bytes).substr(0, 4096));
    std::string text;
    std::string_view line;
    for (int i = 0; i < FirstLineCount && cursor.Next(line); ++i) {
        text += line.substr(0, 200);
        text += '\n';
    }
    return FromBytes(text);
}

// A column or block by number (all digits) or by name; "" leaves the reader's default.
Choice ChoiceFromText(const QString& text, Choice fallback) {
    const std::string trimmed = text.trimmed().toStdString();
    if (trimmed.empty()) {
        return fallback;
    }
    if (std::all_of(trimmed.begin(), trimmed.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return {static_cast<std::size_t>(std::stoull(trimmed.substr(0, 18))), {}};
    }
    return {0, trimmed};
}

QString NumberLabel(Real value) {
    return QString::number(static_cast<double>(value), 'g', 10);
}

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
    previewX->setTitleText(QStringLiteral("nm"));
    previewY = new QValueAxis(chart);
    previewY->setTitleText(QStringLiteral("Abs"));
    chart->addAxis(previewX, Qt::AlignBottom);
    chart->addAxis(previewY, Qt::AlignLeft);
    for (QLineSeries* series : {previewBefore, previewAfter}) {
        series->attachAxis(previewX);
        series->attachAxis(previewY);
    }
    previewView = new QChartView(chart, this);
    previewView->setObjectName(QStringLiteral("previewView"));
    previewView->setMinimumHeight(220);
    layout->addWidget(previewView, 1);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // OK asks the window; only a written file closes the dialog.
    connect(okButton, &QPushButton::clicked, this, &ImportDialog::ImportRequested);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(1000, 760);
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

    panel.xColumnEdit = edit("xColumnEdit", "1, or the header's name");
    panel.yColumnEdit =
        edit("yColumnEdit",
             &panel == &after ? "2, or the header's name; 3 for the before file" : "2, or the header's name");
    panel.blockEdit = edit("blockEdit", "JCAMP-DX: the first with data");
    form->addRow(QStringLiteral("x column"), panel.xColumnEdit);
    form->addRow(QStringLiteral("y column"), panel.yColumnEdit);
    form->addRow(QStringLiteral("Block"), panel.blockEdit);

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

std::optional<SpectrumSource> ImportDialog::Source(const FilePanel& panel, std::string& problem) const {
    SpectrumSource source;
    source.path = PathText(*panel.pathEdit);
    ImportOptions& options = source.options;
    options.xColumn = ChoiceFromText(panel.xColumnEdit->text(), options.xColumn);
    options.yColumn = ChoiceFromText(panel.yColumnEdit->text(), options.yColumn);
    options.spectrum = ChoiceFromText(panel.blockEdit->text(), {});
    if (panel.xUnitCombo->currentIndex() > 0) {
        options.xUnit = static_cast<XUnit>(panel.xUnitCombo->currentData().toInt());
    }
    if (panel.yUnitCombo->currentIndex() > 0) {
        options.yUnit = static_cast<YUnit>(panel.yUnitCombo->currentData().toInt());
    }
    try {
        if (!panel.concPathEdit->text().trimmed().isEmpty()) {
            options.concPath = TextToNumber(panel.concPathEdit->text().trimmed().toStdString());
        }
        if (!panel.scaleEdit->text().trimmed().isEmpty()) {
            options.scale = TextToNumber(panel.scaleEdit->text().trimmed().toStdString());
        }
    } catch (const AppError& error) {
        problem = error.Message();
        return std::nullopt;
    }
    return source;
}

std::optional<ImportSettings> ImportDialog::Settings() {
    ImportSettings settings;
    std::string problem;
    const auto beforeSource = Source(before, problem);
    const auto afterSource = beforeSource ? Source(after, problem) : std::nullopt;
    std::optional<RegularGrid> grid;
    const std::string gridText = gridEdit->text().trimmed().toStdString();
    if (beforeSource && afterSource && !gridText.empty()) {
        grid = RegularGridFromText(gridText);
        if (!grid) {
            problem = "The grid \"" + gridText +
                      "\" is not FROM:TO:STEP in nm with FROM not above TO and STEP "
                      "above 0.";
        }
    }
    if (!problem.empty()) {
        combineLabel->setText(FromBytes(problem));
        return std::nullopt;
    }
    settings.before = *beforeSource;
    settings.after = *afterSource;
    if (settings.after.path.empty()) {
        // Both spectra in the before file: the one at saturation is its third column unless chosen.
        settings.after.path = settings.before.path;
        if (after.yColumnEdit->text().trimmed().isEmpty()) {
            settings.after.options.yColumn = {3, {}};
        }
    }
    settings.grid = grid;
    return settings;
}

bool ImportDialog::ShowFile(const FilePanel& panel, FileRead& read, const FileRead* other) {
    std::string problem;
    const auto source = Source(panel, problem);
    panel.detectedLabel->clear();
    panel.notesLabel->clear();
    read.path = source ? source->path : PathText(*panel.pathEdit);
    // The file is read once for its first lines and its spectrum, and once for both panels.
    std::string readProblem;
    if (other != nullptr && !read.path.empty() && other->path == read.path && other->bytes) {
        read.bytes = other->bytes;
    } else if (!read.path.empty()) {
        try {
            read.bytes = std::make_shared<const std::string>(ReadFileBytes(read.path));
        } catch (const AppError& error) {
            readProblem = error.Message();
        } catch (const std::bad_alloc&) {
            readProblem = OutOfMemoryError().Message();
        }
    }
    panel.firstLinesView->setPlainText(read.bytes ? FirstLines(*read.bytes) : QString());
    if (!source) {
        panel.notesLabel->setText(FromBytes(problem));
        return false;
    }
    if (read.path.empty()) {
        return false;
    }
    if (!read.bytes) {
        panel.notesLabel->setText(FromBytes(readProblem));
        return false;
    }
    try {
        const ImportedSpectrum& spectrum =
            read.spectrum.emplace(ReadInstrumentSpectrum(*read.bytes, read.path, source->options));
        QString detected = FromBytes(spectrum.layout);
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
            notes << FromBytes(note);
        }
        panel.notesLabel->setText(notes.join(QLatin1Char('\n')));
        return true;
    } catch (const AppError& error) {
        panel.notesLabel->setText(FromBytes(error.Message()));
    } catch (const std::bad_alloc&) {
        panel.notesLabel->setText(FromBytes(OutOfMemoryError().Message()));
    }
    return false;
}

void ImportDialog::Refresh() {
    combineLabel->clear();
    FileRead beforeRead;
    FileRead afterRead;
    const bool beforeShown = ShowFile(before, beforeRead);
    // An empty at-saturation file means the before file read with the other panel's columns.
    const bool afterInBefore = PathText(*after.pathEdit).empty();
    bool afterShown = false;
    if (afterInBefore) {
        std::string problem;
        const auto source = Source(after, problem);
        after.detectedLabel->clear();
        after.firstLinesView->clear();
        after.notesLabel->setText(FromBytes(problem));
        afterShown = beforeShown && source.has_value();
    } else {
        afterShown = ShowFile(after, afterRead, &beforeRead);
    }
    if (!beforeShown || !afterShown) {
        ShowPreview(nullptr);
        return;
    }
    const auto settings = Settings();
    if (!settings) {
        ShowPreview(nullptr);
        return;
    }
    try {
        if (afterInBefore) {
            afterRead.spectrum =
                ReadInstrumentSpectrum(*beforeRead.bytes, settings->after.path, settings->after.options);
        }
        const CombinedSpectrum combined =
            CombineImportedSpectra(*settings, *beforeRead.spectrum, *afterRead.spectrum);
        QStringList lines;
        lines << QStringLiteral("%1 rows, %2 to %3 nm")
                     .arg(combined.rows.size())
                     .arg(NumberLabel(combined.rows.front().nm), NumberLabel(combined.rows.back().nm));
        for (const std::string& note : combined.notes) {
            lines << FromBytes(note);
        }
        combineLabel->setText(lines.join(QLatin1Char('\n')));
        ShowPreview(&combined);
    } catch (const AppError& error) {
        combineLabel->setText(FromBytes(error.Message()));
        ShowPreview(nullptr);
    } catch (const std::bad_alloc&) {
        combineLabel->setText(FromBytes(OutOfMemoryError().Message()));
        ShowPreview(nullptr);
    }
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
        previewX->setRange(nm.front(), nm.back());
    }
    previewBefore->replace(beforePoints);
    previewAfter->replace(afterPoints);
    // Both spectra inside the frame: the axes do not follow the series by themselves.
    if (low <= high) {
        const double margin = low < high ? (high - low) / 20 : 0.5;
        previewY->setRange(low - margin, high + margin);
    }
}
