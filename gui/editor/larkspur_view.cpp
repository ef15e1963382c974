/*
 * Connects one document's parameter table to a grid and runs menu commands on it. Grid signals
 * keep a private selection up to date; HandleCommand asks IsCommandEnabled first, then hands the
 * document, and where needed that selection, to an editing operation or a dialog. Cases that may
 * have changed the table end in RefreshFromDocument and tableEdited, the others return early.
 * RefreshFromDocument compares the table with the shape and title it last showed to decide which
 * signals to emit. The first show event leads to InitialUpdate, which builds the table only when
 * the document has no undo snapshot yet.
 */
#include "gui/editor/larkspur_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>

#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/selection.h"
#include "editing/table_build.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"
#include "gui/base/command_ids.h"
#include "gui/editor/add_column.h"
#include "gui/editor/analysis_option_commands.h"
#include "gui/editor/clamp_notice.h"
#include "gui/editor/continuum_command.h"
#include "gui/editor/dialog_add_subtract.h"
#include "gui/editor/my_cug.h"
#include "gui/editor/option_commands.h"
#include "gui/editor/parameter_table_model.h"
#include "gui/editor/table_printer.h"

namespace larkspur::gui {

namespace {

// The cell clipboard lives for the program's run; its text also goes to the system clipboard.
TableClipboard& ProgramClipboard() {
    // Constructed on first use and shared by every view, so cells copied in one table window can
    // be pasted in another.
    static TableClipboard clipboard;
    return clipboard;
}

// What RefreshFromDocument remembers between calls to tell a new layout from new cell values. The
// defaulted comparison covers the column count, the interval and each row height, so hiding a
// single parameter already makes two shapes differ.
struct TableShape {
    int columns = -1;
    int intervalMs = -1;
    std::array<int, kParameterCount> heights{};
    bool operator==(const TableShape&) const = default;
};

// The interval is part of the shape because it can change while the column count stays the same,
// and listeners must hear of that too.
TableShape ShapeOf(const CLarkspurDoc& doc) {
    TableShape shape;
    shape.columns = doc.table.ColumnCount();
    shape.intervalMs = doc.currentChannel.intervalMs;
    for (int r = 0; r < kParameterCount; ++r) shape.heights[r] = doc.table.RowHeight(r);
    return shape;
}

}  // namespace

// Held behind a pointer because the header only forward-declares SelectionState.
struct CLarkspurView::Impl {
    SelectionState selection;
    TableShape shape;
    std::string title;
};

CLarkspurView::CLarkspurView(CLarkspurDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), impl_(new Impl) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid and the model are children of the view, so Qt deletes them; only impl_ is deleted
    // by hand.
    grid_ = new MyCug(this);
    model_ = new ParameterTableModel(doc_, this);
    grid_->SetTableModel(model_);
    layout->addWidget(grid_);
    // The state before the first display is the baseline, so InitialUpdate emits tableShapeChanged
    // or titleChanged only if the document differs from it by then.
    impl_->shape = ShapeOf(doc_);
    impl_->title = doc_.title;

    connect(grid_, &CUGExcel::columnHeadingClicked, this,
            [this](int column) { OnColumnSelected(impl_->selection, column); });
    connect(grid_, &CUGExcel::rowHeadingClicked, this,
            [this](int row) { OnRowSelected(impl_->selection, row); });
    // The signal delivers top, left, bottom, right, but OnBlockSelected is called with right, top,
    // left, bottom. All four are ints, so the compiler would not notice a swap.
    connect(grid_, &CUGExcel::blockSelected, this,
            [this](int top, int left, int bottom, int right) {
                OnBlockSelected(impl_->selection, right, top, left, bottom);
            });
    connect(grid_, &CUGExcel::selectionCleared, this,
            [this] { OnSelectionCleared(impl_->selection); });
    // AfterCellEdited runs before the repaint so that the cells show its result. With automatic
    // interpolation one typed value can alter other cells, so the whole table is redrawn;
    // otherwise the edited cell is enough.
    connect(model_, &ParameterTableModel::cellEdited, this, [this](int column, int row) {
        AfterCellEdited(doc_, column, row);
        if (doc_.currentChannel.autoInterpolate)
            model_->AllCellsChanged();
        else
            model_->CellsChanged(row, column, row, column);
        NoticeClamps(doc_);
        emit tableEdited();
    });
    connect(grid_, &MyCug::anchorRequested, this, [this](int column, int row, bool anchor) {
        SetAnchor(doc_, column, row, anchor);
        model_->CellsChanged(row, column, row, column);
    });
    connect(grid_, &MyCug::cellDeleteRequested, this, [this](int column, int row) {
        DeleteCellContents(doc_, column, row);
        model_->CellsChanged(row, column, row, column);
    });
}

CLarkspurView::~CLarkspurView() {
    // The grid and the model go after this body; nothing they signal may reach the view then.
    grid_->disconnect(this);
    model_->disconnect(this);
    // Deleted only after the disconnects, because the selection handlers dereference impl_.
    delete impl_;
}

