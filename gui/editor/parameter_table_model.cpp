/*
 * Presents the document's cell table to Qt views without holding any cell itself. data and
 * headerData look values up in the document on request, while setData passes typed text to
 * StoreTypedValue and then signals the change. The one piece of table state kept here is
 * shownColumns_, the column count the views have been told about. Code that changes the document
 * directly has to call the matching Changed method afterwards, or attached views go on showing old
 * content.
 */
#include "gui/editor/parameter_table_model.h"

#include <QColor>

#include "document/larkspur_doc.h"
#include "editing/typed_edit.h"
#include "gui/editor/ug_excel_look.h"

namespace larkspur::gui {

NumberFormat NumberFormatOf(const QLocale& locale) {
    NumberFormat format;
    format.groupSeparator = locale.groupSeparator().toStdString();
    format.decimalSeparator = locale.decimalPoint().toStdString();
    format.currencySymbol = locale.currencySymbol().toStdString();
    return format;
}

ParameterTableModel::ParameterTableModel(CLarkspurDoc& doc, QObject* parent)
    : QAbstractTableModel(parent),
      doc_(doc),
      shownColumns_(doc.table.ColumnCount()),
      format_(NumberFormatOf(QLocale())) {}

void ParameterTableModel::SetLocale(const QLocale& locale) {
    format_ = NumberFormatOf(locale);
    // The cell texts depend on the separators, so they are announced as changed although the
    // stored values are the same.
    AllCellsChanged();
}

int ParameterTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CellTable::RowCount();
}

int ParameterTableModel::columnCount(const QModelIndex& parent) const {
    // Gives the announced count, not the document's current one, because Qt expects a count to
    // change only inside a reset or an insert or remove notice. A valid parent is a cell, and
    // cells have no children.
    return parent.isValid() ? 0 : shownColumns_;
}

QVariant ParameterTableModel::data(const QModelIndex& index, int role) const {
    const int column = index.column();
    const int row = index.row();
    // Tested against the document's table itself, so an index from before columns were removed
    // yields an empty answer until ShapeChanged is called.
    if (!doc_.table.Contains(column, row)) return {};
    const Cell& cell = doc_.table.At(column, row);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // A cell without a value shows blank on white, whatever background colour it stores.
            if (!cell.hasValue) return QString();
            return QString::fromStdString(FormatCellText(cell.value, format_.groupSeparator));
        case Qt::BackgroundRole:
            return cell.hasValue ? FromColourRef(cell.background) : QColor(Qt::white);
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant ParameterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole)
        return orientation == Qt::Horizontal ? int(Qt::AlignCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= shownColumns_) return {};
        // The heading is worked out from the channel's interval at each request, which is why a
        // new interval needs HeadingsChanged.
        return QString::fromStdString(
            CellTable::ColumnHeading(section, doc_.currentChannel.intervalMs));
    }
    if (section < 0 || section >= CellTable::RowCount()) return {};
    return QString::fromStdString(doc_.table.RowHeading(section));
}

Qt::ItemFlags ParameterTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ParameterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    const int column = index.column();
    const int row = index.row();
    // If the text is not stored, neither signal is sent. Otherwise views are told to redraw before
    // cellEdited reaches its listeners.
    if (!StoreTypedValue(doc_, column, row, value.toString().toStdString(), format_)) return false;
    emit dataChanged(index, index);
    emit cellEdited(column, row);
    return true;
}

void ParameterTableModel::ShapeChanged() {
    beginResetModel();
    // The new count has to be taken between the begin and end calls, so views drop their old
    // indexes before they ask for the size again.
    shownColumns_ = doc_.table.ColumnCount();
    endResetModel();
}

void ParameterTableModel::CellsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    // With no columns there is no valid index to report. Otherwise the block is cut to the table:
    // with 10 columns shown, a last column of 15 becomes 9.
    if (shownColumns_ == 0) return;
    emit dataChanged(index(std::max(0, firstRow), std::max(0, firstColumn)),
                     index(std::min(CellTable::RowCount() - 1, lastRow),
                           std::min(shownColumns_ - 1, lastColumn)));
}

void ParameterTableModel::AllCellsChanged() {
    // A changed column count cannot be reported through dataChanged, so that case goes through a
    // full reset.
    if (doc_.table.ColumnCount() != shownColumns_) {
        ShapeChanged();
        return;
    }
    CellsChanged(0, 0, CellTable::RowCount() - 1, shownColumns_ - 1);
}

void ParameterTableModel::HeadingsChanged() {
    if (shownColumns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, shownColumns_ - 1);
}

}  // namespace larkspur::gui
