/*
 * Runs the continuum dialog, writes the files from its plan and reports the result. The dialog
 * must stay alive until the end, because the plan, table B and B's clamps are all read from it
 * after it closes.
 */
#include "gui/editor/continuum_command.h"

#include <QApplication>
#include <QMessageBox>

#include "document/larkspur_doc.h"
#include "gui/editor/clamp_notice.h"
#include "gui/editor/continuum_dialog.h"

namespace larkspur::gui {

namespace {

// A continuum has two steps or more, so there are always several tables.
QString WrittenText(const ContinuumWritten& written, const ContinuumPlan& plan) {
    const QString folder = QString::fromStdString(plan.folder);
    const QString manifest = QString::fromStdString(ContinuumManifestName(plan.prefix));
    if (written.waves == 0) {
        // The manifest and folder go in through one arg call, so a "%1" inside the manifest's name
        // is not taken for a place to fill.
        return CContinuumDialog::tr("Wrote %1 tables and %2 to %3.")
            .arg(written.tables)
            .arg(manifest, folder);
    }
    return CContinuumDialog::tr("Wrote %1 tables, %2 WAVE files and %3 to %4.")
        .arg(written.tables)
        .arg(written.waves)
        .arg(manifest, folder);
}

}  // namespace

bool RunMakeContinuum(CLarkspurDoc& doc, QWidget* parent, ContinuumChoices& choices) {
    CContinuumDialog dialog(doc, choices, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Kept before the writing starts, so a run that fails still offers the same choices next time.
    choices = dialog.Choices();
    const QString title = dialog.windowTitle();
    ContinuumWritten written;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        written = WriteContinuum(doc, dialog.EndpointB(), dialog.Plan(), doc.progress());
    } catch (const std::exception& e) {
        // Each override needs its own restore, and it comes before the message box so that the box
        // does not show the wait cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(parent, title, QString::fromStdString(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    // One notice for the run, each parameter once: B's values as read, then the steps'.
    ClampLog told;
    told.NoteAll(dialog.TakeEndpointBClamps());
    told.NoteAll(written.clamps);
    NoticeClamps(doc, told.TakeNew());
    QMessageBox::information(parent, title, WrittenText(written, dialog.Plan()));
    return true;
}

}  // namespace larkspur::gui
