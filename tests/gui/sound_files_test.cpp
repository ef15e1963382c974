// Recordings in the formats the sound-file library reads, opened as a user opens them: the
// "Open an audio file..." dialog, drag and drop and the command line; the status bar notice
// for files of several channels and the message for a file that cannot be read.

#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "document/larkspur_doc.h"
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

// Each test gets its own program from init() and loses it in cleanup(), but dir_ lives as long as
// the test object, so the tests write their tones under different file names. A program started
// without files already holds one document, which the document counts below include.
class SoundFilesTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }
    QString Path(const QString& name) { return dir_.filePath(name); }

    // A 440 Hz tone of 300 ms at 48 kHz made by sox; `output` are sox's output options.
    QString MakeTone(const QString& name, const QString& output, int channels = 1) {
        const QString path = Path(name);
        // The first arg() fills %1; the two-argument call then fills %2 and %3 in one pass, so a
        // percent sign in `output` is not taken for a marker. 0.3 s at 48000 Hz gives 14400
        // samples.
        const QString command = QStringLiteral(
                                    "sox -D -n -r 48000 -c %1 %2 '%3' synth 0.3 sine "
                                    "440 vol 0.5 2>&1")
                                    .arg(channels)
                                    .arg(output, path);
        // An empty path reports the failure. A missing sox counts too, because the shell then ends
        // with a non-zero status.
        if (std::system(command.toUtf8().constData()) != 0) return {};
        return path;
    }

  private slots:
    void init() { QVERIFY(StartProgram()); }
    void cleanup() { StopProgram(); }

    void openAnAudioFileListsTheSoundFormatsAndOpensAFlacRecording() {
        const QString flac = MakeTone("take.flac", "-b 24");
        QVERIFY(!flac.isEmpty());
        ModalScript script;
        QStringList filters;
        // Scripted before Dispatch, because the handler's accept() is what closes the dialog. A
        // QVERIFY in here leaves only the lambda; `filters` then stays empty and the check after
        // Dispatch fails the test.
        script.Then([&filters, flac](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog != nullptr);
            filters = dialog->nameFilters();
            dialog->setDirectory(QFileInfo(flac).absolutePath());
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(flac).fileName());
            // QFileDialog makes accept() protected while QDialog has it public; the call is
            // virtual, so the file dialog's own accept() still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(Main()->Dispatch(cmd::kOpenAudioFile));
        QVERIFY(script.Done());
        QVERIFY2(!filters.isEmpty() && filters[0].contains("*.wav") &&
                     filters[0].contains("*.flac") && filters[0].contains("*.ogg") &&
                     filters[0].contains("*.aiff"),
                 qPrintable(filters.join(" ;; ")));
        QVERIFY(filters.contains("Wave files (*.wav)"));

        const CLarkspurDoc& doc = Main()->ActiveDocumentFrame()->Session().Doc();
        QCOMPARE(doc.audioLoaded, true);
        QCOMPARE(doc.recordingChannel.sampleRate, 48000.0);
        QCOMPARE(doc.recordingChannel.sampleCount, 14400.0);
        QCOMPARE(doc.currentChannel.columnCount, 30);
        // Named as the parameter file it will be saved as, like any recording's document.
        QCOMPARE(Main()->ActiveDocumentFrame()->Session().Title(), QString("take.kpf"));
    }

    void aFileOfEightChannelsSaysInTheStatusBarThatTheFirstIsUsed() {
        const QString wave = MakeTone("eight.wav", "-b 24", 8);
        QVERIFY(!wave.isEmpty());
        CDocumentSession* document = app_->OpenDocumentFile(wave);
        QVERIFY(document != nullptr);
        QCOMPARE(document->Doc().audioLoaded, true);
        QCOMPARE(Main()->statusBar()->currentMessage(),
                 QString("The recording has 8 channels; only the first one is used."));
    }

    void aMonoFileLeavesTheStatusBarAlone() {
        const QString wave = MakeTone("mono.wav", "-b 24");
        QVERIFY(app_->OpenDocumentFile(wave) != nullptr);
        // The message is empty only because init() made a new main window; a notice from an
        // earlier test's file cannot linger here.
        QCOMPARE(Main()->statusBar()->currentMessage(), QString());
    }

    void aBrokenFlacFileSaysWhatItIsInsteadOfFileTypeNotRecognized() {
        const QString flac = MakeTone("broken.flac", "-b 16");
        QVERIFY(!flac.isEmpty());
        QFile file(flac);
        // Cutting the end off keeps the header at the file's start, so the bit depth, channels and
        // rate can still be named in the message while the audio data breaks off.
        QVERIFY(file.resize(file.size() / 2));
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app_->OpenDocumentFile(flac) == nullptr);
        QVERIFY(script.Done());
        const QString expected = QStringLiteral(
                                     "Failed to open document.\n%1: cannot read this FLAC file "
                                     "(16-bit FLAC, 1 channel, 48000 Hz): ")
                                     .arg(QFileInfo(flac).canonicalFilePath());
        // The expected text is only the beginning: some reason must follow the colon, whatever its
        // wording.
        QVERIFY2(message.startsWith(expected) && message.size() > expected.size(),
                 qPrintable(message));
        QVERIFY(!message.contains("recognized"));
        // Just the start-up document: the failed open must not leave an empty one behind.
        QCOMPARE(app_->Documents().size(), std::size_t{1});
    }

    void droppedAiffAndTwentyFourBitWaveFilesOpenAsRecordings() {
        const QString aiff = MakeTone("take.aiff", "-b 16");
        const QString wave = MakeTone("take24.wav", "-b 24");
        QVERIFY(!aiff.isEmpty() && !wave.isEmpty());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(aiff), QUrl::fromLocalFile(wave)});
        // The event keeps only a pointer to `mime`, which must therefore outlive both sends.
        // sendEvent delivers at once, so the results can be checked on the next line.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Main(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Main(), &drop);
        // One start-up document plus the two dropped ones, which follow it at indexes 1 and 2.
        QCOMPARE(app_->Documents().size(), std::size_t{3});
        for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
            const CLarkspurDoc& doc = app_->Documents()[i]->Doc();
            QCOMPARE(doc.audioLoaded, true);
            QCOMPARE(doc.recordingChannel.sampleRate, 48000.0);
            // 0.5 of full scale: the peak is near 16384, not the noise of misread bytes.
            const auto& samples = doc.recordingChannel.samples.samples();
            // Half of the 16-bit full scale is 0.5 x 32768 = 16384. The 24-bit file must meet the
            // same bounds, so its samples have to arrive scaled down to 16 bits.
            const int peak = *std::max_element(samples.begin(), samples.end());
            QVERIFY2(peak >= 16300 && peak <= 16384, qPrintable(QString::number(peak)));
        }
    }

    void aTwentyFourBitRecordingOnTheCommandLineOpens() {
        const QString wave = MakeTone("cmd24.wav", "-b 24");
        // init() has already started a program without files. StartProgram builds the new one
        // before it releases the old, so without this stop two would exist at once.
        StopProgram();
        QVERIFY(StartProgram({wave}));
        QCOMPARE(app_->Documents().size(), std::size_t{1});
        QCOMPARE(app_->Documents().front()->Doc().recordingChannel.sampleRate, 48000.0);
        QCOMPARE(app_->Documents().front()->Doc().currentChannel.columnCount, 30);
    }
};

LARKSPUR_GUI_TEST_MAIN(SoundFilesTest)
#include "sound_files_test.moc"
