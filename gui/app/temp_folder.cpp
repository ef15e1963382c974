/*
 * Finds a folder the program can write to and remembers it in the user's profile. Start-up takes
 * the stored or default folder, creates it, tests it by writing a small file, and lets the user
 * choose another until one passes. An empty result means start-up must end; the user has then
 * already seen a message. Folder names are kept without a trailing slash.
 */
#include "gui/app/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

#include "gui/app/app_strings.h"
#include "gui/app/message_box_interaction.h"
#include "gui/base/ui_text.h"

namespace larkspur::gui {

namespace {

QString StoredEntry() {
    QSettings profile;
    profile.beginGroup(kProfileGroup);
    return profile.value(kProfileTempKey).toString();
}

// Stops at one character so that the root "/" survives: "/tmp/x//" becomes "/tmp/x".
QString WithoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return folder;
}

}  // namespace

QString DefaultTempDirectory() {
    return WithoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

bool TempFolderWriteTest(const QString& folder) {
    QFile probe(QDir(folder).filePath("xxx"));
    if (!probe.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
    // The flush matters: a buffered write can report 10 bytes although the disk is full, and only
    // the flush shows the failure.
    const bool written = probe.write("0123456789", 10) == 10 && probe.flush();
    probe.close();
    probe.remove();
    return written;
}

bool StoreTempDirectory(const QString& folder) {
    {
        QSettings profile;
        profile.beginGroup(kProfileGroup);
        profile.setValue(kProfileTempKey, folder);
        profile.endGroup();
        // Pending changes must be written out before the status is read, or a write error would
        // not show yet.
        profile.sync();
        if (profile.status() != QSettings::NoError) return false;
    }
    return StoredEntry() == folder;
}

QString ReadTempDirectoryFromProfile(const QString& defaultFolder) {
    const QString stored = StoredEntry();
    // A stored folder is trimmed for use only; the profile entry is not rewritten.
    if (!stored.isEmpty()) return WithoutTrailingSeparator(stored);
    if (!StoreTempDirectory(defaultFolder)) {
        ShowMessage(nullptr, UiText(kMessageRegistry));
        return {};
    }
    return defaultFolder;
}

QString EstablishTempDirectory(const QString& defaultFolder) {
    QString folder = ReadTempDirectoryFromProfile(defaultFolder);
    if (folder.isEmpty()) return {};
    // The result is ignored because the write test below also fails when the folder could not be
    // created.
    QDir().mkpath(folder);
    // A folder that fails the test is replaced by one the user chooses; the chosen folder is
    // tested too, so the program never runs on a folder it cannot write.
    while (!TempFolderWriteTest(folder)) {
        ShowMessage(nullptr, UiText(kMessageTempAccess));
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, UiText(kTempFolderChooserTitle), QString(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // Cancelling the chooser is the way out of the loop, and it ends start-up.
        if (chosen.isEmpty()) {
            ShowMessage(nullptr, UiText(kMessageNoTempFolder));
            return {};
        }
        folder = WithoutTrailingSeparator(QDir::cleanPath(chosen));
        // Stored before it is tested, so a folder that fails may remain in the profile when the
        // user then cancels; the next start tests it again.
        if (!StoreTempDirectory(folder)) {
            ShowMessage(nullptr, UiText(kMessageRegistry));
            return {};
        }
        QDir().mkpath(folder);
    }
    return folder;
}

}  // namespace larkspur::gui
