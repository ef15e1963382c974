// Takes the manual's screenshots from the real program, offscreen: the main window with a table,
// the drop-down menus, the spectrogram window with its time cursor, the dialogs the menus open, the
// FFT/LPC window, the about box and the progress window.
// Usage: QT_QPA_PLATFORM=offscreen larkspur-manual_pictures EXAMPLE.kpf OUTPUT_FOLDER

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "audio/wave_file.h"
#include "gui/app/about_dlg.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/fft_lpc_frame.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/progress_dialog.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/views/form_fft_lpc.h"
#include "gui/views/spectrogram_pane.h"
#include "gui/views/spectrogram_view.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// Set once in main, before the first call of Save.
QString outputFolder;

// A picture that cannot be written is reported on stderr and the run goes on with the next one.
void Save(QWidget* widget, const QString& name) {
    const QString path = QDir(outputFolder).filePath(name);
    if (!widget->grab().save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Runs the command; the modal dialog it opens is photographed and closed.
void GrabDialogOf(CMainFrame* main, int commandId, const QString& name) {
    // Dispatch does not return while the modal dialog is open, so the timer is started before it;
    // its timeouts are then delivered by the dialog's own event loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        QWidget* modal = QApplication::activeModalWidget();
        // No dialog is up yet: the timer repeats, and the next timeout looks again.
        if (modal == nullptr) return;
        // Stopped before processEvents, which could otherwise deliver another timeout and enter
        // this function a second time.
        timer->stop();
        QApplication::processEvents();
        Save(modal, name);
        // Ends the dialog as Cancel would, which lets Dispatch return to GrabDialogOf.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        // Not deleted directly, because the timer is still in the middle of emitting the signal
        // that runs this code.
        timer->deleteLater();
    });
    timer->start(20);
    main->Dispatch(commandId);
}

void GrabMenu(CMainFrame* main, int index, const QString& name) {
    // value() gives a null pointer for an index beyond the last menu, and no picture is made then.
    QMenu* menu = main->MenuBarMenus().value(index);
    if (menu == nullptr) return;
    main->UpdateCommandUi();
    // popup returns at once, where exec would wait for a choice, so the menu can be photographed
    // and hidden from here.
    menu->popup(main->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    Save(menu, name);
    menu->hide();
}

// Sends the events straight to the widget, so neither a real mouse nor the focus is needed. Qt
// gives the buttons as they are after the event, hence the left button on the press and none on
// the release.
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

// The main window, taller, with a short table window and the table's spectrogram window over it,
// its time cursor a third of the way in; the window is closed and the sizes put back after.
void GrabSpectrogramWindow(CMainFrame* main, const QString& name) {
    CDocumentFrame* table = main->ActiveDocumentFrame();
    if (table == nullptr) return;
    // Kept because both are changed below; they are put back even when no spectrogram window came
    // up.
    const QSize mainSize = main->size();
    const QRect tableGeometry = table->geometry();
    main->resize(1000, 760);
    // Queued resize and paint events are handled here and after the later steps, so that each step
    // measures or photographs a window already laid out.
    QApplication::processEvents();
    table->setGeometry(0, 0, 980, 200);
    QApplication::processEvents();
    main->Dispatch(cmd::kSpectrogramSynthesized);
    QApplication::processEvents();
    // Counts on the command leaving its new window active. With a frame of another kind the cast
    // gives null, and only the restoring below is done.
    if (auto* frame = qobject_cast<CSpectrogramFrame*>(main->ActiveDocumentFrame())) {
        frame->setGeometry(20, 140, 900, 480);
        QApplication::processEvents();
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        const PlotRect band = pane->Band();
        // Half-way down the band and a third across it: a band 600 wide from x = 50 is clicked at
        // x = 250.
        Click(pane, QPoint(band.left + band.Width() / 3, band.top + band.Height() / 2));
        QApplication::processEvents();
        Save(main, name);
        frame->CloseWithoutPrompt();
        QApplication::processEvents();
    }
    main->resize(mainSize);
    table->setGeometry(tableGeometry);
    // The table is made active again because GrabFftLpcWindow starts from the active document
    // frame.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table));
    QApplication::processEvents();
}

// Opens an FFT/LPC window for column 8 of the active table and photographs its frame.
void GrabFftLpcWindow(CMainFrame* main, const QString& name) {
    CDocumentFrame* table = main->ActiveDocumentFrame();
    if (table == nullptr) return;
    CFormFFTLPC* form = OpenFftLpcWindow(table->Session(), 8);
    if (form == nullptr) return;
    auto* frame = qobject_cast<QWidget*>(form->parentWidget());
    frame->setGeometry(20, 20, 640, 360);
    QApplication::processEvents();
    form->grab();  // the first paint places the labels
    QApplication::processEvents();
    Save(frame, name);
    // The FFT/LPC window stays open, so the table has to be made active again for the next step
    // that asks for the active frame.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table));
}

}  // namespace

