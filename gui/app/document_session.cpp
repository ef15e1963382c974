/*
 * Joins one core document to its message boxes, progress window, sound player and windows, and
 * carries out the document's own commands. Commands come in through HandleCommand, which passes
 * the Options group to the first table frame and handles the rest here. The file commands ask for
 * a name through AskDocumentFileName and then hand the work to the core; a successful parameter
 * save makes the chosen path the document's own. The frame list is shared by most of this:
 * captions, command routing, the player's life and the release of the session depend on it.
 */
#include "gui/app/document_session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMetaObject>
#include <algorithm>

#include "audio/wave_file.h"
#include "document/parameter_file.h"
#include "document/synthesis_run.h"
#include "document/table_format.h"
#include "document/whole_file.h"
#include "editing/configuration_commands.h"
#include "gui/app/app_strings.h"
#include "gui/app/document_frame.h"
#include "gui/app/failure_report.h"
#include "gui/app/fft_lpc_frame.h"
#include "gui/app/file_dialogs.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/message_box_interaction.h"
#include "gui/app/notice_collector.h"
#include "gui/app/progress_dialog.h"
#include "gui/app/recording_labels_command.h"
#include "gui/app/table_view_factory.h"
#include "gui/audio/sound_out.h"
#include "gui/base/command_ids.h"
#include "gui/base/ui_text.h"
#include "gui/editor/larkspur_view.h"
#include "gui/graphical/graphical_input_child.h"

