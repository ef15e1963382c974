/*
 * Starts the program, keeps the list of open documents and answers the commands that need no
 * particular document. InitInstance sets up the profile names, the temp folder, the frame
 * placements and the main window in that order, then opens a first document. NewDocument and
 * OpenDocumentFile both wrap a configured document in a session that is a QObject child of the
 * application; ReleaseDocument takes it out of the list again. The sessions write into the shared
 * placements, so the destructor removes them while those still exist.
 */
#include "gui/app/larkspur_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <algorithm>

#include "audio/document_open.h"
#include "document/configuration_file.h"
#include "document/document_configuration.h"
#include "document/larkspur_doc.h"
#include "document/recording_labels.h"
#include "document/textgrid_reader.h"
#include "document/whole_file.h"
#include "gui/app/about_dlg.h"
#include "gui/app/app_strings.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/failure_report.h"
#include "gui/app/file_dialogs.h"
#include "gui/app/help_window.h"
#include "gui/app/main_frame.h"
#include "gui/app/menu_and_toolbar_tables.h"
#include "gui/app/message_box_interaction.h"
#include "gui/app/notice_collector.h"
#include "gui/app/temp_folder.h"
#include "gui/base/command_ids.h"
#include "gui/base/ui_text.h"
#include "gui/editor/table_printer.h"

#ifndef LARKSPUR_INSTALL_DATADIR
#define LARKSPUR_INSTALL_DATADIR ""
#endif

