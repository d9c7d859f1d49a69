// SPDX-License-Identifier: GPL-3.0-or-later
// The light source of the plot window, driven through the main window: its curve over the upper chart and
// the panel of figures under the charts, after opens that complete or fail and after changes of source.
#include "analysis/NumberText.h"
#include "analysis/ResultsFill.h"
#include "analysis/SourceWeighting.h"
#include "app/ErrorBox.h"
#include "app/MainWindow.h"
#include "app/PlotWindow.h"
#include "app/WindowLayout.h"
#include "commands/FolderRecord.h"
#include "import/LightSource.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testfiles::WriteFile;

// Nine rows, 400 to 480 nm.
const char* const NineRows = "400\t0.5\t1\r\n"
                             "410\t0.8\t0.9\r\n"
                             "420\t1.2\t1.5\r\n"
                             "430\t0.9\t1.1\r\n"
                             "440\t0.6\t0.8\r\n"
                             "450\t0.4\t0.7\r\n"
                             "460\t0.3\t0.5\r\n"
                             "470\t0.2\t0.3\r\n"
                             "480\t0.1\t0.2\r\n";

std::string SourceFile(const char* name) {
    return std::string(ABSINHIB_TEST_DATA "/source/") + name;
}

// A figure as the panel shows it, to 6 significant digits, by the C library (the panel's values are all
// in the range it writes without an exponent).
std::string Text(Real value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return text;
}

// The figures whose values the outside warning quotes, as the panel shows them.
WeightedFigures ShownWarningFigures(WeightedFigures figures) {
    for (Real* value : {&figures.outsidePercent, &figures.fromNm, &figures.toNm}) {
        *value = std::strtold(Text(*value).c_str(), nullptr);
    }
    return figures;
}

class SourcePanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        root = fs::canonical(scratch.path).string();
        previousDir = fs::current_path();
        fs::current_path(root);
        folders.CaptureStartDir();
        auto open = std::make_unique<ScriptedFileDialog>();
        openDialog = open.get();
        window.SetOpenDialog(std::move(open));
        auto source = std::make_unique<ScriptedFileDialog>();
        sourceDialog = source.get();
        Plot().SetSourceDialog(std::move(source));
        auto save = std::make_unique<ScriptedFileDialog>();
        saveDialog = save.get();
        Plot().SetSaveDialog(std::move(save));
        previousHook = SetErrorBoxHook([this](const std::string& message) { errors.push_back(message); });
        spectrum = root + "/nine.txt";
        WriteFile(spectrum, NineRows);
    }
    void TearDown() override {
        SetErrorBoxHook(previousHook);
        fs::current_path(previousDir);
    }

    PlotWindow& Plot() { return *window.findChild<PlotWindow*>(QStringLiteral("plotWindow")); }

    template <typename T> T& Find(const char* name) {
        T* found = Plot().findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no object named ") + name);
        }
        return *found;
    }

    void ShowPlot() {
        window.findChild<QAction*>(QStringLiteral("plotAction"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Plot()));
    }

    void Open(const std::string& path) {
        openDialog->ConfirmNext(path);
        window.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    }

    void ChooseSource(const std::string& path) {
        sourceDialog->ConfirmNext(path);
        Find<QPushButton>("lightSourceButton").click();
    }

    // The panel's texts in reading order: each field's name and value, then the lines under them.
    std::vector<std::string> PanelTexts() {
        std::vector<std::string> texts;
        for (const QLabel* label : Find<QWidget>("sourcePanel").findChildren<QLabel*>()) {
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    // The figures of nine.txt under `source`, as the batch command makes them.
    WeightedFigures Expected(const char* source, SourceQuantity quantity = SourceQuantity::PhotonFlux) {
        SpectrumData data;
        StringGrid grid(1, 1);
        data.SpectrumFileName = spectrum;
        LoadSpectrumFile(data, grid);
        const LightSource light = ReadLightSourceFile(SourceFile(source), {}, quantity);
        return WeighBySource(data, light.Spectrum());
    }

    std::vector<std::string> FiguresPanel(const char* source, const WeightedFigures& f,
                                          const char* quantity = "photon flux") {
        return {"light source",
                std::string(source) + ", " + quantity,
                "overlap",
                Text(f.fromNm) + " \u2013 " + Text(f.toNm) + " nm",
                "outside the table's range",
                Text(f.outsidePercent) + " %",
                "absorbed before",
                Text(f.absorbedBefore) + " %",
                "pigment at saturation",
                Text(f.pigmentAtSaturation) + " %",
                "solution at saturation",
                Text(f.solutionAtSaturation) + " %",
                "effect",
                Text(f.effect)};
    }

    // What Ctrl+C in the panel puts on the clipboard ("unchanged" when it puts nothing).
    std::string CopiedWithCtrlC() {
        QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
        Plot().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Plot()));
        auto& panel = Find<QWidget>("sourcePanel");
        panel.setFocus();
        QTest::keySequence(&panel, QKeySequence::Copy);
        return QGuiApplication::clipboard()->text().toStdString();
    }

    QAreaSeries& SourceSeries() {
        for (QGraphicsItem* item : Find<QGraphicsView>("plotView").scene()->items()) {
            if (auto* chart = qobject_cast<QChart*>(item->toGraphicsObject())) {
                for (QAbstractSeries* series : chart->series()) {
                    if (series->objectName() == QStringLiteral("sourceSeries")) {
                        return *qobject_cast<QAreaSeries*>(series);
                    }
                }
            }
        }
        throw std::runtime_error("no source series");
    }

    QChart& ChartOf(QAbstractSeries& series) { return *series.chart(); }

    testfiles::TempDir scratch{"absinhib-source"};
    std::string root;
    fs::path previousDir;
    FolderRecord folders;
    MainWindow window{folders};
    ScriptedFileDialog* openDialog = nullptr;
    ScriptedFileDialog* sourceDialog = nullptr;
    ScriptedFileDialog* saveDialog = nullptr;
    ErrorBoxHook previousHook;
    std::vector<std::string> errors;
    std::string spectrum;
};

