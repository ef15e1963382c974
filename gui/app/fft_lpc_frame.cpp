/*
 * Opens the FFT/LPC comparison window for a table column and works out the default size of its
 * frame.
 */
#include "gui/app/fft_lpc_frame.h"

#include <QStyle>
#include <algorithm>

#include "analysis/fft_lpc_comparison.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/views/form_fft_lpc.h"

namespace larkspur::gui {

CFormFFTLPCChild::CFormFFTLPCChild(CDocumentSession& session, FramePlacement* placement,
                                   QWidget* parent)
    : CDocumentFrame(session, FrameKind::FftLpc, placement, parent) {}

QRect CFormFFTLPCChild::DefaultGeometry(const QSize&) const {
    // Wider than 400 when the form's controls need it (the recording's colour buttons), so
    // that none is cut off at the default size.
    int width = 400;
    // Before the form has been set the cast gives null and the width stays 400. With it, controls
    // 430 wide and a border of 4 give 438, while controls 300 wide give 308 and so 400.
    if (const auto* form = qobject_cast<const CFormFFTLPC*>(widget())) {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        width = std::max(width, form->ControlsWidth() + 2 * border);
    }
    return QRect(50, 50, width, 300);
}

CFormFFTLPC* OpenFftLpcWindow(CDocumentSession& session, int column) {
    if (column < 0) return nullptr;
    if (!session.SynthesizeIfTableChanged()) return nullptr;
    CLarkspurDoc& doc = session.Doc();
    // Read after the synthesis, which may change the counts. With 10000 samples in 100 columns,
    // column 5 starts at sample 500.
    const double start = ComparisonStartSample(doc.currentChannel.sampleCount,
                                               doc.currentChannel.columnCount, column);
    CLarkspurApp& app = session.App();
    auto* frame = new CFormFFTLPCChild(session, &app.Placements().fftFrame);
    auto* form = new CFormFFTLPC(doc, start, frame);
    form->UseDialogFolders(session);
    // The form goes in before the frame is handed over, because DefaultGeometry measures it
    // through widget().
    frame->setWidget(form);
    app.MainFrame()->AddDocumentFrame(frame);
    return form;
}

}  // namespace larkspur::gui
