// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAction;
class QGridLayout;
class SourceFigures;

// The panel under the plot window's charts: what SourceFigures says of the light source and the table's
// figures under it, as name and value labels in two columns and whole lines below them, every text
// selectable. "Copy figures" (Ctrl+C anywhere in the panel, and its context menu) puts SourceFigures'
// copy text on the clipboard: a header line and a line of figures, TAB-separated. Without figures it is
// disabled and copies nothing. Ctrl+C in a label with selected text copies that text instead.
class SourcePanel : public QWidget {
    Q_OBJECT

  public:
    // `figures` is read on Refresh and on a copy; it must outlive the panel.
    SourcePanel(const SourceFigures& figures, QWidget* parent);

    // Shows the figures as they stand, numbers in the current DecimalMark.
    void Refresh();

  protected:
    // A label with selected text takes Ctrl+C from the panel's action and copies its selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CopyFigures();

    const SourceFigures& figures;
    QGridLayout* grid;
    QAction* copyFiguresAction;
};
