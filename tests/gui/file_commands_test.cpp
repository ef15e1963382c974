// The File commands driven through their dialogs: opening, the save forms, audio, bitmaps and
// the configuration commands, with the files they write read back.

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <algorithm>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/synthesis_run.h"
#include "document/whole_file.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/fft_lpc_frame.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/base/command_ids.h"
#include "gui_test_support.h"
#include "program_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file. Comparisons with
// expected text therefore fail on a missing file without a check of their own.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names line of a parameter file: the first line that starts with a letter.
QStringList NamesLine(const QByteArray& text) {
    // Lines with a comma are passed over even if they start with a letter. The names are split at
    // tabs and empty pieces dropped, so "F0\tAV\tF1" gives three; without such a line the list is
    // empty.
    for (const QByteArray& line : text.split('\n')) {
        // The cast is needed because std::isalpha is undefined for negative values, which a plain
        // char above 127 can have.
        if (!line.isEmpty() && std::isalpha(static_cast<unsigned char>(line[0])) &&
            !line.contains(',')) {
            return QString::fromLatin1(line.trimmed()).split('\t', Qt::SkipEmptyParts);
        }
    }
    return {};
}

}  // namespace

// Each test gets a program of its own, started by init() with one blank document, which is why the
// document counts below include one more than the files opened. QObject has to stay the first base
// class for moc. The fixture holds app_.
class FileCommandsTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }
    // Follows the active window, so its result changes whenever a file is opened or another window
    // is activated. Some window must be active.
    CDocumentSession& Active() { return Main()->ActiveDocumentFrame()->Session(); }
    QString Path(const QString& name) { return dir_.filePath(name); }

  private slots:
    void init() { QVERIFY(StartProgram()); }
    void cleanup() { StopProgram(); }

    void openThenSaveAsWritesTheTableBack() {
        ModalScript script;
        QString openTitle, saveTitle;
        // Answers are queued before the command because Dispatch() returns only after the modal
        // dialog has closed.
        script.AnswerFile(LARKSPUR_EXAMPLES "/syllable_ba.kpf", &openTitle);
        QVERIFY(Main()->Dispatch(cmd::kFileOpen));
        QCOMPARE(openTitle, QString("Open"));
        QCOMPARE(Active().Title(), QString("syllable_ba.kpf"));
        // Lets events posted during the opening run before the table is used.
        QCoreApplication::processEvents();

        CLarkspurDoc& doc = Active().Doc();
        const int columns = doc.table.ColumnCount();
        QVERIFY(columns > 0);
        // The last column is the one a table cut short in writing would lose, so the value goes
        // there.
        doc.table.SetCellValue(columns - 1, kF0, 1234);
        doc.modified = true;
        const QString copy = Path("copy.kpf");
        script.AnswerFile(copy, &saveTitle);
        QVERIFY(Main()->Dispatch(cmd::kFileSaveAs));
        QCOMPARE(saveTitle, QString("Save As"));
        QVERIFY(!doc.modified);
        QCOMPARE(Active().Title(), QString("copy.kpf"));
        QCOMPARE(QString::fromStdString(doc.pathName), copy);
        // The file is compared with the text the writer makes for the document; true stands for
        // the form with all parameters.
        QCOMPARE(ReadAll(copy).toStdString(), WriteParameterText(doc, true));
        QCOMPARE(app_->RecentFiles().value(0), copy);

        // Reopened, the file gives the same table.
        QVERIFY(Main()->Dispatch(cmd::kFileClose));
        // The session goes away through the event loop, so the count is waited for. From here on
        // doc refers to a closed document, and only the copied column count is used.
        QTRY_COMPARE(app_->Documents().size(), std::size_t{1});
        CDocumentSession* again = app_->OpenDocumentFile(copy);
        QVERIFY(again != nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(again->Doc().table.ColumnCount(), columns);
        // The edited value was never in the example file, so it can have come only from the saved
        // copy.
        QCOMPARE(again->Doc().table.GetCellValue(columns - 1, kF0), 1234.0);
    }

    void saveSelectedAndSaveAllOfferTheirNamesAndForms() {
        CLarkspurDoc& doc = Active().Doc();
        ModalScript script;
        QString title, offered;
        const QString selected = Path("selected.kpf");
        script.AnswerFile(selected, &title, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveSelectedParameters));
        QCOMPARE(title, QString("Save Selected Parameters As"));
        QCOMPARE(offered, QString("Sel_Parameters"));
        QCOMPARE(doc.saveAllParameters, false);
        // The selected form has one name for each row the table shows, while the form with all
        // parameters has a fixed 48.
        QCOMPARE(NamesLine(ReadAll(selected)).size(), doc.currentChannel.rowCount);
        QCOMPARE(Active().Title(), QString("selected.kpf"));

        // Save now writes the selected form to that path without asking.
        doc.table.SetCellValue(0, kAv, 33);
        doc.modified = true;
        // No answer is queued for this Save, as it has to go to the path chosen before without a
        // dialog.
        QVERIFY(Main()->Dispatch(cmd::kFileSave));
        QVERIFY(script.Done());
        // The last choice of form stays with the document: false here means that only the selected
        // parameters are written.
        QCOMPARE(ReadAll(selected).toStdString(), WriteParameterText(doc, false));

        const QString all = Path("all.kpf");
        script.AnswerFile(all, &title, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveAllParameters));
        QCOMPARE(title, QString("Save All Parameters As"));
        QCOMPARE(offered, QString("All_Parameters"));
        QCOMPARE(doc.saveAllParameters, true);
        QCOMPARE(NamesLine(ReadAll(all)).size(), 48);
    }

    void aRecordingIsNeverOverwrittenByParameterText() {
        const QString wave = test::WriteToneWave(Path("tone.wav"), 11025, 400, 300);
        // Kept from before the program touches the file, so that each later save can be checked
        // against the original bytes.
        const QByteArray before = ReadAll(wave);
        ModalScript script;
        QString title;
        script.AnswerFile(wave, &title);
        QVERIFY(Main()->Dispatch(cmd::kOpenAudioFile));
        QCOMPARE(title, QString("Open an Audio file"));
        QCoreApplication::processEvents();
        CLarkspurDoc& doc = Active().Doc();
        QCOMPARE(doc.audioLoaded, true);
        QCOMPARE(doc.currentChannel.columnCount, 40);

        // Save asks for a parameter-file name, offering the recording's name with ".kpf".
        QString offered;
        // The title is not wanted here, so a null pointer is passed in its place.
        script.AnswerFile(Path("tone.kpf"), nullptr, &offered);
        QVERIFY(Main()->Dispatch(cmd::kFileSave));
        QVERIFY(script.Done());
        QCOMPARE(offered, QString("tone.kpf"));
        // The document came from the recording, but the save must go only to the chosen parameter
        // file.
        QCOMPARE(ReadAll(wave), before);
        QVERIFY(IsParameterText(ReadAll(Path("tone.kpf")).toStdString()));
        // From now on the document's path is the parameter file. That is what lets the second Save
        // run without asking and still leave the recording alone.
        QCOMPARE(QString::fromStdString(doc.pathName), Path("tone.kpf"));
        // Saved once, the document saves to its parameter file without asking.
        doc.modified = true;
        QVERIFY(Main()->Dispatch(cmd::kFileSave));
        QVERIFY(!doc.modified);
        QCOMPARE(ReadAll(wave), before);
    }

    void aRecordingsWindowIsCaptionedWithItsParameterFileName() {
        const QString wave = test::WriteToneWave(Path("tone.wav"), 11025, 300, 300);
        CDocumentSession* session = app_->OpenDocumentFile(wave);
        QVERIFY(session != nullptr);
        QCoreApplication::processEvents();
        // The title takes the recording's base name with ".kpf", although no such file exists yet.
        QCOMPARE(session->Title(), QString("tone.kpf"));
        QCOMPARE(session->Frames().size(), 1);
        QCOMPARE(session->Frames().front()->windowTitle(), QString("tone.kpf"));
        QVERIFY(Main()->Dispatch(cmd::kWindowNew));
        QCoreApplication::processEvents();
        QCOMPARE(session->Frames().size(), 2);
        // A lone window has no number. Once a second one opens, the first window's caption has to
        // change as well.
        QCOMPARE(session->Frames().front()->windowTitle(), QString("tone.kpf:1"));
        QCOMPARE(session->Frames().back()->windowTitle(), QString("tone.kpf:2"));
    }

    void aRecordingAndAParameterFileOfTheSameNameAreTwoDocuments() {
        const QString wave = test::WriteToneWave(Path("voice.wav"), 11025, 300, 300);
        // Gives the real parameter file the very title the recording will have, so documents can
        // be told apart only by the file they came from.
        QVERIFY(QFile::copy(LARKSPUR_EXAMPLES "/vowel_a.kpf", Path("voice.kpf")));
        CDocumentSession* recording = app_->OpenDocumentFile(wave);
        QVERIFY(recording != nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(recording->Doc().audioLoaded, true);

        // The real parameter file opens as a document of its own.
        CDocumentSession* table = app_->OpenDocumentFile(Path("voice.kpf"));
        QVERIFY(table != nullptr);
        QVERIFY(table != recording);
        QCoreApplication::processEvents();
        QCOMPARE(table->Doc().audioLoaded, false);
        // The blank document, the recording and the parameter file.
        QCOMPARE(app_->Documents().size(), std::size_t{3});

        // The same recording again (by another spelling of its path) brings its window forward.
        QCOMPARE(app_->OpenDocumentFile(dir_.path() + "/./voice.wav"), recording);
        QCOMPARE(app_->Documents().size(), std::size_t{3});
        QCOMPARE(&Active(), recording);
        QCOMPARE(app_->OpenDocumentFile(Path("voice.kpf")), table);
        QCOMPARE(app_->Documents().size(), std::size_t{3});
    }

    void droppedFilesAndRecentFilesOpenAsOpenDoes() {
        const QString wave = test::WriteToneWave(Path("dropped.wav"), 11025, 200, 500);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(LARKSPUR_EXAMPLES "/diphthong_ai.kpf"),
                      QUrl::fromLocalFile(wave)});
        // The events are built by hand and sent straight to the main window. sendEvent() returns
        // once they are handled, so both files are open by the next check.
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // A drop is taken only after its drag has been accepted, hence the enter event goes first.
        QApplication::sendEvent(Main(), &enter);
        QVERIFY(enter.isAccepted());
        QApplication::sendEvent(Main(), &drop);
        QCOMPARE(app_->Documents().size(), std::size_t{3});
        QCOMPARE(app_->Documents()[1]->Title(), QString("diphthong_ai.kpf"));
        QCOMPARE(app_->Documents()[2]->Doc().audioLoaded, 1);

        // The newest first; choosing an entry opens that file again once it is closed.
        QCOMPARE(app_->RecentFiles().value(0), wave);
        QCOMPARE(app_->RecentFiles().value(1),
                 QFileInfo(LARKSPUR_EXAMPLES "/diphthong_ai.kpf").absoluteFilePath());
        app_->Documents()[1]->CloseAllFrames();
        QTRY_COMPARE(app_->Documents().size(), std::size_t{2});
        // Brings the menu entries up to date, as their enabled state is read next.
        Main()->UpdateCommandUi();
        QVERIFY(Main()->MenuAction(cmd::kFileMruFirst)->isEnabled());
        // Entries are numbered from the first command, so + 1 is the second newest, the file
        // closed just above.
        QVERIFY(Main()->Dispatch(cmd::kFileMruFirst + 1));
        QCOMPARE(app_->Documents().size(), std::size_t{3});
        QCOMPARE(app_->Documents().back()->Title(), QString("diphthong_ai.kpf"));
        // An entry beyond the list is not reachable.
        QVERIFY(!Main()->IsEnabled(cmd::kFileMruFirst + 4));
    }

    void aFailedSaveIsReportedAndChangesNothing() {
        CDocumentSession& session = Active();
        session.Doc().modified = true;
        // A copy, not a reference, since a save that changed the path would change both sides of
        // the comparison.
        const std::string pathBefore = session.Doc().pathName;
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        // The folder does not exist, so the write fails whatever the rights of the user running
        // the test.
        QVERIFY(!session.SaveParameters(Path("no_such_folder/table.kpf"), true));
        QVERIFY(script.Done());
        QVERIFY(message.contains("no_such_folder/table.kpf"));
        // The document must still count as unsaved, with its old path and title, and the file that
        // failed must not appear among the recent ones.
        QVERIFY(session.Doc().modified);
        QCOMPARE(session.Doc().pathName, pathBefore);
        QCOMPARE(session.Title(), QString("Larkspur1"));
        QVERIFY(app_->RecentFiles().isEmpty());
    }

    void aNewWindowShowsTheSameTableAsTheFirst() {
        CDocumentSession* session = app_->OpenDocumentFile(LARKSPUR_EXAMPLES "/vowel_a.kpf");
        QVERIFY(session != nullptr);
        QCoreApplication::processEvents();
        // An edit not yet saved: a new window that read the file again would lose the 777.
        session->Doc().table.SetCellValue(3, kF1, 777);
        QVERIFY(Main()->Dispatch(cmd::kWindowNew));
        QCoreApplication::processEvents();
        QCOMPARE(session->Frames().size(), 2);
        QCOMPARE(session->Doc().table.GetCellValue(3, kF1), 777.0);
        QCOMPARE(Main()->ActiveDocumentFrame()->windowTitle(), QString("vowel_a.kpf:2"));
    }

    void openingAnOpenFileBringsItsWindowForward() {
        CDocumentSession* first = app_->OpenDocumentFile(LARKSPUR_EXAMPLES "/vowel_a.kpf");
        QVERIFY(first != nullptr);
        // Moves the focus to the first frame, so that opening the file again has to bring its
        // window back to the front.
        Main()->MdiArea()->setActiveSubWindow(Main()->DocumentFrames().front());
        // The detour through ".." names the same file by another path, which must lead to the same
        // session and not to a third document.
        QCOMPARE(app_->OpenDocumentFile(LARKSPUR_EXAMPLES "/../examples/vowel_a.kpf"), first);
        QCOMPARE(app_->Documents().size(), std::size_t{2});
        QCOMPARE(&Active(), first);
    }

    void anUnknownFileIsRefusedWithItsMessage() {
        // Too short to be a table (under 101 bytes) or long enough: the same answer.
        for (const int size : {0, 1, 100, 300}) {
            const QString path = Path(QStringLiteral("junk%1.txt").arg(size));
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(size, 'x'));
            // Closed before it is opened by the program, so that the buffered bytes are really in
            // the file.
            junk.close();
            ModalScript script;
            QString message;
            script.AnswerMessage(QMessageBox::Ok, &message);
            QVERIFY(app_->OpenDocumentFile(path) == nullptr);
            QCOMPARE(message, QString("File type not recognized."));
            QVERIFY(script.Done());
            // Only the blank document is left: a refused file must not leave a half-opened one
            // behind.
            QCOMPARE(app_->Documents().size(), std::size_t{1});
        }
    }

    void saveAsAudioWritesTheLatestSynthesis() {
        CLarkspurDoc& doc = Active().Doc();
        // Run directly, since this test is about the writing; it fills the samples the file is
        // compared with.
        QVERIFY_THROWS_NO_EXCEPTION(RunSynthesis(doc));
        ModalScript script;
        QString title, offered;
        script.AnswerFile(Path("out.wav"), &title, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveAsAudio));
        QCOMPARE(title, QString("Save file As Audio"));
        QCOMPARE(offered, QString("Untitled"));
        const QByteArray bytes = ReadAll(Path("out.wav"));
        // A header of 44 bytes and two bytes per sample, so 1000 samples would make 2044 bytes.
        QCOMPARE(bytes.size(), 44 + 2 * static_cast<int>(doc.currentChannel.sampleCount));
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // The bytes in memory are compared with those in the file. WAV data is little-endian, so
        // this holds on a machine with the same byte order.
        QCOMPARE(std::memcmp(bytes.constData() + 44, doc.currentChannel.samples.data(),
                             static_cast<std::size_t>(bytes.size() - 44)),
                 0);
    }

    // Each run starts from the same source and noise state: the same table gives the same
    // samples every time it is synthesized, and those of the batch tool with the same
    // configuration.
    void everySynthesisOfOneTableSavesTheSameAudioAsTheBatchTool() {
        for (const char* name : {"vowel_a.kpf", "syllable_ba.kpf"}) {
            const QString source = QStringLiteral(LARKSPUR_EXAMPLES "/") + name;
            CDocumentSession* session = app_->OpenDocumentFile(source);
            QVERIFY(session != nullptr);
            QCoreApplication::processEvents();
            ModalScript script;
            const QString configuration = Path(QStringLiteral("%1.cfg").arg(name));
            // Saved from the running program and handed to the batch tool below, so that both
            // synthesize with the same settings.
            script.AnswerFile(configuration);
            QVERIFY(Main()->Dispatch(cmd::kSaveConfiguration));

            QStringList saved;
            for (int run = 0; run < 3; ++run) {
                // As after any edit of the table: the next request synthesizes again.
                session->Doc().currentChannel.tableChanged = true;
                // Does the work only when the flag is set; without setting it, the later runs
                // would save the first result again and prove nothing.
                QVERIFY(session->SynthesizeIfTableChanged());
                saved << Path(QStringLiteral("%1-%2.wav").arg(name).arg(run));
                script.AnswerFile(saved.back());
                QVERIFY(Main()->Dispatch(cmd::kSaveAsAudio));
            }
            QVERIFY(script.Done());
            const QString batch = Path(QStringLiteral("%1-cli.wav").arg(name));
            QProcess cli;
            cli.start(LARKSPUR_CLI_PATH, {"synth", source, "-o", batch, "--config", configuration});
            // Also false when the tool cannot be started, so a missing tool fails here rather than
            // at the comparison.
            QVERIFY(cli.waitForFinished(60000));
            QCOMPARE(cli.exitCode(), 0);

            const QByteArray expected = ReadAll(batch);
            // More than 1000 samples: without this, two empty results would count as equal.
            QVERIFY(expected.size() > 44 + 2 * 1000);
            for (const QString& path : saved) {
                const QByteArray bytes = ReadAll(path);
                // The sizes must agree before std::mismatch runs, because it reads as many bytes
                // of the second range as the first one has.
                QCOMPARE(bytes.size(), expected.size());
                const auto differs = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
                QVERIFY2(differs.first == bytes.end(),
                         qPrintable(QStringLiteral("%1 differs from byte %2")
                                        .arg(path)
                                        .arg(differs.first - bytes.begin())));
            }
            // Cleared so that closing has no unsaved changes to ask about, as no answer is queued.
            session->Doc().modified = false;
            session->CloseAllFrames();
            // Only the address is looked for in the list. The session may be gone by now and must
            // not be used any more.
            QTRY_VERIFY(std::find(app_->Documents().begin(), app_->Documents().end(), session) ==
                        app_->Documents().end());
        }
    }

    // Make Continuum remembers its choices for the program's run: another document's table
    // window offers the B, folder and prefix confirmed in the first.
    void makeContinuumRemembersItsChoicesAcrossDocuments() {
        const QString ba = QStringLiteral(LARKSPUR_EXAMPLES "/continuum_ba.kpf");
        const QString da = QStringLiteral(LARKSPUR_EXAMPLES "/continuum_da.kpf");
        CDocumentSession* first = app_->OpenDocumentFile(ba);
        QVERIFY(first != nullptr);
        QCoreApplication::processEvents();
        const QString folder = Path("continuum");
        QVERIFY(QDir().mkpath(folder));
        ModalScript script;
        // The fields are found by object name and filled as if typed. The lambda takes the paths
        // by reference, which is fine because the dialog runs within Dispatch().
        script.Then([&](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("endpointB")->setText(da);
            dialog->findChild<QLineEdit*>("folder")->setText(folder);
            dialog->findChild<QLineEdit*>("prefix")->setText("bada");
            static_cast<QDialog*>(dialog)->accept();
        });
        // The second answer in the queue is for the message that follows the dialog.
        script.AnswerMessage(QMessageBox::Ok);
        QVERIFY(Main()->Dispatch(cmd::kMakeContinuum));
        QVERIFY(script.Done());
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("bada_01.kpf")));

        // The program's first document, the blank table it started with.
        Main()->MdiArea()->setActiveSubWindow(app_->Documents().front()->Frames().front());
        // Another document must be active here, or the test would show only that one window
        // remembers its own choices.
        QVERIFY(&Active() != first);
        QString b, shownFolder, prefix;
        // Read before anything is set, then cancelled, so the second pass writes no files.
        script.Then([&](QWidget* dialog) {
            b = dialog->findChild<QLineEdit*>("endpointB")->text();
            shownFolder = dialog->findChild<QLineEdit*>("folder")->text();
            prefix = dialog->findChild<QLineEdit*>("prefix")->text();
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(Main()->Dispatch(cmd::kMakeContinuum));
        QVERIFY(script.Done());
        QCOMPARE(b, da);
        QCOMPARE(shownFolder, folder);
        QCOMPARE(prefix, QString("bada"));
        first->Doc().modified = false;
    }

    void bitmapCommandsOfTheTable() {
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        // For a table the command answers with a message only; the screen command below is the one
        // that writes a picture.
        QVERIFY(Main()->Dispatch(cmd::kSaveAsBmp));
        QCOMPARE(message, QString("This function is not implemented yet"));

        QString title, offered;
        const QString shot = Path("screen.bmp");
        script.AnswerFile(shot, &title, &offered);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(Main()->Dispatch(cmd::kSaveScreenAsBmp));
        QCOMPARE(title, QString("Save As bmp"));
        QCOMPARE(offered, QString("ScreenDump"));
        // Dispatch() returns before the picture is taken, so the file must not be there yet.
        QVERIFY(!QFileInfo::exists(shot));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(shot), 5000);
        // The clock started before the dialog opened, so this includes the time taken to answer
        // it. The delay is checked from below here and by the 5 seconds of waiting from above.
        QVERIFY(clock.elapsed() >= 1000);
        const QByteArray bytes = ReadAll(shot);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(static_cast<unsigned char>(bytes[10]), 54);  // no colour table
        const QImage picture(shot);
        // The whole primary screen. Its geometry is in device-independent pixels, so the sizes
        // agree at a device pixel ratio of 1.
        QCOMPARE(picture.size(), QGuiApplication::primaryScreen()->geometry().size());
    }

    void fileDialogsStartInTheDocumentsFolderWithTheirNames() {
        // Started from another folder, as from the source tree.
        const QString started = QDir::currentPath();
        QDir().mkpath(Path("elsewhere"));
        // A folder that no dialog should show: starting from the process's working folder would be
        // seen as "elsewhere".
        QDir::setCurrent(Path("elsewhere"));
        QDir().mkpath(Path("docs"));
        QDir().mkpath(Path("audio"));
        // Taken after the folders are made, because canonicalFilePath() is empty for a path that
        // does not exist. It resolves links, so that folders can be compared as text.
        const QString docs = QFileInfo(Path("docs")).canonicalFilePath();
        const QString audio = QFileInfo(Path("audio")).canonicalFilePath();
        QVERIFY(QFile::copy(LARKSPUR_EXAMPLES "/syllable_ba.kpf", docs + "/syllable_ba.kpf"));
        CDocumentSession* opened = app_->OpenDocumentFile(docs + "/syllable_ba.kpf");
        QVERIFY(opened != nullptr);
        QCoreApplication::processEvents();

        struct Seen {
            QString folder, name;
        };
        // Records where a file dialog starts and what it offers, then answers it.
        const auto look = [](ModalScript& script, Seen& seen, const QString& answer) {
            // seen is held by reference and must outlive the script, so callers declare it in the
            // same block; answer is copied into the lambda.
            script.Then([&seen, answer](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                QVERIFY(dialog != nullptr);
                seen.folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
                // The object name of the name field in Qt's own file dialog. A native dialog would
                // not have it.
                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                seen.name = edit != nullptr ? edit->text() : QString();
                if (answer.isEmpty()) {
                    // An empty answer cancels. The cast to QDialog is needed for accept() below,
                    // which QFileDialog declares protected.
                    static_cast<QDialog*>(dialog)->reject();
                    return;
                }
                // The folder is set first and only the bare name typed, so the choice does not
                // depend on where the dialog started.
                dialog->setDirectory(QFileInfo(answer).absolutePath());
                edit->setText(QFileInfo(answer).fileName());
                static_cast<QDialog*>(dialog)->accept();
            });
        };
        const struct {
            int command;
            const char* name;
        } commands[] = {{cmd::kSaveAsAudio, "Untitled"},
                        {cmd::kSaveScreenAsBmp, "ScreenDump"},
                        {cmd::kSaveSelectedParameters, "Sel_Parameters"},
                        {cmd::kSaveAllParameters, "All_Parameters"}};
        // Each dialog is cancelled, so nothing is saved and the document keeps its folder from one
        // command to the next.
        for (const auto& command : commands) {
            ModalScript script;
            Seen seen;
            look(script, seen, QString());
            QVERIFY(Main()->Dispatch(command.command));
            QVERIFY(script.Done());
            QCOMPARE(seen.folder, docs);
            QCOMPARE(seen.name, QString(command.name));
        }
        // A new document has no folder of its own: its dialogs start in the last folder used.
        {
            ModalScript script;
            Seen seen;
            // Gives the document samples to save.
            QVERIFY_THROWS_NO_EXCEPTION(RunSynthesis(opened->Doc()));
            // This one is accepted, which makes the audio folder the last one used while the
            // document itself still belongs to docs.
            look(script, seen, audio + "/take.wav");
            QVERIFY(Main()->Dispatch(cmd::kSaveAsAudio));
            QVERIFY(QFileInfo::exists(audio + "/take.wav"));
        }
        // The analysis windows' "Save As bmp..." starts in the document's folder too, not in
        // the folder the last dialog was left in (the audio folder, just above).
        QVERIFY(OpenSpectrogramWindow(*opened, *app_, 0) != nullptr);
        CFormFFTLPC* form = OpenFftLpcWindow(*opened, 0);
        QVERIFY(form != nullptr);
        for (FrameKind kind : {FrameKind::Spectrogram, FrameKind::FftLpc}) {
            // The command goes to the active window, so each analysis window is brought forward
            // before its turn.
            for (CDocumentFrame* frame : Main()->DocumentFrames())
                if (frame->Kind() == kind) Main()->MdiArea()->setActiveSubWindow(frame);
            ModalScript script;
            Seen seen;
            look(script, seen, QString());
            QVERIFY(Main()->Dispatch(cmd::kSaveAsBmp));
            QVERIFY(script.Done());
            QCOMPARE(seen.folder, docs);
        }

        QVERIFY(Main()->Dispatch(cmd::kFileNew));
        // With no path there is no folder to start from, which is the case the loop below checks.
        QCOMPARE(Active().FilePath(), QString());
        // Cancelling leaves the last folder used as it is, so all three dialogs must start in the
        // audio folder.
        for (int command : {cmd::kSaveAsAudio, cmd::kFileSaveAs, cmd::kFileOpen}) {
            ModalScript script;
            Seen seen;
            look(script, seen, QString());
            QVERIFY(Main()->Dispatch(command));
            QVERIFY(script.Done());
            QCOMPARE(seen.folder, audio);
        }
        // Put back before the temporary folder is removed, as the process would otherwise stand in
        // a deleted folder.
        QDir::setCurrent(started);
    }

    void configurationSaveLoadAndRevert() {
        CLarkspurDoc& doc = Active().Doc();
        doc.currentChannel.autoAnchor = true;
        doc.currentChannel.cascadeParallel = false;
        ModalScript script;
        QString title, offered;
        const QString saved = Path("mine.cfg");
        script.AnswerFile(saved, &title, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveConfiguration));
        QCOMPARE(title, QString("Save Configuration As"));
        QCOMPARE(offered, QString("User_Configuration"));
        // A configuration file has a fixed size, whatever the settings in it.
        QCOMPARE(QFileInfo(saved).size(), 27760);

        // Both settings are turned round, so only a real load can bring back the saved true and
        // false.
        doc.currentChannel.autoAnchor = false;
        doc.currentChannel.cascadeParallel = true;
        script.AnswerFile(saved, &title);
        QVERIFY(Main()->Dispatch(cmd::kLoadConfiguration));
        QCOMPARE(title, QString("Load configuration file"));
        QCOMPARE(doc.currentChannel.autoAnchor, true);
        QCOMPARE(doc.currentChannel.cascadeParallel, false);
        // Loading also makes the chosen file the program's own configuration, byte for byte.
        QCOMPARE(ReadAll(app_->ConfigurationPath()), ReadAll(saved));
        QCOMPARE(doc.table.ColumnCount(), doc.currentChannel.columnCount);

        // A file of another version is ignored without a message.
        QByteArray other = ReadAll(saved);
        // Only the first four bytes change, so it is these alone that make the program ignore the
        // file.
        other.replace(0, 4, "1808");
        QFile wrong(Path("old.cfg"));
        QVERIFY(wrong.open(QIODevice::WriteOnly));
        wrong.write(other);
        wrong.close();
        doc.currentChannel.autoAnchor = false;
        script.AnswerFile(Path("old.cfg"));
        QVERIFY(Main()->Dispatch(cmd::kLoadConfiguration));
        // Leaves time for a message to come up, although none is expected.
        QTest::qWait(50);
        QVERIFY(script.Done());
        // The file holds true for this setting, so a false that stays shows that nothing of it was
        // taken over.
        QCOMPARE(doc.currentChannel.autoAnchor, false);

        // Revert: No keeps the file, Yes deletes it and ends the program without saving.
        QString question;
        // First No, which must leave both the file and the program as they are, then Yes.
        script.AnswerMessage(QMessageBox::No, &question);
        QVERIFY(Main()->Dispatch(cmd::kRevertConfiguration));
        QCOMPARE(question, QString("Larkspur will close. Save your file first. Continue?"));
        QVERIFY(QFileInfo::exists(app_->ConfigurationPath()));
        QVERIFY(!app_->QuitRequested());
        script.AnswerMessage(QMessageBox::Yes);
        QVERIFY(Main()->Dispatch(cmd::kRevertConfiguration));
        QVERIFY(!QFileInfo::exists(app_->ConfigurationPath()));
        QVERIFY(app_->QuitRequested());
        // Copied while the program still exists, for the check after it has been destroyed.
        const QString configuration = app_->ConfigurationPath();
        app_.reset();
        // Ending the program must not write the configuration back, or the revert would have no
        // effect at the next start.
        QVERIFY(!QFileInfo::exists(configuration));
    }

    void revertReportsAFileThatCannotBeDeleted() {
        // Removed beforehand so that the command's own attempt to delete it fails.
        QFile::remove(app_->ConfigurationPath());
        ModalScript script;
        QString message;
        // Two answers in the order the boxes appear: Yes to the question, then Ok to the error
        // message.
        script.AnswerMessage(QMessageBox::Yes);
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(Main()->Dispatch(cmd::kRevertConfiguration));
        QVERIFY(
            message.startsWith("Unable to delete the LarkspurConf.cfg file.\nEither the file "
                               "wasnot found"));
        // A failed deletion must not end the program, even though the question was answered with
        // Yes.
        QVERIFY(!app_->QuitRequested());
    }
};

LARKSPUR_GUI_TEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
