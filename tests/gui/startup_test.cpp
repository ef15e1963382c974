// Start-up: the profile entry of the temp folder, the write test and the folder chooser, the
// placements read from the configuration file, the main window and the command line.

#include <QMdiArea>
#include <QSettings>
#include <QStandardPaths>

#include "document/configuration_file.h"
#include "document/document_configuration.h"
#include "document/extended_records_file.h"
#include "document/larkspur_doc.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/message_box_interaction.h"
#include "gui/app/progress_dialog.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

// Runs CLarkspurApp::InitInstance against a real QSettings profile and scratch folders, then
// checks what start-up leaves behind: the stored temp folder, the windows, the first document and
// the configuration file. A test prepares the profile and queues answers for the expected message
// boxes before it starts the program, because a modal box would otherwise wait for a user. What
// the document writes on closing can only be checked after the program object has left its scope.
// The profile outlives a single test, so init empties it.
class StartupTest : public QObject {
    Q_OBJECT

    QString StoredTempEntry() {
        // QSettings objects of one process share their unsaved changes, so this fresh one sees
        // what the program has just stored. A missing entry gives an empty string.
        QSettings profile;
        return profile.value("General Strings Section/Temp Directory").toString();
    }

  private slots:
    // Qt Test calls this before each test function, so a folder stored by one test cannot steer
    // the next.
    void init() {
        QSettings().clear();
        QSettings().sync();
    }

    void firstStartStoresTheDefaultFolderAndTheNextStartReadsIt() {
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // A folder left by an earlier run would satisfy the isDir check below even if start-up
        // created nothing.
        QDir(expected).removeRecursively();
        {
            CLarkspurApp app;
            QVERIFY(app.InitInstance({}));
            QCOMPARE(app.tempDirectory, QDir::cleanPath(expected));
            QCOMPARE(StoredTempEntry(), app.tempDirectory);
            QVERIFY(QFileInfo(app.tempDirectory).isDir());
            // The write test must not leave its trial file in the folder.
            QVERIFY(!QFileInfo::exists(app.tempDirectory + "/xxx"));
            QCOMPARE(app.startDirectory, QDir::currentPath());
            QCOMPARE(app.ConfigurationPath(), app.tempDirectory + "/LarkspurConf.cfg");

            CMainFrame* main = app.MainFrame();
            QVERIFY(main->isMaximized());
            QCOMPARE(main->windowTitle(), QString("Larkspur"));
            // No file on the command line: one blank table.
            QCOMPARE(app.Documents().size(), std::size_t{1});
            QCOMPARE(app.Documents().front()->Title(), QString("Larkspur1"));
            QCOMPARE(main->CurrentMenu(), MenuBar::Document);
        }
        // The document wrote the configuration file when it went.
        QVERIFY(QFileInfo(expected + "/LarkspurConf.cfg").size() == 27760);
        {
            // init does not run between the two blocks, so this start finds the entry stored by
            // the first.
            CLarkspurApp again;
            QVERIFY(again.InitInstance({}));
            QCOMPARE(again.tempDirectory, QDir::cleanPath(expected));
        }
    }

    void aStoredFolderThatFailsTheWriteTestIsReplacedByTheChosenOne() {
        QTemporaryDir scratch;
        // A folder below a plain file can be neither made nor written, even by root.
        QFile blocker(scratch.filePath("blocker"));
        // Opening for writing creates the plain file that blocks the path stored below.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSettings().setValue("General Strings Section/Temp Directory",
                             scratch.filePath("blocker/tmp"));
        const QString chosen = scratch.filePath("chosen");
        // The chooser's answer has to be a folder that exists and can be written, or it would fail
        // the write test as well.
        QDir().mkpath(chosen);

