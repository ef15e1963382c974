#pragma once
// The child frame of the graphical entry view, at most one per document.

#include "gui/app/document_frame.h"

namespace larkspur::gui {

class CGraphicalInput;

class CGraphicalInputChild final : public CDocumentFrame {
    Q_OBJECT
  public:
    CGraphicalInputChild(CDocumentSession& session, FramePlacement* placement,
                         QWidget* parent = nullptr);

    CGraphicalInput* GraphicalView() const;
    // Closed, waiting to be deleted.
    bool IsClosed() const { return closed_; }

    // Without a remembered placement the frame takes the workspace's left and top, its width
    // less 10 pixels and its full height.
    QRect DefaultGeometry(const QSize& client) const override;

  protected:
    // A closed window no longer follows the table.
    void closeEvent(QCloseEvent* event) override;

  private:
    bool closed_ = false;
};

// Opens the document's graphical entry window in mode 1 (graphical) or 2 (tracing). A window
// that is already open is only brought to the top and repainted: it keeps its mode.
CGraphicalInputChild* OpenGraphicalEntry(CDocumentSession& session, int mode);

// The same from one of the document's views (the table view's commands "Graphical" and
// "Trace From Spectrogram/Pitch"); false when the view is not inside a document frame.
bool OpenGraphicalEntryFrom(QWidget* view, int mode);

// The document's graphical entry window, or null.
CGraphicalInputChild* FindGraphicalEntry(const CDocumentSession& session);

}  // namespace larkspur::gui
