// The parameter grid over a document: layout, displayed text, typed edits, heading selections
// and the resulting selection state, the anchor context menu, the keys and the tint.

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QTest>

#include "document/larkspur_doc.h"
#include "editing/selection.h"
#include "editing/undo.h"
#include "grid_test_support.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/editor/parameter_table_model.h"
#include "gui/editor/ug_excel_look.h"

using namespace larkspur;
using namespace larkspur::gui;
using namespace larkspur::gui::testing;

// Drives a real view on screen with mouse and key events and compares the result in three places:
// the document's table, the model's display data and the view's selection state. A new document
// and view are built for each test and each data row, so expected undo positions count from 0.
class ParameterGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CLarkspurDoc> doc_;
    // Built on the document and declared after it, so it is also destroyed first if the members
    // are released without cleanup().
    std::unique_ptr<CLarkspurView> view_;

    MyCug& grid() { return view_->grid(); }
    // Takes the row first, as Qt's models do. The document's table takes the column first, so
    // At(kF1, 4) and GetCellValue(4, kF1) mean the same cell; swapping the two compiles without
    // complaint.
    QModelIndex At(int row, int column) { return grid().model()->index(row, column); }
    // Gives the middle of a heading section in the header's own coordinates, for either
    // orientation. With unscrolled columns of 60 pixels, section 3 begins at 180 and the point
    // lies at x = 210.
    QPoint HeadingPoint(QHeaderView* header, int section) {
        const int pos = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        return header->orientation() == Qt::Horizontal ? QPoint(pos, header->height() / 2)
                                                       : QPoint(header->width() / 2, pos);
    }
    // Useful for shown cells inside the viewport. Twenty columns of 60 pixels are 1200 wide and
    // the window is 1000, so the last columns lie outside until the grid scrolls.
    QPoint CellPoint(int row, int column) { return grid().visualRect(At(row, column)).center(); }

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        doc_ = std::make_unique<CLarkspurDoc>();
        view_ = std::make_unique<CLarkspurView>(*doc_);
        view_->resize(1000, 700);
        view_->show();
        // Clicks need cell positions from a window that is really on screen, and key events need
        // the focus. Showing, waiting, activating and focusing therefore happen in this order.
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->activateWindow();
        grid().setFocus();
    }

    void cleanup() {
        // The view goes first because it was built on the document.
        view_.reset();
        doc_.reset();
    }

    void firstDisplayBuildsTheDefaultTable() {
        QCOMPARE(grid().model()->rowCount(), kParameterCount);
        QCOMPARE(grid().model()->columnCount(), 20);
        // Building and showing the first table must not count as a step the user can undo.
        QCOMPARE(doc_->undoPosition, 0);
        // The 27 hidden parameters of the factory table keep their rows at height 0.
        const int hiddenRows[] = {kF8,  kF7,  kF6,  kB8,  kB7,  kB6,  kA8f,  kA7f,  kA6f,
                                  kB8f, kB7f, kB6f, kOq,  kAnv, kAtu, kSkew, kGain, kSs,
                                  kSq,  kFl,  kDi,  kFtp, kBtp, kFtz, kBtz,  kDf1,  kDb1};
        for (int row : hiddenRows) {
            QVERIFY2(grid().isRowHidden(row), qPrintable(QString::number(row)));
            // A hidden row still carries data: its cells hold the parameter's default value.
            // Column 3 is taken as a sample.
            QCOMPARE(doc_->table.GetCellValue(3, row),
                     double(doc_->currentChannel.parameters[row].defaultValue));
        }
        int shown = 0;
        for (int row = 0; row < kParameterCount; ++row)
            if (!grid().isRowHidden(row)) {
                ++shown;
                QCOMPARE(grid().rowHeight(row), 20);
            }
        // The list above proves that 27 rows are hidden; this count proves that no further row is.
        QCOMPARE(shown, 31);
        QCOMPARE(grid().columnWidth(5), 60);
        QCOMPARE(grid().verticalHeader()->width(), 60);
        const QAbstractItemModel* model = grid().model();
        // A heading gives the time at the end of its column: the first of 10 ms is 10 and the
        // twentieth is 200.
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("10"));
        QCOMPARE(model->headerData(19, Qt::Horizontal).toString(), QString("200"));
        QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString("f0"));
        QCOMPARE(model->headerData(47, Qt::Vertical).toString(), QString("gain"));
        QCOMPARE(model->headerData(kDb1, Qt::Vertical).toString(), QString("db1"));
        // Group colours: f0 stays white, av takes "Color set1".
        QCOMPARE(model->data(At(kF0, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        QCOMPARE(model->data(At(kAv, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 38));
        QCOMPARE(model->data(At(kF1, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    void displayedTextIsRoundedAndGroupedInTheLocale() {
        doc_->table.SetCellValue(0, kF1, 1234.5);
        QCOMPARE(grid().model()->data(At(kF1, 0)).toString(), QString("1,235"));
        // Rounding belongs to the display. The table keeps 1234.5 while the cell shows 1,235.
        QCOMPARE(doc_->table.GetCellValue(0, kF1), 1234.5);
        doc_->table.SetCellValue(1, kF1, 133.33);
        QCOMPARE(grid().model()->data(At(kF1, 1)).toString(), QString("133"));
        // Changing the model's locale is enough to regroup the text; the value in the table is not
        // touched.
        grid().TableModel()->SetLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(grid().model()->data(At(kF1, 0)).toString(), QString("1.235"));
    }

    void typedValuesAreReadAndForcedIntoTheLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // F1 runs from 200 to 1300, so 5000 is brought down to 1300. The next row, which holds no
        // number, ends at the lower limit of 200.
        QTest::newRow("above the upper limit") << "5000" << 1300.0;
        QTest::newRow("letters only") << "abc" << 200.0;
        QTest::newRow("grouped") << "1,100" << 1100.0;
        // The fraction is kept in the table even though the cell shows whole numbers.
        QTest::newRow("decimals") << "612.5" << 612.5;
        QTest::newRow("leading number") << "450hz" << 450.0;
    }

    void typedValuesAreReadAndForcedIntoTheLimits() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        TypeIntoCell(&grid(), kF1, 4, typed);
        // Ending an edit may need the event loop before the value arrives, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(doc_->table.GetCellValue(4, kF1), stored);
        QCOMPARE(doc_->currentChannel.tableChanged, true);
        QVERIFY(doc_->modified);
        QCOMPARE(doc_->undoPosition, 1);
        // A new document does not set anchors by itself, so a typed value changes the cell without
        // making it one.
        QCOMPARE(doc_->table.GetAnchor(4, kF1), false);
    }

    void typedTextIsReadWithTheLocaleSeparators() {
        grid().TableModel()->SetLocale(QLocale(QLocale::German, QLocale::Germany));
        // Here the dot groups thousands. Read as a decimal point, the text would be 1.1 and the
        // limits would raise it to 200, so 1100 proves which reading was used.
        TypeIntoCell(&grid(), kF1, 2, "1.100");
        QTRY_COMPARE(doc_->table.GetCellValue(2, kF1), 1100.0);
        TypeIntoCell(&grid(), kF1, 3, "612,5");
        QTRY_COMPARE(doc_->table.GetCellValue(3, kF1), 612.5);
        QCOMPARE(grid().model()->data(At(kF1, 2)).toString(), QString("1.100"));
    }

    void doubleClickOpensTheEditorWithTheCellText() {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, CellPoint(kF2, 3));
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, CellPoint(kF2, 3));
        auto* editor = grid().findChild<QLineEdit*>();
        QVERIFY(editor);
        // The editor opens with the text as displayed, grouping included, and not with the raw
        // stored number.
        QCOMPARE(editor->text(), grid().model()->data(At(kF2, 3)).toString());
        editor->selectAll();
        QTest::keyClicks(editor, "1700");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(doc_->table.GetCellValue(3, kF2), 1700.0);
    }

    void tabEndsTheEditAndMovesWithoutANewEdit() {
        // Column 19 is the last one, so Tab has to wrap. It stays in the same row and, as checked
        // below, opens no editor in the cell it reaches.
        TypeIntoCell(&grid(), kF1, 19, "300", Qt::Key_Tab);
        QTRY_COMPARE(doc_->table.GetCellValue(19, kF1), 300.0);
        QTRY_COMPARE(grid().currentIndex(), At(kF1, 0));  // wrapped to column 0
        QVERIFY(!grid().IsEditing());
    }

    void anArrowKeyEndsTheEditAndMovesToTheNeighbour() {
        // While an editor is open the arrow key ends the edit and moves the current cell. The rows
        // kB8, kB7 and kB6 are hidden and are passed over.
        TypeIntoCell(&grid(), kF1, 4, "700", Qt::Key_Down);
        QTRY_COMPARE(doc_->table.GetCellValue(4, kF1), 700.0);
        QTRY_COMPARE(grid().currentIndex(), At(kB5, 4));  // the next shown row
        QVERIFY(!grid().IsEditing());
        QCOMPARE(grid().selectionModel()->selectedIndexes(), QModelIndexList{At(kB5, 4)});
    }

    void automaticAnchorAndInterpolationFollowATypedEdit() {
        doc_->currentChannel.autoAnchor = true;
        doc_->currentChannel.autoInterpolate = true;
        TypeIntoCell(&grid(), kF1, 2, "400");
        QTRY_COMPARE(doc_->table.GetAnchor(2, kF1), true);
        // With anchors of 400 at column 2 and 600 at column 6 the value rises by 200 over 4
        // columns, or 50 a column: 450 at column 3 and 550 at column 5.
        TypeIntoCell(&grid(), kF1, 6, "600");
        QTRY_COMPARE(doc_->table.GetCellValue(6, kF1), 600.0);
        QCOMPARE(doc_->table.GetCellValue(5, kF1), 550.0);
        QCOMPARE(doc_->table.GetCellValue(3, kF1), 450.0);
        QCOMPARE(grid().model()->data(At(kF1, 6), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        // Two typed edits make two undo steps; the cells filled in between add none of their own.
        QCOMPARE(doc_->undoPosition, 2);
    }

    void columnHeadingClickSelectsTheColumn() {
        QHeaderView* top = grid().horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, HeadingPoint(top, 3));
        // A reference to the view's own state, so the checks after the later clicks read the new
        // values without fetching it again.
        const SelectionState& s = view_->Selection();
        QVERIFY(s.columnSelected);
        QVERIFY(!s.rowSelected && !s.blockSelected);
        QCOMPARE(s.selectedColumn, 3);
        // A whole column is not a block, so the block's fields stay at -1.
        QCOMPARE(s.topRow, -1);
        QCOMPARE(view_->SelectedWholeColumn(), 3);
        QVERIFY(grid().ColumnHoldsSelection(3));
        QVERIFY(!grid().ColumnHoldsSelection(4));

        // Shift extends to the heading under the pointer; the state names that column.
        QTest::mouseClick(top->viewport(), Qt::LeftButton, Qt::ShiftModifier, HeadingPoint(top, 6));
        QVERIFY(s.columnSelected);
        QCOMPARE(s.selectedColumn, 6);
        for (int c = 3; c <= 6; ++c) QVERIFY(grid().selectionModel()->isSelected(At(kF1, c)));
        QVERIFY(!grid().selectionModel()->isSelected(At(kF1, 7)));

        // Ctrl adds a further block and keeps the first.
        QTest::mouseClick(top->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          HeadingPoint(top, 10));
        QCOMPARE(s.selectedColumn, 10);
        QVERIFY(grid().selectionModel()->isSelected(At(kAv, 4)));
        QVERIFY(grid().selectionModel()->isSelected(At(kAv, 10)));
        // Column 8 lies between the two selected blocks, which shows that Ctrl added a separate
        // column and did not extend the range.
        QVERIFY(!grid().selectionModel()->isSelected(At(kAv, 8)));
    }

    void draggingAcrossHeadingsEndsAtTheReleasedHeading() {
        QHeaderView* top = grid().horizontalHeader();
        QTest::mousePress(top->viewport(), Qt::LeftButton, {}, HeadingPoint(top, 2));
        // The drag goes through an intermediate heading, as a hand would move it, before it
        // reaches the one where the button is released.
        QTest::mouseMove(top->viewport(), HeadingPoint(top, 4));
        QTest::mouseMove(top->viewport(), HeadingPoint(top, 5));
        QTest::mouseRelease(top->viewport(), Qt::LeftButton, {}, HeadingPoint(top, 5));
        const SelectionState& s = view_->Selection();
        QVERIFY(s.columnSelected);
        // The state names the heading of the release, 5, and not the one where the drag began, 2,
        // although the selection covers both.
        QCOMPARE(s.selectedColumn, 5);
        QVERIFY(grid().selectionModel()->isSelected(At(kF0, 2)));
        QVERIFY(grid().selectionModel()->isSelected(At(kF0, 5)));
    }

    void rowHeadingClickSelectsTheRow() {
        QHeaderView* side = grid().verticalHeader();
        QTest::mouseClick(side->viewport(), Qt::LeftButton, {}, HeadingPoint(side, kF1));
        const SelectionState& s = view_->Selection();
        QVERIFY(s.rowSelected);
        QVERIFY(!s.columnSelected && !s.blockSelected);
        QCOMPARE(s.selectedRow, kF1);
        QVERIFY(grid().selectionModel()->isSelected(At(kF1, 19)));
        QVERIFY(grid().RowHoldsSelection(kF1));
        QVERIFY(!grid().RowHoldsSelection(kF2));
        // A selected row crosses the columns but fills none of them, so no whole column is
        // reported.
        QCOMPARE(view_->SelectedWholeColumn(), -1);
    }

    void cellSelectionsMakeABlockAndClearing() {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, CellPoint(kAv, 2));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(kF1, 7));
        const SelectionState& s = view_->Selection();
        QVERIFY(s.blockSelected);
        QVERIFY(!s.rowSelected && !s.columnSelected);
        QCOMPARE(s.topRow, kAv);
        QCOMPARE(s.bottomRow, kF1);
        // Rows run from top to bottom but columns run the other way: the block from column 2 to
        // column 7 has firstColumn 7 and lastColumn 2. Code that walks the columns upward has to
        // start at lastColumn.
        QCOMPARE(s.firstColumn, 7);  // the higher column comes first
        QCOMPARE(s.lastColumn, 2);
        grid().clearSelection();
        QVERIFY(!s.AnyKind());
        QCOMPARE(s.firstColumn, -1);
    }

    void contextMenuAddsAndRemovesAnchors() {
        const int undoBefore = doc_->undoPosition;
        QStringList entries;
        // The menu is open while sendEvent runs, so the choice has to be registered beforehand.
        OnNextMenu("Add Anchor", &entries);
        QContextMenuEvent add(QContextMenuEvent::Mouse, CellPoint(kF1, 5),
                              grid().viewport()->mapToGlobal(CellPoint(kF1, 5)));
        QApplication::sendEvent(grid().viewport(), &add);
        QCOMPARE(entries, QStringList({"Add Anchor", "Remove Anchor"}));
        QVERIFY(doc_->table.GetAnchor(5, kF1));
        QCOMPARE(grid().model()->data(At(kF1, 5), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        OnNextMenu("Remove Anchor");
        QContextMenuEvent remove(QContextMenuEvent::Mouse, CellPoint(kF1, 5),
                                 grid().viewport()->mapToGlobal(CellPoint(kF1, 5)));
        QApplication::sendEvent(grid().viewport(), &remove);
        QVERIFY(!doc_->table.GetAnchor(5, kF1));
        // The plain colour of the factory table is white until the rows are recoloured.
        QCOMPARE(grid().model()->data(At(kF1, 5), Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
        // Unlike a typed value, adding or removing an anchor here makes no undo step and does not
        // mark the document modified.
        QCOMPARE(doc_->undoPosition, undoBefore);
        QVERIFY(!doc_->modified);
    }

    void keysMoveTheCurrentCell() {
        struct Case {
            int row, column;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int wantRow, wantColumn;
        };
        const int last = 19;
        // Tab and Backtab wrap within the row, and Ctrl with an arrow goes to the last shown cell
        // in that direction. The End and Home cases start in the column they finish in, so they
        // settle the row alone.
        const Case cases[] = {
            {kF1, last, Qt::Key_Tab, {}, kF1, 0},
            {kF1, 0, Qt::Key_Backtab, Qt::ShiftModifier, kF1, last},
            {kF1, 4, Qt::Key_Tab, {}, kF1, 5},
            {kF1, last, Qt::Key_End, {}, kApv, last},  // the last shown row
            {kF1, 0, Qt::Key_Home, {}, kF0, 0},
            {kF1, 7, Qt::Key_Left, Qt::ControlModifier, kF1, 0},
            {kF1, 7, Qt::Key_Right, Qt::ControlModifier, kF1, last},
            {kF1, 7, Qt::Key_Up, Qt::ControlModifier, kF0, 7},
            {kF1, 7, Qt::Key_Down, Qt::ControlModifier, kApv, 7},
        };
        for (const Case& c : cases) {
            // Puts the current cell at the start of the case, so the cases do not depend on where
            // the previous one ended.
            grid().MoveCurrentTo(c.row, c.column);
            QTest::keyClick(&grid(), c.key, c.modifiers);
            QCOMPARE(grid().currentIndex(), At(c.wantRow, c.wantColumn));
            // The selection starts afresh at the new cell.
            QCOMPARE(grid().selectionModel()->selectedIndexes().size(), 1);
        }
    }

    void deleteEmptiesTheCellWithoutASnapshot() {
        doc_->currentChannel.tableChanged = false;  // as after a synthesis run
        // The cell is made an anchor first, so that the removal of both the mark and its colour
        // can be seen.
        doc_->table.SetAnchor(3, kAv, true, doc_->anchorColour);
        grid().MoveCurrentTo(kAv, 3);
        QTest::keyClick(&grid(), Qt::Key_Delete);
        QCOMPARE(doc_->table.GetCellValue(3, kAv), 0.0);
        QVERIFY(!doc_->table.GetAnchor(3, kAv));
        // The stored value is 0, but the cell shows empty text and not a 0.
        QCOMPARE(grid().model()->data(At(kAv, 3)).toString(), QString());
        // The emptied cell turns white and does not go back to the yellow of its row.
        QCOMPARE(grid().model()->data(At(kAv, 3), Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
        QCOMPARE(doc_->undoPosition, 0);
        // Delete leaves the changed flag as it was, whereas a typed value sets it.
        QCOMPARE(doc_->currentChannel.tableChanged, false);
        QVERIFY(!grid().IsEditing());
    }

    void blendOrdersTheColoursAsWholeValues() {
        // Red goes from 162 toward 255: 0.6 of 93 is 55.8, cut to 55, which gives 217. Exchanging
        // the two colours gives the same result, because their size and not their order decides
        // the direction.
        QCOMPARE(Blend(QColor(255, 255, 255), QColor(162, 192, 248), 0.6), QColor(217, 229, 252));
        QCOMPARE(Blend(QColor(162, 192, 248), QColor(255, 255, 255), 0.6), QColor(217, 229, 252));
        // Blue is the high byte: (0,0,255) is the larger value, and each channel moves from the
        // smaller colour's toward the larger's, cut toward zero.
        QCOMPARE(Blend(QColor(0, 0, 255), QColor(255, 0, 0), 0.5), QColor(128, 0, 127));
    }

    void gridTextIsArialAtRegularWeight() {
        // Arial has no lighter face: its text is drawn regular. The metric-compatible family
        // stands in for it where Arial itself is not installed.
        for (const QFont& font : {CellFont(), HeadingFont()}) {
            QCOMPARE(font.family(), QString("Arial"));
            // A QFont tells what was asked for; QFontInfo tells which installed font is really
            // used, and the weight has to be right there.
            const QFontInfo resolved(font);
            QCOMPARE(resolved.weight(), int(QFont::Normal));
            QVERIFY2(resolved.family() == "Arial" || resolved.family() == "Liberation Sans",
                     qPrintable(resolved.family()));
        }
        QCOMPARE(CellFont().pixelSize(), 11);
        QCOMPARE(HeadingFont().pixelSize(), 13);
        // The digits come out dark: black text on the white f0 row has pixels near black.
        const QImage image = grid().viewport()->grab().toImage();
        const QRect cell = grid().visualRect(At(kF0, 3));
        int darkest = 255;
        // The scan stays a few pixels inside the cell so that dark border lines cannot pass for
        // text.
        for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y) {
            for (int x = cell.left() + 2; x < cell.right() - 3; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
        QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
    }

    void selectedRowsAndColumnsArePaintedTinted() {
        grid().MoveCurrentTo(kAv, 2);
        // Gives the event loop time to deal with the new current cell before the picture is taken.
        QTest::qWait(20);
        const QImage image = grid().viewport()->grab().toImage();
        const QColor yellow(255, 255, 38);
        const QColor tinted = Blend(yellow, kHighlight, 0.6);
        // Same row, another column: tinted; another row and column: plain.
        const QRect sameRow = grid().visualRect(At(kAv, 6));
        // The ah row has the same yellow as av, so a difference between the two samples can come
        // from the tint alone.
        const QRect other = grid().visualRect(At(kAh, 6));
        // The sample lies near the top left corner of the cell, clear of the centred digits.
        QCOMPARE(image.pixelColor(sameRow.left() + 5, sameRow.top() + 3), tinted);
        QCOMPARE(image.pixelColor(other.left() + 5, other.top() + 3), yellow);
        const QRect sameColumn = grid().visualRect(At(kAh, 2));
        QCOMPARE(image.pixelColor(sameColumn.left() + 5, sameColumn.top() + 3), tinted);
    }
};

QTEST_MAIN(ParameterGridTest)
#include "parameter_grid_test.moc"
