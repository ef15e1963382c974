#pragma once
// The parameter grid: the spreadsheet look over the document's cells, with the anchor context
// menu, in-cell editing started by a double click or by typing, and the hidden rows of the
// parameters that are not shown.

#include "gui/editor/ug_excel.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class ParameterTableModel;

inline constexpr int kGridControlId = 2343;

class MyCug : public CUGExcel {
    Q_OBJECT

  public:
    explicit MyCug(QWidget* parent = nullptr);

    void SetTableModel(ParameterTableModel* model);
    ParameterTableModel* TableModel() const { return model_; }

    // Hidden rows (height 0) for the parameters that are not shown, 20 pixels for the others.
    void ApplyRowHeights(const CLarkspurDoc& doc);

    // The column of the first selected block when it spans every row in one column, or -1.
    int SelectedWholeColumn() const;
    void ScrollToColumn(int column);

  signals:
    // "Add Anchor" / "Remove Anchor" of the context menu on a cell.
    void anchorRequested(int column, int row, bool anchor);
    // Delete on the current cell.
    void cellDeleteRequested(int column, int row);

  protected:
    void ShowCellMenu(const QModelIndex& index, const QPoint& globalPos) override;
    void ShowHeadingMenu(Qt::Orientation orientation, int section,
                         const QPoint& globalPos) override;
    void DeleteCell(const QModelIndex& index) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    ParameterTableModel* model_ = nullptr;
};

}  // namespace larkspur::gui
