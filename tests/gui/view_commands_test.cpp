// The table view's commands: which are enabled for each selection, the Edit, Anchors and
// Interpolation commands through the view with their dialogs' OK and Cancel paths, the
// clipboard, and undo and redo.

#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "document/larkspur_doc.h"
#include "editing/selection.h"
#include "grid_test_support.h"
#include "gui/base/command_ids.h"
#include "gui/editor/add_column.h"
#include "gui/editor/dialog_add_subtract.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "table_view_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using namespace larkspur::gui::testing;

namespace {

// Finds the button box by its type, so a dialog needs no accessor for its buttons. If the box or
// the button is missing, nothing is clicked and the dialog stays open. click() runs the connected
// slots before it returns, so the caller can look at the dialog's state straight after it.
void ClickButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box && box->button(which)) box->button(which)->click();
}

}  // namespace

// Each test starts from a fresh table, sends commands through the view's HandleCommand, and then
// compares up to three places that must agree: the document's table, the text the grid's model
// gives, and the view's Selection(). For a command with a modal dialog, the handler is given to
// OnNextModal before HandleCommand is called, because that call does not return until the dialog
// has closed. QObject has to stay the first base class, as moc requires.
class ViewCommandsTest : public QObject, protected test::TableViewFixture {
    Q_OBJECT