const std::vector<std::string> NoSourcePanel{
    "No light source: choose one with \"Light source...\" to weigh the table by its photons."};

// The notes line of a source whose column title names photons: the panel says how it was read.
const std::string PhotonsAsStated =
    "source notes: read as photon flux, as the file states (\"relative photon flux\")";

TEST_F(SourcePanelTest, PanelFollowsEachOpenAndEachChangeOfSource) {
    ShowPlot();
    EXPECT_EQ(PanelTexts(), NoSourcePanel);
    EXPECT_FALSE(Find<QPushButton>("noSourceButton").isEnabled());

    // A source before any open: nothing to weigh yet.
    ChooseSource(SourceFile("led_band.txt"));
    EXPECT_EQ(PanelTexts(),
              (std::vector<std::string>{"light source", "led_band.txt, photon flux",
                                        "No figures: open a spectrum first.", PhotonsAsStated}));
    EXPECT_TRUE(Find<QPushButton>("noSourceButton").isEnabled());

    Open(spectrum);
    const WeightedFigures led = Expected("led_band.txt");
    std::vector<std::string> ledPanel = FiguresPanel("led_band.txt", led);
    ledPanel.push_back(PhotonsAsStated);
    EXPECT_EQ(PanelTexts(), ledPanel);
    // The same header and line as the batch command's, for the path the open was given, with LF ends.
    const std::string copied =
        WeightedFiguresHeader() + "\n" + WeightedFiguresLine(spectrum, led, '.') + "\n";
    EXPECT_EQ(CopiedWithCtrlC(), copied);
    // absinhib-batch weighted writes those lines with CR LF ends.
    const testfiles::ProcessOutcome batch = testfiles::RunProcess(
        ABSINHIB_BATCH_EXE, {"weighted", "--source", SourceFile("led_band.txt"), spectrum});
    EXPECT_EQ(batch.status, 0) << batch.err;
    std::string batchLines = batch.out;
    std::erase(batchLines, '\r');
    EXPECT_EQ(batchLines, copied);
    EXPECT_EQ(batch.out.size(), copied.size() + 2);
    QGuiApplication::clipboard()->clear();
    Find<QAction>("copyFiguresAction").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);
    // Ctrl+C in a label with part of its text selected copies that part, not the figures.
    QLabel* effect = nullptr;
    for (QLabel* label : Find<QWidget>("sourcePanel").findChildren<QLabel*>()) {
        if (label->text().toStdString() == Text(led.effect)) {
            effect = label;
        }
    }
    ASSERT_NE(effect, nullptr);
    effect->setSelection(0, 4);
    effect->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
    QTest::keySequence(effect, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Text(led.effect).substr(0, 4));
    effect->setSelection(0, 0);
    EXPECT_EQ(CopiedWithCtrlC(), copied);

    // An open that fails part-way: no figures, and why; nothing to copy.
    const std::string broken = root + "/broken.txt";
    WriteFile(broken, "400\t0.5\t1\r\n410\t0.8\t0.9\r\n4x0\t1\t1\r\n");
    Open(broken);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(PanelTexts(),
              (std::vector<std::string>{"light source", "led_band.txt, photon flux",
                                        "No figures: the last open of broken.txt did not complete at row 3: "
                                        "not a number.",
                                        PhotonsAsStated}));
    EXPECT_EQ(CopiedWithCtrlC(), "unchanged");
    EXPECT_FALSE(Find<QAction>("copyFiguresAction").isEnabled());
    Open(root + "/missing.txt");
    EXPECT_EQ(PanelTexts(), (std::vector<std::string>{
                                "light source", "led_band.txt, photon flux",
                                "No figures: the last open of missing.txt did not complete: file not found.",
                                PhotonsAsStated}));

    // A complete open brings the figures back, and a cancelled one leaves them.
    Open(spectrum);
    EXPECT_EQ(PanelTexts(), ledPanel);
    openDialog->CancelNext();
    window.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    EXPECT_EQ(PanelTexts(), ledPanel);

    // Another source: its dialog starts beside the last one; photons outside the table are warned of.
    ChooseSource(SourceFile("wide_band.txt"));
    EXPECT_EQ(sourceDialog->Runs.back().InitialDir, ABSINHIB_TEST_DATA "/source");
    const WeightedFigures wide = Expected("wide_band.txt");
    std::vector<std::string> expected = FiguresPanel("wide_band.txt", wide);
    expected.push_back(OutsideWarning(ShownWarningFigures(wide), '.') + ".");
    expected.push_back(PhotonsAsStated);
    EXPECT_EQ(PanelTexts(), expected);

    // Spectral power reads the source again, against what the file states.
    Find<QCheckBox>("sourcePowerCheck").setChecked(true);
    const WeightedFigures widePower = Expected("wide_band.txt", SourceQuantity::Power);
    expected = FiguresPanel("wide_band.txt", widePower, "spectral power");
    expected.push_back(OutsideWarning(ShownWarningFigures(widePower), '.') + ".");
    expected.push_back(
        "source notes: read as spectral power as asked; the file states photon flux (\"relative "
        "photon flux\"); spectral power made photon flux (times the wavelength)");
    EXPECT_EQ(PanelTexts(), expected);

    // A file that is no source: the error box, and the source before stays.
    errors.clear();
    ChooseSource(SourceFile("no_numbers.txt"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_numbers.txt"), std::string::npos) << errors[0];
    EXPECT_EQ(PanelTexts(), expected);

    Find<QPushButton>("noSourceButton").click();
    EXPECT_EQ(PanelTexts(), NoSourcePanel);
    EXPECT_EQ(CopiedWithCtrlC(), "unchanged");
    EXPECT_FALSE(SourceSeries().isVisible());
}

// "Spectral power" follows what each source file states, and a change of it reads the source again as it
// says; where a file states neither, the box says how the file is read. The panel says which reading was
// used.
TEST_F(SourcePanelTest, PowerBoxFollowsTheFileAndAChangeOfItOverridesTheFile) {
    const std::string power = root + "/power.txt";
    const std::string plain = root + "/plain.txt";
    WriteFile(power, "nm\tW/m2/nm\n440\t1\n450\t2\n");
    WriteFile(plain, "nm\tcounts\n440\t1\n450\t2\n");
    ShowPlot();
    auto& box = Find<QCheckBox>("sourcePowerCheck");
    const struct {
        const char* what;
        std::string choose; // "" : click the box instead
        bool checked;       // the box after the step
        const char* field;
        const char* note;
    } steps[] = {
        {"a file stating power", power, true, "power.txt, spectral power",
         "as the file states (\"W/m2/nm\")"},
        {"cleared: photons, against the file", "", false, "power.txt, photon flux",
         "read as photon flux as asked; the file states spectral power"},
        {"a file stating neither, box clear", plain, false, "plain.txt, photon flux",
         "no photon or power unit stated: read as relative photon flux"},
        {"checked", "", true, "plain.txt, spectral power", "spectral power made photon flux"},
        {"a file stating neither, box checked", plain, true, "plain.txt, spectral power",
         "spectral power made photon flux"},
        {"a file stating photons", SourceFile("led_band.txt"), false, "led_band.txt, photon flux",
         "read as photon flux, as the file states"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.choose.empty()) {
            box.click();
        } else {
            ChooseSource(step.choose);
        }
        EXPECT_EQ(box.isChecked(), step.checked);
        const std::vector<std::string> texts = PanelTexts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1], step.field);
        EXPECT_EQ(texts.back().rfind("source notes: ", 0), 0u) << texts.back();
        EXPECT_NE(texts.back().find(step.note), std::string::npos) << texts.back();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SourcePanelTest, SourceIsDrawnRelativeToItsPeakOnItsOwnAxis) {
    Open(spectrum);
    ShowPlot();
    QAreaSeries& source = SourceSeries();
    QChart& upper = ChartOf(source);
    auto* axis = upper.findChild<QValueAxis*>(QStringLiteral("sourceAxis"));
    ASSERT_NE(axis, nullptr);
    EXPECT_FALSE(source.isVisible());
    EXPECT_FALSE(axis->isVisible());

    ChooseSource(SourceFile("led_band.txt"));
    EXPECT_TRUE(source.isVisible());
    EXPECT_TRUE(axis->isVisible());
    EXPECT_EQ(axis->titleText().toStdString(), "relative photon flux");
    EXPECT_EQ(axis->alignment(), Qt::AlignRight);
    EXPECT_EQ(axis->min(), 0);
    EXPECT_GT(axis->max(), 1);
    EXPECT_EQ(source.upperSeries()->points(),
              (QList<QPointF>{{440, 0}, {445, 0.5}, {450, 1}, {455, 0.5}, {460, 0}}));
    // Both charts stay lined up, the source's axis right of the upper one.
    const QRectF with = upper.plotArea();
    for (QGraphicsItem* item : Find<QGraphicsView>("plotView").scene()->items()) {
        if (auto* chart = qobject_cast<QChart*>(item->toGraphicsObject())) {
            EXPECT_EQ(chart->plotArea().right(), with.right());
        }
    }

    // The saved image shows it, in its colour; without a source that colour is nowhere.
    const auto orangePixels = [&](const std::string& path) {
        saveDialog->ConfirmNext(path);
        Find<QPushButton>("saveImageButton").click();
        const QImage image(QString::fromStdString(path));
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - 0xE6) + std::abs(c.green() - 0x9F) + std::abs(c.blue()) < 40;
            }
        }
        return count;
    };
    EXPECT_GT(orangePixels(root + "/with.png"), 20);
    Find<QPushButton>("noSourceButton").click();
    EXPECT_EQ(orangePixels(root + "/without.png"), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SourcePanelTest, HiddenWindowMakesTheFiguresWhenNextShown) {
    ShowPlot();
    ChooseSource(SourceFile("led_band.txt"));
    Plot().hide();
    Open(spectrum);
    // Still as it was before the open: nothing was weighed while hidden.
    EXPECT_EQ(PanelTexts(),
              (std::vector<std::string>{"light source", "led_band.txt, photon flux",
                                        "No figures: open a spectrum first.", PhotonsAsStated}));
    ShowPlot();
    std::vector<std::string> ledPanel = FiguresPanel("led_band.txt", Expected("led_band.txt"));
    ledPanel.push_back(PhotonsAsStated);
    EXPECT_EQ(PanelTexts(), ledPanel);
}

} // namespace

