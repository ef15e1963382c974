#pragma once
// The child frame of a spectrogram window: captioned "<title>::Spectrogram ", remembering its
// placement in spectrogramFramePlacement.

#include "gui/app/document_frame.h"
#include "gui/views/spectrogram_host.h"

namespace larkspur::gui {

class CLarkspurApp;
class CSpectrogramView;

class CSpectrogramFrame final : public CDocumentFrame, public SpectrogramHost {
    Q_OBJECT
  public:
    CSpectrogramFrame(CDocumentSession& session, FramePlacement* placement,
                      QWidget* parent = nullptr);

    CSpectrogramView* SpectrogramView() const;

    // SpectrogramHost: the frame's document and its table window.
    CLarkspurDoc& HostDocument() override;
    QString DocumentTitle() const override;
    DialogFolders& Folders() override;
    CLarkspurView* FirstTableView() const override;
    void PlayChannel(int channel) override;
    void RunTableFftLpc() override;
};

// "Spectrogram/Pitch of Synthesized File" (signal 0) and "... of Audio File" (signal 2): the
// table is synthesized first, every time; then a frame opens on the document at the remembered
// placement and its view is set up for the signal. A table that cannot be synthesized is
// reported (after a beep) and no window opens. Returns the frame, or null.
CSpectrogramFrame* OpenSpectrogramWindow(CDocumentSession& session, CLarkspurApp& app, int signal);

}  // namespace larkspur::gui
