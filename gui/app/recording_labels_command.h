#pragma once
// File > "Open TextGrid...": a Praat TextGrid of the recording's labels, read into the document
// and shown at once under the picture of every spectrogram window and tracing pane of it.

namespace larkspur::gui {

class CDocumentSession;

// Asks for the TextGrid (starting in the document's folder) and opens it; nothing changes
// when the dialog is cancelled or the file cannot be read (the reason is shown).
void AskForRecordingLabels(CDocumentSession& session);

// Sets the document's spectrogram panes and graphical entry panes up again, so that they show
// the labels the document has now.
void ShowRecordingLabels(CDocumentSession& session);

}  // namespace larkspur::gui
