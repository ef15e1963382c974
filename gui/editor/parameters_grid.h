#pragma once
// The limits grid of the Parameter Settings dialog: per parameter its lower limit, upper
// limit, default and description, in the spreadsheet look with the look's own context menu.

#include <QAbstractTableModel>

#include "editing/cell_text.h"
#include "editing/parameter_limits.h"
#include "gui/editor/ug_excel.h"

namespace larkspur::gui {

inline constexpr int kParametersGridControlId = 23431;

// The rows of the limits dialog as an item model. Typed numbers are read in the user's format
// and kept as typed, without any limit check.
class LimitsTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit LimitsTableModel(LimitsRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The rows were replaced as a whole.
    void Refill();
    double NumberAt(int row, int column) const;
    void SetNumber(int row, int column, double value);

  private:
    LimitsRows& rows_;
    NumberFormat format_;
};

class CParametersGrid : public CUGExcel {
    Q_OBJECT

  public:
    explicit CParametersGrid(QWidget* parent = nullptr);

    void SetLimitsModel(LimitsTableModel* model);
    // Remembers the numbers the cells were filled with, for "Reset cells".
    void KeepInitialState();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void ResetCellValues(const QModelIndexList& indexes) override;

  private:
    LimitsTableModel* model_ = nullptr;
    std::array<std::array<double, 3>, kParameterCount> initial_{};
};

}  // namespace larkspur::gui
