// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GridView.h"

#include "analysis/OrderedChunks.h"
#include "analysis/ResultsFill.h"
#include "export/FullTableExport.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QItemSelection>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Collects what QAbstractItemModelTester reports, so a broken model fails the test instead of aborting.
class ModelTesterLog {
  public:
    ModelTesterLog() {
        Messages().clear();
        previous = qInstallMessageHandler(&Handle);
    }
    ~ModelTesterLog() { qInstallMessageHandler(previous); }
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

  private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtDebugMsg && context.category != nullptr &&
            std::string(context.category).starts_with("qt.modeltest")) {
            Messages().push_back(text.toStdString());
        }
    }
    QtMessageHandler previous;
};

// Fills every cell of the grid with a text naming it: "c3r2".
void FillNamed(StringGrid& grid) {
    for (std::int32_t r = 0; r < grid.RowCount(); ++r) {
        std::vector<std::string> texts;
        for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
            std::string text = "c";
            text.append(std::to_string(c)).append("r").append(std::to_string(r));
            texts.push_back(std::move(text));
        }
        const std::vector<std::string_view> row(texts.begin(), texts.end());
        grid.SetRowTexts(r, row);
    }
}

QString Text(const QVariant& value) {
    return value.toString();
}

} // namespace

TEST(StringGridModelTest, PassesModelTesterThroughStartGridFilledTableAndShrinkingReload) {
    ModelTesterLog log;
    StringGrid grid(21, 21);
    StringGridModel model(grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.columnCount(), 20);
    EXPECT_EQ(Text(model.data(model.index(19, 19))), "");

    // A results table: fewer columns, more rows, every cell written.
    grid.SetRowCount(402);
    grid.SetColCount(10);
    FillNamed(grid);
    model.Reload();
    EXPECT_EQ(model.rowCount(), 401);
    EXPECT_EQ(model.columnCount(), 9);

    // A later, shorter file; then a file of no lines leaves the header row alone.
    grid.SetRowCount(5);
    model.Reload();
    EXPECT_EQ(model.rowCount(), 4);
    grid.SetRowCount(1);
    model.Reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 9);

    EXPECT_TRUE(ModelTesterLog::Messages().empty()) << ModelTesterLog::Messages().front();
}

TEST(StringGridModelTest, FixedRowAndColumnAreTheHeadersAndCellsAreShifted) {
    StringGrid grid(4, 3);
    FillNamed(grid);
    StringGridModel model(grid);

    EXPECT_EQ(model.CornerText(), "c0r0");
    EXPECT_EQ(Text(model.headerData(0, Qt::Horizontal)), "c1r0");
    EXPECT_EQ(Text(model.headerData(2, Qt::Horizontal)), "c3r0");
    EXPECT_EQ(Text(model.headerData(0, Qt::Vertical)), "c0r1");
    EXPECT_EQ(Text(model.headerData(1, Qt::Vertical)), "c0r2");
    EXPECT_EQ(Text(model.data(model.index(0, 0))), "c1r1");
    EXPECT_EQ(Text(model.data(model.index(1, 2))), "c3r2");

    // Only the text is answered; nothing is editable.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
}

// The corner cell shows the text of grid cell (0, 0) drawn as a fixed cell: the same pixels as the header
// section beside it when that holds the same text.
TEST(StringGridViewTest, CornerCellShowsItsTextAsAFixedCell) {
    StringGrid grid(2, 3);
    StringGridView view(grid, nullptr, 1.0);
    view.resize(400, 200);
    view.show();
    auto* corner = view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->size(), QSize(100, 24));
    const QImage empty = corner->grab().toImage();

    grid.SetRowTexts(0, std::array<std::string_view, 2>{"nm", "nm"});
    view.Reload();
    const QImage withText = corner->grab().toImage();
    QHeaderView& header = *view.horizontalHeader();
    ASSERT_EQ(header.count(), 1);
    const QImage headerCell =
        header.grab(QRect(header.sectionViewportPosition(0), 0, header.sectionSize(0), header.height()))
            .toImage();
    EXPECT_NE(withText, empty);
    EXPECT_EQ(withText, headerCell);
}

