#pragma once
// One open document in the desktop application: the core document with its message boxes,
// progress window, player and frames, and the document's own commands (saving, configuration,
// playback).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "document/larkspur_doc.h"
#include "gui/app/file_dialogs.h"
#include "gui/app/progress_dialog.h"
#include "gui/base/command_target.h"
#include "gui/base/dialog_folders.h"

namespace larkspur::gui {

class CDocumentFrame;
class CLarkspurApp;
class CProgressDialog;
class CSoundOut;
class MessageBoxInteraction;

class CDocumentSession final : public QObject, public CommandTarget, public DialogFolders {
    Q_OBJECT
  public:
    CDocumentSession(CLarkspurApp& app, std::unique_ptr<CLarkspurDoc> doc, QObject* parent);
    ~CDocumentSession() override;

    CLarkspurApp& App() const { return app_; }
    CLarkspurDoc& Doc() { return *doc_; }
    const CLarkspurDoc& Doc() const { return *doc_; }
    QString Title() const { return QString::fromStdString(doc_->title); }
    void SetPathAndTitle(const QString& path);
    // The file the document was opened from or last saved to (the recording for a document made
    // from a WAVE file, whose own path names a parameter file that is not written yet).
    QString FilePath() const { return filePath_; }
    CProgressDialog& Progress() { return *progress_; }

    // The document was made from a WAVE file and has not been saved yet: saving asks for a
    // parameter-file name (offering the recording's name with ".kpf") instead of writing over
    // the recording or over a parameter file that happens to carry that name.
    void SetRecordingPath(const QString& path) { recordingPath_ = path; }
    bool CarriesRecordingPath() const;

    // Frames.
    void AddFrame(CDocumentFrame* frame);
    void RemoveFrame(CDocumentFrame* frame);
    const QList<CDocumentFrame*>& Frames() const { return frames_; }
    // The table frame's caption: the title, with ":1", ":2" ... when there are several.
    QString FrameCaption(const CDocumentFrame* frame) const;
    void UpdateCaptions();
    // Opens a new table frame with its view in the main window.
    CDocumentFrame* OpenTableFrame();

    // The close-frame check: the save prompt on every table frame, then the graphical entry and
    // spectrogram windows of the document are closed too.
    bool CanCloseFrame(CDocumentFrame* frame);
    // The save prompt of a modified document; true to go on (saved or not wanted).
    bool SaveModified();
    // Closes every frame of the document without a further prompt.
    void CloseAllFrames();

    // Where the document's file dialogs start: the folder of its file, or, for a document that
    // has none yet, the last folder used.
    QString DialogFolder() const override;
    // A path chosen in a file dialog: its folder becomes the last folder used (empty: nothing).
    void RememberFolder(const QString& chosenPath) override;
    // A file dialog of the document, started in DialogFolder(); the answer's folder is kept.
    QString AskDocumentFileName(FileDialogRequest request);

    // Save (ask when there is no usable path) and Save As (always ask). True when written.
    bool DoSave(bool askForName);
    // Writes the parameter file in the chosen form; on success the path becomes the document's.
    bool SaveParameters(const QString& path, bool allParameters);

    // Runs the synthesis when the table differs from its latest one (tableChanged), clearing the
    // flag first. A table that cannot be synthesized is reported after a beep, the flag is set
    // again so that the next request tries again, and false is returned.
    bool SynthesizeIfTableChanged();

    // Plays channel 0 (current synthesis, synthesized first when the table changed), 1
    // (previous synthesis) or 2 (the recording).
    void PlayChannel(int channel);
    CSoundOut* Player() const { return player_.get(); }
    // Stops and drops the player. The sound output lets pending events through as it closes,
    // so this runs while the windows are whole, not from a frame's destructor.
    void StopSound();

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

  private:
    // The Options commands are the table window's: from any other window of the document
    // they go to its first table window (its view, or the frame for Check Stimulus).
    CommandTarget* OptionsTarget(int commandId) const;
    void SaveSelectedParametersAs(bool allParameters);
    void SaveAsAudio();
    void LoadConfiguration();
    void SaveConfiguration();
    void RevertConfiguration();
    QWidget* DialogParent() const;

    CLarkspurApp& app_;
    std::unique_ptr<CLarkspurDoc> doc_;
    std::unique_ptr<MessageBoxInteraction> ui_;
    QPointer<CProgressDialog> progress_;  // a window of the main window
    std::unique_ptr<CSoundOut> player_;
    QList<CDocumentFrame*> frames_;
    QString recordingPath_;
    QString filePath_;
    bool closingAll_ = false;
};

}  // namespace larkspur::gui
