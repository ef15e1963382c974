// Klatt parameter files (.klp) in the desktop program: offered by Open and Save As, opened by
// dropping them on the window, and what has no counterpart said in the status bar.

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>

#include "document/larkspur_doc.h"
#include "document/whole_file.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui_test_support.h"
#include "program_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Four data rows at 0, 10, 20 and 30 ms agree with du / ui = 40 / 10 = 4 columns. F1 is a constant
// in the header, f0 and av vary, and rs and os are here because the table has no place for them,
// so that a test can look for their notes.
constexpr const char* kStimulus =
    "sr\t11025\nnf\t5\ndu\t40\nui\t10\nrs\t2\nF1\t650\n\n__varied_params__\nmsec\tf0\tav\tos\n"
    "0\t100\t0\t0\n10\t110\t50\t0\n20\t120\t60\t0\n30\t130\t60\t0\n";

// Typed as a user types it: the folder, then the name in the name field.
void Choose(QFileDialog* dialog, const QString& path) {
    // The folder is set first because the name field then receives a bare file name, which the
    // dialog resolves against its current directory.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    // The name field is found by the object name that Qt's own dialog gives it; a dialog without
    // such a child takes the whole path through selectFile instead.
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
        edit->setText(QFileInfo(path).fileName());
    } else {
        dialog->selectFile(path);
    }
    // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual, so
    // QFileDialog's own accept still runs and checks the chosen name.
    static_cast<QDialog*>(dialog)->accept();
}

}  // namespace

// The program is started before and stopped after each test, so document counts and the active
// frame begin afresh, while the folder lasts as long as the test object and keeps the files
// written earlier.
class TableFormatsTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }
    CDocumentSession& Active() { return Main()->ActiveDocumentFrame()->Session(); }
    QString Path(const QString& name) { return dir_.filePath(name); }
    QString Message() { return Main()->statusBar()->currentMessage(); }

    QString WriteStimulus() {
        WriteBufferToFile(Path("stimulus.klp").toStdString(), kStimulus);
        return Path("stimulus.klp");
    }

  private slots:
    void init() { QVERIFY(StartProgram()); }
    void cleanup() { StopProgram(); }

    void aDroppedKlpOpensWithEveryNoteInTheStatusBar() {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(WriteStimulus())});
        // Both events point to the same mime data without owning it, so it has to outlive them.
        // sendEvent delivers at once, so the results can be read directly after the drop.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Main(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Main(), &drop);
        // The program started without a file already has one document at index 0; the drop adds to
        // it rather than replacing it, and the new one is at index 1.
        QCOMPARE(app_->Documents().size(), std::size_t{2});
        CLarkspurDoc& doc = app_->Documents()[1]->Doc();
        QCOMPARE(app_->Documents()[1]->Title(), QString("stimulus.klp"));
        QCOMPARE(doc.table.ColumnCount(), 4);
        // The table keeps f0 in tenths of a hertz: 130 in the fourth row, at 30 ms, becomes 1300
        // in column 3. F1 is not among the varied parameters, so its cell comes from the header
        // constant.
        QCOMPARE(doc.table.GetCellValue(3, kF0), 1300.0);
        QCOMPARE(doc.table.GetCellValue(0, kF1), 650.0);
        QVERIFY2(Message().contains("rs = 2 has no counterpart") &&
                     Message().contains("os (varied) has no counterpart"),
                 qPrintable(Message()));
    }

    void openAndSaveAsOfferKlpAndASaveWritesOne() {
        ModalScript script;
        QStringList openFilters;
        // The handler has to be queued before Dispatch, which does not return until the dialog is
        // closed. The stimulus is written inside it, before the dialog is accepted.
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog != nullptr);
            openFilters = dialog->nameFilters();
            Choose(dialog, WriteStimulus());
        });
        QVERIFY(Main()->Dispatch(cmd::kFileOpen));
        QVERIFY2(openFilters.join("|").contains("*.klp"), qPrintable(openFilters.join("|")));
        QCOMPARE(Active().Title(), QString("stimulus.klp"));
        QCoreApplication::processEvents();

        // Taken after the open, since Active() follows the active frame and that is now the one
        // for stimulus.klp.
        CLarkspurDoc& doc = Active().Doc();
        doc.table.SetCellValue(0, kF7, 6000);  // no symbol for it in a .klp
        doc.modified = true;
        QStringList saveFilters;
        // This dialog is opened just to read its filters and is then cancelled, so the document is
        // still modified when SaveParameters is called below.
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog != nullptr);
            saveFilters = dialog->nameFilters();
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(Main()->Dispatch(cmd::kFileSaveAs));
        QVERIFY2(saveFilters.join("|").contains("*.klp"), qPrintable(saveFilters.join("|")));
        // The name the dialog would give, saved as the dialog's choice is.
        QVERIFY(Active().SaveParameters(Path("saved.klp"), true));
        QVERIFY(!doc.modified);
        const std::string text = ReadWholeFile(Path("saved.klp").toStdString());
        // rfind with position 0 is a prefix test: the header must start the file. In the first
        // data row f0 is back in hertz, 100 from the stored 1000.
        QVERIFY2(text.rfind("sr\t11025\nnf\t5\ndu\t40\nui\t10\n", 0) == 0, text.c_str());
        QVERIFY(text.find("\nmsec\tf0\tav\toq\n0\t100\t0\t") != std::string::npos);
        QVERIFY2(Message().contains("f7 has no counterpart in a Klatt parameter file"),
                 qPrintable(Message()));
    }
};

LARKSPUR_GUI_TEST_MAIN(TableFormatsTest)
#include "table_formats_test.moc"
