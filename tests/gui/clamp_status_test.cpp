// Values forced into their limits, or read from a file outside them, are told in the status
// bar of the main window as a user meets them: opening the file, typing into a cell, a command
// that forces the whole table into its limits. Each parameter is told once.

#include <QApplication>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"
#include "editing/table_build.h"
#include "grid_test_support.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/dialog_add_subtract.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui_test_support.h"
#include "program_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::testing::OnNextModal;
using larkspur::gui::testing::TypeIntoCell;

namespace {

constexpr const char* kWiden = "Options > Parameters... > Parameters Default Settings";

// The vowel example with every f2 at 3200, above f2's factory maximum of 3000.
QString WriteChildVowel(const QString& path) {
    CLarkspurDoc doc;
    doc.fileText = ReadWholeFile(std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf");
    if (!InitialDisplay(doc).IsDone()) return {};
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, kF2, 3200);
    SaveParameterFile(doc, path.toStdString(), true);
    return path;
}

}  // namespace

class ClampStatusTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }
    QString Message() { return Main()->statusBar()->currentMessage(); }
    CLarkspurView* Table() {
        return qobject_cast<CLarkspurView*>(Main()->ActiveDocumentFrame()->View());
    }
    CLarkspurDoc& Doc() { return Main()->ActiveDocumentFrame()->Session().Doc(); }

  private slots:
    void init() {
        const QString child = WriteChildVowel(dir_.filePath("child_i.kpf"));
        QVERIFY(!child.isEmpty());
        QVERIFY(StartProgram({child}));
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        QApplication::setActiveWindow(Main());
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        QVERIFY(Table() != nullptr);
    }
    void cleanup() { StopProgram(); }

    void openingAFileWithValuesOutsideTheLimitsSaysSoAndKeepsThem() {
        QVERIFY2(Message().startsWith("f2: 3200 in the file is above its maximum 3000 (kept as "
                                      "read"),
                 qPrintable(Message()));
        QVERIFY2(Message().contains(kWiden), qPrintable(Message()));
        QCOMPARE(Doc().table.GetCellValue(0, kF2), 3200.0);
    }

    // The notice is longer than a narrow window's status bar: it is cut off there, and the
    // bar's tool tip holds the whole of it, shown on hovering over the bar; it goes with the
    // notice.
    void aNoticeLongerThanTheBarCanBeReadWhole() {
        Main()->resize(500, 400);
        QTRY_COMPARE(Main()->width(), 500);
        QStatusBar* bar = Main()->statusBar();
        QVERIFY(bar->fontMetrics().horizontalAdvance(Message()) > bar->width());
        QCOMPARE(bar->toolTip(), Message());
        QHelpEvent hover(QEvent::ToolTip, bar->rect().center(),
                         bar->mapToGlobal(bar->rect().center()));
        QApplication::sendEvent(bar, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Message());
        QToolTip::hideText();
        bar->clearMessage();
        QCOMPARE(bar->toolTip(), QString());
    }

    void aTypedValueOutsideTheLimitsIsToldOncePerParameter() {
        Main()->statusBar()->clearMessage();
        TypeIntoCell(&Table()->grid(), kF1, 2, "5000");
        QTRY_COMPARE(Doc().table.GetCellValue(2, kF1), 1300.0);
        QVERIFY2(Message().startsWith("f1: 5000 is above its maximum 1300 and was set to 1300"),
                 qPrintable(Message()));
        QVERIFY2(Message().contains(kWiden), qPrintable(Message()));

        Main()->statusBar()->clearMessage();
        TypeIntoCell(&Table()->grid(), kF1, 3, "6000");
        QTRY_COMPARE(Doc().table.GetCellValue(3, kF1), 1300.0);
        QCOMPARE(Message(), QString());  // f1 was told already

        TypeIntoCell(&Table()->grid(), kB1, 3, "1");
        QTRY_COMPARE(Doc().table.GetCellValue(3, kB1), 40.0);
        QVERIFY2(Message().startsWith("b1: 1 is below its minimum 40 and was set to 40"),
                 qPrintable(Message()));
    }

    void aCommandThatForcesTheTableIntoItsLimitsSaysWhatItMoved() {
        Main()->statusBar()->clearMessage();
        MyCug& grid = Table()->grid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(kF1, 1)).center());
        // Add/Subtract of 0 to one f1 cell: only the forcing of every cell changes anything.
        OnNextModal([](QWidget* w) {
            auto* dialog = qobject_cast<CDialogAddSubtract*>(w);
            if (!dialog) return;
            dialog->AmountField()->setText("0");
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(Table()->HandleCommand(cmd::kAddSubtract));
        QCOMPARE(Doc().table.GetCellValue(0, kF2), 3000.0);
        QVERIFY2(Message().startsWith("f2: 3200 is above its maximum 3000 and was set to 3000"),
                 qPrintable(Message()));
    }
};

LARKSPUR_GUI_TEST_MAIN(ClampStatusTest)
#include "clamp_status_test.moc"
