// Playback on a machine without sound output: "No Sound Output Device" and nothing else.

#include <QSettings>

#include "app/document_session.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "audio/sound_out.h"
#include "base/command_ids.h"
#include "document/user_interaction.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

class PlaybackNoDeviceTest : public QObject {
    Q_OBJECT

  private slots:
    void thePlayerReportsTheMissingDeviceAndPlaysNothing() {
        SilentInteraction ui;
        CSoundOut player(ui);
        const std::int16_t samples[4] = {1, 2, 3, 4};
        QVERIFY(player.SetSignal(samples, 0, 4, 11025, true));
        QCOMPARE(player.Start(), 0);
        QCOMPARE(ui.messages, (std::vector<std::string>{"No Sound Output Device"}));
        QVERIFY(!player.IsPlaying());
    }

    void playCurrentShowsTheMessageAfterSynthesizing() {
        QSettings().clear();
        CLarkspurApp app;
        QVERIFY(app.InitInstance({LARKSPUR_EXAMPLES "/vowel_a.kpf"}));
        QCoreApplication::processEvents();
        CLarkspurDoc& doc = app.Documents().front()->Doc();
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(script.Done());
        QCOMPARE(message, QString("No Sound Output Device"));
        QCOMPARE(doc.currentChannel.tableChanged, 0);
        QVERIFY(doc.currentChannel.sampleCount > 0);
        QVERIFY(!app.Documents().front()->Player()->IsPlaying());
    }

    void aTableThatCannotBeSynthesizedIsReportedAndNothingPlays() {
        QSettings().clear();
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        CDocumentSession& session = *app.Documents().front();
        session.Doc().currentChannel.intervalMs = 0;
        session.Doc().currentChannel.tableChanged = 1;
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kPlayCurrent));
        QVERIFY(script.Done());
        QVERIFY(!message.isEmpty());
        QVERIFY2(message != "No Sound Output Device", qPrintable(message));
        QCOMPARE(session.Doc().currentChannel.tableChanged, 1);
        QVERIFY(session.Player() == nullptr);
    }
};

int main(int argc, char** argv) {
    larkspur::gui::test::SetUpPrivateHome();
    // A server address where nothing answers, before the first sound-output call.
    qputenv("PULSE_SERVER", "unix:/nonexistent/larkspur-no-sound-server");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    PlaybackNoDeviceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "playback_no_device_test.moc"
