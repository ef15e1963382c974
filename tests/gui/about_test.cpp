// The about box with its link label and picture, and the help command with the program's own
// manual window when no viewer opens the manual.

#include <QDesktopServices>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>

#include "app/about_dlg.h"
#include "app/command_ids.h"
#include "app/help_window.h"
#include "app/label.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "app/picture_ctrl.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

// Receives what the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

class AboutTest : public QObject {
    Q_OBJECT
    UrlCatcher catcher_;

  private slots:
    void initTestCase() {
        for (const char* scheme : {"https", "http", "file"}) {
            QDesktopServices::setUrlHandler(scheme, &catcher_, "Open");
        }
        // The picture is looked up relative to the current folder, as the program runs from
        // its start folder.
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
    }
    void init() {
        catcher_.urls.clear();
        QSettings().clear();
    }

    void theAboutBoxShowsVersionLinkAndPicture() {
        CAboutDlg dialog;
        QCOMPARE(dialog.windowTitle(), QString("About Larkspur"));
        QCOMPARE(dialog.VersionLabel()->text(), QString("version: 1809"));

        CLabel* link = dialog.LinkLabel();
        QVERIFY(link->IsLink());
        QCOMPARE(link->TextColor(), QColor(0, 0, 255));
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->font().pointSize(), 24);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        CPictureCtrl* picture = dialog.Picture();
        QVERIFY(picture->IsLoaded());
        QCOMPARE(picture->size(), QSize(256, 256));
        QVERIFY(!picture->Picture().isNull());
        // Drawn stretched over the whole control.
        dialog.show();
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.size(), QSize(256, 256));
        QVERIFY(shown.pixelColor(128, 128) != dialog.palette().color(QPalette::Window) ||
                shown.pixelColor(60, 200) != dialog.palette().color(QPalette::Window));
    }

    void clickingTheLinkOpensItsTextWhateverItIs() {
        CAboutDlg dialog;
        dialog.show();
        QTest::mouseClick(dialog.LinkLabel(), Qt::LeftButton);
        QCOMPARE(catcher_.urls.size(), 1);
        QCOMPARE(catcher_.urls[0].toString(), dialog.LinkLabel()->text());
        dialog.LinkLabel()->SetText("http://example.org/other");
        QTest::mouseClick(dialog.LinkLabel(), Qt::LeftButton);
        QCOMPARE(catcher_.urls.size(), 2);
        QCOMPARE(catcher_.urls[1], QUrl("http://example.org/other"));
        // A label that is not a link opens nothing.
        dialog.LinkLabel()->SetLink(false);
        QTest::mouseClick(dialog.LinkLabel(), Qt::LeftButton);
        QCOMPARE(catcher_.urls.size(), 2);
    }

    void aMissingPictureLeavesTheAreaEmpty() {
        CPictureCtrl picture;
        QVERIFY(!picture.Load("Manual/no_such_picture.jpg"));
        QVERIFY(!picture.IsLoaded());
    }

    void theAboutCommandShowsTheBoxModally() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        ModalScript script;
        QString title;
        script.Then([&title](QWidget* w) {
            title = w->windowTitle();
            static_cast<QDialog*>(w)->accept();
        });
        QVERIFY(app.MainFrame()->Dispatch(cmd::kAppAbout));
        QCOMPARE(title, QString("About Larkspur"));
    }

    void helpOpensTheManualFromTheStartFolder() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.startDirectory, QString(LARKSPUR_SOURCE_DIR));
        QVERIFY(app.MainFrame()->Dispatch(cmd::kHelp));
        QCOMPARE(catcher_.urls.size(), 1);
        QCOMPARE(catcher_.urls[0],
                 QUrl::fromLocalFile(QString(LARKSPUR_SOURCE_DIR) + "/Manual/HelpIndex.html"));
    }

    void helpWithoutAViewerShowsTheManualInTheProgram() {
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        int asked = 0;
        app.openExternally = [&asked](const QUrl&) {
            ++asked;
            return false;  // no program on this desktop opens the address
        };
        ModalScript script;
        script.AnswerMessage(QMessageBox::Ok);  // a "No help file was found" would be answered
        QVERIFY(app.MainFrame()->Dispatch(cmd::kHelp));
        QTest::qWait(50);
        QCOMPARE(script.Handled(), 0);
        QCOMPARE(asked, 1);
        CHelpWindow* help = app.HelpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QTextBrowser* browser = help->Browser();
        const QString manual = QString(LARKSPUR_SOURCE_DIR) + "/Manual/HelpIndex.html";
        QCOMPARE(browser->source(), QUrl::fromLocalFile(manual));
        QVERIFY(browser->toPlainText().contains("Larkspur"));

        // Its pictures are found beside it.
        int pictures = 0;
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat()) continue;
                const QUrl picture(format.toImageFormat().name());
                const QVariant loaded =
                    browser->loadResource(QTextDocument::ImageResource, picture);
                QVERIFY2(loaded.isValid() && !loaded.value<QByteArray>().isEmpty(),
                         qPrintable(picture.toString()));
                ++pictures;
            }
        }
        QVERIFY(pictures >= 3);

        // A link of the contents list takes the reader to its section.
        QTextCursor link;
        for (QTextBlock block = browser->document()->begin(); block.isValid() && link.isNull();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorHref() == "#messages") {
                    link = QTextCursor(browser->document());
                    link.setPosition(it.fragment().position() + 1);
                    break;
                }
            }
        }
        QVERIFY(!link.isNull());
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                          browser->cursorRect(link).center());
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        QCOMPARE(browser->source().fragment(), QString("messages"));

        // Help again brings the same window back.
        QVERIFY(app.MainFrame()->Dispatch(cmd::kHelp));
        QCOMPARE(app.HelpWindow(), help);
        QCOMPARE(app.MainFrame()->findChildren<CHelpWindow*>().size(), 1);
    }

    void helpWithoutAManualShowsItsMessage() {
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        app.startDirectory = elsewhere.path();
        const bool installed = !app.HelpFilePath().isEmpty();
        ModalScript script;
        QString message;
        if (!installed) script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(app.MainFrame()->Dispatch(cmd::kHelp));
        if (installed) {
            // An installed manual is the fallback.
            QCOMPARE(catcher_.urls.size(), 1);
            QVERIFY(catcher_.urls[0].toLocalFile().startsWith(InstalledDataDirectory()));
        } else {
            QCOMPARE(message, QString("No help file was found. Please contact the vendor."));
            QVERIFY(catcher_.urls.isEmpty());
        }
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
    }
};

LARKSPUR_GUI_TEST_MAIN(AboutTest)
#include "about_test.moc"
