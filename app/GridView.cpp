// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GridView.h"

#include "analysis/OrderedChunks.h"
#include "app/CommandRunner.h"
#include "export/TabSeparatedRow.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

QString CellQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// The display text of a cell, or its tooltip: the same full text, but none over an empty cell.
QVariant CellData(std::string_view text, int role) {
    if (role == Qt::ToolTipRole && text.empty()) {
        return {};
    }
    return CellQString(text);
}

bool IsTextRole(int role) {
    return role == Qt::DisplayRole || role == Qt::ToolTipRole;
}

// Model cells top .. bottom by left .. right, all inclusive.
struct Rectangle {
    int top;
    int left;
    int bottom;
    int right;
};

// The lines of model rows first .. end - 1 of the rectangle `box`, each cell's text where one of `ranges`
// (sorted by top) covers it, or everywhere when `ranges` is empty; each line led by its row's fixed-column
// text when `withRowHeaders`. The ranges are swept from top to bottom: those covering the current row mark
// its selected columns. Safe on any thread while the grid is unchanged.
std::string SelectedLines(const StringGrid& grid, const Rectangle& box, std::span<const Rectangle> ranges,
                          bool withRowHeaders, int first, int end) {
    const std::size_t width = static_cast<std::size_t>(box.right - box.left) + 1;
    std::vector<std::string_view> cells(static_cast<std::size_t>(grid.ColCount()));
    std::vector<std::string_view> line; // the cells the copy takes, an empty one for each unselected
    line.reserve(width + 1);
    std::vector<const Rectangle*> covering;
    std::vector<char> selected(ranges.empty() ? 0 : width);
    std::size_t nextRange = 0;
    std::string lines;
    for (int row = first; row < end; ++row) {
        if (!ranges.empty()) {
            while (nextRange < ranges.size() && ranges[nextRange].top <= row) {
                covering.push_back(&ranges[nextRange++]);
            }
            std::erase_if(covering, [row](const Rectangle* range) { return range->bottom < row; });
            std::fill(selected.begin(), selected.end(), char{0});
            for (const Rectangle* range : covering) {
                std::fill(selected.begin() + (range->left - box.left),
                          selected.begin() + (range->right - box.left + 1), char{1});
            }
        }
        // Model row r and column c are grid row r + 1 and column c + 1.
        grid.RowTexts(row + 1, cells);
        line.clear();
        if (withRowHeaders) {
            line.push_back(cells[0]);
        }
        for (std::size_t column = 0; column < width; ++column) {
            line.push_back(ranges.empty() || selected[column] != 0
                               ? cells[static_cast<std::size_t>(box.left) + 1 + column]
                               : std::string_view{});
        }
        AppendTabSeparatedRow(lines, line, "\n");
    }
    return lines;
}

} // namespace

StringGridModel::StringGridModel(const StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid(grid) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid.RowCount() - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid.ColCount() - 1;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!IsTextRole(role) || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return CellData(grid.CellText(index.column() + 1, index.row() + 1), role);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!IsTextRole(role) || section < 0) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < columnCount() ? CellData(grid.CellText(section + 1, 0), role) : QVariant();
    }
    return section < rowCount() ? CellData(grid.CellText(0, section + 1), role) : QVariant();
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString StringGridModel::CornerText() const {
    return CellQString(grid.CellText(0, 0));
}

QByteArray StringGridModel::SelectionText(const QItemSelection& selection, CopyLayout layout) const {
    if (selection.isEmpty()) {
        return {};
    }
    // Plain numbers for the threads below, which must not touch the selection's model indexes.
    std::vector<Rectangle> ranges;
    ranges.reserve(static_cast<std::size_t>(selection.size()));
    Rectangle box{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : selection) {
        ranges.push_back({range.top(), range.left(), range.bottom(), range.right()});
        box.top = std::min(box.top, range.top());
        box.left = std::min(box.left, range.left());
        box.bottom = std::max(box.bottom, range.bottom());
        box.right = std::max(box.right, range.right());
    }
    if (ranges.size() == 1) {
        ranges.clear(); // the whole rectangle, the case of every selection a user can make here
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const Rectangle& a, const Rectangle& b) { return a.top < b.top; });

    const bool withHeaders = layout == CopyLayout::WithHeaders;
    QByteArray text;
    if (withHeaders) {
        // The fixed row: the corner, then the header of each column of the rectangle.
        std::vector<std::string_view> headers{grid.CellText(0, 0)};
        for (int column = box.left; column <= box.right; ++column) {
            headers.push_back(grid.CellText(column + 1, 0));
        }
        std::string line;
        AppendTabSeparatedRow(line, headers, "\n");
        text.append(line.data(), static_cast<qsizetype>(line.size()));
    }

    // The texts of results rows are made as they are read: chunks of rows are made into lines on the idle
    // cores and joined in order here.
    const auto rowCount = static_cast<qsizetype>(box.bottom - box.top) + 1;
    RunRowChunksInOrder<std::string>(
        box.top, box.bottom + 1,
        [&](std::int32_t first, std::int32_t stop) {
            return SelectedLines(grid, box, ranges, withHeaders, first, stop);
        },
        [&](std::string&& lines, std::int32_t first, std::int32_t stop) {
            if (first == box.top) {
                // Sized from the first chunk with room to spare, so that a million rows are written once
                // and not moved again and again as the text grows; spare pages are never touched.
                text.reserve(text.size() +
                             static_cast<qsizetype>(lines.size()) * rowCount / (stop - first) / 4 * 5 + 64);
            }
            text.append(lines.data(), static_cast<qsizetype>(lines.size()));
        });
    return text;
}