namespace larkspur::gui {

namespace {
constexpr const char* kRecentGroup = "Recent File List";
// The macro only marks the text for translation; OnFileOpen passes it through UiText when it
// builds the dialog.
constexpr const char* kOpenFilter =
    QT_TRANSLATE_NOOP("Larkspur",
                      "Tables (*.kpf *.klp *.KlattGrid)|*.kpf;*.klp;*.KlattGrid|Larkspur Files "
                      "(*.kpf)|*.kpf|Klatt parameter files (*.klp)|*.klp|Praat KlattGrids "
                      "(*.KlattGrid)|*.KlattGrid|All Files (*.*)|*.*|");
}  // namespace

QString InstalledDataDirectory() {
    // A program in /usr/bin looks at /usr/bin/../share/larkspur, which cleanPath turns into
    // /usr/share/larkspur. This folder goes before the configured one, so a moved installation
    // finds its own data.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/larkspur");
    if (QFileInfo(beside).isDir()) return QDir::cleanPath(beside);
    return QString::fromUtf8(LARKSPUR_INSTALL_DATADIR);
}

QString BuildTreeDataDirectory() {
    const QString build = QDir(QString::fromUtf8(LARKSPUR_BUILD_DIR)).canonicalPath();
    const QString program = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    // canonicalPath is empty for a folder that does not exist. Without the first test the prefix
    // would then be "/" and match every absolute path. The added slash keeps siblings out: for
    // /src/build, /src/build/gui matches but /src/build2 does not.
    if (build.isEmpty() || !(program == build || program.startsWith(build + '/'))) return {};
    return QString::fromUtf8(LARKSPUR_SOURCE_DATADIR);
}

CLarkspurApp::CLarkspurApp()
    : openExternally([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

CLarkspurApp::~CLarkspurApp() {
    // Sounds stop first, while every window is whole (closing an output runs pending events).
    for (CDocumentSession* document : findChildren<CDocumentSession*>(Qt::FindDirectChildrenOnly))
        document->StopSound();
    // The frames go first (they hold views of the documents), then the documents, which write
    // the configuration file as they go.
    // Released documents wait for deferred deletion; they go now too, while the placements
    // they write are still there.
    if (mainFrame_) {
        for (CDocumentFrame* frame : mainFrame_->DocumentFrames()) delete frame;
    }
    mainFrame_.reset();
    documents_.clear();
    // Looked up among the children, not in documents_, because a released document has left that
    // list but stays a child until its deferred deletion. Leaving them to QObject's destructor
    // would be too late: it runs after the members, placements_ among them, are gone.
    qDeleteAll(findChildren<CDocumentSession*>(Qt::FindDirectChildrenOnly));
}

bool CLarkspurApp::InitInstance(const QStringList& fileArguments) {
    // The names come before any use of the profile: a QSettings made without arguments, as in
    // RecentFiles, finds its storage by them.
    QCoreApplication::setOrganizationName(kProfileOrganisation);
    QCoreApplication::setApplicationName(kAppName);

    startDirectory = QDir::currentPath();
    buildTreeDirectory = BuildTreeDataDirectory();
    // ConfigurationPath is built from this folder, so it has to be settled before the placements
    // are read and before any document is configured.
    tempDirectory = EstablishTempDirectory(DefaultTempDirectory());
    if (tempDirectory.isEmpty()) return false;

    if (const auto stored = ReadFramePlacements(ConfigurationPath().toStdString())) {
        placements_ = *stored;
    }

    mainFrame_ = std::make_unique<CMainFrame>(*this);
    // Sized to the screen first, so that the window fills it also where no window manager
    // carries out the maximize request.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        mainFrame_->setGeometry(screen->availableGeometry());
    }
    mainFrame_->showMaximized();
    // The window system's answer (the maximized size) is taken in before the first frame is
    // placed in the workspace; otherwise the progress window of the first table would let it in
    // only after that frame had been sized for the workspace as it was before.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mainFrame_->repaint();

    if (fileArguments.isEmpty()) return NewDocument() != nullptr;
    return OpenDocumentFile(fileArguments.first()) != nullptr;
}

QString CLarkspurApp::ConfigurationPath() const {
    return QString::fromStdString(ConfigurationPathIn(tempDirectory.toStdString()));
}

QString CLarkspurApp::NextUntitledTitle() {
    // Counted up before use: the first untitled document gets 1, and a number does not come back
    // in the same run, even when its document has been closed.
    return QStringLiteral("%1%2").arg(kAppName).arg(++untitledCount_);
}

std::unique_ptr<CLarkspurDoc> CLarkspurApp::MakeConfiguredDocument() {
    auto doc = std::make_unique<CLarkspurDoc>();
    // This object lives only until the function returns, so the document must be detached from it
    // below. A caller that needs messages later attaches its own.
    MessageBoxInteraction messageBoxes(mainFrame_.get());
    doc->SetUserInteraction(&messageBoxes);
    doc->configurationPath = ConfigurationPath().toStdString();
    ConfigureNewDocument(*doc);
    doc->SetUserInteraction(nullptr);
    return doc;
}

CDocumentSession* CLarkspurApp::NewDocument() {
    auto doc = MakeConfiguredDocument();
    // The document keeps a pointer to this member, so all documents share one set of placements
    // and none may outlive the application object.
    doc->framePlacements = &placements_;
    doc->title = NextUntitledTitle().toStdString();
    // The session belongs to the application as its QObject parent; documents_ holds plain
    // pointers and owns nothing.
    auto* document = new CDocumentSession(*this, std::move(doc), this);
    documents_.push_back(document);
    document->OpenTableFrame();
    return document;
}

CDocumentSession* CLarkspurApp::OpenDocumentFile(const QString& path) {
    // Brings two spellings of one file to the same text, following symbolic links.
    // canonicalFilePath is empty for a missing file; the cleaned absolute path then stands in, so
    // that /tmp/a/../b.kpf becomes /tmp/b.kpf.
    const auto normalised = [](const QString& name) {
        const QFileInfo info(name);
        const QString canonicalPath = info.canonicalFilePath();
        return canonicalPath.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonicalPath;
    };
    const QString canonical = normalised(path);
    // A TextGrid belongs beside a recording, not in a document of its own.
    if (HasTextGridExtension(canonical.toStdString())) {
        ShowMessage(mainFrame_.get(),
                    QString::fromStdString(TextGridIsNoTableText(canonical.toStdString())));
        return nullptr;
    }
    // A document counts as open only while it has a frame to bring to the front; one without
    // frames is passed over and the file is loaded anew.
    for (CDocumentSession* document : documents_) {
        // Compared with the file on disk: a recording's document already carries the name of
        // the parameter file it will be saved as, which may be another, real file.
        if (!document->FilePath().isEmpty() && normalised(document->FilePath()) == canonical &&
            !document->Frames().isEmpty()) {
            mainFrame_->MdiArea()->setActiveSubWindow(document->Frames().first());
            return document;
        }
    }

    auto doc = MakeConfiguredDocument();
    doc->framePlacements = &placements_;
    MessageBoxInteraction messageBoxes(mainFrame_.get());
    // A table of another format may have many notes: the status bar shows them together.
    NoticeCollector ui(messageBoxes);
    doc->SetUserInteraction(&ui);
    // This value stands if the call below ends before it delivers an outcome.
    OpenOutcome outcome = OpenOutcome::NotRecognized;
    RunReportingFailure(mainFrame_.get(), FileAction::Open, canonical, [&] {
        // The qualified name reaches the free function of the outer namespace; unqualified, the
        // name would find this method.
        outcome = larkspur::OpenDocumentFile(*doc, canonical.toStdString());
    });
    // Both interaction objects are local, so the document lets go of them before it is handed to a
    // session that outlives this call.
    doc->SetUserInteraction(nullptr);
    ui.Flush();
    if (!Opened(outcome)) {
        // The document never existed: it must not write the configuration file.
        doc->configurationPath.clear();
        return nullptr;
    }

    const bool recording = outcome == OpenOutcome::Recording;
    auto* document = new CDocumentSession(*this, std::move(doc), this);
    documents_.push_back(document);
    document->SetPathAndTitle(canonical);
    if (recording) document->SetRecordingPath(canonical);
    AddToRecentFiles(canonical);
    document->OpenTableFrame();
    if (recording) OpenLabelsBesideRecording(document->Doc(), canonical.toStdString());
    return document;
}

void CLarkspurApp::ReleaseDocument(CDocumentSession* document) {
    // Leaves the list at once, so that loops over documents_ no longer meet it. The deletion is
    // deferred because the caller is the document itself, whose own code is still running.
    std::erase(documents_, document);
    document->deleteLater();
}

bool CLarkspurApp::SaveAllModified() {
    // A copy is walked because a save prompt runs its own event loop, in which documents_ may
    // change. The first cancelled prompt ends the round, and the documents after it are not asked.
    const std::vector<CDocumentSession*> documents = documents_;
    for (CDocumentSession* document : documents) {
        if (!document->SaveModified()) return false;
    }
    return true;
}

void CLarkspurApp::CloseAllDocuments() {
    // Closing a document's last frame leads to ReleaseDocument, which erases from documents_;
    // walking the list itself would invalidate the iterator.
    const std::vector<CDocumentSession*> documents = documents_;
    for (CDocumentSession* document : documents) document->CloseAllFrames();
}

void CLarkspurApp::StopAllSound() {
    // Closing an output lets pending events through, which may release a document.
    const std::vector<CDocumentSession*> documents = documents_;
    for (CDocumentSession* document : documents) {
        // Only the pointer's value is compared here. A document released in the meantime is no
        // longer in the list and is not touched.
        if (std::find(documents_.begin(), documents_.end(), document) != documents_.end())
            document->StopSound();
    }
}

void CLarkspurApp::QuitWithoutSaving() {
    // Set before quit, because the main frame's closeEvent reads it to pass over the save prompts.
    // The emptied paths keep the documents from writing the configuration file when they are
    // destroyed.
    quitRequested_ = true;
    for (CDocumentSession* document : documents_) document->Doc().configurationPath.clear();
    QCoreApplication::quit();
}

QString CLarkspurApp::LastFolder() const {
    // Checked on each call, since the folder may have been removed after it was chosen. For a
    // recent file only its folder must still exist, not the file.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) return lastFolder_;
    for (const QString& file : RecentFiles()) {
        const QFileInfo info(file);
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    return QDir::homePath();
}

void CLarkspurApp::RememberFolder(const QString& chosenPath) {
    // A cancelled dialog gives an empty path, so callers may pass the result on unchecked.
    if (!chosenPath.isEmpty()) lastFolder_ = QFileInfo(chosenPath).absolutePath();
}

QStringList CLarkspurApp::RecentFiles() const {
    QSettings profile;
    profile.beginGroup(kRecentGroup);
    QStringList files;
    // Empty slots are skipped and the list closes up: with only File1 and File3 stored, File3's
    // path is at index 1.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file = profile.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty()) files.append(file);
    }
    return files;
}

void CLarkspurApp::AddToRecentFiles(const QString& path) {
    QStringList files = RecentFiles();
    // Removing before prepending moves a known path to the front instead of listing it twice: a,
    // b, c with c opened again becomes c, a, b.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount) files.removeLast();
    QSettings profile;
    profile.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= files.size()) {
            profile.setValue(key, files[i - 1]);
        } else {
            // Slots beyond the end are deleted, so that no older path stays behind in them.
            profile.remove(key);
        }
    }
}

