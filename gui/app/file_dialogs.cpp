/*
 * Asks the user for one file name in a modal Qt dialog and returns it, or an empty string when
 * cancelled. QtFilter first rewrites the request's "|"-separated filter in the form Qt expects.
 */
#include "gui/app/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace larkspur::gui {

// Takes the parts in pairs of description and pattern: "Text (*.txt)|*.txt|All|*.*||" becomes
// "Text (*.txt);;All (*)". The empty pair left by the closing bars is skipped, as is a last part
// without a partner.
QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed();
        if (description.isEmpty() && pattern.isEmpty()) continue;
        // In Qt "*.*" matches only names with a dot, "*" every name.
        if (pattern == "*.*") pattern = "*";
        // Qt separates patterns with spaces: "*.wav;*.aif" becomes "*.wav *.aif".
        pattern.replace(';', ' ');
        if (description.contains('(')) {
            // The description already names its patterns; Qt takes them from there.
            QString entry = description;
            entry.replace("*.*", "*");
            filters << entry;
        } else {
            filters << QStringLiteral("%1 (%2)").arg(description, pattern);
        }
    }
    return filters.join(";;");
}

QString AskFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QtFilter(request.filter));
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    // The folder first: a default name without a folder is offered inside it.
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    if (!request.defaultName.isEmpty()) dialog.selectFile(request.defaultName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace larkspur::gui
