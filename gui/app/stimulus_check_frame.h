#pragma once
// The frame of a stimulus check's window and the command that opens it.

#include "gui/app/document_frame.h"

namespace larkspur::gui {

class CDocumentSession;
class CStimulusCheckView;

// Caption: the document title with "::Check Stimulus". It remembers no placement and closes
// without a prompt; it stays open when the table window closes, as the FFT/LPC windows do.
class CStimulusCheckFrame final : public CDocumentFrame {
    Q_OBJECT
  public:
    explicit CStimulusCheckFrame(CDocumentSession& session, QWidget* parent = nullptr);
    // Below the table window, across the width and the rest of the height.
    QRect DefaultGeometry(const QSize& client) const override;
    CStimulusCheckView* CheckView() const;
};

// "Check Stimulus...": synthesizes first when the table changed, then measures the synthesis
// with the program's pitch and formant tracking (the batch tool's check) under the progress
// window, and opens a window with the result. A table that cannot be synthesized is reported
// and no window opens. Returns the window's view, or null.
CStimulusCheckView* OpenStimulusCheckWindow(CDocumentSession& session);

}  // namespace larkspur::gui
