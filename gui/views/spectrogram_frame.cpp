/*
 * Opens a spectrogram window on a freshly synthesized document. Synthesis runs before a widget
 * exists, so a failure leaves no half-built window behind, only a beep, a message and a null
 * result.
 */
#include "views/spectrogram_frame.h"

#include <QApplication>
#include <exception>

#include "app/document_session.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "app/message_box_interaction.h"
#include "synthesis/synthesis_run.h"
#include "views/spectrogram_view.h"

namespace larkspur::gui {

CSpectrogramFrame::CSpectrogramFrame(CDocumentSession& session, FramePlacement* placement,
                                     QWidget* parent)
    : CDocumentFrame(session, FrameKind::Spectrogram, placement, parent) {}

CSpectrogramView* CSpectrogramFrame::SpectrogramView() const {
    // The cast gives null when the frame's widget is not a spectrogram view.
    return qobject_cast<CSpectrogramView*>(View());
}

CSpectrogramFrame* OpenSpectrogramWindow(CDocumentSession& session, CLarkspurApp& app, int signal) {
    CLarkspurDoc& doc = session.Doc();
    // Cleared ahead of the run; the catch block sets it back to 1 if synthesis throws.
    doc.currentChannel.tableChanged = 0;
    try {
        RunSynthesis(doc, app.Engine());
    } catch (const std::exception& e) {
        // The table still differs from its latest synthesis; the next request tries again.
        doc.currentChannel.tableChanged = 1;
        doc.ui().Beep();
        doc.ui().Message(e.what());
        return nullptr;
    }
    CMainFrame* main = app.MainFrame();
    if (main == nullptr) return nullptr;
    FramePlacement* placement = &app.Placements().spectrogramFrame;
    auto* frame = new CSpectrogramFrame(session, placement);
    auto* view = new CSpectrogramView(session, frame);
    frame->setWidget(view);
    main->AddDocumentFrame(frame);
    // The frame already holds the view and has joined the main window here, and the command update
    // follows so that it sees the pane set up.
    view->SetUp(signal);
    main->UpdateCommandUi();
    return frame;
}

}  // namespace larkspur::gui