    MyCug& grid() { return view_->grid(); }
    // Takes the row first, as Qt models do. The document's table takes the column first, so
    // At(kF1, 2) and GetCellValue(2, kF1) name the same cell.
    QModelIndex At(int row, int column) { return grid().model()->index(row, column); }
    void ClickColumnHeading(int column, Qt::KeyboardModifiers modifiers = {}) {
        QHeaderView* top = grid().horizontalHeader();
        // The point lies 30 pixels inside the section, away from the border where a press would
        // start a resize. The position is relative to the viewport, so a column that is scrolled
        // out of sight must be scrolled into view before this is called.
        QTest::mouseClick(top->viewport(), Qt::LeftButton, modifiers,
                          QPoint(top->sectionViewportPosition(column) + 30, top->height() / 2));
    }
    void ClickRowHeading(int row) {
        // As with the column heading, the 10 pixels below the section's top keep the press off the
        // row border, and the row has to be in view.
        QHeaderView* side = grid().verticalHeader();
        QTest::mouseClick(side->viewport(), Qt::LeftButton, {},
                          QPoint(side->width() / 2, side->sectionViewportPosition(row) + 10));
    }
    // A plain click sets one corner and a Shift click extends the selection to the other. Giving
    // the same cell twice selects a block of one cell. Both cells must be visible, since
    // visualRect gives viewport coordinates.
    void SelectBlock(int row0, int column0, int row1, int column1) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                          grid().visualRect(At(row0, column0)).center());
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid().visualRect(At(row1, column1)).center());
    }

  private slots:
    // The clipboard test expects 1234 to be written as "1,234", so the locale is fixed here and
    // not taken from the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A failed QVERIFY here makes Qt Test skip the test function. The fresh table is what lets
    // tests rely on starting values, such as 20 columns, 500 for F1 and an undo position of 0.
    void init() { QVERIFY(ShowFreshTable(QSize(1000, 700))); }
    void cleanup() { DropTable(); }

    void enabledStatesFollowTheSelection() {
        using namespace cmd;
        // These commands need no selection, so they are checked in each pass of the loop below,
        // the one with nothing selected included.
        const int always[] = {
            kAddRow,         kAddColumn,   kSetDefaultValues,  kSelectAll, kAnchorsRemoveAll,
            kInterpolateAll, kOptionsFile, kOptionsParameters, kFilePrint, kFilePrintPreview};
        // One row for each kind of selection. Remove Row needs a whole row and Remove Column a
        // whole column, so a block enables neither. A column is the one selection that allows
        // anchors but not Interpolate Selection, as interpolation runs along a row from column to
        // column.
        struct Expect {
            const char* selection;
            bool cutCopy, removeRow, removeColumn, addSubtract, anchors, interpolateSelection;
        };
        const Expect expects[] = {
            {"none", false, false, false, false, false, false},
            {"row", true, true, false, true, true, true},
            {"column", true, false, true, true, true, false},
            {"block", true, false, false, true, true, true},
        };
        for (const Expect& e : expects) {
            const QString kind = e.selection;
            // Drops what the previous pass selected, so that "none" really has no selection and
            // the other kinds do not add to an older one.
            grid().clearSelection();
            if (kind == "row") ClickRowHeading(kF1);
            if (kind == "column") ClickColumnHeading(4);
            if (kind == "block") SelectBlock(kAv, 1, kF1, 3);
            // Compared as an optional, because IsCommandEnabled has three answers: enabled,
            // disabled, and no value for a command that is not the view's.
            for (int id : always) QCOMPARE(view_->IsCommandEnabled(id), std::optional<bool>(true));
            QCOMPARE(*view_->IsCommandEnabled(kEditCut), e.cutCopy);
            QCOMPARE(*view_->IsCommandEnabled(kEditCopy), e.cutCopy);
            QCOMPARE(*view_->IsCommandEnabled(kEditPaste), false);  // nothing copied yet
            QCOMPARE(*view_->IsCommandEnabled(kRemoveRow), e.removeRow);
            QCOMPARE(*view_->IsCommandEnabled(kRemoveColumn), e.removeColumn);
            QCOMPARE(*view_->IsCommandEnabled(kAddSubtract), e.addSubtract);
            QCOMPARE(*view_->IsCommandEnabled(kAnchorsAddToSelection), e.anchors);
            QCOMPARE(*view_->IsCommandEnabled(kAnchorsRemoveFromSelection), e.anchors);
            QCOMPARE(*view_->IsCommandEnabled(kInterpolateSelection), e.interpolateSelection);
            QCOMPARE(*view_->IsCommandEnabled(kEditUndo), false);  // at the first snapshot
            QCOMPARE(*view_->IsCommandEnabled(kEditRedo), false);
        }
        // Commands of other windows are not the view's.
        QVERIFY(!view_->IsCommandEnabled(kPlayCurrent).has_value());
        QVERIFY(!view_->IsCommandEnabled(kFileSave).has_value());
        QVERIFY(!view_->IsCommandEnabled(kFilePrintSetup).has_value());  // the application's
        // The result of HandleCommand says whether the command belongs to the view, not whether it
        // changed anything. A command that is refused with a message still returns true, as the
        // tests with a recording open show.
        QVERIFY(!view_->HandleCommand(kPlayCurrent));
    }

    void selectAllSetsTheWholeBlockWithoutHighlighting() {
        QVERIFY(view_->HandleCommand(cmd::kSelectAll));
        const SelectionState& s = view_->Selection();
        QVERIFY(s.blockSelected);
        QCOMPARE(s.topRow, 0);
        // The block reaches the last parameter, whether its row is shown or not, and the last of
        // the 20 columns, index 19. It exists only in the selection state: the Qt selection model
        // stays empty, so code that acts on Select All must read Selection().
        QCOMPARE(s.bottomRow, kParameterCount - 1);
        QCOMPARE(s.firstColumn, 0);
        QCOMPARE(s.lastColumn, 19);
        QVERIFY(grid().selectionModel()->selectedIndexes().isEmpty());
        // Then Set to Default Values resets hidden rows too.
        doc_->table.SetCellValue(5, kGain, 3);
        // Written straight into the table and not typed into the grid, so no edit command has run
        // before Set to Default Values.
        doc_->table.SetCellValue(5, kF1, 999);
        QVERIFY(view_->HandleCommand(cmd::kSetDefaultValues));
        QCOMPARE(doc_->table.GetCellValue(5, kGain),
                 double(doc_->currentChannel.parameters[kGain].defaultValue));
        QCOMPARE(grid().model()->data(At(kF1, 5)).toString(), QString("500"));
        QCOMPARE(*view_->IsCommandEnabled(cmd::kEditUndo), true);
    }

    void addSubtractOkChangesTheBlockAndCancelChangesNothing() {
        // The fraction shows how the result becomes whole: 461.7 less 3 is 458.7, and the cell
        // must hold 458. Rounding to the nearest integer would give 459.
        doc_->table.SetCellValue(2, kF1, 61.7 + 400);
        SelectBlock(kF2, 1, kF1, 2);
        QString shownAmount;
        // The lambda may capture local variables by reference, because it runs while HandleCommand
        // is still waiting for the dialog.
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CDialogAddSubtract*>(w);
            if (!dialog) return;
            shownAmount = dialog->AmountField()->text();
            dialog->AmountField()->setText("-3");
            ClickButton(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddSubtract));
        QCOMPARE(shownAmount, QString("0"));
        // OK stores the amount in the document, which is where the next dialog takes its starting
        // text from: "0" the first time and "-3" the second.
        QCOMPARE(doc_->addSubtractAmount, -3);
        QCOMPARE(doc_->table.GetCellValue(2, kF1), 458.0);
        QCOMPARE(doc_->table.GetCellValue(1, kF2), 1497.0);
        // Column 3 lies just outside the block of columns 1 to 2, so it keeps the default of 500.
        QCOMPARE(doc_->table.GetCellValue(3, kF1), 500.0);
        QCOMPARE(grid().model()->data(At(kF1, 2)).toString(), QString("458"));

        // Kept to show that Cancel takes no undo snapshot, besides leaving the cells alone.
        const int position = doc_->undoPosition;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CDialogAddSubtract*>(w);
            if (!dialog) return;
            shownAmount = dialog->AmountField()->text();
            // Differs from the stored -3, so an amount applied in spite of Cancel would show up as
            // 508 in the cell checked below.
            dialog->AmountField()->setText("50");
            ClickButton(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddSubtract));
        QCOMPARE(shownAmount, QString("-3"));
        QCOMPARE(doc_->table.GetCellValue(2, kF1), 458.0);
        QCOMPARE(doc_->undoPosition, position);
    }

    void anIntegerFieldRefusesTextAndStaysOpen() {
        SelectBlock(kF1, 1, kF1, 2);
        QString message;
        bool stillOpen = false;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CDialogAddSubtract*>(w);
            if (!dialog) return;
            // The text starts with valid digits, so this also shows that the whole field must be a
            // number: it is not read as 12.
            dialog->AmountField()->setText("12x");
            // The message box opens inside the click on OK, so its handler has to be set before
            // that click. Once the box is accepted, control returns to the line after the click,
            // with the first dialog still running.
            OnNextModal([&](QWidget* box) {
                if (auto* mb = qobject_cast<QMessageBox*>(box)) {
                    message = mb->text();
                    mb->accept();
                }
            });
            ClickButton(dialog, QDialogButtonBox::Ok);
            // Read before Cancel, which hides the dialog. Cancel is still needed, since otherwise
            // HandleCommand would not return.
            stillOpen = dialog->isVisible();
            ClickButton(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddSubtract));
        QCOMPARE(message, QString("Please enter an integer."));
        QVERIFY(stillOpen);
        QCOMPARE(doc_->table.GetCellValue(1, kF1), 500.0);
    }

    void addColumnDialogAddsTimeAndCancelDoesNot() {
        QSignalSpy shape(view_.get(), &CLarkspurView::tableShapeChanged);
        bool noneChecked = false;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CAddColumn*>(w);
            if (!dialog) return;
            // QButtonGroup gives -1 when no button is checked: the first time, the dialog offers
            // no position.
            noneChecked = dialog->PositionGroup()->checkedId() == -1;
            dialog->TimeField()->setText("20");
            // Button 2 stands for the end of the table, as the document's addPosition confirms
            // after OK. Button 1, used in the next test, stands for the selected column.
            dialog->PositionGroup()->button(2)->setChecked(true);
            ClickButton(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        QVERIFY(noneChecked);
        // A column covers 10 ms, so a time of 20 adds two columns to the 20.
        QCOMPARE(doc_->table.ColumnCount(), 22);
        QCOMPARE(grid().model()->columnCount(), 22);
        // Headings give the time at the end of the column: index 21 is the 22nd column, and 22
        // times 10 is 220.
        QCOMPARE(grid().model()->headerData(21, Qt::Horizontal).toString(), QString("220"));
        // The signal comes once for the whole command, not once for each column added.
        QCOMPARE(shape.count(), 1);
        QCOMPARE(doc_->addPosition, AddPosition::End);

        int checked = -1;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CAddColumn*>(w);
            if (!dialog) return;
            // The reopened dialog starts with the position chosen last time. The 100 entered next
            // would add ten columns, so a Cancel that took effect would be plain in the column
            // count.
            checked = dialog->PositionGroup()->checkedId();
            dialog->TimeField()->setText("100");
            ClickButton(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        QCOMPARE(checked, 2);
        QCOMPARE(doc_->table.ColumnCount(), 22);
        QCOMPARE(shape.count(), 1);
    }

    void addColumnAtTheSelectedColumnNeedsAColumn() {
        // The block covers columns but is not a column selection, and that is what this position
        // asks for.
        SelectBlock(kF1, 2, kF1, 3);
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CAddColumn*>(w);
            if (!dialog) return;
            dialog->TimeField()->setText("30");
            dialog->PositionGroup()->button(1)->setChecked(true);
            ClickButton(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        QCOMPARE(ui_.messages, std::vector<std::string>{"Please select a column first"});
        QCOMPARE(grid().model()->columnCount(), 20);

        ui_.messages.clear();
        doc_->table.SetCellValue(4, kF1, 777);
        ClickColumnHeading(4);
        OnNextModal([&](QWidget* w) {
            // Only OK is clicked. The time of 30 and the position were kept from the refused
            // attempt, so the dialog opens with both filled in and adds three columns, 20 to 23.
            if (auto* dialog = qobject_cast<CAddColumn*>(w))
                ClickButton(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        QVERIFY(ui_.messages.empty());
        QCOMPARE(grid().model()->columnCount(), 23);
        QCOMPARE(doc_->table.GetCellValue(5, kF1), 500.0);  // copies of column 5 go before it
        // The marked column stays at index 4, so the new columns go in after the selected one. Had
        // its own values been copied, index 5 would hold 777 and not 500.
        QCOMPARE(doc_->table.GetCellValue(4, kF1), 777.0);
    }

    // A change of the table's length resets the grid, which drops its selection: the tint and
    // the commands that need a selection must go with it.
    void aChangeOfLengthClearsTheSelection() {
        const int column = 19;
        QCOMPARE(grid().model()->headerData(column, Qt::Horizontal).toString(), QString("200"));
        // The last column may lie outside the viewport, and ClickColumnHeading can only hit a
        // heading that is in view.
        view_->ScrollToColumn(column);
        ClickColumnHeading(column);
        QVERIFY(view_->Selection().columnSelected);
        QVERIFY(grid().ColumnHoldsSelection(column));
        QCOMPARE(view_->IsCommandEnabled(cmd::kRemoveColumn), std::optional<bool>(true));
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CAddColumn*>(w);
            if (!dialog) return;
            dialog->TimeField()->setText("20");
            dialog->PositionGroup()->button(2)->setChecked(true);
            ClickButton(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        QCOMPARE(grid().model()->columnCount(), 22);
        // The selection is held in several places, and each is checked: Qt's selection model, the
        // grid's record for each column and row, and the view's Selection(). One left behind would
        // keep a tint or an enabled command for a selection that is gone.
        QVERIFY(grid().selectionModel()->selection().isEmpty());
        for (int c = 0; c < 22; ++c)
            QVERIFY2(!grid().ColumnHoldsSelection(c), qPrintable(QString::number(c)));
        for (int r = 0; r < kParameterCount; ++r) QVERIFY(!grid().RowHoldsSelection(r));
        QVERIFY(!view_->Selection().AnyKind());
        QCOMPARE(view_->IsCommandEnabled(cmd::kRemoveColumn), std::optional<bool>(false));
        // Sent although it is disabled: with no column selected, the command is still taken by the
        // view but removes nothing.
        QVERIFY(view_->HandleCommand(cmd::kRemoveColumn));
        QCOMPARE(doc_->table.ColumnCount(), 22);

        // Undo back to the shorter table resets the grid as well.
        ClickRowHeading(kF1);
        QVERIFY(grid().RowHoldsSelection(kF1));
        QCOMPARE(view_->IsCommandEnabled(cmd::kRemoveRow), std::optional<bool>(true));
        // Undo takes the two added columns away again, so the length changes from 22 to 20 and the
        // row selected just before is dropped.
        QVERIFY(view_->HandleCommand(cmd::kEditUndo));
        QCOMPARE(grid().model()->columnCount(), 20);
        QVERIFY(!grid().RowHoldsSelection(kF1));
        QVERIFY(!view_->Selection().AnyKind());
        QCOMPARE(view_->IsCommandEnabled(cmd::kRemoveRow), std::optional<bool>(false));
    }

    void addColumnIsRefusedWhileARecordingIsOpen() {
        doc_->audioLoaded = true;
        bool dialogOpened = false;
        OnNextModal(
            [&](QWidget* w) {
                // Closes the dialog if one does appear, so that a failure is reported by the check
                // below and the test does not hang in a modal loop.
                dialogOpened = true;
                w->close();
            },
            300);
        QVERIFY(view_->HandleCommand(cmd::kAddColumn));
        // Keeps the event loop running for longer than the 300 given to OnNextModal, so that a
        // late dialog is noticed before dialogOpened is read.
        QTest::qWait(400);
        QVERIFY(!dialogOpened);
        QCOMPARE(ui_.messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(ui_.messages[0]).startsWith("You may not change the time"));
    }

    // A command that changes nothing leaves the table's windows alone: no edit is reported to
    // the graphical entry and analysis windows, and the selection stays.
    void aRefusedRemoveColumnReportsNoEdit() {
        ClickColumnHeading(3);
        // Set after the column is selected, so that the refusal comes from the open recording and
        // not from a lack of selection.
        doc_->audioLoaded = true;
        QSignalSpy edited(view_.get(), &CLarkspurView::tableEdited);
        QVERIFY(view_->HandleCommand(cmd::kRemoveColumn));
        QCOMPARE(ui_.messages.size(), std::size_t(1));
        QCOMPARE(grid().model()->columnCount(), 20);
        QCOMPARE(edited.count(), 0);
        QVERIFY(view_->Selection().columnSelected);
    }

    void removeColumnAndRemoveRowChangeTheGrid() {
        ClickColumnHeading(3);
        QVERIFY(view_->HandleCommand(cmd::kRemoveColumn));
        QCOMPARE(grid().model()->columnCount(), 19);
        // 19 columns of 10 ms: the length in the channel has to follow the column count.
        QCOMPARE(doc_->currentChannel.fileLengthMs, 190.0);
        QVERIFY(!view_->Selection().columnSelected);

        ClickRowHeading(kF1);
        QVERIFY(view_->HandleCommand(cmd::kRemoveRow));
        // Removing a row hides it in the grid, whereas removing a column takes it out of the
        // model. The model's row numbers therefore stay equal to the parameter numbers.
        QVERIFY(grid().isRowHidden(kF1));
        QCOMPARE(doc_->currentChannel.rowCount, 30);
    }

    void anchorAndInterpolationCommands() {
        doc_->table.SetCellValue(2, kF1, 400);
        doc_->table.SetCellValue(6, kF1, 600);
        // A block of one cell puts an anchor on that cell alone. The second command below adds to
        // the first anchor and does not replace it.
        SelectBlock(kF1, 2, kF1, 2);
        QVERIFY(view_->HandleCommand(cmd::kAnchorsAddToSelection));
        SelectBlock(kF1, 6, kF1, 6);
        QVERIFY(view_->HandleCommand(cmd::kAnchorsAddToSelection));
        QVERIFY(doc_->table.GetAnchor(2, kF1) && doc_->table.GetAnchor(6, kF1));
        QCOMPARE(grid().model()->data(At(kF1, 6), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QVERIFY(view_->HandleCommand(cmd::kInterpolateAll));
        // From 400 at column 2 to 600 at column 6 there are four steps of 50, so column 3 becomes
        // 450 and column 5 becomes 550. The anchored cells themselves are the fixed ends.
        QCOMPARE(grid().model()->data(At(kF1, 3)).toString(), QString("450"));
        QCOMPARE(doc_->table.GetCellValue(5, kF1), 550.0);

        // Interpolate Selection on a row with no anchors draws a straight line.
        doc_->table.SetCellValue(0, kF2, 1000);
        // Without anchors, the first and last cells are the ends of the line: 950 over 19 steps is
        // 50 a column, which makes column 10 equal to 1000 + 500.
        doc_->table.SetCellValue(19, kF2, 1950);
        ClickRowHeading(kF2);
        QVERIFY(view_->HandleCommand(cmd::kInterpolateSelection));
        QCOMPARE(doc_->table.GetCellValue(10, kF2), 1500.0);

        QVERIFY(view_->HandleCommand(cmd::kAnchorsRemoveAll));
        QVERIFY(!doc_->table.GetAnchor(2, kF1));
        // A cleared anchor shows its plain colour (white) until the rows are recoloured.
        QCOMPARE(grid().model()->data(At(kF1, 2), Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
    }

    void undoAndRedoRebuildTheGrid() {
        TypeIntoCell(&grid(), kF1, 4, "700");
        // Waits for the typed value to reach the table before the next cell is edited, so that the
        // two entries become two separate undo steps.
        QTRY_COMPARE(doc_->table.GetCellValue(4, kF1), 700.0);
        TypeIntoCell(&grid(), kF1, 5, "800");
        QTRY_COMPARE(doc_->table.GetCellValue(5, kF1), 800.0);
        QCOMPARE(doc_->undoPosition, 2);
        QVERIFY(*view_->IsCommandEnabled(cmd::kEditUndo));
        QVERIFY(!*view_->IsCommandEnabled(cmd::kEditRedo));
        QVERIFY(view_->HandleCommand(cmd::kEditUndo));
        QCOMPARE(grid().model()->data(At(kF1, 5)).toString(), QString("500"));
        // One undo takes back only the latest entry: column 5 returns to 500 while column 4 keeps
        // its 700.
        QCOMPARE(grid().model()->data(At(kF1, 4)).toString(), QString("700"));
        QVERIFY(*view_->IsCommandEnabled(cmd::kEditRedo));
        QVERIFY(view_->HandleCommand(cmd::kEditRedo));
        QCOMPARE(grid().model()->data(At(kF1, 5)).toString(), QString("800"));
        QVERIFY(view_->HandleCommand(cmd::kEditUndo));
        QVERIFY(view_->HandleCommand(cmd::kEditUndo));
        QCOMPARE(grid().model()->data(At(kF1, 4)).toString(), QString("500"));
        // Two undos from position 2 lead back to the first snapshot, where there is nothing left
        // to undo.
        QVERIFY(!*view_->IsCommandEnabled(cmd::kEditUndo));
        // Undo brings back hidden rows and anchors with the snapshot.
        QCOMPARE(grid().isRowHidden(kF8), true);
    }

    void aLoadedConfigurationRebuildsTheTable() {
        QSignalSpy shape(view_.get(), &CLarkspurView::tableShapeChanged);
        int refreshed = 0;
        doc_->refreshGraphicalEntry = [&refreshed] { ++refreshed; };
        // A value other than the default, so that the 500 found afterwards shows that the rebuild
        // fills the table anew and keeps no old cells.
        doc_->table.SetCellValue(3, kF1, 900);
        // The column count and the length are set together, as they must agree: 30 columns of 10
        // ms are 300 ms.
        doc_->currentChannel.columnCount = 30;
        doc_->currentChannel.fileLengthMs = 300;
        doc_->currentChannel.parameters[kF6].shown = true;
        // The application calls it by name on every table view of the document.
        QVERIFY(QMetaObject::invokeMethod(view_.get(), "RebuildTable"));
        QCOMPARE(grid().model()->columnCount(), 30);
        QCOMPARE(doc_->table.GetCellValue(3, kF1), 500.0);
        QVERIFY(!grid().isRowHidden(kF6));
        // The rebuild adds one snapshot of its own. The cell written directly above added none.
        QCOMPARE(doc_->undoPosition, 1);
        QCOMPARE(refreshed, 1);
        QCOMPARE(shape.count(), 1);
    }

    void copyAndPasteGoThroughTheSystemClipboard() {
        doc_->table.SetCellValue(1, kF1, 1234);
        SelectBlock(kF1, 1, kF1, 2);
        QVERIFY(view_->HandleCommand(cmd::kEditCopy));
        // Cells are separated by tabs and each row ends with a newline. The numbers are written as
        // the locale shows them, with a separator for thousands.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("1,234\t500\n"));
        QVERIFY(*view_->IsCommandEnabled(cmd::kEditPaste));
        // Replaces the copied text from outside the view, so Paste has to read the system
        // clipboard and not a copy of its own.
        QGuiApplication::clipboard()->setText("300\t310\n");
        // One cell is enough as the target: it marks where the pasted block starts, and the second
        // value goes into column 8, outside the selection.
        SelectBlock(kF1, 7, kF1, 7);
        QVERIFY(view_->HandleCommand(cmd::kEditPaste));
        QCOMPARE(doc_->table.GetCellValue(7, kF1), 300.0);
        QCOMPARE(doc_->table.GetCellValue(8, kF1), 310.0);
        QCOMPARE(grid().model()->data(At(kF1, 8)).toString(), QString("310"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The include after it is required
// because the Q_OBJECT class is declared in a source file, so moc's output must be compiled here.
QTEST_MAIN(ViewCommandsTest)
#include "view_commands_test.moc"
