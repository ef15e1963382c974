/*
 * Draws a table as a spreadsheet and turns keys and menu choices into selection moves and look
 * changes. A selection change rebuilds the row and column tint flags, repaints cells and headings,
 * and reports the last range, or an empty selection, by signal. Painting reads those flags
 * together with the font and colour overrides, where a cell's own override beats its column's and
 * both beat the model's roles. Menu choices reach RunLookCommand as integer ids. Derived grids can
 * replace the menus, the Delete key and the value reset through virtual hooks.
 */
#include "gui/editor/ug_excel.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "gui/editor/ug_excel_headings.h"
#include "gui/editor/ug_excel_look.h"

namespace larkspur::gui {

namespace {

// Paints one data cell of the look: background, centred text, right and bottom borders, the
// selection tint and the thick frame of the current cell and of the selected block's edges.
class ExcelDelegate : public QStyledItemDelegate {
  public:
    // The grid is also the QObject parent, so it deletes the delegate; setItemDelegate alone takes
    // no ownership.
    explicit ExcelDelegate(CUGExcel* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Colours settle in layers: white and black, then the model's roles, then the overrides from
    // LookAt, and last the tint, which is blended over whatever the earlier layers left.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const int column = index.column();
        QColor back = Qt::white;
        QColor text = Qt::black;
        QFont font = CellFont();
        const QVariant backRole = index.data(Qt::BackgroundRole);
        if (backRole.canConvert<QColor>()) back = backRole.value<QColor>();
        const QVariant textRole = index.data(Qt::ForegroundRole);
        if (textRole.canConvert<QColor>()) text = textRole.value<QColor>();
        const CellLook look = grid_->LookAt(row, column);
        if (look.back) back = *look.back;
        if (look.text) text = *look.text;
        if (look.font) font = *look.font;
        // One selected cell tints its whole row and its whole column, because either flag is
        // enough. A white background becomes (217, 229, 252): red, for example, is 162 +
        // trunc((255 - 162) * 0.6) = 162 + 55.
        if (grid_->RowHoldsSelection(row) || grid_->ColumnHoldsSelection(column)) {
            back = Blend(back, kHighlight, 0.6);
            text = Blend(text, grid_->palette().color(QPalette::HighlightedText), 0.2);
        }
        const QRect r = option.rect;
        // The view paints its cells with one painter, so the pen and font set here must be
        // restored before the next cell.
        painter->save();
        painter->fillRect(r, back);
        painter->setPen(QPen(kBorder, 1));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->setPen(text);
        painter->setFont(font);
        const QVariant alignRole = index.data(Qt::TextAlignmentRole);
        const int align = alignRole.isValid() ? alignRole.toInt() : int(Qt::AlignCenter);
        painter->drawText(r.adjusted(2, 0, -2, 0), align, index.data(Qt::DisplayRole).toString());
        // Drawn last so that the thick lines lie over the background, the thin borders and the
        // text.
        DrawFrame(painter, r, index);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class returns null when it has no editor for the value, hence the check.
        if (editor) editor->setFont(CellFont());
        return editor;
    }

  private:
    // The current cell gets a closed frame. Another selected cell gets a line just on the sides
    // whose neighbour is not selected, so the cells of a block together show one outline. A 2 x 2
    // block draws two sides per cell and nothing along its inner edges.
    void DrawFrame(QPainter* painter, const QRect& r, const QModelIndex& index) const {
        QItemSelectionModel* selection = grid_->selectionModel();
        if (!selection) return;
        painter->setPen(QPen(Qt::black, 2));
        // Moved in by one pixel so that the 2-pixel pen stays inside this cell and is not painted
        // over by its neighbours.
        const QRect inner = r.adjusted(1, 1, -1, -1);
        if (index == grid_->currentIndex()) {
            painter->drawRect(inner);
            return;
        }
        if (!selection->isSelected(index)) return;
        // A position outside the table has no valid index and counts as not selected, which closes
        // the outline at the table's edges.
        auto selectedAt = [&](int row, int column) {
            const QModelIndex other = index.model()->index(row, column);
            return other.isValid() && selection->isSelected(other);
        };
        const int row = index.row();
        const int column = index.column();
        if (!selectedAt(row - 1, column)) painter->drawLine(inner.topLeft(), inner.topRight());
        if (!selectedAt(row + 1, column))
            painter->drawLine(inner.bottomLeft(), inner.bottomRight());
        if (!selectedAt(row, column - 1)) painter->drawLine(inner.topLeft(), inner.bottomLeft());
        if (!selectedAt(row, column + 1)) painter->drawLine(inner.topRight(), inner.bottomRight());
    }

