#pragma once
// Where a document's file dialogs start (the folder of its file, or the last folder used) and
// how the folder of a chosen file is remembered. The program's documents provide it to every
// window that asks for a file name, so that the analysis windows' dialogs start where the
// table window's do.

#include <QString>

namespace larkspur::gui {

class DialogFolders {
  public:
    virtual ~DialogFolders() = default;
    virtual QString DialogFolder() const = 0;
    // The folder of chosenPath becomes the last folder used; an empty path changes nothing.
    virtual void RememberFolder(const QString& chosenPath) = 0;
};

}  // namespace larkspur::gui