QPrinter& CLarkspurApp::Printer() {
    // Print Setup works on the printer the print commands use.
    return SharedPrinter();
}

QStringList CLarkspurApp::HelpFilePlaces() const {
    const QString relative = QStringLiteral("Manual/HelpIndex.html");
    QStringList places = {QDir(startDirectory).filePath(relative)};
    if (!buildTreeDirectory.isEmpty()) places << QDir(buildTreeDirectory).filePath(relative);
    if (!InstalledDataDirectory().isEmpty())
        places << QDir(InstalledDataDirectory()).filePath(relative);
    return places;
}

QString CLarkspurApp::HelpFilePath() const {
    for (const QString& place : HelpFilePlaces()) {
        if (QFileInfo::exists(place)) return place;
    }
    return {};
}

// No value means that the command is not the application's; false means that it is, but cannot run
// now.
std::optional<bool> CLarkspurApp::IsCommandEnabled(int commandId) const {
    switch (commandId) {
        case cmd::kFileNew:
        case cmd::kFileOpen:
        case cmd::kOpenAudioFile:
        case cmd::kFilePrintSetup:
        case cmd::kAppExit:
        case cmd::kHelp:
        case cmd::kAppAbout:
        case cmd::kPlayStop:
            return true;
        default:
            break;
    }
    if (commandId >= cmd::kFileMruFirst && commandId <= kFileMruLast) {
        // Ids count from zero: kFileMruFirst + 2 is enabled only with at least three recent files.
        return commandId - cmd::kFileMruFirst < RecentFiles().size();
    }
    return std::nullopt;
}