    CUGExcel* grid_;
};

}  // namespace

CUGExcel::CUGExcel(QWidget* parent)
    : QTableView(parent), top_(new CExcelTopHdg(this)), side_(new CExcelSideHdg(this)) {
    setHorizontalHeader(top_);
    setVerticalHeader(side_);
    setItemDelegate(new ExcelDelegate(this));
    // The delegate draws the right and bottom borders itself; Qt's own grid lines would double
    // them.
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setFont(CellFont());
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette pal = palette();
    // Base fills the area beyond the last row and column, so it takes the window colour there.
    // Cells are unaffected, as the delegate fills them itself.
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    setPalette(pal);
    connect(top_, &CExcelHeading::headingClicked, this, &CUGExcel::columnHeadingClicked);
    connect(side_, &CExcelHeading::headingClicked, this, &CUGExcel::rowHeadingClicked);
    connect(
        top_, &CExcelHeading::headingMenuRequested, this,
        [this](int section, const QPoint& pos) { ShowHeadingMenu(Qt::Horizontal, section, pos); });
    connect(
        side_, &CExcelHeading::headingMenuRequested, this,
        [this](int section, const QPoint& pos) { ShowHeadingMenu(Qt::Vertical, section, pos); });
}

// The flags have the size the model had at the last RecomputeTint. A row outside that size reads
// as untinted, so painting may ask about any row.
bool CUGExcel::RowHoldsSelection(int row) const {
    return row >= 0 && row < static_cast<int>(rowTint_.size()) && rowTint_[row];
}

bool CUGExcel::ColumnHoldsSelection(int column) const {
    return column >= 0 && column < static_cast<int>(columnTint_.size()) && columnTint_[column];
}

// Rebuilds both flag lists from the whole selection, sized to the present model. A block over rows
// 2 to 4 of column 1 sets rowTint_[2], [3] and [4] and columnTint_[1]. Without a selection model
// the flags stay cleared.
void CUGExcel::RecomputeTint() {
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    rowTint_.assign(static_cast<std::size_t>(rows), 0);
    columnTint_.assign(static_cast<std::size_t>(columns), 0);
    if (!selectionModel()) return;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Ranges are clamped to the model's bounds because they index straight into the flag
        // vectors.
        for (int r = std::max(0, range.top()); r <= std::min(rows - 1, range.bottom()); ++r)
            rowTint_[r] = 1;
        for (int c = std::max(0, range.left()); c <= std::min(columns - 1, range.right()); ++c)
            columnTint_[c] = 1;
    }
}

void CUGExcel::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // The base class handles the two deltas first; the tint needs the complete selection, which is
    // read from the selection model.
    QTableView::selectionChanged(selected, deselected);
    RecomputeTint();
    // Full repaints are needed: the tint reaches cells and headings far outside the ranges that
    // changed.
    viewport()->update();
    top_->viewport()->update();
    side_->viewport()->update();
    const QItemSelection all = selectionModel()->selection();
    if (all.isEmpty()) {
        emit selectionCleared();
        return;
    }
    const QItemSelectionRange& last = all.last();
    emit blockSelected(last.top(), last.left(), last.bottom(), last.right());
}

// The flags are zeroed but keep their old length until the next RecomputeTint. Font and colour
// overrides and the hidden-column list are left as they are, since they go by row and column
// number and not by model index.
void CUGExcel::reset() {
    QTableView::reset();
    // The selection model forgets its ranges after this slot; the tints must not outlive them.
    rowTint_.assign(rowTint_.size(), 0);
    columnTint_.assign(columnTint_.size(), 0);
    top_->viewport()->update();
    side_->viewport()->update();
    emit selectionCleared();
}

// Starts from the column's look, empty when it has none, and replaces just the fields the cell
// sets. With a column font and background and a cell background, the result is the column's font
// on the cell's background.
CellLook CUGExcel::LookAt(int row, int column) const {
    CellLook look = columnLooks_.value(column);
    const auto it = cellLooks_.constFind(Key(row, column));
    if (it != cellLooks_.constEnd()) {
        if (it->font) look.font = it->font;
        if (it->text) look.text = it->text;
        if (it->back) look.back = it->back;
    }
    return look;
}

// Gives -1 when there is no model or every row is hidden; MoveCurrentTo ignores such a target.
int CUGExcel::FirstVisibleRow() const {
    const int rows = model() ? model()->rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        if (!isRowHidden(r)) return r;
    return -1;
}

