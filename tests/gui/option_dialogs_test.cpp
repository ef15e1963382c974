// The File Option, Parameters Selection and Parameter Settings dialogs run from the view:
// their OK and Cancel paths, the colour buttons, the default buttons, and the limits grid with
// its context menu.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "document/larkspur_doc.h"
#include "grid_test_support.h"
#include "gui/base/command_ids.h"
#include "gui/editor/dialog_parameter_settings.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/editor/option_file.h"
#include "gui/editor/option_parameters.h"
#include "gui/editor/parameters_grid.h"
#include "table_view_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using namespace larkspur::gui::testing;

namespace {

// Finds the button by object name anywhere below the dialog. A name that matches nothing is
// ignored, so the dialog then stays open until something else closes it.
void Click(QWidget* dialog, const char* name) {
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name))) button->click();
}

// Does for a standard button box what Click does by object name. The box hands back null for a
// button it does not hold, hence the second test before the click.
void ClickBox(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box && box->button(which)) box->button(which)->click();
}

// Answers the next colour picker with the colour.
void PickNextColour(const QColor& colour) {
    // The click that opens the picker does not return until the picker closes, so this handler has
    // to be registered before that click. The colour is captured by value because the handler runs
    // after PickNextColour has returned.
    OnNextModal([colour](QWidget* w) {
        if (auto* picker = qobject_cast<QColorDialog*>(w)) {
            picker->setCurrentColor(colour);
            picker->accept();
        }
    });
}

}  // namespace

// The tests share one pattern. A handler registered with OnNextModal plays the user, then
// HandleCommand opens the dialog and returns once the handler has closed it, and the checks follow
// on the document, the grid and the values the handler noted. The handlers can therefore capture
// the test's locals by reference. The document, the view and the recorded messages come from the
// fixture.
class OptionDialogsTest : public QObject, protected test::TableViewFixture {
    Q_OBJECT

  private slots:
    // The expected texts contain grouped numbers such as 1,300 and 1,000,000, so the default
    // locale is fixed here before a dialog or a table is built. With the machine's own locale
    // those comparisons could fail.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Runs before each test and before each data row, so undo positions and column counts start
    // from the same fresh table. If the table does not show, Qt Test skips the test function.
    void init() { QVERIFY(ShowFreshTable(QSize(900, 600))); }
    void cleanup() { DropTable(); }