// Qt sends a show event each time the widget is shown again; the flag in InitialUpdate makes the
// later ones harmless.
void CLarkspurView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    InitialUpdate();
}

void CLarkspurView::InitialUpdate() {
    if (initialUpdateDone_) return;
    // Set before the work starts, so a call that arrives while InitialDisplay is still running,
    // for instance from an event loop of a message box, returns at once.
    initialUpdateDone_ = true;
    // A further window of a document that is already on screen shows the same table.
    // A parameter file that fails to read has said why through the document's interaction, and
    // the table shows what was read before the failure.
    if (doc_.undoSnapshots.empty()) static_cast<void>(InitialDisplay(doc_));
    RefreshFromDocument();
}

// The model's column count alone decides between ShapeChanged and AllCellsChanged, while
// tableShapeChanged follows the full shape. Going from 100 to 50 columns gives ShapeChanged and
// the signal; hiding one row of a 100-column table gives AllCellsChanged, and the signal as well.
void CLarkspurView::RefreshFromDocument() {
    const TableShape now = ShapeOf(doc_);
    const bool shapeChanged = !(now == impl_->shape);
    if (doc_.table.ColumnCount() != model_->columnCount())
        model_->ShapeChanged();
    else
        model_->AllCellsChanged();
    model_->HeadingsChanged();
    grid_->ApplyRowHeights(doc_);
    // Stored before the signal goes out, so a slot that calls back into this method finds equal
    // shapes and does not set off a second signal. The title below is handled the same way.
    impl_->shape = now;
    NoticeClamps(doc_);
    if (shapeChanged) emit tableShapeChanged();
    if (doc_.title != impl_->title) {
        impl_->title = doc_.title;
        emit titleChanged();
    }
}

// The table is built and finished before anything displays it: graphical entry is refreshed first,
// if a callback is set, then this view. Unlike RefreshFromDocument, this also reports the change
// through tableEdited.
void CLarkspurView::RebuildTable() {
    BuildDefaultTable(doc_);
    FinishTable(doc_);
    doc_.currentChannel.tableChanged = true;
    if (doc_.refreshGraphicalEntry) doc_.refreshGraphicalEntry();
    RefreshFromDocument();
    emit tableEdited();
}

int CLarkspurView::SelectedWholeColumn() const {
    return grid_->SelectedWholeColumn();
}

void CLarkspurView::ScrollToColumn(int column) {
    grid_->ScrollToColumn(column);
}

const SelectionState& CLarkspurView::Selection() const {
    return impl_->selection;
}

// The answer has three states: nullopt means the command is not this view's, false means it is but
// cannot run now, true means it can. For example, kTrace gives nullopt without an opener, false
// with an opener but no loaded audio, and true with both.
std::optional<bool> CLarkspurView::IsCommandEnabled(int id) const {
    const SelectionState& s = impl_->selection;
    switch (id) {
        case cmd::kEditUndo:
            return CanUndo(doc_);
        case cmd::kEditRedo:
            return CanRedo(doc_);
        case cmd::kEditCut:
        case cmd::kEditCopy:
            return CopyCutEnabled(s);
        case cmd::kEditPaste:
            return PasteEnabled(ProgramClipboard(), s);
        case cmd::kRemoveRow:
            return s.rowSelected;
        case cmd::kRemoveColumn:
            return s.columnSelected;
        case cmd::kAddSubtract:
        case cmd::kAnchorsAddToSelection:
        case cmd::kAnchorsRemoveFromSelection:
            return s.AnyKind();
        case cmd::kInterpolateSelection:
            return InterpolateSelectionEnabled(s);
        // Asks the grid for its actual selected block instead of using the recorded selection, as
        // the handler does when it sends the column.
        case cmd::kFftLpc:
            return SelectedWholeColumn() >= 0;
        case cmd::kTrace:
            if (!openGraphicalEntry_) return std::nullopt;
            return doc_.audioLoaded;
        case cmd::kGraphical:
            if (!openGraphicalEntry_) return std::nullopt;
            return true;
        case cmd::kAddRow:
        case cmd::kAddColumn:
        case cmd::kSetDefaultValues:
        case cmd::kMakeContinuum:
        case cmd::kSelectAll:
        case cmd::kAnchorsRemoveAll:
        case cmd::kInterpolateAll:
        case cmd::kOptionsFile:
        case cmd::kOptionsParameters:
        case cmd::kOptionsFftLpc:
        case cmd::kOptionsSpectrogram:
        case cmd::kOptionsPitch:
        case cmd::kFilePrint:
        case cmd::kFilePrintPreview:
            return true;
        default:
            return std::nullopt;
    }
}

