// How the core's failures reach the user: the texts of the one report, built from exceptions the
// core really throws, and the open and save commands that show them, one message box each.

#include "gui/app/failure_report.h"

#include <QDir>
#include <QSettings>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Runs work and hands back the exception it throws (the test fails when it throws none).
template <class Work>
std::exception_ptr ThrownBy(Work work) {
    // Whatever type work throws is kept, not only std::exception. The result is null when nothing
    // was thrown, so a caller checks it before passing it to TextFor: rethrowing a null pointer is
    // undefined behaviour.
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

QString TextFor(FileAction action, const QString& path, const std::exception_ptr& thrown) {
    try {
        // Rethrowing restores the exception with its own type, so FailureText receives the object
        // the core threw and not a copy cut down to std::exception. The call never returns
        // normally; anything not derived from std::exception passes on to the caller.
        std::rethrow_exception(thrown);
    } catch (const std::exception& error) {
        return FailureText(action, path, error);
    }
    return {};
}

}  // namespace

class FailureReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The folder is never created, so creating or opening a file there fails whatever its name.
    QString Missing(const QString& name) const { return dir_.filePath("no-such-folder/" + name); }

  private slots:
    // Qt Test calls init before each test function, so settings stored by one test do not reach
    // the next.
    void init() { QSettings().clear(); }

    void fileThatCannotBeOpenedNamesThePathAndTheSystemsReason() {
        CLarkspurDoc doc;
        const QString path = Missing("table.kpf");
        const auto thrown = ThrownBy([&] { SaveParameterFile(doc, path.toStdString(), true); });
        QVERIFY(thrown);
        // One exception gives two texts: the action decides the wording around the same path and
        // system reason.
        QCOMPARE(TextFor(FileAction::Save, path, thrown),
                 QString("Unable to create the file %1.\nNo such file or directory").arg(path));
        QCOMPARE(TextFor(FileAction::Open, path, thrown),
                 QString("Failed to open document.\n%1: No such file or directory").arg(path));
    }

    // A plain runtime_error carries no path, and the one handed to FailureText does not appear in
    // the text either.
    void otherFailuresGiveTheCoresMessageAfterTheAction() {
        const std::runtime_error failure("Not enough memory for a table of this length.");
        QCOMPARE(
            FailureText(FileAction::Save, "x.kpf", failure),
            QString("Failed to save document.\nNot enough memory for a table of this length."));
        QCOMPARE(
            FailureText(FileAction::Open, "x.kpf", failure),
            QString("Failed to open document.\nNot enough memory for a table of this length."));
    }

    void successShowsNothingAndFailureExactlyOneBox() {
        ModalScript script;
        bool ran = false;
        QVERIFY(RunReportingFailure(nullptr, FileAction::Save, "a.kpf", [&] { ran = true; }));
        QVERIFY(ran);
        QCOMPARE(script.Handled(), 0);

        QString shown;
        // The answer is set up before the failing call, because the box opens and has to be closed
        // inside RunReportingFailure.
        script.AnswerMessage(QMessageBox::Ok, &shown);
        QVERIFY(!RunReportingFailure(nullptr, FileAction::Save, "b.kpf",
                                     [] { throw std::runtime_error("disk full"); }));
        QCOMPARE(script.Handled(), 1);
        QCOMPARE(shown, QString("Failed to save document.\ndisk full"));
        // The wait cursor of the work is gone once the user has the box.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void openingAFolderReportsItAndOpensNoDocument() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        // The count is taken after start-up and compared later, so the test does not depend on how
        // many frames InitInstance opens.
        const int frames = static_cast<int>(app.MainFrame()->DocumentFrames().size());
        ModalScript script;
        QString shown;
        script.AnswerMessage(QMessageBox::Ok, &shown);
        QCOMPARE(app.OpenDocumentFile(dir_.path()), nullptr);
        QCOMPARE(script.Handled(), 1);
        // The report names the resolved path. Where the temporary folder is reached through a
        // symbolic link, dir_.path() would differ from it.
        const QString canonical = QDir(dir_.path()).canonicalPath();
        QCOMPARE(shown, QString("Failed to open document.\n%1: is a folder").arg(canonical));
        QCOMPARE(static_cast<int>(app.MainFrame()->DocumentFrames().size()), frames);
    }

    void savingIntoAMissingFolderReportsItAndKeepsTheDocumentUnsaved() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        CDocumentSession& session = app.MainFrame()->ActiveDocumentFrame()->Session();
        const QString title = session.Title();
        const QString path = Missing("saved.kpf");
        ModalScript script;
        QString shown;
        script.AnswerMessage(QMessageBox::Ok, &shown);
        QVERIFY(!session.SaveParameters(path, true));
        QCOMPARE(script.Handled(), 1);
        QCOMPARE(shown,
                 QString("Unable to create the file %1.\nNo such file or directory").arg(path));
        // A failed save must leave the session as it was: the same title, still no file path, and
        // nothing on disk.
        QCOMPARE(session.Title(), title);
        QVERIFY(session.FilePath().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }
};

LARKSPUR_GUI_TEST_MAIN(FailureReportTest)
#include "failure_report_test.moc"
