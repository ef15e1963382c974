/*
 * Writes a document's synthesis to an audio file and turns failures into translated text; an empty
 * string means success.
 */
#include "app/wave_saving.h"

#include "audio/wave_file.h"
#include "base/ui_text.h"
#include "document/larkspur_doc.h"

namespace larkspur::gui {

QString WriteCurrentSynthesisAsWave(const CLarkspurDoc& doc, const QString& path) {
    try {
        SaveAsAudio(doc, path.toStdString());
    } catch (const FileOpenError& e) {
        // The two-argument arg() fills both places in one pass, so a path that itself contains %2
        // stays intact.
        return UiText(QT_TRANSLATE_NOOP("Larkspur", "Unable to create the file %1.\n%2"))
            .arg(path, QString::fromStdString(e.reason()));
    } catch (const std::exception& e) {
        return UiText(QT_TRANSLATE_NOOP("Larkspur", "Failed to save document.\n%1")).arg(e.what());
    }
    return {};
}

}  // namespace larkspur::gui
