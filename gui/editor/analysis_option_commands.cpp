/*
 * Three commands follow one path: a Fill function gives the dialog its starting values from the
 * document, the modal dialog edits them, and a Store function puts them back. Cancel returns false
 * before the store, so the document is written only after OK.
 */
#include "gui/editor/analysis_option_commands.h"

#include "document/larkspur_doc.h"
#include "editing/analysis_options.h"
#include "gui/editor/option_fft_lpc.h"
#include "gui/editor/option_pitch.h"
#include "gui/editor/option_spectrogram.h"

namespace larkspur::gui {

bool RunFftLpcOptions(CLarkspurDoc& doc, QWidget* parent) {
    COptionFFTLPC dialog(FillFftLpcOptions(doc), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    StoreFftLpcOptions(doc, dialog.Values());
    return true;
}

bool RunSpectrogramOptions(CLarkspurDoc& doc, QWidget* parent) {
    COptionSpectrogram dialog(FillSpectrogramOptions(doc), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    StoreSpectrogramOptions(doc, dialog.Values());
    return true;
}

bool RunPitchOptions(CLarkspurDoc& doc, QWidget* parent) {
    COptionPitch dialog(FillPitchOptions(doc), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    StorePitchOptions(doc, dialog.Values());
    return true;
}

}  // namespace larkspur::gui