    void fileOptionsOkRegridsTheTable_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("lastHeading");
        // 155 ms at 10 ms a column gives 15 whole columns; the last heading is 150 and the
        // remaining 5 ms are dropped.
        QTest::newRow("length rounded down") << "155"
                                             << "10" << 15 << "150";
        // 400 ms at 20 ms gives 20 columns, the same number the fresh table has at 200 ms and 10
        // ms. The last heading, 400 instead of 200, is what proves that the table was regridded.
        QTest::newRow("interval then length") << "400"
                                              << "20" << 20 << "400";
    }

    void fileOptionsOkRegridsTheTable() {
        QFETCH(QString, length);
        QFETCH(QString, interval);
        QFETCH(int, columns);
        QFETCH(QString, lastHeading);
        // Attached before the command runs, so that a tableShapeChanged sent while OK is being
        // applied is counted.
        QSignalSpy shape(view_.get(), &CLarkspurView::tableShapeChanged);
        QString shownLength, shownInterval;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            // The fields are read before they are overwritten, which checks that the dialog opens
            // with the channel's present values, 200 and 10.
            shownLength = dialog->LengthField()->text();
            shownInterval = dialog->IntervalField()->text();
            dialog->LengthField()->setText(length);
            dialog->IntervalField()->setText(interval);
            // button(0) looks a button up by its id in the group, not by its position. Id 0 stands
            // for the automatic choice in both groups, as the two flags checked after the command
            // show.
            dialog->InterpolationGroup()->button(0)->setChecked(true);
            dialog->AnchorGroup()->button(0)->setChecked(true);
            ClickBox(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QCOMPARE(shownLength, QString("200"));
        QCOMPARE(shownInterval, QString("10"));
        QCOMPARE(view_->grid().model()->columnCount(), columns);
        QCOMPARE(view_->grid().model()->headerData(columns - 1, Qt::Horizontal).toString(),
                 lastHeading);
        QCOMPARE(doc_->currentChannel.autoInterpolate, true);
        QCOMPARE(doc_->currentChannel.autoAnchor, true);
        // One OK makes one undo step and one shape signal, even in the second row, where the
        // length and the interval both change.
        QCOMPARE(doc_->undoPosition, 1);
        QCOMPARE(shape.count(), 1);
    }

    // A length of 500 at 10 ms would give 50 columns, so the 20 columns found afterwards show that
    // the typed text was dropped. No undo step is left behind either.
    void fileOptionsCancelKeepsEverything() {
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            dialog->LengthField()->setText("500");
            ClickBox(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QCOMPARE(view_->grid().model()->columnCount(), 20);
        QCOMPARE(doc_->undoPosition, 0);
    }

    // Each row has one bad entry beside a good one, so the message can be traced to a single
    // field. In the last row 999999999 ms at 10 ms would need 99,999,999 columns, far above the
    // limit of 1,000,000.
    void fileOptionsRefuseAnEntryTheTableCannotTake_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("message");
        QTest::newRow("interval of zero")
            << "300"
            << "0"
            << "The time interval must be a whole number of at least 1 ms.";
        QTest::newRow("negative interval")
            << "300"
            << "-10"
            << "The time interval must be a whole number of at least 1 ms.";
        QTest::newRow("negative length") << "-300"
                                         << "20"
                                         << "The file length must not be negative.";
        QTest::newRow("longer than any table")
            << "999999999"
            << "10"
            << "A table holds at most 1,000,000 columns; this length needs more.";
    }

    // The dialog refuses the entry itself and stays open with the user's other entries, so
    // they are corrected there instead of typed again.
    void fileOptionsRefuseAnEntryTheTableCannotTake() {
        QFETCH(QString, length);
        QFETCH(QString, interval);
        QFETCH(QString, message);
        QString shown;
        bool openDuringMessage = false;
        bool openAfterMessage = false;
        QString keptLength, keptInterval;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            dialog->LengthField()->setText(length);
            dialog->IntervalField()->setText(interval);
            dialog->InterpolationGroup()->button(0)->setChecked(true);
            // OK opens the message box inside the click itself, so the handler for the box must be
            // in place before ClickBox is called. It runs while that call is still on the stack
            // and notes whether the options dialog is still visible behind the message.
            OnNextModal([&, dialog](QWidget* m) {
                auto* box = qobject_cast<QMessageBox*>(m);
                if (!box) return;
                shown = box->text();
                openDuringMessage = dialog->isVisible();
                box->button(QMessageBox::Ok)->click();
            });
            ClickBox(dialog, QDialogButtonBox::Ok);
            // Control comes back here once the message box is closed. The dialog must still be
            // visible and its fields must hold the refused text unchanged.
            openAfterMessage = dialog->isVisible();
            keptLength = dialog->LengthField()->text();
            keptInterval = dialog->IntervalField()->text();
            // Corrected, the entries go through.
            dialog->LengthField()->setText("300");
            dialog->IntervalField()->setText("20");
            // The second OK closes the dialog and lets HandleCommand return. 300 ms at 20 ms gives
            // the 15 columns checked below.
            ClickBox(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QCOMPARE(shown, message);
        QVERIFY(openDuringMessage);
        QVERIFY(openAfterMessage);
        QCOMPARE(keptLength, length);
        QCOMPARE(keptInterval, interval);
        // The refusal is shown in a message box of its own, which the inner handler answered, so
        // nothing may have been recorded in the fixture's message list.
        QVERIFY(ui_.messages.empty());
        QCOMPARE(doc_->currentChannel.intervalMs, 20);
        QCOMPARE(view_->grid().model()->columnCount(), 15);
        // The interpolation button was set before the refused OK and not touched again, so a true
        // flag here proves that the other entries outlived the refusal.
        QCOMPARE(doc_->currentChannel.autoInterpolate, true);
    }

    // The synthesis check box shows the setting and sets it on OK; the next synthesis must
    // follow it, so the table counts as changed.
    void exactPitchPeriodsIsACheckBoxOfTheFileOptions() {
        // Starts as true, the opposite of what is expected, so the check fails if the handler does
        // not reach the dialog.
        bool shownChecked = true;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            shownChecked = dialog->ExactPitchBox()->isChecked();
            QCOMPARE(dialog->ExactPitchBox()->text(), QString("Exact pitch periods"));
            dialog->ExactPitchBox()->setChecked(true);
            ClickBox(dialog, QDialogButtonBox::Ok);
        });
        // Cleared just before the command, so that the true value found afterwards can come from
        // nothing but the changed setting.
        doc_->currentChannel.tableChanged = false;
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QVERIFY(!shownChecked);
        QCOMPARE(doc_->settings.exactPitchPeriods, 1);
        QVERIFY(doc_->currentChannel.tableChanged);

        // The second opening checks the way back: the box must now show the stored setting, and
        // Cancel must leave that setting at 1.
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            shownChecked = dialog->ExactPitchBox()->isChecked();
            ClickBox(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QVERIFY(shownChecked);
        QCOMPARE(doc_->settings.exactPitchPeriods, 1);
    }

    void fileLengthIsLockedWhileARecordingIsOpen() {
        // The flag is set by hand and stands in for an open recording; no audio is needed for the
        // length field to be locked.
        doc_->audioLoaded = true;
        bool lengthEnabled = true;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFile*>(w);
            if (!dialog) return;
            lengthEnabled = dialog->LengthField()->isEnabled();
            dialog->IntervalField()->setText("5");
            ClickBox(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFile));
        QVERIFY(!lengthEnabled);
        // The interval can still be changed while the length is locked. The length stays at 200
        // ms, and at 5 ms a column that makes 40 columns.
        QCOMPARE(view_->grid().model()->columnCount(), 40);
    }

    void parametersSelectionShowsCheckedRowsAndSetsTheRate() {
        bool f6Checked = true;
        QString remainingLabel;
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            f6Checked = dialog->CheckBoxOf(kF6)->isChecked();
            // The texts are joined with bars into one string, so a single comparison after the
            // dialog has closed covers the three check boxes and the radio button.
            for (const char* name : {"show_oq", "show_anv", "show_apv"})
                remainingLabel += dialog->findChild<QCheckBox*>(name)->text() + "|";
            remainingLabel += dialog->findChild<QRadioButton*>("parallelOnly")->text();
            dialog->CheckBoxOf(kF6)->setChecked(true);
            dialog->CheckBoxOf(kF1)->setChecked(false);
            Click(dialog, "ok");
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        QVERIFY(!f6Checked);
        QCOMPARE(remainingLabel, QString("oq (# of samples in open period)|"
                                         "anv (amplitude of parallel nasal)|"
                                         "apv (amplitude of voicing for parallel branch)|"
                                         "Parallel only"));
        QVERIFY(!view_->grid().isRowHidden(kF6));
        QVERIFY(view_->grid().isRowHidden(kF1));
        // The handler touches no control for the rate, so 22050 is what OK gives with the dialog's
        // own choice left as it stood.
        QCOMPARE(doc_->currentChannel.sampleRate, 22050.0);
        // The fresh table shows 31 rows; F6 comes in and F1 goes out, so the count stays at 31
        // although the set of rows has changed.
        QCOMPARE(doc_->currentChannel.rowCount, 31);
        QCOMPARE(doc_->undoPosition, 1);
    }

    void parametersSelectionCancelAppliesNothing() {
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            dialog->CheckBoxOf(kF6)->setChecked(true);
            Click(dialog, "cancel");
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        QVERIFY(view_->grid().isRowHidden(kF6));
        QCOMPARE(doc_->undoPosition, 0);
        // Add Row runs the same dialog and marks the document modified even on Cancel.
        OnNextModal([&](QWidget* w) { Click(w, "cancel"); });
        QVERIFY(view_->HandleCommand(cmd::kAddRow));
        QVERIFY(doc_->modified);
        QCOMPARE(doc_->undoPosition, 0);
    }

    void colourButtonsRefuseTheAnchorColour() {
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            // Red is the anchor colour, so this first pick must be refused. A colour handler
            // serves one picker, so it is registered again before the second button is clicked.
            PickNextColour(QColor(255, 0, 0));
            Click(dialog, "colourSet3");
            PickNextColour(QColor(10, 20, 30));
            Click(dialog, "colourSet2");
            Click(dialog, "ok");
        });
        // Read before the command, because the dialog, both picks and the OK are finished by the
        // time HandleCommand returns.
        const Colour before = doc_->settings.groupColours[3];
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        // Two colours were picked but one message and one beep are expected: the second pick goes
        // through silently.
        QCOMPARE(ui_.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(ui_.messages[0]),
                 QString("This color is the same as anchor color.\nPlease select another color."));
        QCOMPARE(ui_.beeps, 1);
        QCOMPARE(doc_->settings.groupColours[3], before);
        QCOMPARE(doc_->settings.groupColours[2], MakeColour(10, 20, 30));
        // The F1 row is drawn in the colour of set 2, so its background shows that an accepted
        // colour reaches the grid and not merely the settings.
        QCOMPARE(view_->grid()
                     .model()
                     ->data(view_->grid().model()->index(kF1, 0), Qt::BackgroundRole)
                     .value<QColor>(),
                 QColor(10, 20, 30));
    }

    void defaultSettingsChecksTheFactoryChoice() {
        // Zeroed at the start, so a parameter for which CheckBoxOf gives null simply stays false.
        std::array<bool, kParameterCount> checked{};
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            // Three boxes are moved away from the factory state first, or the default button could
            // do nothing and still pass.
            dialog->CheckBoxOf(kF7)->setChecked(true);
            dialog->CheckBoxOf(kF1)->setChecked(false);
            dialog->CheckBoxOf(kGain)->setChecked(true);
            dialog->MethodGroup()->button(0)->setChecked(true);
            Click(dialog, "defaultSettings");
            // The boxes are read after the default button and before OK, while the dialog is still
            // open and its widgets can be asked.
            for (int p = 0; p < kParameterCount; ++p) {
                if (QCheckBox* box = dialog->CheckBoxOf(p)) checked[p] = box->isChecked();
            }
            Click(dialog, "ok");
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        QVERIFY(!checked[kF7]);
        QVERIFY(checked[kF1]);
        QVERIFY(checked[kGain]);  // left as it was
        QCOMPARE(doc_->currentChannel.cascadeParallel, true);
        // The 31 factory rows plus gain, which the default button does not clear, make 32.
        QCOMPARE(doc_->currentChannel.rowCount, 32);
    }

    void limitsDialogOkStoresTruncatedLimits() {
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            // Three levels are nested here: the command opens the selection dialog, whose button
            // opens the limits dialog. The inner handler must be registered before that button is
            // clicked, because the click does not return until the limits dialog has closed.
            OnNextModal([&](QWidget* inner) {
                auto* limits = qobject_cast<CDialogParameterSettings*>(inner);
                if (!limits) return;
                CParametersGrid* grid = limits->Grid();
                const QModelIndex cell = grid->model()->index(kF1, 0);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(cell).center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                   grid->visualRect(cell).center());
                if (auto* editor = grid->findChild<QLineEdit*>()) {
                    // Selects the text the editor opened with, so that the typed number replaces
                    // it instead of being added to it.
                    editor->selectAll();
                    QTest::keyClicks(editor, "12.7");
                    QTest::keyClick(editor, Qt::Key_Return);
                }
                // Runs the event loop briefly, so that whatever the Return key queued to end the
                // edit is done before OK is clicked.
                QTest::qWait(20);
                Click(limits, "ok");
            });
            Click(dialog, "parameterLimits");
            Click(dialog, "ok");
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        // The fraction is cut off, not rounded: 12.7 is stored as 12, where rounding would give
        // 13.
        QCOMPARE(doc_->currentChannel.parameters[kF1].minimum, 12);
        // Cells keep the limits they were made with.
        QCOMPARE(doc_->table.At(0, kF1).minimum, 200);
    }

    void limitsDialogResetThenCancelChangesNothing() {
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionParameters*>(w);
            if (!dialog) return;
            OnNextModal([&](QWidget* inner) {
                auto* limits = qobject_cast<CDialogParameterSettings*>(inner);
                if (!limits) return;
                // The reset changes the values in the limits dialog and Cancel must then discard
                // them. The outer dialog is closed with OK, so the inner Cancel alone protects the
                // channel's parameters.
                Click(limits, "resetToDefaultValues");
                Click(limits, "cancel");
            });
            Click(dialog, "parameterLimits");
            Click(dialog, "ok");
        });
        // Set before the command so that the dialogs open on it. If the reset got past Cancel,
        // this 40 would be replaced.
        doc_->currentChannel.parameters[kOq].defaultValue = 40;
        QVERIFY(view_->HandleCommand(cmd::kOptionsParameters));
        QCOMPARE(doc_->currentChannel.parameters[kOq].defaultValue, 40);
    }

    void limitsGridShowsAndEditsOnlyWhatItShould() {
        ParameterSet records = FactoryParameters();
        records[kF1].defaultValue = 5000;  // outside its limits: shown forced into them
        CDialogParameterSettings dialog(records);
        dialog.show();
        // This dialog is shown directly and not run modally, so the test drives it without a
        // handler. It must be on screen before cell rectangles are used as click targets.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CParametersGrid* grid = dialog.Grid();
        QAbstractItemModel* model = grid->model();
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Definition"));
        // Column 2 holds the default value. The stored 5000 is above F1's upper limit and
        // therefore appears as 1,300.
        QCOMPARE(model->data(model->index(kF1, 2)).toString(), QString("1,300"));
        QCOMPARE(grid->columnWidth(3), 400);
        QCOMPARE(grid->verticalHeader()->width(), 50);
        QCOMPARE(grid->geometry().topLeft(), QPoint(5, 50));
        // Typing does not start an edit, nor does a double click on the description.
        grid->setCurrentIndex(model->index(kF1, 0));
        grid->setFocus();
        QTest::keyClick(grid, '7');
        QVERIFY(!grid->IsEditing());
        const QRect description = grid->visualRect(model->index(kF1, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, description.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, description.center());
        QVERIFY(!grid->IsEditing());

        // Tab ends an edit and opens the next cell for editing; nothing is checked.
        const QModelIndex minimum = model->index(kF1, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(minimum).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(minimum).center());
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "9999");
        QTest::keyClick(editor, Qt::Key_Tab);
        // The edit may be committed only when the event loop runs, hence the repeated check. 9,999
        // stays as typed although F1's upper limit is 1,300.
        QTRY_COMPARE(model->data(minimum).toString(), QString("9,999"));
        QTRY_VERIFY(grid->IsEditing());
        QCOMPARE(grid->currentIndex(), model->index(kF1, 1));
        // Tab has opened a new editor, so the pointer found earlier belongs to the finished edit
        // and must not be used again. Escape goes to the widget that now has the focus.
        if (QWidget* open = QApplication::focusWidget()) QTest::keyClick(open, Qt::Key_Escape);
        QTRY_VERIFY(!grid->IsEditing());

        // Change Font gives the selected cells the picked font.
        grid->setCurrentIndex(model->index(kAv, 2));
        OnNextModal([](QWidget* w) {
            if (auto* picker = qobject_cast<QFontDialog*>(w)) {
                // Starts from the picker's own font and changes the size alone, so 17 points is
                // the mark by which the change is recognised.
                QFont font = picker->currentFont();
                font.setPointSize(17);
                picker->setCurrentFont(font);
                picker->accept();
            }
        });
        grid->RunLookCommand(kMenuChangeFont, -1);
        QVERIFY(grid->LookAt(kAv, 2).font.has_value());
        QCOMPARE(grid->LookAt(kAv, 2).font->pointSize(), 17);
        // The neighbour to the left has no font of its own, which shows that the change was
        // confined to the selected cell.
        QVERIFY(!grid->LookAt(kAv, 1).font.has_value());

        // Hide Col and Un-Hide col from the column heading's menu.
        QStringList entries;
        OnNextMenu("Hide Col", &entries);
        QHeaderView* top = grid->horizontalHeader();
        // The point lies 20 pixels inside column 1. It is measured in the heading's viewport, the
        // widget that receives the event.
        const QPoint at(top->sectionViewportPosition(1) + 20, 5);
        QContextMenuEvent hide(QContextMenuEvent::Mouse, at, top->viewport()->mapToGlobal(at));
        QApplication::sendEvent(top->viewport(), &hide);
        QCOMPARE(entries, QStringList({"Reset cells", "Hide Col", "Change Column Font",
                                       "Change Column Back Color"}));
        QVERIFY(grid->isColumnHidden(1));
        QCOMPARE(grid->HiddenColumns(), std::vector<int>{1});
        entries.clear();
        OnNextMenu("Un-Hide col 1", &entries);
        // A hidden column has no heading left to click, so the menu that brings it back is opened
        // from column 0 and names the column in its entry.
        const QPoint again(top->sectionViewportPosition(0) + 20, 5);
        QContextMenuEvent unhide(QContextMenuEvent::Mouse, again,
                                 top->viewport()->mapToGlobal(again));
        QApplication::sendEvent(top->viewport(), &unhide);
        QVERIFY(entries.contains("Un-Hide col 1"));
        QVERIFY(!grid->isColumnHidden(1));
        // The column comes back at its former width of 60 pixels, not at zero or at a default of
        // the heading.
        QCOMPARE(grid->columnWidth(1), 60);

        // Change Back Color on the selected cells, then Reset cells restores the value and look.
        const QModelIndex cell = model->index(kF2, 1);
        grid->setCurrentIndex(cell);
        model->setData(cell, "2,500");
        QCOMPARE(model->data(cell).toString(), QString("2,500"));
        PickNextColour(QColor(0, 128, 0));
        grid->RunLookCommand(kMenuChangeBackColour, -1);
        QCOMPARE(*grid->LookAt(kF2, 1).back, QColor(0, 128, 0));
        OnNextMenu("Reset cells");
        const QPoint cellPoint = grid->visualRect(cell).center();
        QContextMenuEvent reset(QContextMenuEvent::Mouse, cellPoint,
                                grid->viewport()->mapToGlobal(cellPoint));
        QApplication::sendEvent(grid->viewport(), &reset);
        QVERIFY(!grid->LookAt(kF2, 1).back.has_value());
        QCOMPARE(model->data(cell).toString(), QString("3,000"));
    }
};

// Supplies main() with a QApplication. The moc file is included after it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(OptionDialogsTest)
#include "option_dialogs_test.moc"
