// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SourcePanel.h"

#include "analysis/NumberText.h"
#include "app/WindowLayout.h"
#include "commands/SourceFigures.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPalette>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace {

QLabel* AddLabel(QWidget& parent, const std::string& text, bool selectable) {
    auto* label = new QLabel(QString::fromStdString(text), &parent);
    label->setTextFormat(Qt::PlainText);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->installEventFilter(&parent);
    }
    // The panel's own menu, with "Copy figures", serves the labels too.
    label->setContextMenuPolicy(Qt::NoContextMenu);
    return label;
}

} // namespace

SourcePanel::SourcePanel(const SourceFigures& figures, QWidget* parent)
    : QWidget(parent), figures(figures), grid(new QGridLayout(this)) {
    grid->setContentsMargins(0, Scaled(2), 0, Scaled(2));
    grid->setHorizontalSpacing(Scaled(12));
    grid->setVerticalSpacing(Scaled(2));
    setFocusPolicy(Qt::ClickFocus);

    copyFiguresAction = new QAction(QStringLiteral("Copy figures"), this);
    copyFiguresAction->setObjectName(QStringLiteral("copyFiguresAction"));
    copyFiguresAction->setShortcut(QKeySequence::Copy);
    copyFiguresAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copyFiguresAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copyFiguresAction, &QAction::triggered, this, &SourcePanel::CopyFigures);
}

void SourcePanel::Refresh() {
    // Built afresh: a handful of labels, made only when the figures change.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const SourcePanelText text = figures.PanelText(DecimalMark());
    // Two groups of name and value, the source's on the left, the figures on the right, a gap between
    // them; a stretching column keeps them together at the left.
    const auto addFields = [this](const auto& fields, int column) {
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const int row = static_cast<int>(k);
            grid->addWidget(AddLabel(*this, fields[k].first, false), row, column);
            grid->addWidget(AddLabel(*this, fields[k].second, true), row, column + 1);
        }
        return static_cast<int>(fields.size());
    };
    // In reading order, which is also the order of the panel's children.
    const int sourceRows = addFields(text.sourceFields, 0);
    const int fieldRows = std::max(sourceRows, addFields(text.figureFields, 3));
    int row = fieldRows;
    if (!text.warning.empty()) {
        // Figures no light can have: said first, in the warning colour.
        QLabel* warning = AddLabel(*this, text.warning, true);
        warning->setObjectName(QStringLiteral("figureWarning"));
        warning->setWordWrap(true);
        QPalette palette = warning->palette();
        palette.setColor(QPalette::WindowText, WarningColor(*this));
        warning->setPalette(palette);
        grid->addWidget(warning, row++, 0, 1, 6);
    }
    for (const std::string& lineText : text.lines) {
        QLabel* line = AddLabel(*this, lineText, true);
        line->setWordWrap(true);
        grid->addWidget(line, row++, 0, 1, 6);
    }
    grid->setColumnMinimumWidth(2, Scaled(12));
    grid->setColumnStretch(5, 1);
    copyFiguresAction->setEnabled(figures.Figures().has_value());
}

bool SourcePanel::eventFilter(QObject* watched, QEvent* event) {
    // A read-only label never claims Ctrl+C for itself, so the panel's shortcut would take it even while
    // part of the label's text is selected.
    const bool copyKey = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    const auto* label = qobject_cast<const QLabel*>(watched);
    if (copyKey && label != nullptr && label->hasSelectedText()) {
        if (event->type() == QEvent::KeyPress) {
            QGuiApplication::clipboard()->setText(label->selectedText());
        }
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SourcePanel::CopyFigures() {
    const std::string text = figures.CopyText(DecimalMark());
    if (text.empty()) {
        return;
    }
    // The bytes as they are, as the grid's copy does: readers decode "text/plain" as UTF-8.
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data.release());
}