int main(int argc, char** argv) {
    // The program's settings go to a temporary home folder, so the user's own neither show in the
    // pictures nor get changed. The variables are set before the application objects exist to read
    // them, and the folder, declared first, is removed after those objects are gone.
    QTemporaryDir home;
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
    main->resize(1000, 640);
    QApplication::processEvents();
    if (CDocumentFrame* frame = main->ActiveDocumentFrame()) frame->setGeometry(0, 0, 980, 470);
    QApplication::processEvents();
    Save(main, "main_window.png");

    // Name i belongs to menu i of the menu bar, so a menu inserted in the bar needs its name at
    // the same place here.
    const QStringList menus = {"menu_file.png",    "menu_edit.png",          "menu_data_entry.png",
                               "menu_anchors.png", "menu_interpolation.png", "menu_analysis.png",
                               "menu_play.png",    "menu_options.png",       "menu_view.png",
                               "menu_window.png",  "menu_help.png"};
    for (int i = 0; i < menus.size(); ++i) GrabMenu(main, i, menus[i]);
    GrabSpectrogramWindow(main, "spectrogram_window.png");

    GrabDialogOf(main, cmd::kOptionsFile, "dialog_file_options.png");
    GrabDialogOf(main, cmd::kOptionsParameters, "dialog_parameters.png");
    GrabDialogOf(main, cmd::kAddColumn, "dialog_add_column.png");
    GrabDialogOf(main, cmd::kAppAbout, "about_box.png");
    GrabDialogOf(main, cmd::kSaveSelectedParameters, "dialog_save_selected.png");
    GrabDialogOf(main, cmd::kOptionsFftLpc, "dialog_fft_lpc_options.png");
    GrabDialogOf(main, cmd::kOptionsSpectrogram, "dialog_spectrogram_options.png");
    GrabDialogOf(main, cmd::kOptionsPitch, "dialog_pitch_options.png");
    GrabFftLpcWindow(main, "fft_lpc_window.png");

    // A recording: the example synthesized and opened as a WAVE file.
    if (CDocumentFrame* table = main->ActiveDocumentFrame()) {
        CLarkspurDoc& doc = table->Session().Doc();
        const QString wav = QDir(home.path()).filePath("vowel.wav");
        WriteWave(doc.currentChannel, wav.toStdString());
        // The session is not passed on: GrabFftLpcWindow takes the active frame, which is expected
        // to be that of the recording just opened. If the file does not open, this picture is left
        // out.
        if (CDocumentSession* recording = app.OpenDocumentFile(wav)) {
            recording->Doc().settings.fftSideBySide = true;
            GrabFftLpcWindow(main, "fft_lpc_window_recording.png");
        }
    }

    // The progress window is driven by hand with made-up progress; no synthesis runs behind it.
    CProgressDialog progress(nullptr);
    progress.Begin(ProgressKind::Synthesizing);
    progress.Step(200, 120);
    Save(&progress, "progress_window.png");
    progress.End();

    // The main window with no document: the short menu.
    for (CDocumentFrame* frame : main->DocumentFrames()) frame->CloseWithoutPrompt();
    // Events handled in the first round may post others; the second round takes those before the
    // picture.
    QApplication::processEvents();
    QApplication::processEvents();
    Save(main, "main_window_empty.png");
    return 0;
}
