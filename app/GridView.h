// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/StringGrid.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QTableView>

class QAbstractButton;
class QAction;
class QItemSelection;

// The results grid as Qt sees it. Grid row 0 and column 0 are the fixed row and column: they are the
// horizontal and vertical header texts, and the model's cells are grid rows 1 .. RowCount - 1 and
// columns 1 .. ColCount - 1 (model cell (r, c) is grid cell (c + 1, r + 1)). Texts are read from the grid
// on demand, so a table of a million rows costs nothing here. The tooltip of a cell, fixed cells included,
// is its full text, since a text wider than its fixed-width cell is cut at the cell's edge.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit StringGridModel(const StringGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of the fixed corner cell (0, 0).
    QString CornerText() const;

    // What a copy of cells carries besides their texts.
    enum class CopyLayout {
        // A header line first: the corner text, then the header text of each column of the copied
        // rectangle; and each row's fixed-column text (its wavelength) first on its line. Every cell of
        // the whole table selected, this is the text of File > Save with LF line ends.
        WithHeaders,
        // The cells' texts alone.
        ValuesOnly,
    };

    // The cells of `selection` (model cells) as tab-separated UTF-8 text for a spreadsheet: the bounding
    // rectangle of the selected cells, each of its rows ended by "\n", cells separated by TAB, each cell's
    // full grid text, with the headers as `layout` says. A cell inside the rectangle that is not selected
    // is empty, so every cell keeps its place (its header and its row's fixed text still label it). An
    // empty selection gives "", headers or not. With grid cell (column c, row r) holding "c<c>r<r>", so
    // that model cell (0, 0) holds "c1r1":
    //   cells (0, 0) .. (1, 1), ValuesOnly   -> "c1r1\tc2r1\nc1r2\tc2r2\n"
    //   cells (0, 0) .. (1, 1), WithHeaders  -> "c0r0\tc1r0\tc2r0\nc0r1\tc1r1\tc2r1\nc0r2\tc1r2\tc2r2\n"
    //   cells (0, 0) and (1, 2), ValuesOnly  -> "c1r1\t\t\n\t\tc3r2\n"
    //   cells (0, 0) and (1, 2), WithHeaders -> "c0r0\tc1r0\tc2r0\tc3r0\nc0r1\tc1r1\t\t\nc0r2\t\t\tc3r2\n"
    QByteArray SelectionText(const QItemSelection& selection, CopyLayout layout) const;

    // Tells the views that the grid may have changed in any way (size and texts).
    void Reload();

  private:
    const StringGrid& grid;
};

// A read-only table over the core grid. Columns are 100 px wide and rows 24 px high on a
// 120 px/inch layout, scaled by the screen's logical DPI. Every row has the same fixed height and the
// headers never size themselves from their contents, which keeps a million rows smooth.
class StringGridView : public QTableView {
    Q_OBJECT

  public:
    static constexpr int DesignColumnWidth = 100;
    static constexpr int DesignRowHeight = 24;

    // The scale is the widget's logical DPI / 120 when `scale` is 0.
    StringGridView(StringGrid& grid, QWidget* parent, qreal scale = 0);

    // Sizes of columns and rows for a layout scale (1 at 120 px/inch).
    void ApplyScale(qreal scale);
    int ColumnWidth() const { return scaledColumnWidth; }
    int RowHeight() const { return scaledRowHeight; }

    // Call after every command, failed ones included: the grid may have changed size and texts.
    void Reload();

    // Ctrl+C and the context menu's "Copy": puts the selected cells on the clipboard with their headers,
    // as StringGridModel::SelectionText gives them (CopyLayout::WithHeaders). An empty selection leaves
    // the clipboard alone.
    void CopySelection();
    // The context menu's "Copy values only": the same without the headers (CopyLayout::ValuesOnly).
    void CopyValuesOnly();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void PaintCorner();
    void EnableCopy();
    void Copy(StringGridModel::CopyLayout layout);

    StringGridModel* gridModel;
    QAction* copyAction;
    QAction* copyValuesOnlyAction;
    QAbstractButton* cornerButton = nullptr;
    int scaledColumnWidth = DesignColumnWidth;
    int scaledRowHeight = DesignRowHeight;
};
