/*
 * Joins clamp records into one line of text and passes it to the document's user interface.
 */
#include "gui/editor/clamp_notice.h"

#include <QCoreApplication>
#include <QStringList>

#include "document/larkspur_doc.h"

namespace larkspur::gui {

QString ClampNoticeText(const std::vector<ClampRecord>& records) {
    if (records.empty()) return {};
    QStringList parts;
    for (const ClampRecord& record : records) parts << QString::fromStdString(ClampText(record));
    // The separator goes only between records and the advice comes once at the end, so two records
    // give "a; b - widen the limits...".
    return parts.join(QStringLiteral("; ")) +
           QCoreApplication::translate(
               "Larkspur",
               " - widen the limits under Options > Parameters... > Parameters Default Settings "
               "and open the file again");
}

void NoticeClamps(CLarkspurDoc& doc, const std::vector<ClampRecord>& records) {
    const QString text = ClampNoticeText(records);
    // Without records Notice is not called at all, rather than called with an empty text.
    if (!text.isEmpty()) doc.ui().Notice(text.toStdString());
}

void NoticeClamps(CLarkspurDoc& doc) {
    NoticeClamps(doc, doc.clamps.TakeNew());
}

}  // namespace larkspur::gui