        ModalScript script;
        QString message, chooserTitle;
        // Answers are queued in the order the boxes appear: first the message, then the folder
        // chooser.
        script.AnswerMessage(QMessageBox::Ok, &message);
        script.AnswerFile(chosen, &chooserTitle);
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(script.Done());
        QVERIFY(
            message.startsWith("Application was not able to access the default temperorily "
                               "folder to read and write files."));
        QCOMPARE(chooserTitle, QString("Please select a temp folder."));
        QCOMPARE(app.tempDirectory, chosen);
        // The choice has to reach the profile too, or the next start would meet the unusable
        // folder again.
        QCOMPARE(StoredTempEntry(), chosen);
        QVERIFY(!QFileInfo::exists(chosen + "/xxx"));
    }

    void cancellingTheFolderChooserEndsStartUp() {
        QTemporaryDir scratch;
        QFile blocker(scratch.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSettings().setValue("General Strings Section/Temp Directory",
                             scratch.filePath("blocker/tmp"));

        ModalScript script;
        QString last;
        script.AnswerMessage(QMessageBox::Ok);
        // An empty path stands for a cancelled chooser.
        script.AnswerFile(QString());
        script.AnswerMessage(QMessageBox::Ok, &last);
        CLarkspurApp app;
        QVERIFY(!app.InitInstance({}));
        QVERIFY(script.Done());
        QCOMPARE(last, QString("Operation cannot continue without a temp folder."));
        QVERIFY(app.MainFrame() == nullptr);
    }

    void aProfileThatCannotBeWrittenEndsStartUp() {
        QTemporaryDir scratch;
        QFile blocker(scratch.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        // setPath affects only QSettings objects created afterwards, so it has to come before the
        // program object. The new location lies below a plain file, where no settings file can be
        // made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           scratch.filePath("blocker/config"));
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        CLarkspurApp app;
        const bool started = app.InitInstance({});
        // The path is restored before the first check, because a failing QVERIFY or QCOMPARE
        // returns at once and would leave later tests with the unwritable profile.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome);
        QVERIFY(!started);
        QCOMPARE(message, QString("Unable to update the system registry.\nPlease contact your "
                                  "system administrator and/or the vender."));
        QVERIFY(app.MainFrame() == nullptr);
    }

    void documentsReportThroughTheProgramsWindows() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        CDocumentSession& document = *app.Documents().front();
        // Addresses are compared, so an equal but separate object would fail. The cast gives both
        // sides the same pointer type, as QCOMPARE needs.
        QCOMPARE(&document.Doc().progress(), static_cast<ProgressSink*>(&document.Progress()));
        QVERIFY(dynamic_cast<MessageBoxInteraction*>(&document.Doc().ui()) != nullptr);
        // The document points at the program's own placements rather than a copy, so a frame moved
        // later is seen by both.
        QCOMPARE(document.Doc().framePlacements, &app.Placements());
        QCOMPARE(QString::fromStdString(document.Doc().configurationPath), app.ConfigurationPath());
    }

    void aFileOnTheCommandLineOpensInsteadOfABlankTable() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({LARKSPUR_EXAMPLES "/vowel_a.kpf"}));
        QCOMPARE(app.Documents().size(), std::size_t{1});
        CDocumentSession* document = app.Documents().front();
        QCOMPARE(document->Title(), QString("vowel_a.kpf"));
        QCOMPARE(app.MainFrame()->DocumentFrames().size(), 1);
        QCOMPARE(app.MainFrame()->DocumentFrames().front()->windowTitle(), QString("vowel_a.kpf"));
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of reading out of range.
        QCOMPARE(app.RecentFiles().value(0),
                 QFileInfo(LARKSPUR_EXAMPLES "/vowel_a.kpf").absoluteFilePath());
    }

    void aRecordingOnTheCommandLineOpensToo() {
        QTemporaryDir dir;
        const QString wave = test::WriteToneWave(dir.filePath("speech.wav"), 22050, 250, 200);
        CLarkspurApp app;
        QVERIFY(app.InitInstance({wave}));
        QCOMPARE(app.Documents().size(), std::size_t{1});
        QCOMPARE(app.Documents().front()->Doc().audioLoaded, true);
        QCOMPARE(app.Documents().front()->Doc().recordingChannel.sampleRate, 22050.0);
    }

    void anUnreadableFileOnTheCommandLineEndsStartUp() {
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        CLarkspurApp app;
        // The file exists, so the refusal concerns its type and not a missing path.
        QVERIFY(!app.InitInstance({LARKSPUR_SOURCE_DIR "/CMakeLists.txt"}));
        QCOMPARE(message, QString("File type not recognized."));
        QVERIFY(app.Documents().empty());
    }

    // A damaged side file of extended records beside the temp folder's configuration is told
    // in a message box naming it; the document starts with the rest of the configuration and
    // the extended rows' factory records, and writes its records back when it goes.
    void aDamagedExtendedRecordsFileIsToldAndTheConfigurationStillLoads() {
        QTemporaryDir temp;
        QSettings().setValue("General Strings Section/Temp Directory", temp.path());
        const std::string config = (temp.path() + "/LarkspurConf.cfg").toStdString();
        const std::string side = ExtendedRecordsPath(config);
        {
            CLarkspurDoc source;
            // The two changes part ways below: the 1250 survives in the main configuration, while
            // the 900 is lost with the damaged side file.
            source.currentChannel.parameters[kF1].maximum = 1250;
            source.currentChannel.parameters[kSq].maximum = 900;
            WriteConfigurationFile(source, config);
        }
        QFile damaged(QString::fromStdString(side));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not records\n");
        damaged.close();

        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        {
            CLarkspurApp app;
            QVERIFY(app.InitInstance({}));
            QVERIFY(script.Done());
            QVERIFY2(message.startsWith(QString::fromStdString(side) + ": line 1: "),
                     qPrintable(message));
            const CLarkspurDoc& doc = app.Documents().front()->Doc();
            QCOMPARE(doc.currentChannel.parameters[kF1].maximum, 1250);
            QVERIFY(doc.currentChannel.parameters[kSq] == FactoryParameters()[kSq]);
        }
        // With the extended row back at its factory record, the closing document leaves no side
        // file.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(side)));
    }

    void theTableFrameTakesItsRememberedPlacementFromTheConfigurationFile() {
        QTemporaryDir temp;
        QSettings().setValue("General Strings Section/Temp Directory", temp.path());
        {
            CLarkspurApp app;
            QVERIFY(app.InitInstance({}));
            CDocumentFrame* frame = app.MainFrame()->DocumentFrames().front();
            // Default placement: the client width less 5, a third of its height.
            const QSize client = app.MainFrame()->MdiArea()->viewport()->size();
            // The division drops the remainder: a client area of 1000 by 601 gives a frame of 995
            // by 200.
            QCOMPARE(frame->geometry(), QRect(0, 0, client.width() - 5, client.height() / 3));
            frame->setGeometry(30, 40, 300, 200);
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            QCOMPARE(app.Placements().mainFrame, (FramePlacement{30, 40, 300, 200}));
        }
        // Read only after the block has closed, since the placements reach the file when the
        // document goes.
        const auto stored = ReadFramePlacements((temp.path() + "/LarkspurConf.cfg").toStdString());
        QVERIFY(stored.has_value());
        QCOMPARE(stored->mainFrame, (FramePlacement{30, 40, 300, 200}));
        // The profile still names the same folder, so this start reads the file just checked. temp
        // was declared earlier and is therefore destroyed later, which keeps the folder in place
        // while this program closes.
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.MainFrame()->DocumentFrames().front()->geometry(), QRect(30, 40, 300, 200));
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that same file, after the
// class.
LARKSPUR_GUI_TEST_MAIN(StartupTest)
#include "startup_test.moc"
