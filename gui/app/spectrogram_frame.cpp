/*
 * Connects a spectrogram window to its document: the view asks its frame for the document, title,
 * folders and playback, and the frame passes these requests to the session. Requests that concern
 * the table are answered by searching the session's frames for a table frame. Opening a window
 * synthesizes the table first and builds the frame and view only when that succeeded, so the
 * picture belongs to the current table.
 */
#include "gui/app/spectrogram_frame.h"

#include <QApplication>
#include <exception>

#include "document/synthesis_run.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/views/spectrogram_view.h"

namespace larkspur::gui {

CSpectrogramFrame::CSpectrogramFrame(CDocumentSession& session, FramePlacement* placement,
                                     QWidget* parent)
    : CDocumentFrame(session, FrameKind::Spectrogram, placement, parent) {}

CSpectrogramView* CSpectrogramFrame::SpectrogramView() const {
    return qobject_cast<CSpectrogramView*>(View());
}

CLarkspurDoc& CSpectrogramFrame::HostDocument() {
    return Session().Doc();
}

DialogFolders& CSpectrogramFrame::Folders() {
    return Session();
}

QString CSpectrogramFrame::DocumentTitle() const {
    return Session().Title();
}

// Takes the first table frame whose view really is a table view; null when the session has none,
// for example after the table window was closed.
CLarkspurView* CSpectrogramFrame::FirstTableView() const {
    for (CDocumentFrame* frame : Session().Frames()) {
        if (frame->Kind() != FrameKind::Table) continue;
        if (auto* view = qobject_cast<CLarkspurView*>(frame->View())) return view;
    }
    return nullptr;
}

void CSpectrogramFrame::PlayChannel(int channel) {
    Session().PlayChannel(channel);
}

void CSpectrogramFrame::RunTableFftLpc() {
    for (CDocumentFrame* frame : Session().Frames()) {
        if (frame->Kind() != FrameKind::Table) continue;
        auto* view = qobject_cast<CLarkspurView*>(frame->View());
        if (view == nullptr) continue;
        // The view gets the command first and its frame only when the view declines it. Only the
        // first table view found is served, so the command runs once even with several table
        // windows.
        if (!view->HandleCommand(cmd::kFftLpc)) frame->HandleCommand(cmd::kFftLpc);
        return;
    }
}

CSpectrogramFrame* OpenSpectrogramWindow(CDocumentSession& session, CLarkspurApp& app, int signal) {
    CLarkspurDoc& doc = session.Doc();
    // Cleared before the run and set again in the catch block, so a failed synthesis leaves the
    // table marked as changed.
    doc.currentChannel.tableChanged = false;
    try {
        RunSynthesis(doc);
    } catch (const std::exception& e) {
        // The table still differs from its latest synthesis; the next request tries again.
        doc.currentChannel.tableChanged = true;
        doc.ui().Beep();
        doc.ui().Message(e.what());
        return nullptr;
    }
    CMainFrame* main = app.MainFrame();
    if (main == nullptr) return nullptr;
    FramePlacement* placement = &app.Placements().spectrogramFrame;
    auto* frame = new CSpectrogramFrame(session, placement);
    auto* view = new CSpectrogramView(*frame, frame);
    frame->setWidget(view);
    main->AddDocumentFrame(frame);
    // Set up only after the view sits in its frame and the frame has been added to the main
    // window.
    view->SetUp(signal);
    main->UpdateCommandUi();
    return frame;
}

}  // namespace larkspur::gui
