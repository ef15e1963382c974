// Playback against a real sound server: what comes out of the sink is the played signal at its
// own rate, the player keeps its own copy, and each signal plays at its rate.

#include <fcntl.h>

#include <QMdiArea>
#include <QProcess>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "document/larkspur_doc.h"
#include "editing/table_length.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/audio/sound_out.h"
#include "gui/base/command_ids.h"
#include "gui_test_support.h"
#include "program_fixture.h"
#include "sound_server.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::MonitorRecorder;

namespace {

// Not owned: main points it at a server on its own stack before any test runs, so it is null only
// until then.
larkspur::gui::test::SoundServer* server = nullptr;

// The best normalised correlation of the played signal with the captured one over all lags
// (the capture misses the first few tens of milliseconds).
double BestCorrelation(const std::vector<std::int16_t>& played,
                       const std::vector<std::int16_t>& captured) {
    // Starting at 0 means a stretch that only matches inverted, with a negative correlation,
    // counts as no match.
    double best = 0;
    // At most half the signal, so the centred stretch stays inside it: 6000 samples give a window
    // of 2048 starting at 3000 - 1024 = 1976. The cap also bounds the cost, which is window times
    // lags.
    const std::size_t window = std::min<std::size_t>(played.size() / 2, 2048);
    if (window == 0 || captured.size() < window) return 0;
    // A stretch from the middle of the played signal, looked for in the capture.
    const std::size_t start = played.size() / 2 - window / 2;
    double energy = 0;
    // The played stretch is the same at every lag, so its energy is summed once. The sums are
    // doubles because 2048 products of 16-bit samples can exceed an int.
    for (std::size_t i = 0; i < window; ++i)
        energy += double(played[start + i]) * played[start + i];
    for (std::size_t lag = 0; lag + window <= captured.size(); ++lag) {
        double cross = 0, other = 0;
        for (std::size_t i = 0; i < window; ++i) {
            cross += double(played[start + i]) * captured[lag + i];
            other += double(captured[lag + i]) * captured[lag + i];
        }
        // Dividing by both energies makes the result independent of volume: a copy at half
        // loudness still scores 1. Silent stretches have zero energy and are skipped, which avoids
        // a division by zero.
        if (energy > 0 && other > 0) best = std::max(best, cross / std::sqrt(energy * other));
    }
    return best;
}

// The streams the sound server is playing for its clients.
int PlayingStreams() {
    QProcess pactl;
    pactl.start("pactl", {"list", "short", "sink-inputs"});
    // A timeout gives -1, which matches neither 0 nor 1, so a QTRY_COMPARE on the count keeps
    // polling.
    if (!pactl.waitForFinished(5000)) return -1;
    const QByteArray listing = pactl.readAllStandardOutput().trimmed();
    // One line per stream. Trimming removes the last newline, so one stream has no '\n' and counts
    // 0 + 1; an empty listing needs its own case or it would count as 1 too.
    return listing.isEmpty() ? 0 : static_cast<int>(listing.count('\n') + 1);
}

}  // namespace

