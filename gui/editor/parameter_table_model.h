#pragma once
// The item model of the parameter grid over the document's cells: one row per parameter by
// columnCount columns, each cell's text in the user's number format, its background, and the
// headings. Every answer is a direct lookup into the cell table.

#include <QAbstractTableModel>
#include <QLocale>

#include "editing/cell_text.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// The locale's separators as the core reads and writes numbers.
NumberFormat NumberFormatOf(const QLocale& locale);

class ParameterTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ParameterTableModel(CLarkspurDoc& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed text: read in the locale, forced into the cell's limits and stored; then
    // cellEdited tells the view.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const NumberFormat& Format() const { return format_; }
    void SetLocale(const QLocale& locale);

    // The document's table changed shape (columns added or removed): the model is reset.
    void ShapeChanged();
    // Cell values or colours changed in a block of rows and columns, or everywhere.
    void CellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void AllCellsChanged();
    // The column headings changed (a new interval).
    void HeadingsChanged();

  signals:
    void cellEdited(int column, int row);

  private:
    CLarkspurDoc& doc_;
    int shownColumns_ = 0;
    NumberFormat format_;
};

}  // namespace larkspur::gui
