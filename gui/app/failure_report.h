#pragma once
// The one place where a failure of the core reaches the user: the core's exception becomes the
// text of the application's message box, in the words of the file action that failed.

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace larkspur::gui {

enum class FileAction { Open, Save };

// A file that could not be opened or created names the file and the system's reason ("Unable
// to create the file PATH.\nREASON", "Failed to open document.\nPATH: REASON"), and so does
// a recording that cannot be read ("Failed to open document.\nPATH: WHY"); any other
// failure gives the core's message after "Failed to save document.\n" or "Failed to open
// document.\n".
QString FailureText(FileAction action, const QString& path, const std::exception& error);

// Runs work under the wait cursor; when it throws, shows FailureText in the message box and
// returns false.
bool RunReportingFailure(QWidget* parent, FileAction action, const QString& path,
                         const std::function<void()>& work);

// A failed command that is not about a file: a beep, then the core's message as it stands.
void ReportFailure(QWidget* parent, const std::exception& error);

}  // namespace larkspur::gui
