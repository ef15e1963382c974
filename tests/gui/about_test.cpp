// The about box with its link label and picture, and the help command with the program's own
// manual window when no viewer opens the manual.

#include <QDesktopServices>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>

#include "gui/app/about_dlg.h"
#include "gui/app/help_window.h"
#include "gui/app/label.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/picture_ctrl.h"
#include "gui/base/command_ids.h"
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

namespace {

bool IsBlue(QColor c) {
    return c.blue() > 160 && c.red() < 120 && c.green() < 120;
}
bool IsDark(QColor c) {
    return c.lightness() < 110;
}

// The smallest rectangle within area that holds every pixel of the kind.
QRect InkBox(const QImage& image, const QRect& area, bool (*kind)(QColor)) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (kind(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Whether some row of the area has a run of at least length pixels of the kind.
bool HasUnbrokenRow(const QImage& image, const QRect& area, bool (*kind)(QColor), int length) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = kind(image.pixelColor(x, y)) ? run + 1 : 0;
            if (run >= length) return true;
        }
    }
    return false;
}

// The mean difference of the colour channels of two pictures of one size, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                   std::abs(p.blue() - q.blue());
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

}  // namespace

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

    // Run from the build folder (not installed, started from elsewhere), the box still finds
    // its picture: in the source tree the build was made from.
    void theAboutBoxFindsItsPictureFromTheBuildTree() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QDir::setCurrent(elsewhere.path());
        const QString path = CAboutDlg::PicturePath();
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
        QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
        QCOMPARE(QFileInfo(path).canonicalFilePath(),
                 QFileInfo(QStringLiteral(LARKSPUR_SOURCE_DIR "/Manual/infojpg.jpg"))
                     .canonicalFilePath());
        QDir::setCurrent(elsewhere.path());
        CAboutDlg dialog;
        const bool loaded = dialog.Picture()->IsLoaded();
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
        QVERIFY(loaded);
    }

    // What the user sees in the box: its title, the version, the home page address in large
    // blue underlined letters with a hand over it, and the picture filling its square.
    void theAboutBoxShowsVersionLinkAndPicture() {
        CAboutDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("About Larkspur"));
        QCOMPARE(dialog.VersionLabel()->text(), QString("version: 1809"));
        QCOMPARE(dialog.LinkLabel()->text(), QString(kHomePageAddress));
        QVERIFY(dialog.LicenceLabel()->text().contains("GNU General Public License, version 3"));
        const QImage shown = dialog.grab().toImage();
        QVERIFY(!InkBox(shown, dialog.LicenceLabel()->geometry(), IsDark).isEmpty());

        const QRect linkInk = InkBox(shown, dialog.LinkLabel()->geometry(), IsBlue);
        QVERIFY2(!linkInk.isEmpty(), "the address is not painted in blue");
        // Nothing else of the box is blue.
        QVERIFY(InkBox(shown, dialog.VersionLabel()->geometry(), IsBlue).isEmpty());
        // In the box's own font size: the address's letters stand about as high as the
        // version's (the underline adds a row or two).
        QCOMPARE(dialog.LinkLabel()->font().pointSizeF(),
                 dialog.VersionLabel()->font().pointSizeF());
        const QRect versionInk = InkBox(shown, dialog.VersionLabel()->geometry(), IsDark);
        QVERIFY(!versionInk.isEmpty());
        QVERIFY2(linkInk.height() <= versionInk.height() + 3,
                 qPrintable(QString("%1 vs %2").arg(linkInk.height()).arg(versionInk.height())));
        // Underlined: one row of blue runs under (almost) the whole address.
        QVERIFY(HasUnbrokenRow(shown, linkInk, IsBlue, linkInk.width() * 9 / 10));
        QVERIFY(!HasUnbrokenRow(shown, versionInk, IsDark, versionInk.width() * 9 / 10));
        QCOMPARE(dialog.LinkLabel()->cursor().shape(), Qt::PointingHandCursor);

        // The picture file, stretched over the 256 x 256 control.
        CPictureCtrl* picture = dialog.Picture();
        QCOMPARE(picture->size(), QSize(256, 256));
        const QImage painted = shown.copy(picture->geometry());
        const QImage file(QString(LARKSPUR_SOURCE_DIR) + "/Manual/infojpg.jpg");
        QVERIFY(!file.isNull());
        QVERIFY(MeanDifference(painted, file.scaled(256, 256)) < 8.0);
        QVERIFY(MeanDifference(painted, file.mirrored(true, true).scaled(256, 256)) > 8.0);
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

    // Run from the build folder and started from elsewhere, Help opens the manual of the source
    // tree the build was made from.
    void helpFromTheBuildFolderOpensTheSourceTreesManual() {
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
        QVERIFY(!app.buildTreeDirectory.isEmpty());
        QVERIFY(app.MainFrame()->Dispatch(cmd::kHelp));
        QCOMPARE(catcher_.urls.size(), 1);
        QCOMPARE(QFileInfo(catcher_.urls[0].toLocalFile()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(LARKSPUR_SOURCE_DIR "/Manual/HelpIndex.html"))
                     .canonicalFilePath());
    }

    void helpWithoutAManualShowsItsMessage() {
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        CLarkspurApp app;
        QVERIFY(app.InitInstance({}));
        app.startDirectory = elsewhere.path();
        app.buildTreeDirectory.clear();  // as an installed program has it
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
            // The message names every place it looked in.
            QStringList expected = {elsewhere.filePath("Manual/HelpIndex.html")};
            if (!InstalledDataDirectory().isEmpty())
                expected << QDir(InstalledDataDirectory()).filePath("Manual/HelpIndex.html");
            QCOMPARE(message, QString("No help file was found. Looked for:\n%1\nPlease contact "
                                      "the vendor.")
                                  .arg(expected.join('\n')));
            QVERIFY(catcher_.urls.isEmpty());
        }
        QDir::setCurrent(LARKSPUR_SOURCE_DIR);
    }
};

LARKSPUR_GUI_TEST_MAIN(AboutTest)
#include "about_test.moc"