// The tests send menu commands through the main frame's Dispatch, then check the session's player
// and, independently of it, what the sound server plays or records.
class PlaybackTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT

  private slots:
    // When this check fails QtTest runs none of the test functions.
    void initTestCase() { QVERIFY2(server->Ready(), "the private sound server did not start"); }
    // Runs before each test function, as cleanup runs after it, so every test finds the vowel
    // document at Documents().front() with none of the previous test's changes.
    void init() {
        QVERIFY(StartProgram({LARKSPUR_EXAMPLES "/vowel_a.kpf"}));
        QCoreApplication::processEvents();
    }
    void cleanup() { StopProgram(); }

    void playCurrentSynthesizesAndPlaysThatSignalAtItsRate() {
        CDocumentSession& session = *app_->Documents().front();
        CLarkspurDoc& doc = session.Doc();
        // The precondition for the test: the samples are out of date, so the play command has to
        // synthesize first and then clear the flag.
        QCOMPARE(doc.currentChannel.tableChanged, true);

        MonitorRecorder recorder(11025);
        // Gives the recorder time to be capturing before the sound starts; the lag search absorbs
        // whatever silence this puts in front.
        QTest::qWait(200);
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayCurrent));
        QCOMPARE(doc.currentChannel.tableChanged, false);
        QCOMPARE(doc.currentChannel.sampleRate, 11025.0);
        // The reference for the comparison has to be copied here, because the channel's samples
        // are zeroed below.
        const std::vector<std::int16_t> played(
            doc.currentChannel.samples.data(),
            doc.currentChannel.samples.data() + static_cast<int>(doc.currentChannel.sampleCount));
        // More than 5000 samples guarantee the full 2048-sample window, and the peak check rules
        // out a silent synthesis.
        QVERIFY(played.size() > 5000);
        QVERIFY(*std::max_element(played.begin(), played.end()) > 1000);
        QVERIFY(session.Player() != nullptr);
        QCOMPARE(session.Player()->SampleRate(), 11025);
        QCOMPARE(session.Player()->SampleCount(), static_cast<int>(played.size()));

        // The player plays its own copy: the channel may change under it.
        std::fill_n(doc.currentChannel.samples.data(), played.size(), std::int16_t{0});
        // The sound's length in milliseconds, multiplied before dividing: 5512 samples make 499
        // ms. The trailing silence is added on top.
        QTest::qWait(static_cast<int>(played.size() * 1000 / 11025) + kTrailingSilenceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!session.Player()->IsPlaying(), 5000);
        const std::vector<std::int16_t> captured = recorder.Stop();
        const double correlation = BestCorrelation(played, captured);
        qInfo("correlation of the captured sound with the played signal: %.4f", correlation);
        // Had the player read the channel instead of its copy, the capture would hold the zeros
        // and could not correlate.
        QVERIFY2(correlation > 0.95, qPrintable(QString::number(correlation)));
    }

    void playPreviousNeverSynthesizes() {
        CLarkspurDoc& doc = app_->Documents().front()->Doc();
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayPrevious));
        // The flag still being set shows that no synthesis took place, since playing the current
        // table clears it.
        QCOMPARE(doc.currentChannel.tableChanged, true);
    }

    void eachSignalPlaysAtItsOwnRate() {
        QTemporaryDir dir;
        const QString wave = test::WriteToneWave(dir.filePath("high.wav"), 22050, 700, 600);
        CDocumentSession* session = app_->OpenDocumentFile(wave);
        QVERIFY(session != nullptr);
        QCOMPARE(session->Doc().recordingChannel.sampleRate, 22050.0);

        // The synthesis of the first document is playing when the recording is asked for.
        MonitorRecorder recorder(22050);
        QTest::qWait(200);
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayAudio));
        QCOMPARE(session->Player()->SampleRate(), 22050);
        QTest::qWait(700 + kTrailingSilenceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!session->Player()->IsPlaying(), 5000);
        const std::vector<std::int16_t> captured = recorder.Stop();
        // Recorded at 22050 Hz, the capture holds the same 600 Hz tone only when the recording
        // was played at its own rate (at 11025 Hz it would come back as 300 Hz).
        const CChannels& recording = session->Doc().recordingChannel;
        const std::vector<std::int16_t> played(
            recording.samples.data(),
            recording.samples.data() + static_cast<int>(recording.sampleCount));
        const double correlation = BestCorrelation(played, captured);
        qInfo("correlation of the captured sound with the played signal: %.4f", correlation);
        QVERIFY2(correlation > 0.95, qPrintable(QString::number(correlation)));
    }

    void closingTheTableWindowStopsTheSound() {
        CDocumentSession& session = *app_->Documents().front();
        // A second frame on the same session, so that closing one leaves the other open and the
        // player must go although the document still has a window.
        auto* fft = new CDocumentFrame(session, FrameKind::FftLpc, nullptr);
        app_->MainFrame()->AddDocumentFrame(fft);
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(session.Player() != nullptr && session.Player()->IsPlaying());
        session.Doc().modified = false;
        QVERIFY(app_->MainFrame()->DocumentFrames().front()->close());
        QTRY_COMPARE(app_->MainFrame()->DocumentFrames().size(), 1);
        QTRY_VERIFY(session.Player() == nullptr);
    }

    // A table of the given length in the first document, synthesized and playing.
    CDocumentSession& PlayLongTable(int lengthMs) {
        // QtTest runs only slots that return void and take no arguments, so this helper is not
        // executed as a test despite its place among them.
        CDocumentSession& session = *app_->Documents().front();
        // QVERIFY returns without a value and cannot be used in a function returning a reference,
        // so a refusal aborts the run.
        if (!ChangeTableLength(session.Doc(), TableLengthMode::SetLength, lengthMs)) {
            qFatal("the table length was refused");
        }
        // Forces kPlayCurrent to synthesize at the new length rather than replay the samples
        // already held.
        session.Doc().currentChannel.tableChanged = true;
        app_->MainFrame()->MdiArea()->setActiveSubWindow(session.Frames().front());
        app_->MainFrame()->Dispatch(cmd::kPlayCurrent);
        return session;
    }

    void aPlayRequestInAnotherDocumentStopsTheSoundPlaying() {
        CDocumentSession& first = PlayLongTable(20000);
        QVERIFY(first.Player() != nullptr && first.Player()->IsPlaying());
        QTRY_COMPARE(PlayingStreams(), 1);

        QTemporaryDir dir;
        const QString wave = test::WriteToneWave(dir.filePath("tone.wav"), 11025, 2000, 440);
        CDocumentSession* second = app_->OpenDocumentFile(wave);
        QVERIFY(second != nullptr);
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayAudio));
        QVERIFY(second->Player() != nullptr && second->Player()->IsPlaying());
        // Either outcome counts as stopped: the player is gone, or it exists but is idle.
        QVERIFY(first.Player() == nullptr || !first.Player()->IsPlaying());
        // Asks the server as well, since a leftover stream of the first document would make the
        // count 2. Polling allows the old stream time to disappear.
        QTRY_COMPARE(PlayingStreams(), 1);
        // And back: the first document's request stops the second's sound.
        app_->MainFrame()->MdiArea()->setActiveSubWindow(first.Frames().front());
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayPrevious));
        QVERIFY(second->Player() == nullptr || !second->Player()->IsPlaying());
        QTRY_COMPARE(PlayingStreams(), 1);
        first.Doc().modified = false;
    }

    void stopAndEscapeStopTheSound() {
        CDocumentSession& session = PlayLongTable(20000);
        QVERIFY(session.Player() != nullptr && session.Player()->IsPlaying());
        QTRY_COMPARE(PlayingStreams(), 1);
        QVERIFY(app_->MainFrame()->IsEnabled(cmd::kPlayStop));
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayStop));
        QVERIFY(session.Player() == nullptr || !session.Player()->IsPlaying());
        QTRY_COMPARE(PlayingStreams(), 0);

        // Esc in the table window, as the Play menu shows it.
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayCurrent));
        // The stream must be seen at the server before Esc is sent, or the later count of 0 could
        // be met by a sound that had not started yet.
        QTRY_COMPARE(PlayingStreams(), 1);
        app_->MainFrame()->show();
        app_->MainFrame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app_->MainFrame()));
        QWidget* focus = QApplication::focusWidget();
        // Key events go to the focused widget as they would for a user; the main frame stands in
        // when nothing has the focus.
        QTest::keyClick(focus != nullptr ? focus : app_->MainFrame(), Qt::Key_Escape);
        QVERIFY(session.Player() == nullptr || !session.Player()->IsPlaying());
        QTRY_COMPARE(PlayingStreams(), 0);
        session.Doc().modified = false;
    }

    void aNewRequestReplacesThePlayer() {
        CDocumentSession& session = *app_->Documents().front();
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayCurrent));
        // Used only before the second request, which may destroy this player. Comparing addresses
        // afterwards would prove nothing, as a new player can occupy the same memory.
        const CSoundOut* first = session.Player();
        QVERIFY(first != nullptr && first->IsPlaying());
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(session.Player() != nullptr);
        QVERIFY(session.Player()->IsPlaying());
    }
};

int main(int argc, char** argv) {
    larkspur::gui::test::SetUpPrivateHome();
    // Declared before the application and the test object, so it is destroyed after both and the
    // server outlives every player.
    larkspur::gui::test::SoundServer sound;
    server = &sound;
    QApplication app(argc, argv);
    // Default-constructed QSettings derive their location from these two names, so they are set
    // before any test starts the program.
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    PlaybackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "playback_test.moc"
