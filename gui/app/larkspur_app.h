#pragma once
// The application object: start-up (profile, temp folder, frame placements, main window, command
// line), the open documents, the recent-file list and the application-wide commands.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "document/settings.h"
#include "gui/base/command_target.h"
#include "gui/editor/continuum_choices.h"

class QPrinter;
class QUrl;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class CDocumentSession;
class CHelpWindow;
class CMainFrame;

class CLarkspurApp final : public QObject, public CommandTarget {
    Q_OBJECT
  public:
    CLarkspurApp();
    ~CLarkspurApp() override;

    // Start-up. False: the program ends at once (after any message it showed).
    bool InitInstance(const QStringList& fileArguments);

    // The start folder and the temp folder, without a trailing separator.
    QString startDirectory;
    QString tempDirectory;
    // The source tree's data folder when the program runs from its build folder
    // (BuildTreeDataDirectory); empty otherwise.
    QString buildTreeDirectory;
    QString ConfigurationPath() const;

    FramePlacements& Placements() { return placements_; }
    // What Make Continuum remembers for the rest of the program's run.
    ContinuumChoices& ContinuumMemory() { return continuumChoices_; }
    CMainFrame* MainFrame() const { return mainFrame_.get(); }

    // Documents.
    CDocumentSession* NewDocument();
    // Opens a parameter file or a recording in a new document; null when it cannot be opened
    // (after the message). A document already open from that path is activated instead.
    CDocumentSession* OpenDocumentFile(const QString& path);
    const std::vector<CDocumentSession*>& Documents() const { return documents_; }
    // Called by a document when its last frame has gone.
    void ReleaseDocument(CDocumentSession* document);
    // The save prompts of every modified document; false when one was cancelled.
    bool SaveAllModified();
    void CloseAllDocuments();
    // Stops whatever sound any document is playing: the program plays one sound at a time.
    void StopAllSound();
    // Ends the program at once: no document is saved and none writes the configuration file.
    void QuitWithoutSaving();
    bool QuitRequested() const { return quitRequested_; }

    // The folder of the last file chosen in a file dialog; before the first, the folder of the
    // newest recent file, else the home folder.
    QString LastFolder() const;
    // Keeps the folder of a chosen path (an empty path changes nothing).
    void RememberFolder(const QString& chosenPath);

    // The recent-file list, newest first, at most five entries.
    QStringList RecentFiles() const;
    void AddToRecentFiles(const QString& path);

    // The printer that Print Setup changes and the print commands use.
    QPrinter& Printer();

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

    // The help file: startDirectory/Manual/HelpIndex.html, else the build tree's, else the
    // installed one; empty when none exists.
    QString HelpFilePath() const;
    // The places the help file is looked for, in order.
    QStringList HelpFilePlaces() const;
    // Hands an address to the desktop's viewer; false when none opens it. Help falls back to
    // its own window then.
    std::function<bool(const QUrl&)> openExternally;
    // The manual window of the program, once Help has shown it there (null before).
    CHelpWindow* HelpWindow() const;

  private:
    void OnFileOpen();
    void OnFileOpenAudio();
    void OnHelp();
    void OnAbout();
    QString NextUntitledTitle();
    // A document configured from the temp folder's configuration file, telling in a message box
    // what it could not take from it (a damaged side file of extended records).
    std::unique_ptr<CLarkspurDoc> MakeConfiguredDocument();

    FramePlacements placements_;
    ContinuumChoices continuumChoices_;
    std::unique_ptr<CMainFrame> mainFrame_;
    std::vector<CDocumentSession*> documents_;
    int untitledCount_ = 0;
    QString lastFolder_;
    QPointer<CHelpWindow> helpWindow_;
    bool quitRequested_ = false;
};

// The folder that holds the installed manual and picture (share/larkspur beside the program's
// bin folder, or the configured install location).
QString InstalledDataDirectory();

// The source tree the program was built from, when the running program lies in its build
// folder (not installed): the manual and the picture are there. Empty otherwise.
QString BuildTreeDataDirectory();

}  // namespace larkspur::gui