TEST(StringGridViewTest, SizesScaleAndUsersCannotResizeOrEdit) {
    StringGrid grid(21, 21);
    StringGridView view(grid, nullptr, 1.0);
    EXPECT_EQ(view.columnWidth(0), 100);
    EXPECT_EQ(view.rowHeight(0), 24);
    EXPECT_EQ(view.verticalHeader()->width(), 100);
    EXPECT_EQ(view.horizontalHeader()->height(), 24);

    view.ApplyScale(96.0 / 120.0);
    EXPECT_EQ(view.columnWidth(19), 80);
    EXPECT_EQ(view.rowHeight(19), 19);
    EXPECT_EQ(view.verticalHeader()->width(), 80);
    EXPECT_EQ(view.horizontalHeader()->height(), 19);

    StringGridView screenScaled(grid, nullptr);
    EXPECT_EQ(screenScaled.ColumnWidth(), qRound(100 * screenScaled.logicalDpiX() / 120.0));

    for (QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
        EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_FALSE(header->sectionsMovable());
        EXPECT_FALSE(header->sectionsClickable());
    }
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(StringGridViewTest, ArrowsMoveTheCurrentCellShiftSelectsARectangleAndTabLeaves) {
    StringGrid grid(21, 21);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new StringGridView(grid, &window, 1.0);
    auto* next = new QLineEdit(&window);
    layout->addWidget(view);
    layout->addWidget(next);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));

    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->currentIndex(), view->model()->index(1, 1));

    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 4); // rows 1-2 by columns 1-2
    for (const QModelIndex& index : selected) {
        EXPECT_TRUE(index.row() >= 1 && index.row() <= 2 && index.column() >= 1 && index.column() <= 2);
    }

    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
}

