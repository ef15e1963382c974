// The installed layout: both programs, the manual with its picture, the desktop entry, the icon
// and the .kpf file type.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "gui_test_support.h"

// Installs the build tree once into a temporary prefix and then examines that copy, so what is
// tested is the result of the install rules rather than the build folder. The slots look for
// files, run the installed programs and compare what their texts say with one another: help
// against manual page, desktop entry against file type, manual page links against pictures. They
// share prefix_, which initTestCase fills before the first of them runs; if that step fails, Qt
// Test skips the rest.
class InstallTest : public QObject {
    Q_OBJECT
    QTemporaryDir prefix_;

  private slots:
    void initTestCase() {
        // The build folder is two levels above this test's own folder.
        const QString build = QDir(QT_TESTCASE_BUILDDIR "/../..").absolutePath();
        QProcess install;
        install.start("cmake", {"--install", build, "--prefix", prefix_.path()});
        // False after two minutes and also when cmake cannot be started; the exit code below means
        // something only once the process has finished.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    }

    void everyPieceIsInItsPlace() {
        for (const char* file : {"bin/larkspur", "bin/larkspur-cli"}) {
            QVERIFY2(QFileInfo(prefix_.filePath(file)).isExecutable(), file);
        }
        for (const char* file :
             {"share/larkspur/Manual/HelpIndex.html", "share/larkspur/Manual/infojpg.jpg",
              "share/larkspur/Manual/images/main_window.png", "share/applications/larkspur.desktop",
              "share/icons/hicolor/scalable/apps/larkspur.svg",
              "share/mime/packages/larkspur.xml"}) {
            // size() is 0 for a missing file too, so one check covers both absent and empty.
            QVERIFY2(QFileInfo(prefix_.filePath(file)).size() > 0, file);
        }
        // This name must stay out of the installed bin folder, so an install rule that picks it up
        // fails here.
        QVERIFY(!QFileInfo::exists(prefix_.filePath("bin/larkspur-manual_pictures")));
        // An image that cannot be decoded has size 0 x 0, so this also proves that the file is a
        // readable picture.
        QCOMPARE(QImage(prefix_.filePath("share/larkspur/Manual/infojpg.jpg")).size(),
                 QSize(256, 256));
    }

    void thePackagingPiecesAreInstalled() {
        for (const char* file : {"share/man/man1/larkspur.1", "share/man/man1/larkspur-cli.1",
                                 "share/bash-completion/completions/larkspur-cli",
                                 "share/metainfo/org.quillbank.Larkspur.metainfo.xml",
                                 "share/doc/larkspur/copyright"}) {
            QVERIFY2(QFileInfo(prefix_.filePath(file)).size() > 0, file);
        }
    }

    // Every command the batch tool lists has a section of its manual page.
    void theManualPageDescribesEveryCommand() {
        QProcess cli;
        cli.start(prefix_.filePath("bin/larkspur-cli"), {"--help"});
        QVERIFY(cli.waitForFinished(60000));
        const QString help = QString::fromLocal8Bit(cli.readAllStandardOutput());
        QFile page(prefix_.filePath("share/man/man1/larkspur-cli.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString roff = QString::fromUtf8(page.readAll());
        // Takes a lower-case word after exactly two spaces at a line's start: "  abc def" gives
        // "abc", while a line indented by four spaces gives nothing.
        const QRegularExpression command("^  ([a-z]+) ", QRegularExpression::MultilineOption);
        int commands = 0;
        for (const auto& match : command.globalMatch(help)) {
            ++commands;
            // The space after the name keeps a longer command that begins with the same letters
            // from counting as this one's section.
            QVERIFY2(roff.contains(".SS " + match.captured(1) + " "),
                     qPrintable(match.captured(1)));
        }
        // Without a lower bound, a help layout the pattern no longer matches would pass with no
        // command checked.
        QVERIFY(commands >= 9);
    }

    // --help and --version answer on standard output and exit, with no display to open.
    void theProgramPrintsHelpAndVersionWithoutADisplay() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // A platform chosen for the test run itself must not reach the program, or it could hide
        // an attempt to open a display.
        env.remove("QT_QPA_PLATFORM");
        const auto run = [&](const QString& argument) {
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(prefix_.filePath("bin/larkspur"), {argument});
            const bool finished = program.waitForFinished(60000);
            // The outcome is handed back instead of checked here, because a failing QVERIFY does a
            // plain return, which does not fit a lambda that returns a value.
            return std::make_pair(finished && program.exitCode() == 0,
                                  QString::fromLocal8Bit(program.readAllStandardOutput()));
        };
        const auto [helpOk, help] = run("--help");
        QVERIFY(helpOk);
        QVERIFY(help.startsWith("Usage: larkspur"));
        QVERIFY(help.contains("--export"));
        const auto [versionOk, version] = run("--version");
        QVERIFY(versionOk);
        // The line must end right after the third number: "larkspur 1.2.3" passes, "larkspur
        // 1.2.3-x" does not.
        QVERIFY2(QRegularExpression("^larkspur \\d+\\.\\d+\\.\\d+\n").match(version).hasMatch(),
                 qPrintable(version));
    }

    void theDesktopEntryAndTheFileTypeBelongTogether() {
        QSettings entry(prefix_.filePath("share/applications/larkspur.desktop"),
                        QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QCOMPARE(entry.value("Exec").toString(), QString("larkspur %f"));
        QCOMPARE(entry.value("Icon").toString(), QString("larkspur"));
        // QSettings takes an unquoted semicolon as the start of a comment, so this value holds
        // just the first type of the list.
        const QString mimeType = entry.value("MimeType").toString().remove(';');
        QFile mime(prefix_.filePath("share/mime/packages/larkspur.xml"));
        QVERIFY(mime.open(QIODevice::ReadOnly));
        const QByteArray xml = mime.readAll();
        QVERIFY(xml.contains(("type=\"" + mimeType + "\"").toUtf8()));
        QVERIFY(xml.contains("<glob pattern=\"*.kpf\"/>"));
        // Klatt parameter files open in the program too: their type is declared and listed.
        QVERIFY(xml.contains("type=\"application/x-klatt-parameters\""));
        QVERIFY(xml.contains("<glob pattern=\"*.klp\"/>"));
        // Read as raw bytes, since QSettings drops what follows the first semicolon and the second
        // type would go unseen.
        QFile desktop(prefix_.filePath("share/applications/larkspur.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QVERIFY(desktop.readAll().contains(
            "MimeType=application/x-larkspur-parameters;application/x-klatt-parameters;"));
    }

    void theManualLinksOnlyPicturesThatAreInstalled() {
        QFile manual(prefix_.filePath("share/larkspur/Manual/HelpIndex.html"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(manual.readAll());
        const QRegularExpression image("src=\"([^\"]+)\"");
        int pictures = 0;
        for (auto it = image.globalMatch(html); it.hasNext(); ++pictures) {
            const QString source = it.next().captured(1);
            // Links are relative to the page's own folder: "images/a.png" is looked up as
            // share/larkspur/Manual/images/a.png.
            QVERIFY2(QFileInfo::exists(prefix_.filePath("share/larkspur/Manual/" + source)),
                     qPrintable(source));
        }
        QVERIFY(pictures >= 10);
    }
};

LARKSPUR_GUI_TEST_MAIN(InstallTest)
#include "install_test.moc"
