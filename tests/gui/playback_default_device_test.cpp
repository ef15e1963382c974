// Playback goes to the output chosen as the default, also when the system lists another output
// first: a private sound server with two null sinks, the second one the default.

#include <QAudioDevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/user_interaction.h"
#include "gui/audio/sound_out.h"
#include "gui_test_support.h"
#include "sound_server.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::MonitorRecorder;

namespace {

// Both are set in main before the tests run and read in initTestCase. The pointer refers to a
// local of main, which outlives qExec.
larkspur::gui::test::SoundServer* server = nullptr;
bool defaultChosen = false;

// Works in int, where the magnitude of -32768 fits as 32768. An empty recording gives 0 and so
// counts as silence.
int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

}  // namespace

class PlaybackDefaultDeviceTest : public QObject {
    Q_OBJECT

  private slots:
    // When initTestCase fails, QTest skips the test functions, so a broken setup is not reported
    // as a playback error.
    void initTestCase() {
        QVERIFY2(server->Ready(), "the private sound server did not start");
        QVERIFY2(defaultChosen, "the second sink could not be made the default");
    }

    void theDefaultOutputPlaysAndTheFirstListedStaysSilent() {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        QVERIFY(outputs.size() >= 2);
        const QAudioDevice chosen = QMediaDevices::defaultAudioOutput();
        QVERIFY(!chosen.isNull());
        QVERIFY(chosen.id().contains("chosensink"));
        // The case that matters: the system lists another output first.
        QVERIFY(outputs.first().id() != chosen.id());

        // 11025 * 600 / 1000 = 6615 samples, or 600 ms; multiplying first keeps the integer
        // division exact.
        std::vector<std::int16_t> tone(11025 * 600 / 1000);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<std::int16_t>(10000 * std::sin(2 * M_PI * 440.0 * i / 11025));
        SilentInteraction ui;
        CSoundOut player(ui);
        QVERIFY(player.SetSignal(tone.data(), 0, static_cast<int>(tone.size()), 11025, true));

        // Both recorders run before playback starts, and the short wait lets them settle so that
        // the tone's beginning is not lost.
        MonitorRecorder atDefault(11025, "chosensink.monitor");
        MonitorRecorder atFirst(11025, "testsink.monitor");
        QTest::qWait(200);
        // Start also returns 0 when there is no device and only a message is given, so the empty
        // message list is the real sign of success.
        QCOMPARE(player.Start(), 0);
        QVERIFY(ui.messages.empty());
        QTest::qWait(600 + kTrailingSilenceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 5000);
        const std::vector<std::int16_t> heard = atDefault.Stop();
        const std::vector<std::int16_t> elsewhere = atFirst.Stop();
        qInfo("peak at the default output %d, at the first listed %d", Peak(heard),
              Peak(elsewhere));
        // The tone's amplitude is 10000: the chosen output must show more than half of it, the
        // other less than a hundredth.
        QVERIFY2(Peak(heard) > 5000, qPrintable(QString::number(Peak(heard))));
        QVERIFY2(Peak(elsewhere) < 100, qPrintable(QString::number(Peak(elsewhere))));
    }
};

int main(int argc, char** argv) {
    larkspur::gui::test::SetUpPrivateHome();
    larkspur::gui::test::SoundServer sound;
    server = &sound;
    // A second sink made the default before the first Qt Multimedia call (Qt connects once).
    defaultChosen =
        sound.Ready() &&
        std::system("pactl load-module module-null-sink sink_name=chosensink > /dev/null 2>&1") ==
            0 &&
        std::system("pactl set-default-sink chosensink > /dev/null 2>&1") == 0;
    // The application is created only after the sinks are set up, so Qt finds the final default.
    QApplication app(argc, argv);
    PlaybackDefaultDeviceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "playback_default_device_test.moc"