bool CLarkspurApp::HandleCommand(int commandId) {
    switch (commandId) {
        case cmd::kFileNew:
            NewDocument();
            return true;
        case cmd::kFileOpen:
            OnFileOpen();
            return true;
        case cmd::kOpenAudioFile:
            OnFileOpenAudio();
            return true;
        case cmd::kFilePrintSetup: {
            QPageSetupDialog dialog(&Printer(), mainFrame_.get());
            dialog.exec();
            return true;
        }
        case cmd::kAppExit:
            // close() goes through the main frame's closeEvent, so the save prompts appear and may
            // keep the program running.
            mainFrame_->close();
            return true;
        case cmd::kHelp:
            OnHelp();
            return true;
        case cmd::kAppAbout:
            OnAbout();
            return true;
        case cmd::kPlayStop:
            StopAllSound();
            return true;
        default:
            break;
    }
    if (commandId >= cmd::kFileMruFirst && commandId <= kFileMruLast) {
        // Read afresh, as the list may have changed since the menu was filled. An index past its
        // end opens nothing, yet the command counts as handled.
        const QStringList files = RecentFiles();
        const int index = commandId - cmd::kFileMruFirst;
        if (index < files.size()) OpenDocumentFile(files[index]);
        return true;
    }
    return false;
}

void CLarkspurApp::OnFileOpen() {
    const QString path =
        AskFileName(mainFrame_.get(), {.title = UiText(QT_TRANSLATE_NOOP("Larkspur", "Open")),
                                       .filter = UiText(kOpenFilter),
                                       .defaultName = {},
                                       .defaultSuffix = {},
                                       .save = false,
                                       .folder = LastFolder()});
    RememberFolder(path);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CLarkspurApp::OnFileOpenAudio() {
    const QString path = AskFileName(
        mainFrame_.get(), {.title = UiText(QT_TRANSLATE_NOOP("Larkspur", "Open an Audio file")),
                           .filter = UiText(kAudioOpenFilter),
                           .defaultName = {},
                           .defaultSuffix = {},
                           .save = false,
                           .folder = LastFolder()});
    RememberFolder(path);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

CHelpWindow* CLarkspurApp::HelpWindow() const {
    return helpWindow_.data();
}

void CLarkspurApp::OnHelp() {
    const QString path = HelpFilePath();
    if (path.isEmpty()) {
        const QStringList places = HelpFilePlaces();
        ShowMessage(mainFrame_.get(),
                    UiText(kMessageNoHelp).arg(QDir::toNativeSeparators(places.join('\n'))));
        return;
    }
    // openExternally can be replaced from outside and may be empty; calling an empty std::function
    // would throw, hence the test before the call.
    if (openExternally && openExternally(QUrl::fromLocalFile(path))) return;
    // No viewer on this desktop: the manual is shown in the program's own window.
    if (helpWindow_ == nullptr) helpWindow_ = new CHelpWindow(mainFrame_.get());
    // The window is made once and used again. It belongs to the main frame, and the QPointer turns
    // null when it is deleted.
    helpWindow_->ShowManual(path);
}

void CLarkspurApp::OnAbout() {
    CAboutDlg dialog(mainFrame_.get());
    dialog.exec();
}

}  // namespace larkspur::gui