TEST(StringGridViewTest, MillionRowsAfterReloadKeepFixedRowsAndScrollToTheBottom) {
    StringGrid grid(21, 21);
    StringGridView view(grid, nullptr, 1.0);
    view.resize(1000, 600);
    view.show();

    // As after opening a large file: the grid grows under the view, then the view reloads.
    constexpr std::int32_t rows = 1'000'001; // header row + a million data rows
    grid.SetRowCount(rows);
    grid.SetColCount(10);
    grid.SetRowTexts(rows - 1, std::array<std::string_view, 3>{"last", "", "0.5"});
    view.Reload();
    ASSERT_EQ(view.model()->rowCount(), 1'000'000);
    EXPECT_EQ(view.verticalHeader()->sectionResizeMode(999'999), QHeaderView::Fixed);
    EXPECT_EQ(view.rowHeight(999'999), 24);
    EXPECT_EQ(view.columnWidth(8), 100);

    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    const int bottomRow = view.rowAt(view.viewport()->height() - 1);
    EXPECT_EQ(bottomRow, 999'999);
    EXPECT_EQ(Text(view.model()->headerData(bottomRow, Qt::Vertical)), "last");
    EXPECT_EQ(Text(view.model()->data(view.model()->index(bottomRow, 1))), "0.5");

    // The painted bottom row shows its texts: its header and its "0.5" cell differ from the empty ones of
    // the row above, while its empty cell looks just like theirs.
    const QImage shot = view.grab().toImage();
    const auto cellImage = [&](int row, int column) {
        const QRect cell = view.visualRect(view.model()->index(row, column));
        return shot.copy(cell.translated(view.viewport()->geometry().topLeft()));
    };
    const auto headerImage = [&](int row) {
        const QHeaderView& header = *view.verticalHeader();
        const QRect section(0, header.sectionViewportPosition(row), header.width(), header.sectionSize(row));
        return shot.copy(section.translated(header.geometry().topLeft()));
    };
    EXPECT_EQ(cellImage(bottomRow, 0), cellImage(bottomRow - 1, 0));
    EXPECT_NE(cellImage(bottomRow, 1), cellImage(bottomRow - 1, 1));
    EXPECT_NE(headerImage(bottomRow), headerImage(bottomRow - 1));
}

TEST(StringGridModelTest, SelectionTextIsTheBoundingRectangleWithUnselectedCellsEmpty) {
    StringGrid grid(5, 5);
    FillNamed(grid);
    StringGridModel model(grid);
    // A selection from rectangles of model cells {top, left, bottom, right}, in the order given.
    const auto selectionOf = [&](std::initializer_list<std::array<int, 4>> rectangles) {
        QItemSelection selection;
        for (const auto& [top, left, bottom, right] : rectangles) {
            selection.select(model.index(top, left), model.index(bottom, right));
        }
        return selection;
    };
    struct Case {
        const char* name;
        QItemSelection selection;
        std::string valuesOnly;
        std::string withHeaders;
    };
    // Model cell (r, c) is grid cell "c<c + 1>r<r + 1>"; the headers are "c0r0" and "c<c>r0", "c0r<r>".
    const Case cases[] = {
        {"nothing", selectionOf({}), "", ""},
        {"one cell", selectionOf({{1, 1, 1, 1}}), "c2r2\n", "c0r0\tc2r0\nc0r2\tc2r2\n"},
        {"a rectangle", selectionOf({{0, 1, 1, 2}}), "c2r1\tc3r1\nc2r2\tc3r2\n",
         "c0r0\tc2r0\tc3r0\nc0r1\tc2r1\tc3r1\nc0r2\tc2r2\tc3r2\n"},
        {"the last row and column", selectionOf({{3, 3, 3, 3}}), "c4r4\n", "c0r0\tc4r0\nc0r4\tc4r4\n"},
        {"two separate cells", selectionOf({{0, 0, 0, 0}, {1, 2, 1, 2}}), "c1r1\t\t\n\t\tc3r2\n",
         "c0r0\tc1r0\tc2r0\tc3r0\nc0r1\tc1r1\t\t\nc0r2\t\t\tc3r2\n"},
        {"an L", selectionOf({{0, 0, 1, 0}, {1, 1, 1, 2}}), "c1r1\t\t\nc1r2\tc2r2\tc3r2\n",
         "c0r0\tc1r0\tc2r0\tc3r0\nc0r1\tc1r1\t\t\nc0r2\tc1r2\tc2r2\tc3r2\n"},
        {"overlapping rectangles", selectionOf({{0, 0, 1, 1}, {1, 1, 2, 2}}),
         "c1r1\tc2r1\t\nc1r2\tc2r2\tc3r2\n\tc2r3\tc3r3\n",
         "c0r0\tc1r0\tc2r0\tc3r0\nc0r1\tc1r1\tc2r1\t\nc0r2\tc1r2\tc2r2\tc3r2\nc0r3\t\tc2r3\tc3r3\n"},
        // The rows between keep their place, labelled by their wavelengths.
        {"lower range first, rows between", selectionOf({{3, 0, 3, 0}, {0, 1, 0, 1}}),
         "\tc2r1\n\t\n\t\nc1r4\t\n", "c0r0\tc1r0\tc2r0\nc0r1\t\tc2r1\nc0r2\t\t\nc0r3\t\t\nc0r4\tc1r4\t\n"},
    };
    using Layout = StringGridModel::CopyLayout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.SelectionText(c.selection, Layout::ValuesOnly).toStdString(), c.valuesOnly);
        EXPECT_EQ(model.SelectionText(c.selection, Layout::WithHeaders).toStdString(), c.withHeaders);
    }
}

// Tens of thousands of rows are made into text in chunks, on several threads whatever the machine's cores:
// the text must still be every row once, in order, across the chunks' edges.
TEST(StringGridModelTest, SelectionTextOfManyRowsOnSeveralThreadsKeepsEveryRowInOrder) {
    struct ChunkThreadsGuard {
        ChunkThreadsGuard() { SetChunkThreads(3); }
        ~ChunkThreadsGuard() { SetChunkThreads(0); }
    } threads;
    StringGrid grid(4, 40'003);
    FillNamed(grid);
    StringGridModel model(grid);
    using Layout = StringGridModel::CopyLayout;
    // The expected text of model rows top .. bottom, columns left .. right, where `selected(row, column)`.
    const auto expected = [](Layout layout, int top, int bottom, int left, int right, auto selected) {
        const bool withHeaders = layout == Layout::WithHeaders;
        std::string text;
        if (withHeaders) {
            text = "c0r0";
            for (int c = left; c <= right; ++c) {
                text.append("\tc").append(std::to_string(c + 1)).append("r0");
            }
            text += '\n';
        }
        for (int r = top; r <= bottom; ++r) {
            if (withHeaders) {
                text.append("c0r").append(std::to_string(r + 1)).append("\t");
            }
            for (int c = left; c <= right; ++c) {
                if (c > left) {
                    text += '\t';
                }
                if (selected(r, c)) {
                    text.append("c").append(std::to_string(c + 1)).append("r").append(std::to_string(r + 1));
                }
            }
            text += '\n';
        }
        return text;
    };

    QItemSelection all;
    all.select(model.index(0, 0), model.index(40'001, 2));
    // Two ranges that meet and overlap across chunk edges.
    QItemSelection two;
    two.select(model.index(5, 1), model.index(30'000, 1));
    two.select(model.index(16'000, 2), model.index(40'001, 2));
    for (const Layout layout : {Layout::ValuesOnly, Layout::WithHeaders}) {
        SCOPED_TRACE(layout == Layout::WithHeaders ? "with headers" : "values only");
        EXPECT_EQ(model.SelectionText(all, layout).toStdString(),
                  expected(layout, 0, 40'001, 0, 2, [](int, int) { return true; }));
        EXPECT_EQ(model.SelectionText(two, layout).toStdString(),
                  expected(layout, 5, 40'001, 1, 2,
                           [](int r, int c) { return (c == 1 && r <= 30'000) || (c == 2 && r >= 16'000); }));
    }
}

TEST(StringGridModelTest, TooltipIsTheFullTextAndEmptyCellsHaveNone) {
    StringGrid grid(3, 3);
    const std::string longText = "0.000123456789012345678901234567890";
    grid.SetRowTexts(0, std::array<std::string_view, 3>{"", "a very long column heading", ""});
    grid.SetRowTexts(1, std::array<std::string_view, 3>{"400.0000000001", longText, ""});
    StringGridModel model(grid);

    EXPECT_EQ(Text(model.data(model.index(0, 0), Qt::ToolTipRole)).toStdString(), longText);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(Text(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole)), "a very long column heading");
    EXPECT_EQ(Text(model.headerData(0, Qt::Vertical, Qt::ToolTipRole)), "400.0000000001");
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// A view in a shown, active window, so that keys and shortcuts reach it as they would on a desktop.
class StringGridViewCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.SetRowCount(5);
        grid.SetColCount(5);
        FillNamed(grid);
        // Wider than the 100 px cell: the copy must carry all of it. And a decimal mark of two UTF-8 bytes.
        grid.SetRowTexts(2, std::array<std::string_view, 3>{"c0r2", "c1r2", longText});
        grid.SetRowTexts(3, std::array<std::string_view, 4>{"c0r3", "c1r3", "c2r3", "1\u066B5"});
        auto* layout = new QVBoxLayout(&window);
        view = new StringGridView(grid, &window, 1.0);
        layout->addWidget(view);
        window.resize(600, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        view->Reload();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    QAction& Action(const char* name) {
        auto* action = view->findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr) {
            throw std::runtime_error(std::string("no ") + name);
        }
        return *action;
    }

    // The clipboard's bytes as the copy put them there.
    static std::string Clipboard() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr ? data->data(QStringLiteral("text/plain")).toStdString() : "";
    }

    // Selects model cells top .. bottom by left .. right as a user's drag would.
    void Select(int top, int left, int bottom, int right) {
        const QAbstractItemModel& model = *view->model();
        view->selectionModel()->select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }

    static constexpr std::string_view longText = "0.000123456789012345678901234567890";
    StringGrid grid{21, 21};
    QWidget window;
    StringGridView* view = nullptr;
};

// Each line is a row of the grid, the fixed row and column included; model cell (r, c) is grid cell
// "c<c + 1>r<r + 1>".
TEST_F(StringGridViewCopyTest, CtrlCCopiesTheSelectionUnderItsHeadersAndAfterItsWavelengths) {
    const std::string l(longText);
    struct Case {
        const char* name;
        std::function<void()> select;
        std::string text;
    };
    const Case cases[] = {
        {"a block inside the table, by Shift+arrows",
         [&] {
             view->setCurrentIndex(view->model()->index(1, 1));
             QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
         },
         "c0r0\tc2r0\tc3r0\n"
         "c0r2\t" +
             l +
             "\tc3r2\n"
             "c0r3\tc2r3\t1\u066B5\n"},
        {"whole rows", [&] { Select(1, 0, 2, 3); },
         "c0r0\tc1r0\tc2r0\tc3r0\tc4r0\n"
         "c0r2\tc1r2\t" +
             l +
             "\tc3r2\tc4r2\n"
             "c0r3\tc1r3\tc2r3\t1\u066B5\tc4r3\n"},
        {"whole columns", [&] { Select(0, 0, 3, 1); },
         "c0r0\tc1r0\tc2r0\n"
         "c0r1\tc1r1\tc2r1\n"
         "c0r2\tc1r2\t" +
             l +
             "\n"
             "c0r3\tc1r3\tc2r3\n"
             "c0r4\tc1r4\tc2r4\n"},
        {"everything, by Ctrl+A", [&] { QTest::keySequence(view, QKeySequence::SelectAll); },
         "c0r0\tc1r0\tc2r0\tc3r0\tc4r0\n"
         "c0r1\tc1r1\tc2r1\tc3r1\tc4r1\n"
         "c0r2\tc1r2\t" +
             l +
             "\tc3r2\tc4r2\n"
             "c0r3\tc1r3\tc2r3\t1\u066B5\tc4r3\n"
             "c0r4\tc1r4\tc2r4\tc3r4\tc4r4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->selectionModel()->clearSelection();
        c.select();
        QTest::keySequence(view, QKeySequence::Copy);
        EXPECT_EQ(Clipboard(), c.text);
    }

    // "Copy values only": the selected cells alone.
    Action("copyValuesOnlyAction").trigger();
    EXPECT_EQ(Clipboard(), "c1r1\tc2r1\tc3r1\tc4r1\n"
                           "c1r2\t" +
                               l +
                               "\tc3r2\tc4r2\n"
                               "c1r3\tc2r3\t1\u066B5\tc4r3\n"
                               "c1r4\tc2r4\tc3r4\tc4r4\n");
}

// The fixed row and column are headers, not cells: no click or key selects them, so a copy never holds
// them twice.
TEST_F(StringGridViewCopyTest, FixedRowAndColumnCannotBeSelected) {
    QHeaderView& top = *view->horizontalHeader();
    QHeaderView& left = *view->verticalHeader();
    QTest::mouseClick(top.viewport(), Qt::LeftButton, {}, QPoint(top.sectionViewportPosition(1) + 5, 5));
    QTest::mouseClick(left.viewport(), Qt::LeftButton, {}, QPoint(5, left.sectionViewportPosition(1) + 5));
    auto* corner = view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(corner->isEnabled());
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_FALSE(view->selectionModel()->hasSelection());

    // Everything is the 4 x 4 cells below and right of them.
    QTest::keySequence(view, QKeySequence::SelectAll);
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 16);
    EXPECT_EQ(view->model()->rowCount(), grid.RowCount() - 1);
    EXPECT_EQ(view->model()->columnCount(), grid.ColCount() - 1);
}

TEST_F(StringGridViewCopyTest, ContextMenuCopiesAreEnabledOnlyWithASelection) {
    QAction& copy = Action("copyAction");
    QAction& valuesOnly = Action("copyValuesOnlyAction");
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(view->actions(), (QList<QAction*>{&copy, &valuesOnly}));
    EXPECT_EQ(copy.text(), "Copy");
    EXPECT_EQ(copy.shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(valuesOnly.text(), "Copy values only");
    EXPECT_TRUE(valuesOnly.shortcut().isEmpty());

    // Nothing selected: neither the menu entries nor the key touch the clipboard.
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_FALSE(valuesOnly.isEnabled());
    view->setCurrentIndex(view->model()->index(2, 2)); // current, not selected
    view->selectionModel()->clearSelection();
    QTest::keySequence(view, QKeySequence::Copy);
    EXPECT_EQ(Clipboard(), "before");

    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(copy.isEnabled());
    ASSERT_TRUE(valuesOnly.isEnabled());
    copy.trigger();
    EXPECT_EQ(Clipboard(), "c0r0\tc1r0\nc0r3\tc1r3\n");
    valuesOnly.trigger();
    EXPECT_EQ(Clipboard(), "c1r3\n");

    // A reload (after every command) clears the selection, and with it the entries.
    view->Reload();
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_FALSE(valuesOnly.isEnabled());
}

// The whole of a real results table, copied, is File > Save's file with LF line ends.
TEST(StringGridViewTest, CtrlAThenCtrlCGivesTheSavedTableWithLfLineEnds) {
    SpectrumData spectrum;
    spectrum.SpectrumFileName = ABSINHIB_EXAMPLES "/spectrum.txt";
    StringGrid grid(21, 21);
    LoadSpectrumFile(spectrum, grid);
    testfiles::TempDir folder;
    WriteFullTable(grid, folder / "saved.txt");
    std::string saved = testfiles::ReadFile(folder / "saved.txt");
    ASSERT_EQ(saved.substr(0, 3), "nm\t");
    for (std::size_t at = 0; (at = saved.find("\r\n", at)) != std::string::npos;) {
        saved.erase(at, 1);
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new StringGridView(grid, &window, 1.0);
    layout->addWidget(view);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->Reload();
    QTest::keySequence(view, QKeySequence::SelectAll);
    QTest::keySequence(view, QKeySequence::Copy);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->data(QStringLiteral("text/plain")).toStdString(), saved);
}
