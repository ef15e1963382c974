// Playback on a machine without sound output: "No Sound Output Device" and nothing else.

#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>

#include "document/user_interaction.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/audio/sound_out.h"
#include "gui/base/command_ids.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

// The device is missing for the whole run, so each case looks at what happens up to the failed
// playback: which message appears, and whether the table was synthesized before it.
class PlaybackNoDeviceTest : public QObject {
    Q_OBJECT

  private slots:
    void thePlayerReportsTheMissingDeviceAndPlaysNothing() {
        SilentInteraction ui;
        CSoundOut player(ui);
        const std::int16_t samples[4] = {1, 2, 3, 4};
        QVERIFY(player.SetSignal(samples, 0, 4, 11025, true));
        // A missing device does not show in the return value, which is 0; it is reported through
        // the interaction object.
        QCOMPARE(player.Start(), 0);
        QCOMPARE(ui.messages, (std::vector<std::string>{"No Sound Output Device"}));
        QVERIFY(!player.IsPlaying());
    }

    void playCurrentShowsTheMessageAfterSynthesizing() {
        // Clears stored settings before the application object exists, so that nothing saved by an
        // earlier case affects this one.
        QSettings().clear();
        CLarkspurApp app;
        QVERIFY(app.InitInstance({LARKSPUR_EXAMPLES "/vowel_a.kpf"}));
        QCoreApplication::processEvents();
        CLarkspurDoc& doc = app.Documents().front()->Doc();
        ModalScript script;
        QString message;
        // The answer has to be registered before Dispatch, because a modal message box holds up
        // the call until it is closed. The text is stored in message at that point.
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(script.Done());
        QCOMPARE(message, QString("No Sound Output Device"));
        // The cleared flag and the samples show that synthesis was completed although the playback
        // after it failed.
        QCOMPARE(doc.currentChannel.tableChanged, false);
        QVERIFY(doc.currentChannel.sampleCount > 0);
        QVERIFY(!app.Documents().front()->Player()->IsPlaying());
    }

    // A blank table and a table made from a recording synthesize on the first Play Current,
    // before any cell was edited.
    void playCurrentSynthesizesAFreshTable_data() {
        QTest::addColumn<bool>("fromRecording");
        QTest::newRow("new blank table") << false;
        QTest::newRow("table made from a WAVE file") << true;
    }
    void playCurrentSynthesizesAFreshTable() {
        QFETCH(bool, fromRecording);
        QSettings().clear();
        QTemporaryDir dir;
        QStringList arguments;
        if (fromRecording)
            arguments << test::WriteToneWave(dir.filePath("tone.wav"), 11025, 1000, 200);
        CLarkspurApp app;
        QVERIFY(app.InitInstance(arguments));
        QCoreApplication::processEvents();
        CLarkspurDoc& doc = app.Documents().front()->Doc();
        QCOMPARE(doc.audioLoaded, fromRecording);
        // A copy taken before the command, since synthesis replaces the channel's samples.
        const std::vector<std::int16_t> before = doc.currentChannel.samples.samples();
        ModalScript script;
        script.AnswerMessage(QMessageBox::Ok);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(script.Done());
        QCOMPARE(doc.currentChannel.tableChanged, false);
        // The whole table at 11025 Hz, of the synthesizer's making (not the recording's tone).
        const double expected = doc.table.ColumnCount() * doc.currentChannel.intervalMs * 11.025;
        // At 11025 Hz a millisecond is 11.025 samples, so a table of 200 columns at 5 ms would
        // give 200 * 5 * 11.025 = 11025.
        QCOMPARE(doc.currentChannel.sampleCount, expected);
        const std::vector<std::int16_t> played = doc.currentChannel.samples.samples();
        // The buffer may be longer than the sample count. This check must precede the search
        // below, which walks the first expected samples and would otherwise run past the end.
        QVERIFY(played.size() >= static_cast<std::size_t>(expected));
        QVERIFY(played != before);
        QVERIFY(played != doc.recordingChannel.samples.samples());
        QVERIFY(std::any_of(played.begin(), played.begin() + static_cast<int>(expected),
                            [](std::int16_t s) { return s != 0; }));
    }

    void aTableThatCannotBeSynthesizedIsReportedAndNothingPlays() {
        QSettings().clear();
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        CDocumentSession& session = *app.Documents().front();
        // An interval of 0 leaves the table without any duration. The changed flag is set by hand
        // so that Play Current has a synthesis to attempt.
        session.Doc().currentChannel.intervalMs = 0;
        session.Doc().currentChannel.tableChanged = true;
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(script.Done());
        QVERIFY(!message.isEmpty());
        // Any other text will do; the device message would mean that playback was tried despite
        // the failed synthesis.
        QVERIFY2(message != "No Sound Output Device", qPrintable(message));
        // The flag stays set, so the table still counts as not synthesized. No player exists
        // either, whereas the playback that failed for lack of a device left one behind.
        QCOMPARE(session.Doc().currentChannel.tableChanged, true);
        QVERIFY(session.Player() == nullptr);
    }
};

int main(int argc, char** argv) {
    larkspur::gui::test::SetUpPrivateHome();
    // A server address where nothing answers, before the first sound-output call.
    qputenv("PULSE_SERVER", "unix:/nonexistent/larkspur-no-sound-server");
    QApplication app(argc, argv);
    // QSettings objects made without arguments, as in the cases above, take their location from
    // these two names, so they are set before any case runs.
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    PlaybackNoDeviceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "playback_no_device_test.moc"
