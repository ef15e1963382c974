/*
 * Opens, finds and closes the graphical entry window of a document. OpenGraphicalEntry brings up
 * the window that FindGraphicalEntry reports, or builds a frame and its view and ties the view to
 * the document's refreshGraphicalEntry callback. Closing marks the frame and clears that callback,
 * so a closed frame still in the session's list is neither found nor refreshed.
 */
#include "gui/graphical/graphical_input_child.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "document/larkspur_doc.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/graphical/graphical_input.h"

namespace larkspur::gui {

CGraphicalInputChild::CGraphicalInputChild(CDocumentSession& session, FramePlacement* placement,
                                           QWidget* parent)
    : CDocumentFrame(session, FrameKind::Graphical, placement, parent) {}

CGraphicalInput* CGraphicalInputChild::GraphicalView() const {
    return qobject_cast<CGraphicalInput*>(View());
}

QRect CGraphicalInputChild::DefaultGeometry(const QSize& client) const {
    return QRect(0, 0, client.width() - 10, client.height());
}

void CGraphicalInputChild::closeEvent(QCloseEvent* event) {
    CDocumentFrame::closeEvent(event);
    // The base class may refuse the close; the window then stays open and must go on following the
    // table.
    if (!event->isAccepted()) return;
    closed_ = true;
    Session().Doc().refreshGraphicalEntry = nullptr;
}

CGraphicalInputChild* FindGraphicalEntry(const CDocumentSession& session) {
    for (CDocumentFrame* frame : session.Frames()) {
        auto* child = qobject_cast<CGraphicalInputChild*>(frame);
        if (child != nullptr && !child->IsClosed()) return child;
    }
    return nullptr;
}

CGraphicalInputChild* OpenGraphicalEntry(CDocumentSession& session, int mode) {
    CMainFrame* main = session.App().MainFrame();
    if (CGraphicalInputChild* open = FindGraphicalEntry(session)) {
        main->MdiArea()->setActiveSubWindow(open);
        open->raise();
        if (CGraphicalInput* view = open->GraphicalView()) view->RepaintPane();
        return open;
    }
    auto* frame = new CGraphicalInputChild(session, &session.App().Placements().graphFrame);
    auto* view = new CGraphicalInput(session, frame);
    frame->setWidget(view);
    main->AddDocumentFrame(frame);
    frame->raise();
    // Comes after the frame has joined the workspace; resize events before this find mode 0 in the
    // view and lay nothing out.
    view->SetUpMode(mode);
    session.Doc().refreshGraphicalEntry = [view] { view->RefreshFromTable(); };
    return frame;
}

}  // namespace larkspur::gui

namespace larkspur::gui {

bool OpenGraphicalEntryFrom(QWidget* view, int mode) {
    // Starts with the view itself, so a document frame passed in directly is found too.
    for (QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CDocumentFrame*>(w)) {
            OpenGraphicalEntry(frame->Session(), mode);
            return true;
        }
    }
    return false;
}

}  // namespace larkspur::gui
