#pragma once
// "Save As Audio...": the current synthesis written as a WAVE file.

#include <QString>

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// Writes the samples of the latest synthesis; returns the failure text, empty on success.
QString WriteCurrentSynthesisAsWave(const CLarkspurDoc& doc, const QString& path);

}  // namespace larkspur::gui
