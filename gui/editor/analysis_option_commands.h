#pragma once
// "FFT/LPC...", "Spectrogram..." and "Pitch..." of the Options menu: run the dialog on the
// document's settings and store them on OK.

class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// Each returns true when the dialog was confirmed.
bool RunFftLpcOptions(CLarkspurDoc& doc, QWidget* parent);
bool RunSpectrogramOptions(CLarkspurDoc& doc, QWidget* parent);
bool RunPitchOptions(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
