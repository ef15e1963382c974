// Takes the manual's pictures of the spectrogram window from the real program, offscreen: the
// main window with a table and its spectrogram window, the cursor shown.
// Usage: QT_QPA_PLATFORM=offscreen larkspur-sonogram_pictures EXAMPLE.kpf OUTPUT_FOLDER

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>

#include "app/document_frame.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "app/sonogram_frame.h"
#include "base/command_ids.h"
#include "views/sonogram_pane.h"
#include "views/sonogram_view.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// Filled in by main once the arguments are checked; Save builds its paths from it.
QString outputFolder;

// An existing picture of the same name is overwritten. A failure only prints a message and does
// not change the exit code.
void Save(QWidget* widget, const QString& name) {
    const QString path = QDir(outputFolder).filePath(name);
    if (!widget->grab().save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The press and release go directly to the widget, with global positions computed from the local
// point, so the window needs no pointer or focus.
void Click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // These three variables must be set before QApplication is made, so that the program starts
    // with empty settings and gives the same picture for every user.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXAMPLE.kpf OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outputFolder);

    CLarkspurApp app;
    if (!app.InitInstance({QString::fromLocal8Bit(argv[1])})) return 1;
    CMainFrame* main = app.MainFrame();
    main->showNormal();
    main->resize(1000, 760);
    QApplication::processEvents();
    // The table is kept short, 200 pixels high, so that it stays partly visible above the
    // spectrogram window, which starts at 140.
    if (CDocumentFrame* frame = main->ActiveDocumentFrame()) frame->setGeometry(0, 0, 980, 200);
    QApplication::processEvents();

    main->Dispatch(cmd::kSpectrogramSynthesized);
    QApplication::processEvents();
    auto* frame = qobject_cast<CSpectrogramFrame*>(main->ActiveDocumentFrame());
    // This picture is the tool's whole purpose, so a missing spectrogram window ends the run with
    // an error.
    if (frame == nullptr) return 1;
    frame->setGeometry(20, 140, 900, 480);
    QApplication::processEvents();
    CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
    const PlotRect band = pane->Band();
    // The click has to come after the events above are processed, because the band's position
    // depends on the frame's new size.
    Click(pane, QPoint(band.left + band.Width() / 3, band.top + band.Height() / 2));
    QApplication::processEvents();
    Save(main, "sonogram_window.png");
    return 0;
}
