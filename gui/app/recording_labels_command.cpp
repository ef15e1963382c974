/*
 * Asks for a TextGrid file, hands it to the session's document and then sets up the panes again.
 * The refresh stands apart from the asking, so it can also run alone.
 */
#include "gui/app/recording_labels_command.h"

#include "document/recording_labels.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/base/ui_text.h"
#include "gui/graphical/freq_input_wnd.h"
#include "gui/views/spectrogram_pane.h"

namespace larkspur::gui {

void AskForRecordingLabels(CDocumentSession& session) {
    // Label and patterns alternate between bars, and a bar ends the list; patterns within one
    // entry are separated by spaces.
    const QString filter = UiText(QT_TRANSLATE_NOOP("Larkspur", "Praat TextGrids (*.TextGrid)")) +
                           "|*.TextGrid *.textgrid|" +
                           UiText(QT_TRANSLATE_NOOP("Larkspur", "All files ")) + "|*.*|";
    const QString path = session.AskDocumentFileName(
        {.title = UiText(QT_TRANSLATE_NOOP("Larkspur", "Open TextGrid")),
         .filter = filter,
         .defaultName = {},
         .defaultSuffix = {}});
    if (path.isEmpty()) return;
    // The panes are left as they are when opening fails.
    if (OpenRecordingLabels(session.Doc(), path.toStdString())) ShowRecordingLabels(session);
}

void ShowRecordingLabels(CDocumentSession& session) {
    for (CDocumentFrame* frame : session.Frames()) {
        if (frame->Kind() == FrameKind::Spectrogram) {
            for (CSpectrogramPane* pane : frame->findChildren<CSpectrogramPane*>())
                pane->SetUp(pane->Signal());
        } else if (frame->Kind() == FrameKind::Graphical) {
            for (CFreqInputWnd* pane : frame->findChildren<CFreqInputWnd*>())
                pane->SetUp(pane->Mode());
        }
    }
}

}  // namespace larkspur::gui
