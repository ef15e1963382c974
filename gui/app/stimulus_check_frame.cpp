/*
 * Opens the window with the result of a stimulus check. The table is synthesized if it changed,
 * the check is computed in full, and only then are frame and view created, so a failed synthesis
 * or a missing main window leaves nothing half built. The view takes over the finished result by
 * move.
 */
#include "gui/app/stimulus_check_frame.h"

#include <algorithm>

#include "analysis/stimulus_check.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/stimulus_check_view.h"
#include "gui/views/analysis_threads.h"

namespace larkspur::gui {

CStimulusCheckFrame::CStimulusCheckFrame(CDocumentSession& session, QWidget* parent)
    : CDocumentFrame(session, FrameKind::StimulusCheck, nullptr, parent) {}

// The top third is left free: a client area of 800 by 600 gives y 200, width 795 and height 400.
// The lower bound of 1 keeps the rectangle non-empty in a tiny main window.
QRect CStimulusCheckFrame::DefaultGeometry(const QSize& client) const {
    const int top = client.height() / 3;
    return QRect(0, top, std::max(1, client.width() - 5), std::max(1, client.height() - top));
}

CStimulusCheckView* CStimulusCheckFrame::CheckView() const {
    return qobject_cast<CStimulusCheckView*>(View());
}

CStimulusCheckView* OpenStimulusCheckWindow(CDocumentSession& session) {
    if (!session.SynthesizeIfTableChanged()) return nullptr;
    CMainFrame* main = session.App().MainFrame();
    if (main == nullptr) return nullptr;
    CLarkspurDoc& doc = session.Doc();
    StimulusCheck check = CheckStimulus(doc, 0, &doc.progress(), &DesktopAnalysisThreads());
    auto* frame = new CStimulusCheckFrame(session);
    auto* view = new CStimulusCheckView(session, std::move(check), frame);
    frame->setWidget(view);
    main->AddDocumentFrame(frame);
    main->UpdateCommandUi();
    return view;
}

}  // namespace larkspur::gui
