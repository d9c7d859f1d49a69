#include "app/GridView.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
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

TEST(StringGridViewTest, CornerCellShowsItsText) {
    StringGrid grid(3, 3);
    StringGridView view(grid, nullptr, 1.0);
    view.resize(400, 200);
    view.show();
    auto* corner = view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->size(), QSize(100, 24));

    const QImage empty = corner->grab().toImage();
    grid.SetRowTexts(0, std::array<std::string_view, 1>{"nm"});
    view.Reload();
    const QImage withText = corner->grab().toImage();
    EXPECT_NE(empty, withText);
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
