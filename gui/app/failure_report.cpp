/*
 * Turns exceptions thrown by the core into message box text. RunReportingFailure runs a piece of
 * file work, passes what it throws to FailureText and shows the result; ReportFailure shows the
 * bare message of a command that has no file.
 */
#include "gui/app/failure_report.h"

#include <QApplication>

#include "audio/wave_file.h"
#include "document/whole_file.h"
#include "gui/app/message_box_interaction.h"
#include "gui/base/ui_text.h"

namespace larkspur::gui {

namespace {

QString UnopenedFileText(FileAction action, const QString& path, const QString& reason) {
    if (action == FileAction::Save) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
        // taken for the place of the reason.
        return UiText(QT_TRANSLATE_NOOP("Larkspur", "Unable to create the file %1.\n%2"))
            .arg(path, reason);
    }
    return UiText(QT_TRANSLATE_NOOP("Larkspur", "Failed to open document.\n%1: %2"))
        .arg(path, reason);
}

QString FailedActionText(FileAction action, const QString& message) {
    if (action == FileAction::Save)
        return UiText(QT_TRANSLATE_NOOP("Larkspur", "Failed to save document.\n%1")).arg(message);
    return UiText(QT_TRANSLATE_NOOP("Larkspur", "Failed to open document.\n%1")).arg(message);
}

}  // namespace

QString FailureText(FileAction action, const QString& path, const std::exception& error) {
    // The most specific type is tested first. A WaveFileError gets the wording with the path only
    // when opening; during a save it falls through to the general text.
    if (const auto* unopened = dynamic_cast<const FileOpenError*>(&error))
        return UnopenedFileText(action, path, QString::fromStdString(unopened->reason()));
    // A recording that cannot be read or held: its reason (a sound file says what it is)
    // follows the path, as for a file that cannot be opened.
    if (action == FileAction::Open && dynamic_cast<const WaveFileError*>(&error) != nullptr)
        return UnopenedFileText(action, path, QString::fromUtf8(error.what()));
    return FailedActionText(action, QString::fromUtf8(error.what()));
}

bool RunReportingFailure(QWidget* parent, FileAction action, const QString& path,
                         const std::function<void()>& work) {
    // Doubles as the success flag: it stays empty unless work throws.
    QString failure;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (const std::exception& error) {
        failure = FailureText(action, path, error);
    }
    // Restored before the message box opens, so that the user does not answer it under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (failure.isEmpty()) return true;
    ShowMessage(parent, failure);
    return false;
}

void ReportFailure(QWidget* parent, const std::exception& error) {
    QApplication::beep();
    ShowMessage(parent, QString::fromUtf8(error.what()));
}

}  // namespace larkspur::gui
