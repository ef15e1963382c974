#pragma once
// The FFT/LPC window's frame and the command that opens it for a table column.

#include "gui/app/document_frame.h"

namespace larkspur::gui {

class CFormFFTLPC;

// Caption: the document title with "::FFT/LPC"; placement fftFramePlacement, (50, 50) and
// 400 x 300 while that is all zeros (wider when the form's controls need more room). It closes
// without a prompt.
class CFormFFTLPCChild final : public CDocumentFrame {
    Q_OBJECT
  public:
    CFormFFTLPCChild(CDocumentSession& session, FramePlacement* placement,
                     QWidget* parent = nullptr);
    QRect DefaultGeometry(const QSize& client) const override;
};

// "FFT/LPC": synthesizes first when the table changed, then opens a window comparing the
// spectra at column's start sample, sampleCount / columnCount * column. Returns the form (null
// when the column is negative or the synthesis failed).
CFormFFTLPC* OpenFftLpcWindow(CDocumentSession& session, int column);

}  // namespace larkspur::gui