// The spectra of a file given in the wrong order: the panel writes the figures and says, apart and in the
// warning colour, that no light can have them.
TEST_F(SourcePanelTest, FiguresNoLightCanHaveAreSaidInTheWarningColour) {
    const std::string swapped = root + "/swapped.txt";
    WriteFile(swapped,
              "430\t1.1\t0.9\r\n440\t0.8\t0.6\r\n450\t0.7\t0.4\r\n460\t0.5\t0.3\r\n470\t0.3\t0.2\r\n");
    ShowPlot();
    ChooseSource(SourceFile("led_band.txt"));
    Open(swapped);
    const QLabel* warning = Find<QWidget>("sourcePanel").findChild<QLabel*>(QStringLiteral("figureWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(
        warning->text().startsWith(QStringLiteral("Warning: At below A0 at 3 points (440 to 460 nm)")))
        << warning->text().toStdString();
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), WarningColor(Find<QWidget>("sourcePanel")));
    EXPECT_NE(warning->palette().color(QPalette::WindowText),
              Find<QWidget>("sourcePanel").palette().color(QPalette::WindowText));

    Open(spectrum);
    EXPECT_EQ(Find<QWidget>("sourcePanel").findChild<QLabel*>(QStringLiteral("figureWarning")), nullptr);
}