namespace larkspur::gui {

// The document gets plain pointers to the message boxes and the progress window made here, so both
// must stay alive until the destructor detaches them.
CDocumentSession::CDocumentSession(CLarkspurApp& app, std::unique_ptr<CLarkspurDoc> doc,
                                   QObject* parent)
    : QObject(parent), app_(app), doc_(std::move(doc)) {
    ui_ = std::make_unique<MessageBoxInteraction>(app_.MainFrame());
    progress_ = new CProgressDialog(app_.MainFrame());
    doc_->SetUserInteraction(ui_.get());
    doc_->SetProgressSink(progress_.data());
}

CDocumentSession::~CDocumentSession() {
    // The player was built on *ui_ and given samples from the document, so it goes first, while
    // both still exist.
    player_.reset();
    // The document writes the configuration file as it goes; it must not report to windows that
    // are already gone.
    doc_->SetUserInteraction(nullptr);
    doc_->SetProgressSink(nullptr);
    // The progress window belongs to the main window, which may already have destroyed it; the
    // QPointer is then null and the delete does nothing.
    delete progress_.data();
}

// Sets the session's path, the document's path and the title together, so that the next plain Save
// and the captions agree. The title keeps the extension: "/data/vowel.kpf" gives "vowel.kpf".
void CDocumentSession::SetPathAndTitle(const QString& path) {
    filePath_ = path;
    doc_->pathName = path.toStdString();
    doc_->title = QFileInfo(path).fileName().toStdString();
    UpdateCaptions();
}

// True from SetRecordingPath until SaveParameters has written a parameter file and cleared the
// path.
bool CDocumentSession::CarriesRecordingPath() const {
    return !recordingPath_.isEmpty();
}

// The order of adding matters: it gives the table windows their numbers in FrameCaption and
// decides which table OptionsTarget picks.
void CDocumentSession::AddFrame(CDocumentFrame* frame) {
    frames_.append(frame);
}

void CDocumentSession::RemoveFrame(CDocumentFrame* frame) {
    frames_.removeAll(frame);
    // The sound belongs to the table windows: it stops when the last of them goes.
    const bool tableLeft = std::any_of(frames_.begin(), frames_.end(), [](CDocumentFrame* f) {
        return f->Kind() == FrameKind::Table;
    });
    if (!tableLeft) player_.reset();
    if (frames_.isEmpty()) {
        // The session gives itself up to the application here, so nothing after this call may use
        // a member.
        app_.ReleaseDocument(this);
    } else {
        // Removing a table window renumbers the others: of three, taking out the first turns ":2"
        // and ":3" into ":1" and ":2".
        UpdateCaptions();
    }
}

// Numbers count table frames only, in the order of frames_. With a table, a graphical window and a
// second table, the second table has index 1 and shows ":2". A frame that is not a table in the
// list gets the plain title.
QString CDocumentSession::FrameCaption(const CDocumentFrame* frame) const {
    QList<const CDocumentFrame*> tables;
    for (const CDocumentFrame* f : frames_) {
        if (f->Kind() == FrameKind::Table) tables.append(f);
    }
    const qsizetype index = tables.indexOf(frame);
    if (tables.size() <= 1 || index < 0) return Title();
    return QStringLiteral("%1:%2").arg(Title()).arg(index + 1);
}

void CDocumentSession::UpdateCaptions() {
    for (CDocumentFrame* frame : frames_) frame->UpdateCaption();
}

CDocumentFrame* CDocumentSession::OpenTableFrame() {
    CMainFrame* main = app_.MainFrame();
    auto* frame = new CChildFrame(*this, &app_.Placements().mainFrame);
    QWidget* view = CreateTableView(*doc_, frame);
    // Only a CLarkspurView has the continuum choices and the two signals; another kind of view is
    // placed in the frame without them.
    if (auto* table = qobject_cast<CLarkspurView*>(view)) {
        table->SetContinuumChoices(&app_.ContinuumMemory());
        connect(table, &CLarkspurView::titleChanged, this, &CDocumentSession::UpdateCaptions);
        connect(table, &CLarkspurView::fftLpcRequested, this,
                [this](int column) { OpenFftLpcWindow(*this, column); });
    }
    frame->setWidget(view);
    // All captions are refreshed, not just the new one, because a second table in the list gives
    // the first one a number as well.
    UpdateCaptions();
    main->AddDocumentFrame(frame);
    return frame;
}

bool CDocumentSession::SaveModified() {
    if (!doc_->modified) return true;
    switch (AskToSave(DialogParent(), Title())) {
        case SaveAnswer::Yes:
            // Cancelling the file dialog or failing to write also gives false here, so the caller
            // does not go on to close a document whose changes were to be kept.
            return DoSave(false);
        case SaveAnswer::No:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

// Answers whether the frame may close; false keeps it open. Windows other than tables close
// without a question, and so does every window once CloseAllFrames has begun.
bool CDocumentSession::CanCloseFrame(CDocumentFrame* frame) {
    if (closingAll_) return true;
    if (frame->Kind() != FrameKind::Table) return true;
    if (!SaveModified()) return false;
    // The document's graphical entry and spectrogram windows go with its table window; its
    // FFT/LPC windows stay.
    for (CDocumentFrame* other : frames_) {
        if (other == frame) continue;
        if (other->Kind() == FrameKind::Graphical || other->Kind() == FrameKind::Spectrogram) {
            // Queued, so the other windows close from the event loop after this check has
            // returned. Closing them at once could change frames_ while the loop is still walking
            // it. Qt drops the call if the window is gone by then.
            QMetaObject::invokeMethod(other, &CDocumentFrame::CloseWithoutPrompt,
                                      Qt::QueuedConnection);
        }
    }
    return true;
}

void CDocumentSession::CloseAllFrames() {
    // Set before the first close, so that CanCloseFrame neither asks again nor queues further
    // closes.
    closingAll_ = true;
    // The loop needs its own copy, since closing frames leave frames_ through RemoveFrame, and the
    // last one to leave also releases the session.
    const QList<CDocumentFrame*> frames = frames_;
    for (CDocumentFrame* frame : frames) frame->CloseWithoutPrompt();
}

bool CDocumentSession::DoSave(bool askForName) {
    QString path = QString::fromStdString(doc_->pathName);
    // A document made from a recording asks even on a plain Save and even when it already has a
    // path, because that path names a file the user has not chosen.
    if (askForName || path.isEmpty() || CarriesRecordingPath()) {
        // A recording's path is never offered: the parameter text would replace the recording.
        QString name = path.isEmpty() ? Title() : path;
        if (CarriesRecordingPath()) {
            const QFileInfo info(recordingPath_);
            // Only the last extension is replaced: "/rec/take.1.wav" is offered as
            // "/rec/take.1.kpf".
            name = info.dir().filePath(info.completeBaseName() + ".kpf");
        }
        path = AskDocumentFileName({.title = UiText(QT_TRANSLATE_NOOP("Larkspur", "Save As")),
                                    .filter = UiText(kDocumentFilter),
                                    .defaultName = name,
                                    .defaultSuffix = "kpf",
                                    .save = true});
        if (path.isEmpty()) return false;
    }
    // Uses the form, all or selected parameters, last stored in the document;
    // SaveSelectedParametersAs changes it.
    return SaveParameters(path, doc_->saveAllParameters);
}

// The path, title, recording path and recent files change only after the file has been written. A
// failed save has been reported by RunReportingFailure and leaves all four as they were.
bool CDocumentSession::SaveParameters(const QString& path, bool allParameters) {
    std::vector<std::string> notes;
    const bool saved = RunReportingFailure(DialogParent(), FileAction::Save, path, [&] {
        notes = SaveTableFile(*doc_, path.toStdString(), allParameters);
    });
    if (!saved) return false;
    // What the chosen format cannot hold is said in the status bar.
    NoticeCollector notices(doc_->ui());
    for (const std::string& note : notes) notices.Notice(note);
    notices.Flush();
    // From here on the document has a parameter file of its own, so the next plain Save writes to
    // it without asking.
    recordingPath_.clear();
    SetPathAndTitle(path);
    app_.AddToRecentFiles(path);
    return true;
}

void CDocumentSession::SaveSelectedParametersAs(bool allParameters) {
    const QString path = AskDocumentFileName(
        {.title = allParameters
                      ? UiText(QT_TRANSLATE_NOOP("Larkspur", "Save All Parameters As"))
                      : UiText(QT_TRANSLATE_NOOP("Larkspur", "Save Selected Parameters As")),
         .filter = UiText(kParameterFilter),
         .defaultName = allParameters ? "All_Parameters" : "Sel_Parameters",
         .defaultSuffix = "kpf",
         .save = true});
    if (path.isEmpty()) return;
    // Stored only once a name has been chosen, so a cancelled dialog leaves the form of later
    // plain saves unchanged.
    doc_->saveAllParameters = allParameters;
    SaveParameters(path, allParameters);
}

// Exports the sound only: the document keeps its path and title. The larkspur:: prefix in the call
// is needed because the plain name would find this member function instead of the core's.
void CDocumentSession::SaveAsAudio() {
    const QString path =
        AskDocumentFileName({.title = UiText(QT_TRANSLATE_NOOP("Larkspur", "Save file As Audio")),
                             .filter = UiText(kAudioSaveFilter),
                             .defaultName = "Untitled",
                             .defaultSuffix = "wav",
                             .save = true});
    if (path.isEmpty()) return;
    RunReportingFailure(DialogParent(), FileAction::Save, path,
                        [&] { larkspur::SaveAsAudio(*doc_, path.toStdString()); });
}

void CDocumentSession::SaveConfiguration() {
    const QString path = AskDocumentFileName({.title = UiText(kSaveConfigurationTitle),
                                              .filter = UiText(kConfigurationFilter),
                                              .defaultName = kSaveConfigurationFileName,
                                              .defaultSuffix = kConfigurationExtension,
                                              .save = true});
    if (!path.isEmpty()) larkspur::SaveConfiguration(*doc_, path.toStdString());
}

void CDocumentSession::LoadConfiguration() {
    const QString path = AskDocumentFileName({.title = UiText(kLoadConfigurationTitle),
                                              .filter = UiText(kConfigurationFilter),
                                              .defaultName = {},
                                              .defaultSuffix = kConfigurationExtension});
    if (path.isEmpty()) return;
    // Any outcome other than Loaded ends here, with the open windows left as they are.
    if (larkspur::LoadConfiguration(*doc_, path.toStdString()) != LoadOutcome::Loaded) return;
    // Every table view shows the rebuilt table.
    for (CDocumentFrame* frame : frames_) {
        // The cast gives null for frames with another kind of view, and those are passed over.
        if (auto* view = qobject_cast<CLarkspurView*>(frame->View())) view->RefreshFromDocument();
    }
    // An open graphical entry window moves to the loaded placement.
    if (CGraphicalInputChild* graphical = FindGraphicalEntry(*this))
        graphical->ApplyPlacement(app_.MainFrame()->MdiArea()->viewport()->size());
}

void CDocumentSession::RevertConfiguration() {
    // Only the outcome Deleted ends the program; after any other the session carries on.
    if (RevertToDefaultConfiguration(*doc_) == RevertOutcome::Deleted) app_.QuitWithoutSaving();
}

// PlayChannel and OpenFftLpcWindow call this before they use the current channel and stop when it
// returns false, so neither works on a result that is behind the table.
bool CDocumentSession::SynthesizeIfTableChanged() {
    if (!doc_->currentChannel.tableChanged) return true;
    // Cleared before the run, not after it, so that a change which sets the flag again during the
    // synthesis is not lost.
    doc_->currentChannel.tableChanged = false;
    try {
        RunSynthesis(*doc_);
    } catch (const std::exception& e) {
        // A table that cannot be synthesized (or a failed copy of the previous result) is
        // reported after a beep; the table still differs from its latest synthesis, so the next
        // request tries again.
        doc_->currentChannel.tableChanged = true;
        ReportFailure(DialogParent(), e);
        return false;
    }
    return true;
}

void CDocumentSession::PlayChannel(int channel) {
    // A new request stops any sound the program is playing, in this document or another.
    app_.StopAllSound();
    // Nothing is played when the table cannot be synthesized.
    if (channel == 0 && !SynthesizeIfTableChanged()) return;
    player_ = std::make_unique<CSoundOut>(*ui_);
    // Channel 0 is the current synthesis and 1 the previous one; any other number selects the
    // recording.
    const CChannels& source = channel == 0   ? doc_->currentChannel
                              : channel == 1 ? doc_->previousChannel
                                             : doc_->recordingChannel;
    const auto& samples = source.samples.samples();
    if (samples.empty()) return;
    // Only the samples the buffer holds: after a recording is opened the current channel's count
    // is the recording's until the next synthesis.
    double count = source.sampleCount;
    // Written as a negated test so that a NaN count becomes 0 too; "count <= 0" would be false for
    // NaN and let it through to the conversion.
    if (!(count > 0)) count = 0;
    // The smaller of the two counts wins: 48000 samples claimed with 10000 held plays 10000, while
    // 8000 claimed plays 8000. The comparison is made in double, before narrowing to int.
    const int playable =
        static_cast<int>(std::min<double>(count, static_cast<double>(samples.size())));
    player_->SetSignal(samples.data(), 0, playable, static_cast<int>(source.sampleRate), true);
    player_->Start();
    player_->Restart();
}

void CDocumentSession::StopSound() {
    player_.reset();
}

namespace {

// The commands that OptionsTarget sends to a table window. One missing from this list would be
// looked up in the session's own switches instead.
bool IsOptionsCommand(int commandId) {
    switch (commandId) {
        case cmd::kOptionsFile:
        case cmd::kOptionsParameters:
        case cmd::kOptionsFftLpc:
        case cmd::kOptionsSpectrogram:
        case cmd::kOptionsPitch:
        case cmd::kCheckStimulus:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Null means that the session's own switch decides: the command is not in the Options group, the
// document has no table window, or the first table's view takes no commands. Later table windows
// are not tried.
CommandTarget* CDocumentSession::OptionsTarget(int commandId) const {
    if (!IsOptionsCommand(commandId)) return nullptr;
    for (CDocumentFrame* frame : frames_) {
        if (frame->Kind() != FrameKind::Table) continue;
        // Check Stimulus is handled by the table's frame (CChildFrame), the other Options commands
        // by the view inside it.
        if (commandId == cmd::kCheckStimulus) return frame;
        return dynamic_cast<CommandTarget*>(frame->View());
    }
    return nullptr;
}

// An empty result means the command is not one of the session's, which differs from false, a known
// command that is unavailable now.
std::optional<bool> CDocumentSession::IsCommandEnabled(int commandId) const {
    if (CommandTarget* target = OptionsTarget(commandId))
        return target->IsCommandEnabled(commandId);
    switch (commandId) {
        case cmd::kFileClose:
        case cmd::kFileSave:
        case cmd::kFileSaveAs:
        case cmd::kSaveSelectedParameters:
        case cmd::kSaveAllParameters:
        case cmd::kSaveAsAudio:
        case cmd::kLoadConfiguration:
        case cmd::kSaveConfiguration:
        case cmd::kRevertConfiguration:
        case cmd::kPlayCurrent:
        case cmd::kPlayPrevious:
            return true;
        case cmd::kPlayAudio:
        case cmd::kOpenTextGrid:
            // Both commands work on the recording, so they wait until one is loaded.
            return doc_->audioLoaded;
        default:
            return std::nullopt;
    }
}

// The result says whether the command was recognised, not whether it succeeded: a cancelled or
// failed save still returns true.
bool CDocumentSession::HandleCommand(int commandId) {
    if (CommandTarget* target = OptionsTarget(commandId)) return target->HandleCommand(commandId);
    switch (commandId) {
        case cmd::kFileClose:
            // The save question is asked once here for the whole document; CloseAllFrames then
            // closes every window without repeating it.
            if (SaveModified()) CloseAllFrames();
            return true;
        case cmd::kFileSave:
            DoSave(false);
            return true;
        case cmd::kFileSaveAs:
            DoSave(true);
            return true;
        case cmd::kSaveSelectedParameters:
            SaveSelectedParametersAs(false);
            return true;
        case cmd::kSaveAllParameters:
            SaveSelectedParametersAs(true);
            return true;
        case cmd::kSaveAsAudio:
            SaveAsAudio();
            return true;
        case cmd::kLoadConfiguration:
            LoadConfiguration();
            return true;
        case cmd::kSaveConfiguration:
            SaveConfiguration();
            return true;
        case cmd::kRevertConfiguration:
            RevertConfiguration();
            return true;
        case cmd::kOpenTextGrid:
            if (doc_->audioLoaded) AskForRecordingLabels(*this);
            return true;
        case cmd::kPlayCurrent:
            PlayChannel(0);
            return true;
        case cmd::kPlayPrevious:
            PlayChannel(1);
            return true;
        case cmd::kPlayAudio:
            PlayChannel(2);
            return true;
        default:
            return false;
    }
}

QWidget* CDocumentSession::DialogParent() const {
    return app_.MainFrame();
}

// Tries the session's file first, then the document's own path. "/rec/take.wav" gives "/rec"; if
// that folder no longer exists, the application's last folder is used.
QString CDocumentSession::DialogFolder() const {
    QString own = filePath_;
    if (own.isEmpty()) own = QString::fromStdString(doc_->pathName);
    if (!own.isEmpty()) {
        const QFileInfo info(own);
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    return app_.LastFolder();
}

void CDocumentSession::RememberFolder(const QString& chosenPath) {
    app_.RememberFolder(chosenPath);
}

// The request is taken by value because its folder is filled in here, replacing whatever the
// caller set. A cancelled dialog returns an empty path, which callers take as a sign to stop.
QString CDocumentSession::AskDocumentFileName(FileDialogRequest request) {
    request.folder = DialogFolder();
    const QString path = AskFileName(DialogParent(), request);
    RememberFolder(path);
    return path;
}

}  // namespace larkspur::gui
