/*
 * Edits a set of parameter limits in a grid: a table model works directly on the caller's rows,
 * and the view adds double-click editing and a way back to remembered numbers. Typed text passes
 * through setData to SetNumber, which changes the row and signals the cell; resetting uses
 * SetNumber as well. The model holds the rows by reference, so they must outlive it.
 * SetLimitsModel joins view and model and takes the first snapshot of the numbers.
 */
#include "gui/editor/parameters_grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "gui/base/ui_text.h"
#include "gui/editor/parameter_table_model.h"

namespace larkspur::gui {

LimitsTableModel::LimitsTableModel(LimitsRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), format_(NumberFormatOf(QLocale())) {}

int LimitsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kParameterCount;
}

int LimitsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

double LimitsTableModel::NumberAt(int row, int column) const {
    const LimitsRow& r = rows_[row];
    // Columns 0, 1 and 2 are minimum, maximum and default. Any other column also falls to the
    // default, so callers keep the description column 3 away from here and from SetNumber.
    return column == 0 ? r.minimum : column == 1 ? r.maximum : r.defaultValue;
}

void LimitsTableModel::SetNumber(int row, int column, double value) {
    // The conditional below yields a reference to the chosen member, so the assignment lands in
    // the caller's row.
    LimitsRow& r = rows_[row];
    (column == 0 ? r.minimum : column == 1 ? r.maximum : r.defaultValue) = value;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant LimitsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= kParameterCount) return {};
    const int column = index.column();
    const LimitsRow& row = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == 3) return QString::fromStdString(row.description);
            return QString::fromStdString(
                FormatCellText(NumberAt(index.row(), column), format_.groupSeparator));
        case Qt::TextAlignmentRole:
            return column == 3 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            return QColor(Qt::white);
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        default:
            return {};
    }
}

QVariant LimitsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < 4 ? UiText(kLimitsColumnHeadings[section]) : QVariant();
    return section >= 0 && section < kParameterCount ? QString::fromStdString(rows_[section].symbol)
                                                     : QVariant();
}

Qt::ItemFlags LimitsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The description column can be selected but not edited; setData refuses it as well.
    if (index.column() < 3) flags |= Qt::ItemIsEditable;
    return flags;
}

bool LimitsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() >= 3) return false;
    // Clearing a cell means 0 and does not go through ReadCellText.
    if (value.toString().isEmpty()) {
        SetNumber(index.row(), index.column(), 0);
        return true;
    }
    SetNumber(index.row(), index.column(), ReadCellText(value.toString().toStdString(), format_));
    return true;
}

void LimitsTableModel::Refill() {
    // The row and column counts are fixed, so replaced rows need a redraw and no model reset.
    emit dataChanged(index(0, 0), index(kParameterCount - 1, 3));
}

CParametersGrid::CParametersGrid(QWidget* parent) : CUGExcel(parent) {
    setObjectName(QStringLiteral("CParametersGrid"));
    // A double click on a numeric cell edits it; typing does not start an edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultSectionSize(60);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(50);
}

void CParametersGrid::SetLimitsModel(LimitsTableModel* model) {
    model_ = model;
    // The view does not take ownership of the model, which must live as long as the grid uses it.
    setModel(model);
    // The width can be set only now, since the header has no column 3 before a model is attached.
    setColumnWidth(3, 400);
    KeepInitialState();
}

void CParametersGrid::KeepInitialState() {
    if (!model_) return;
    // This is a copy of the numbers at the time of the call. After the rows are replaced, resets
    // go back to the older numbers until it is called again.
    for (int r = 0; r < kParameterCount; ++r)
        for (int c = 0; c < 3; ++c) initial_[r][c] = model_->NumberAt(r, c);
}

void CParametersGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() < 3) {
        setCurrentIndex(index);
        // AllEditTriggers makes edit() open the editor although the view's own triggers are
        // switched off. The return keeps the base class from handling the same double click.
        edit(index, QAbstractItemView::AllEditTriggers, event);
        return;
    }
    CUGExcel::mouseDoubleClickEvent(event);
}

void CParametersGrid::ResetCellValues(const QModelIndexList& indexes) {
    if (!model_) return;
    // Selected description cells are passed over, as initial_ has three columns per row.
    for (const QModelIndex& index : indexes)
        if (index.column() < 3)
            model_->SetNumber(index.row(), index.column(), initial_[index.row()][index.column()]);
}

}  // namespace larkspur::gui