int CUGExcel::LastVisibleRow() const {
    const int rows = model() ? model()->rowCount() : 0;
    for (int r = rows - 1; r >= 0; --r)
        if (!isRowHidden(r)) return r;
    return -1;
}

int CUGExcel::FirstVisibleColumn() const {
    // Starting at -1 makes column 0 the first one tried; LastVisibleColumn likewise starts one
    // past the end and steps back.
    return NextVisibleColumn(-1, 1);
}

int CUGExcel::LastVisibleColumn() const {
    const int columns = model() ? model()->columnCount() : 0;
    return NextVisibleColumn(columns, -1);
}

int CUGExcel::NextVisibleColumn(int column, int step) const {
    const int columns = model() ? model()->columnCount() : 0;
    if (columns == 0) return -1;
    int c = column;
    // At most one full round, with the starting column tried last: a lone visible column returns
    // itself, and -1 means all are hidden. The added columns keep the remainder from going
    // negative: with 5 columns, stepping -1 from 0 gives (-1 + 5) % 5 = 4.
    for (int i = 0; i < columns; ++i) {
        c = ((c + step) % columns + columns) % columns;
        if (!isColumnHidden(c)) return c;
    }
    return -1;
}

void CUGExcel::MoveCurrentTo(int row, int column) {
    if (!model()) return;
    const QModelIndex index = model()->index(row, column);
    // An invalid target leaves the current cell and the selection unchanged.
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// Keys handled here are accepted and return at once; those that break out of the switch go on to
// QTableView and then to the reselection step at the end.
void CUGExcel::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int row = current.row();
    const int column = current.column();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
        case Qt::Key_Tab:
            // Stays in the same row: Tab in the last visible column wraps to the first visible
            // one.
            MoveCurrentTo(row, NextVisibleColumn(column, shift ? -1 : 1));
            event->accept();
            return;
        case Qt::Key_Backtab:
            MoveCurrentTo(row, NextVisibleColumn(column, -1));
            event->accept();
            return;
        case Qt::Key_End:
            // The first End is left to QTableView, which goes to the last column of the row. A
            // second End, already in that column, goes down to the last visible row. Home mirrors
            // this towards the top left.
            if (!ctrl && column == LastVisibleColumn()) {
                MoveCurrentTo(LastVisibleRow(), column);
                event->accept();
                return;
            }
            break;
        case Qt::Key_Home:
            if (!ctrl && column == FirstVisibleColumn()) {
                MoveCurrentTo(FirstVisibleRow(), column);
                event->accept();
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (ctrl) {
                if (event->key() == Qt::Key_Left) MoveCurrentTo(row, FirstVisibleColumn());
                if (event->key() == Qt::Key_Right) MoveCurrentTo(row, LastVisibleColumn());
                if (event->key() == Qt::Key_Up) MoveCurrentTo(FirstVisibleRow(), column);
                if (event->key() == Qt::Key_Down) MoveCurrentTo(LastVisibleRow(), column);
                event->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (event->modifiers() == Qt::NoModifier) {
                DeleteCell(current);
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    // A plain move made by the base class is repeated through MoveCurrentTo, so that the new cell
    // alone is selected and scrolled into view. With Shift this would collapse the block being
    // extended, and during an edit it would disturb the open editor.
    if (after != before && after.isValid() && !shift && state() != EditingState)
        MoveCurrentTo(after.row(), after.column());
}

void CUGExcel::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) ShowCellMenu(index, event->globalPos());
    // Accepted even off the cells, so the event does not travel on to the parent widget.
    event->accept();
}

void CUGExcel::ShowCellMenu(const QModelIndex&, const QPoint& globalPos) {
    QMenu menu(this);
    menu.addAction(tr("Change Font"))->setData(kMenuChangeFont);
    menu.addAction(tr("Change Back Color"))->setData(kMenuChangeBackColour);
    menu.addAction(tr("Reset cells"))->setData(kMenuResetCells);
    // Cell entries work on the selection, so -1 is passed for the column. A dismissed menu returns
    // null and changes nothing.
    if (QAction* chosen = menu.exec(globalPos)) RunLookCommand(chosen->data().toInt(), -1);
}

void CUGExcel::ShowHeadingMenu(Qt::Orientation orientation, int section, const QPoint& globalPos) {
    // Row headings get no menu from this class.
    if (orientation != Qt::Horizontal) return;
    QMenu menu(this);
    menu.addAction(tr("Reset cells"))->setData(kMenuResetCells);
    menu.addAction(tr("Hide Col"))->setData(kMenuHideColumn);
    // The column number travels inside the id: column 12 gets 16012, and RunLookCommand subtracts
    // 16000 again. Entries appear in the order the columns were hidden.
    for (int hidden : hiddenColumns_)
        menu.addAction(tr("Un-Hide col %1").arg(hidden))->setData(kMenuUnhideColumnBase + hidden);
    menu.addSeparator();
    menu.addAction(tr("Change Column Font"))->setData(kMenuChangeColumnFont);
    menu.addAction(tr("Change Column Back Color"))->setData(kMenuChangeColumnBackColour);
    if (QAction* chosen = menu.exec(globalPos)) RunLookCommand(chosen->data().toInt(), section);
}

// The pickers open on the current cell's look, or that of cell (0, 0) when there is none, but the
// choice goes to every selected cell. Cancelling a picker returns before anything is stored.
void CUGExcel::RunLookCommand(int id, int column) {
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    const QModelIndex current = currentIndex();
    const int lookRow = current.isValid() ? current.row() : 0;
    const int lookColumn = current.isValid() ? current.column() : 0;
    switch (id) {
        case kMenuChangeFont: {
            const CellLook look = LookAt(lookRow, lookColumn);
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, look.font.value_or(CellFont()), this,
                                                    tr("Font"), QFontDialog::DontUseNativeDialog);
            if (!ok) return;
            for (const QModelIndex& index : selected)
                cellLooks_[Key(index.row(), index.column())].font = font;
            break;
        }
        case kMenuChangeBackColour: {
            const CellLook look = LookAt(lookRow, lookColumn);
            const QColor colour = QColorDialog::getColor(
                look.back.value_or(Qt::white), this, QString(), QColorDialog::DontUseNativeDialog);
            if (!colour.isValid()) return;
            for (const QModelIndex& index : selected)
                cellLooks_[Key(index.row(), index.column())].back = colour;
            break;
        }
        case kMenuChangeColumnFont: {
            bool ok = false;
            const QFont font =
                QFontDialog::getFont(&ok, columnLooks_.value(column).font.value_or(CellFont()),
                                     this, tr("Font"), QFontDialog::DontUseNativeDialog);
            if (!ok) return;
            // Cells with a font of their own keep it, because LookAt lets the cell win.
            columnLooks_[column].font = font;
            break;
        }
        case kMenuChangeColumnBackColour: {
            const QColor colour =
                QColorDialog::getColor(columnLooks_.value(column).back.value_or(Qt::white), this,
                                       QString(), QColorDialog::DontUseNativeDialog);
            if (!colour.isValid()) return;
            columnLooks_[column].back = colour;
            break;
        }
        // Acts on the selected cells, also when chosen from a column heading. Column-wide looks
        // stay; the hook then lets a derived grid restore values.
        case kMenuResetCells:
            for (const QModelIndex& index : selected)
                cellLooks_.remove(Key(index.row(), index.column()));
            ResetCellValues(selected);
            break;
        case kMenuHideColumn:
            HideColumn(column);
            break;
        default:
            if (id >= kMenuUnhideColumnBase) UnhideColumn(id - kMenuUnhideColumnBase);
            break;
    }
    viewport()->update();
}