void StringGridModel::Reload() {
    beginResetModel();
    endResetModel();
}

StringGridView::StringGridView(StringGrid& grid, QWidget* parent, qreal scale)
    : QTableView(parent), gridModel(new StringGridModel(grid, this)) {
    setModel(gridModel);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setDragEnabled(false);
    setCornerButtonEnabled(false);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Texts wider than their cell are cut at the cell's edge, never shortened with an ellipsis: a
    // number must not look like another one.
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by pixels keeps the fixed row and column still while the cells move under them, and
    // costs the same for any number of rows since every row has the same height.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setTextElideMode(Qt::ElideNone);
        header->setDefaultAlignment(CellAlignment);
        header->setMinimumSectionSize(1);
        // Never size a section from its contents: with a million rows that would read every cell.
        header->setSectionResizeMode(QHeaderView::Fixed);
    }

    // The corner button paints only an empty header section; it must show the text of cell (0, 0).
    cornerButton = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (cornerButton != nullptr) {
        cornerButton->installEventFilter(this);
    }

    copyAction = new QAction(QStringLiteral("Copy"), this);
    copyAction->setObjectName(QStringLiteral("copyAction"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copyAction);
    connect(copyAction, &QAction::triggered, this, &StringGridView::CopySelection);
    copyValuesOnlyAction = new QAction(QStringLiteral("Copy values only"), this);
    copyValuesOnlyAction->setObjectName(QStringLiteral("copyValuesOnlyAction"));
    addAction(copyValuesOnlyAction);
    connect(copyValuesOnlyAction, &QAction::triggered, this, &StringGridView::CopyValuesOnly);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &StringGridView::EnableCopy);
    EnableCopy();

    ApplyScale(scale > 0 ? scale : logicalDpiX() / 120.0);
}

void StringGridView::ApplyScale(qreal scale) {
    scaledColumnWidth = std::max(1, qRound(DesignColumnWidth * scale));
    scaledRowHeight = std::max(1, qRound(DesignRowHeight * scale));
    horizontalHeader()->setDefaultSectionSize(scaledColumnWidth);
    verticalHeader()->setDefaultSectionSize(scaledRowHeight);
    // The fixed row is one row high and the fixed column one column wide.
    horizontalHeader()->setFixedHeight(scaledRowHeight);
    verticalHeader()->setFixedWidth(scaledColumnWidth);
}

void StringGridView::Reload() {
    gridModel->Reload();
    // A reset clears the selection without telling selectionChanged.
    EnableCopy();
    if (cornerButton != nullptr) {
        cornerButton->update();
    }
}

void StringGridView::EnableCopy() {
    const bool enabled = selectionModel()->hasSelection();
    copyAction->setEnabled(enabled);
    copyValuesOnlyAction->setEnabled(enabled);
}

void StringGridView::CopySelection() {
    Copy(StringGridModel::CopyLayout::WithHeaders);
}

void StringGridView::CopyValuesOnly() {
    Copy(StringGridModel::CopyLayout::ValuesOnly);
}

void StringGridView::Copy(StringGridModel::CopyLayout layout) {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        return;
    }
    // Run as every menu command is: a selection too large for memory ends in the error box, not in a crash.
    CommandRunner runner;
    runner.Run([&] {
        runner.StartBusy();
        // The UTF-8 bytes go on the clipboard as they are: turned into a QString first, a million rows would
        // take twice the memory and the time. Readers of the clipboard's text decode "text/plain" as UTF-8.
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/plain"), gridModel->SelectionText(selection, layout));
        QGuiApplication::clipboard()->setMimeData(data.release());
    });
}

void StringGridView::keyPressEvent(QKeyEvent* event) {
    // The copy action takes Ctrl+C while it is enabled. Without a selection the key lands here, where the
    // base class would copy the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool StringGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cornerButton && event->type() == QEvent::Paint) {
        PaintCorner();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGridView::PaintCorner() {
    QStyleOptionHeader option;
    option.initFrom(cornerButton);
    // Drawn like the other fixed cells: the button is disabled only so that a click selects nothing.
    option.state = QStyle::State_Enabled;
    // The button itself is disabled (it must not select the whole table); its text still reads as a
    // fixed cell's.
    option.palette.setCurrentColorGroup(isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    if (cornerButton->isActiveWindow()) {
        option.state |= QStyle::State_Active;
    }
    option.rect = cornerButton->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = gridModel->CornerText();
    option.textAlignment = CellAlignment;
    QPainter painter(cornerButton);
    style()->drawControl(QStyle::CE_Header, &option, &painter, cornerButton);
}
