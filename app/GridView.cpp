#include "app/GridView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {

QString CellQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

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
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return CellQString(grid.CellText(index.column() + 1, index.row() + 1));
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < columnCount() ? CellQString(grid.CellText(section + 1, 0)) : QVariant();
    }
    return section < rowCount() ? CellQString(grid.CellText(0, section + 1)) : QVariant();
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
    if (cornerButton != nullptr) {
        cornerButton->update();
    }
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