void CUGExcel::HideColumn(int column) {
    if (!model() || column < 0 || column >= model()->columnCount()) return;
    // A column may be listed once: UnhideColumn erases a single entry, so a duplicate would leave
    // a stale menu item behind.
    if (std::find(hiddenColumns_.begin(), hiddenColumns_.end(), column) != hiddenColumns_.end())
        return;
    hiddenColumns_.push_back(column);
    setColumnHidden(column, true);
}

// Works just on columns hidden through HideColumn; for others it returns without touching their
// width.
void CUGExcel::UnhideColumn(int column) {
    const auto it = std::find(hiddenColumns_.begin(), hiddenColumns_.end(), column);
    if (it == hiddenColumns_.end()) return;
    hiddenColumns_.erase(it);
    setColumnHidden(column, false);
    // The column comes back at the default width, not at one the user had dragged it to.
    setColumnWidth(column, horizontalHeader()->defaultSectionSize());
}

// Each call erases the front entry, so the loop ends; iterating over the vector while it shrinks
// would not be valid.
void CUGExcel::UnhideAllColumns() {
    while (!hiddenColumns_.empty()) UnhideColumn(hiddenColumns_.front());
}

// The empty string goes through the model's setData, so the model decides what an empty cell
// means.
void CUGExcel::DeleteCell(const QModelIndex& index) {
    if (model()) model()->setData(index, QString(), Qt::EditRole);
}

void CUGExcel::ResetCellValues(const QModelIndexList&) {}

}  // namespace larkspur::gui
