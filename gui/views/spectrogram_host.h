#pragma once
// What a spectrogram view needs from the window that holds it: the document, its title, and
// the table window's commands (playing and FFT/LPC), which the program's frames provide.

#include <QString>

#include "gui/base/dialog_folders.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class CLarkspurView;

class SpectrogramHost {
  public:
    virtual ~SpectrogramHost() = default;
    virtual CLarkspurDoc& HostDocument() = 0;
    virtual QString DocumentTitle() const = 0;
    // Where the window's file dialogs start, as the document's other dialogs do.
    virtual DialogFolders& Folders() = 0;
    // The document's first table view; null when it has none.
    virtual CLarkspurView* FirstTableView() const = 0;
    // Plays channel 0 (current synthesis), 1 (previous) or 2 (the recording) as the table
    // view plays it.
    virtual void PlayChannel(int channel) = 0;
    // Runs the table window's FFT/LPC command (its view's, or else its frame's).
    virtual void RunTableFftLpc() = 0;
};

}  // namespace larkspur::gui
