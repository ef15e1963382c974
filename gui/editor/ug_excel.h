#pragma once
// The spreadsheet look shared by the parameter grid and the limits grid: heading windows,
// colours and fonts, the row and column tint of the selection, the thick frame of the current
// cell and selected block, the spreadsheet keys, per-cell fonts and colours, hidden columns and
// the look's own context menu.

#include <QHash>
#include <QTableView>
#include <optional>
#include <vector>

namespace larkspur::gui {

class CExcelTopHdg;
class CExcelSideHdg;

// Look ids of the look's context menu.
inline constexpr int kMenuHideColumn = 15101;
inline constexpr int kMenuChangeFont = 15102;
inline constexpr int kMenuChangeBackColour = 15103;
inline constexpr int kMenuChangeColumnFont = 15104;
inline constexpr int kMenuChangeColumnBackColour = 15105;
inline constexpr int kMenuResetCells = 15106;
inline constexpr int kMenuUnhideColumnBase = 16000;

// A font, text colour or background that replaces the model's for one cell or one column.
struct CellLook {
    std::optional<QFont> font;
    std::optional<QColor> text;
    std::optional<QColor> back;
};

class CUGExcel : public QTableView {
    Q_OBJECT

  public:
    explicit CUGExcel(QWidget* parent = nullptr);

    CExcelTopHdg* TopHeading() const { return top_; }
    CExcelSideHdg* SideHeading() const { return side_; }

    // The selection tint: the row or column holds at least one selected cell.
    bool RowHoldsSelection(int row) const;
    bool ColumnHoldsSelection(int column) const;

    // The look of a cell after the column's and the cell's own overrides.
    CellLook LookAt(int row, int column) const;

    const std::vector<int>& HiddenColumns() const { return hiddenColumns_; }
    void HideColumn(int column);
    void UnhideColumn(int column);
    void UnhideAllColumns();

    // Runs one entry of the look's context menu on the selection (cell entries) or on a column
    // (heading entries); the font and colour entries open their pickers.
    void RunLookCommand(int id, int column);

    // Moves the current cell: the selection is cleared, a new one starts there and the grid
    // scrolls to it.
    void MoveCurrentTo(int row, int column);

    // An in-cell edit is open.
    bool IsEditing() const { return state() == EditingState; }

    // A model reset drops the selection without a selectionChanged: the tints go and the
    // grid reports the selection cleared.
    void reset() override;

  signals:
    void columnHeadingClicked(int column);
    void rowHeadingClicked(int row);
    // The selection changed; the block is the last range the user made.
    void blockSelected(int topRow, int leftColumn, int bottomRow, int rightColumn);
    void selectionCleared();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

    // Hooks for the grids built on the look.
    virtual void ShowCellMenu(const QModelIndex& index, const QPoint& globalPos);
    virtual void ShowHeadingMenu(Qt::Orientation orientation, int section, const QPoint& globalPos);
    // Delete: empties the cell.
    virtual void DeleteCell(const QModelIndex& index);
    // Reset cells: the look drops its overrides; grids with kept values restore them.
    virtual void ResetCellValues(const QModelIndexList& indexes);

    int FirstVisibleRow() const;
    int LastVisibleRow() const;
    int FirstVisibleColumn() const;
    int LastVisibleColumn() const;
    int NextVisibleColumn(int column, int step) const;  // wraps around

  private:
    void RecomputeTint();
    static qint64 Key(int row, int column) { return (static_cast<qint64>(column) << 8) | row; }

    CExcelTopHdg* top_;
    CExcelSideHdg* side_;
    std::vector<char> rowTint_;
    std::vector<char> columnTint_;
    QHash<qint64, CellLook> cellLooks_;
    QHash<int, CellLook> columnLooks_;
    std::vector<int> hiddenColumns_;
};

}  // namespace larkspur::gui
