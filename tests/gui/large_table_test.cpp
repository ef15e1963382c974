// A 6000-column table in the grid: scrolling to the end, selecting a whole row, Interpolate All
// and Undo work, and the model reports changes as whole ranges (no reset, no per-cell signals,
// a row selection held as one range). The time each step takes is measured by
// bench/bench_gui_large_table.cpp.

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "document/larkspur_doc.h"
#include "editing/selection.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"

using namespace larkspur;
using namespace larkspur::gui;

class LargeTableTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sixThousandColumnsStayWorkable() {
        CLarkspurDoc doc;
        doc.currentChannel.fileLengthMs = 60000;
        doc.currentChannel.columnCount = 6000;
        CLarkspurView view(doc);
        view.resize(1200, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        MyCug& grid = view.grid();
        QAbstractItemModel* model = grid.model();
        QCOMPARE(model->columnCount(), 6000);

        // Scrolling to the end shows the last column.
        view.ScrollToColumn(5999);
        QTest::qWait(10);
        QCOMPARE(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->maximum());
        QCOMPARE(model->headerData(5999, Qt::Horizontal).toString(), QString("60000"));
        QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(model->index(kF1, 5999))));

        // A whole row selected from its heading is one selection range.
        QHeaderView* side = grid.verticalHeader();
        QTest::mouseClick(side->viewport(), Qt::LeftButton, {},
                          QPoint(side->width() / 2, side->sectionViewportPosition(kF1) + 10));
        QVERIFY(view.Selection().rowSelected);
        QCOMPARE(view.Selection().selectedRow, kF1);
        QCOMPARE(grid.selectionModel()->selection().size(), 1);
        QVERIFY(grid.selectionModel()->isSelected(model->index(kF1, 0)));
        QVERIFY(grid.selectionModel()->isSelected(model->index(kF1, 5999)));
        QVERIFY(grid.ColumnHoldsSelection(3000));

        // Interpolate All over the whole width: one range of dataChanged, no reset.
        doc.table.SetCellValue(0, kF1, 300);
        doc.table.SetCellValue(5999, kF1, 900);
        doc.table.SetAnchor(0, kF1, true, doc.anchorColour);
        doc.table.SetAnchor(5999, kF1, true, doc.anchorColour);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QVERIFY(view.HandleCommand(cmd::kInterpolateAll));
        QCOMPARE(reset.count(), 0);
        QVERIFY(changed.count() >= 1 && changed.count() <= 2);
        QCOMPARE(doc.table.GetCellValue(2999, kF1), 300 + 2999 * (600.0 / 5999));
        QCOMPARE(model->data(model->index(kF1, 5998)).toString(), QString("900"));
        grid.viewport()->repaint();

        // Undo rebuilds the table from the snapshot before the interpolation.
        QVERIFY(view.HandleCommand(cmd::kEditUndo));
        QCOMPARE(model->columnCount(), 6000);
        QCOMPARE(doc.table.GetCellValue(2999, kF1), 500.0);
        QCOMPARE(model->data(model->index(kF1, 2999)).toString(), QString("500"));
        grid.viewport()->repaint();
    }
};

QTEST_MAIN(LargeTableTest)
#include "large_table_test.moc"