// Returns false only for a command the view does not answer; a disabled one counts as handled and
// does nothing. In the switch, break means the table may have changed and leads to the common
// refresh at the end, while return true skips it.
bool CLarkspurView::HandleCommand(int id) {
    const std::optional<bool> enabled = IsCommandEnabled(id);
    if (!enabled) return false;
    if (!*enabled) return true;
    SelectionState& s = impl_->selection;
    switch (id) {
        case cmd::kEditUndo:
            Undo(doc_);
            break;
        case cmd::kEditRedo:
            Redo(doc_);
            break;
        case cmd::kEditCopy:
            Copy(doc_, s, ProgramClipboard(), model_->Format());
            // The cell clipboard's text is mirrored to the system clipboard, so other programs can
            // paste it.
            QGuiApplication::clipboard()->setText(QString::fromStdString(ProgramClipboard().text));
            return true;
        case cmd::kEditCut:
            Cut(doc_, s, ProgramClipboard(), model_->Format());
            QGuiApplication::clipboard()->setText(QString::fromStdString(ProgramClipboard().text));
            break;
        case cmd::kEditPaste: {
            const QString system = QGuiApplication::clipboard()->text();
            // Text on the system clipboard takes precedence, so something copied in another
            // program meanwhile is what Paste sees. When the system clipboard holds no text, the
            // program's own text stays.
            if (!system.isEmpty()) ProgramClipboard().text = system.toStdString();
            Paste(doc_, s, ProgramClipboard(), model_->Format());
            break;
        }
        case cmd::kAddRow:
            RunParametersSelection(doc_, this);
            AfterAddRow(doc_);
            break;
        case cmd::kRemoveRow:
            RemoveRow(doc_, s);
            break;
        case cmd::kAddColumn: {
            // Asked before the dialog opens, so the user does not fill in a time and position that
            // would be refused anyway.
            if (RefuseTimeChangeWithAudio(doc_)) return true;
            CAddColumn dialog(doc_.addTimeMs, doc_.addPosition, this);
            if (dialog.exec() != QDialog::Accepted) return true;
            // A refused or empty change leaves the table as it was: nothing to redraw or report.
            if (!AddColumn(doc_, s, dialog.TimeMs(), dialog.Position()).IsDone()) return true;
            break;
        }
        case cmd::kRemoveColumn:
            if (!RemoveColumn(doc_, s).IsDone()) return true;
            break;
        case cmd::kAddSubtract: {
            CDialogAddSubtract dialog(doc_.addSubtractAmount, this);
            if (dialog.exec() != QDialog::Accepted) return true;
            AddSubtract(doc_, s, dialog.Amount());
            break;
        }
        case cmd::kSetDefaultValues:
            SetToDefaultValues(doc_, s);
            break;
        case cmd::kMakeContinuum:
            RunMakeContinuum(doc_, this, *continuumChoices_);
            return true;
        case cmd::kSelectAll:
            SelectAll(s, doc_.table.ColumnCount());
            return true;
        case cmd::kAnchorsAddToSelection:
            AddAnchorsToSelection(doc_, s);
            break;
        case cmd::kAnchorsRemoveFromSelection:
            RemoveAnchorsFromSelection(doc_, s);
            break;
        case cmd::kAnchorsRemoveAll:
            RemoveAllAnchors(doc_);
            break;
        case cmd::kInterpolateSelection:
            InterpolateSelection(doc_, s);
            break;
        case cmd::kInterpolateAll:
            InterpolateAllCommand(doc_);
            break;
        case cmd::kOptionsFile:
            // Cancelled, nothing changed; a refusal may have applied the entries before it.
            if (RunFileOptions(doc_, this).kind() == Outcome::Kind::Unchanged) return true;
            break;
        case cmd::kOptionsParameters:
            RunParametersSelection(doc_, this);
            break;
        case cmd::kFftLpc:
            // The column cannot be -1 here, because IsCommandEnabled has just required a whole
            // selected column.
            emit fftLpcRequested(SelectedWholeColumn());
            return true;
        case cmd::kOptionsFftLpc:
            RunFftLpcOptions(doc_, this);
            return true;
        case cmd::kOptionsSpectrogram:
            RunSpectrogramOptions(doc_, this);
            return true;
        case cmd::kOptionsPitch:
            RunPitchOptions(doc_, this);
            return true;
        case cmd::kGraphical:
            // The opener is set whenever this line or the tracing case is reached: without one
            // IsCommandEnabled gives nullopt and HandleCommand has already returned. Calling an
            // empty std::function would throw.
            openGraphicalEntry_(kGraphicalEntryMode);
            return true;
        case cmd::kTrace:
            openGraphicalEntry_(kTracingEntryMode);
            return true;
        case cmd::kFilePrint:
            PrintTable(doc_, this);
            return true;
        case cmd::kFilePrintPreview:
            PreviewTable(doc_, this);
            return true;
        default:
            return false;
    }
    // Commands such as undo can change columns, heights, title and cells at once, so the full
    // refresh is used, and listeners are told after the view is up to date.
    RefreshFromDocument();
    emit tableEdited();
    return true;
}

}  // namespace larkspur::gui
