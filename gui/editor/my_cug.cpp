/*
 * Configures the spreadsheet widget for the parameter table and turns menu choices and the delete
 * key into signals, leaving changes of the document to the receiver. Parameters that are not shown
 * stay in the grid as hidden rows, so a grid row number is also the table's row number.
 * ScrollToColumn does nothing until SetTableModel has supplied a model.
 */
#include "gui/editor/my_cug.h"

#include <QHeaderView>
#include <QMenu>

#include "document/larkspur_doc.h"
#include "gui/editor/parameter_table_model.h"
#include "gui/editor/ug_excel_headings.h"

namespace larkspur::gui {

MyCug::MyCug(QWidget* parent) : CUGExcel(parent) {
    setObjectName(QStringLiteral("MyCug"));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // Qt otherwise enforces a minimum that depends on style and font, which could override a
    // smaller size set here or in ApplyRowHeights.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(kShownRowHeight);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setFixedWidth(kColumnWidth);
}

void MyCug::SetTableModel(ParameterTableModel* model) {
    model_ = model;
    setModel(model);
}

void MyCug::ApplyRowHeights(const CLarkspurDoc& doc) {
    for (int row = 0; row < CellTable::RowCount(); ++row) {
        const bool shown = doc.table.RowHeight(row) > 0;
        setRowHidden(row, !shown);
        if (shown) setRowHeight(row, doc.table.RowHeight(row));
    }
}

// Hidden rows count, since the range is compared with the full row count. With 48 rows, a block
// over rows 0 to 47 in column 5 gives 5; rows 0 to 46, or columns 5 to 6, give -1.
int MyCug::SelectedWholeColumn() const {
    if (!selectionModel()) return -1;
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) return -1;
    const QItemSelectionRange& first = selection.first();
    if (first.left() != first.right()) return -1;
    if (first.top() != 0 || first.bottom() != CellTable::RowCount() - 1) return -1;
    return first.left();
}

void MyCug::ScrollToColumn(int column) {
    if (!model_ || column < 0 || column >= model_->columnCount()) return;
    // Aims at the row now at the top of the viewport, so scrolling sideways does not move the
    // table vertically. rowAt gives -1 when no row lies there, and row 0 is used instead.
    int row = rowAt(0);
    if (row < 0) row = 0;
    scrollTo(model_->index(row, column));
}

void MyCug::ShowCellMenu(const QModelIndex& index, const QPoint& globalPos) {
    QMenu menu(this);
    QAction* add = menu.addAction(tr("Add Anchor"));
    QAction* remove = menu.addAction(tr("Remove Anchor"));
    // exec returns null when the menu is dismissed, which matches neither action, so no signal is
    // sent.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == add) emit anchorRequested(index.column(), index.row(), true);
    if (chosen == remove) emit anchorRequested(index.column(), index.row(), false);
}

void MyCug::ShowHeadingMenu(Qt::Orientation, int, const QPoint&) {
    // The parameter grid's only menu is the anchor menu on cells.
}

void MyCug::DeleteCell(const QModelIndex& index) {
    emit cellDeleteRequested(index.column(), index.row());
}

void MyCug::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        CUGExcel::closeEditor(editor, hint);
        return;
    }
    // Tab and Shift+Tab end the edit and move along the row (wrapping); no new edit opens.
    CUGExcel::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const int step = hint == QAbstractItemDelegate::EditNextItem ? 1 : -1;
    MoveCurrentTo(current.row(), NextVisibleColumn(current.column(), step));
}

}  // namespace larkspur::gui
